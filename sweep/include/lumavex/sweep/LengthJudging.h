#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "lumavex/sweep/Sweep.h"

// A judgement of every length of a sweep, spread over the sweep's workers: the finders that judge
// a length by more than the sweep's own numbers (a tuner's match, a cable's tolerances) take the
// rows' lengths from the sweep and work out their verdicts on the worker that holds each block;
// the calling thread takes them in row order, as a scan of runs needs them.

namespace lumavex {

namespace detail {

// The verdicts of the blocks judged on the workers, until the calling thread takes them in row
// order. A block's vector goes back to the spares once taken, so a long sweep allocates only for
// the blocks in flight.
template <typename Verdict>
class BlockVerdicts {
  public:
    std::vector<Verdict> spare() {
        const std::lock_guard lock(mutex_);
        if (spare_.empty()) {
            return {};
        }
        std::vector<Verdict> out = std::move(spare_.back());
        spare_.pop_back();
        return out;
    }
    void put(std::size_t firstRow, std::vector<Verdict> verdicts) {
        const std::lock_guard lock(mutex_);
        judged_[firstRow] = std::move(verdicts);
    }
    std::vector<Verdict> take(std::size_t firstRow) {
        const std::lock_guard lock(mutex_);
        const auto found = judged_.find(firstRow);
        std::vector<Verdict> out = std::move(found->second);
        judged_.erase(found);
        return out;
    }
    void giveBack(std::vector<Verdict> verdicts) {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(verdicts));
    }

  private:
    std::mutex mutex_;
    std::map<std::size_t, std::vector<Verdict>> judged_;
    std::vector<std::vector<Verdict>> spare_;
};

}  // namespace detail

// Rows per block for a judgement whose every length may cost much (a measurement's many points, a
// tuner's solve): enough blocks that every worker has many even on a sweep of a few hundred rows,
// where one length may take a thousand times as long as the next (a length judged good has had
// every point judged, one that is not may end at its first), and never more rows than a sweep's
// usual block. The rows are judged one by one whatever the split, so it changes only how the work
// is shared.
inline std::size_t judgingBlockRows(std::size_t rows) {
    constexpr std::size_t kBlocksPerWorker = 32;
    const std::size_t blocks = kBlocksPerWorker * std::max<std::size_t>(sweepWorkerLimit(), 1);
    return std::clamp<std::size_t>(rows / blocks, 1, kSweepBlockRows);
}

// Judges the `rows` lengths from `startM` in steps of `stepM` (as sweepLengths gives them) a
// block at a time: `judge(lengths, verdicts)` fills `verdicts` (empty when called) with one
// Verdict per length of the block on a worker, and `take(lengthM, verdict)` gets them on the
// calling thread in row order. Stopped and followed through `control` (its progress counts
// rows): false when it was stopped before the last row was taken. A block holds at most
// judgingBlockRows(rows) rows, and at most `blockRows`: a stop waits for the blocks in hand, so a
// judge that costs much per length asks for fewer.
template <typename Verdict, typename JudgeBlock, typename Take>
bool judgeSweepBlocks(double startM, double stepM, std::size_t rows, const JudgeBlock& judge,
                      const Take& take, const SweepControl& control = {},
                      std::size_t blockRows = kSweepBlockRows) {
    SweepRequest lengths;
    lengths.startM = startM;
    lengths.stepM = stepM;
    detail::BlockVerdicts<Verdict> verdicts;
    return runSweep(
        lengths, rows, {},
        [&judge, &verdicts](SweepBlock& block) {
            std::vector<Verdict> judged = verdicts.spare();
            judged.clear();
            judge(block.lengths, judged);
            verdicts.put(block.firstRow, std::move(judged));
        },
        [&verdicts, &take](SweepBlock& block) {
            std::vector<Verdict> judged = verdicts.take(block.firstRow);
            for (std::size_t k = 0; k < judged.size(); ++k) {
                take(block.lengths[k], judged[k]);
            }
            verdicts.giveBack(std::move(judged));
        },
        std::min(blockRows, judgingBlockRows(rows)), control);
}

// The same, one length at a time: `judge(lengthM)` returns its Verdict.
template <typename Verdict, typename Judge, typename Take>
bool judgeSweepLengths(double startM, double stepM, std::size_t rows, const Judge& judge,
                       const Take& take, const SweepControl& control = {},
                       std::size_t blockRows = kSweepBlockRows) {
    return judgeSweepBlocks<Verdict>(
        startM, stepM, rows,
        [&judge](std::span<const double> lengths, std::vector<Verdict>& judged) {
            for (const double length : lengths) {
                judged.push_back(judge(length));
            }
        },
        take, control, blockRows);
}

}  // namespace lumavex
