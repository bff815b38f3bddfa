#include "lumavex/sweep/Sweep.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <thread>

namespace lumavex {

namespace {

// What every row of one slot needs that does not depend on the length.
struct SlotPlan {
    std::optional<LoadOnLine> lossless;  // the report's own steps, for a cable without loss
    LineAtFrequency line;
    std::complex<double> load;
};

class SweepPlan {
  public:
    SweepPlan(const SweepRequest& request, std::size_t rows, SweepValues values,
              std::size_t blockRows)
        : lengths_(sweepLengths(request.startM, request.stepM, rows)),
          reportLengths_(values.reported ? reportLengths(request.startM, request.stepM, rows)
                                         : std::vector<double>()),
          values_(values),
          blockRows_(blockRows) {
        const LineParameters lossless{request.line.zo, request.line.velocityFactor,
                                      request.line.speedOfLight};
        for (int i = 0; i < kSlotCount; ++i) {
            if (const std::optional<SlotLoad>& slot = request.loads[i]) {
                SlotPlan& plan = slots_[i].emplace();
                if (!request.line.hasLoss()) {
                    plan.lossless.emplace(slot->resistance, slot->reactance, slot->frequencyHz,
                                          lossless);
                }
                plan.line = lineAtFrequency(request.line, slot->frequencyHz);
                plan.load = loadImpedance(slot->resistance, slot->reactance);
            }
        }
    }

    std::size_t rows() const { return lengths_.size(); }

    // Fills `block` with the rows from `firstRow`. A block used before keeps its buffers, so that
    // a long sweep allocates only for its first blocks.
    void compute(std::size_t firstRow, SweepBlock& block) const {
        block.firstRow = firstRow;
        block.text.clear();
        for (int i = 0; i < kSlotCount; ++i) {
            block.line[i].clear();
            block.reported[i].clear();
        }
        const std::size_t count = std::min(blockRows_, lengths_.size() - firstRow);
        block.lengths = std::span<const double>(lengths_).subspan(firstRow, count);
        block.reportLengths = values_.reported
                                  ? std::span<const double>(reportLengths_).subspan(firstRow, count)
                                  : std::span<const double>();
        for (int i = 0; i < kSlotCount; ++i) {
            if (!slots_[i]) {
                continue;
            }
            const SlotPlan& plan = *slots_[i];
            if (values_.line) {
                auto& out = block.line[i];
                out.reserve(block.lengths.size());
                for (const double length : block.lengths) {
                    out.push_back(lineQuantities(plan.line, plan.load, length));
                }
            }
            if (values_.reported) {
                auto& out = block.reported[i];
                out.reserve(count);
                if (plan.lossless) {
                    for (const double length : block.reportLengths) {
                        out.push_back(plan.lossless->inputImpedance(length));
                    }
                } else {
                    // The line model at the report's lengths: where a length is the same in both
                    // forms (most rows), the number already worked out for `line` is taken.
                    for (std::size_t k = 0; k < count; ++k) {
                        const double length = block.reportLengths[k];
                        if (values_.line && length == block.lengths[k]) {
                            const LinePoint& point = block.line[i][k];
                            out.push_back({point.zinR, point.zinX});
                        } else {
                            const std::complex<double> z =
                                inputImpedance(plan.line, plan.load, length);
                            out.push_back({z.real(), z.imag()});
                        }
                    }
                }
            }
        }
    }

  private:
    std::vector<double> lengths_;
    std::vector<double> reportLengths_;
    SweepValues values_;
    std::size_t blockRows_;
    std::array<std::optional<SlotPlan>, kSlotCount> slots_;
};

}  // namespace

std::optional<std::size_t> countSweepRows(double start, double stop, double step,
                                          std::size_t maxRows) {
    const double sweepBound = step + stop;
    std::size_t rows = 0;
    // A comparison with NaN is false, so a NaN length or bound ends the sweep.
    for (double length = start; length <= sweepBound;) {
        if (++rows > maxRows) {
            return std::nullopt;
        }
        const double next = length + step;
        if (!(next > length) && !std::isnan(next)) {
            return std::nullopt;  // the length no longer grows: the sweep would never end
        }
        length = next;
    }
    return rows;
}

std::vector<double> sweepLengths(double start, double step, std::size_t rows) {
    std::vector<double> lengths;
    lengths.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        lengths.push_back(start + static_cast<double>(row) * step);
    }
    return lengths;
}

std::vector<double> reportLengths(double start, double step, std::size_t rows) {
    std::vector<double> lengths;
    lengths.reserve(rows);
    double length = start;
    for (std::size_t row = 0; row < rows; ++row) {
        lengths.push_back(length);
        length += step;
    }
    return lengths;
}

void runSweep(const SweepRequest& request, std::size_t rows, SweepValues values,
              const std::function<void(SweepBlock&)>& onWorker,
              const std::function<void(SweepBlock&)>& inOrder, std::size_t blockRows) {
    // Large enough blocks that a block's thread costs nothing against its work, small enough
    // that the blocks in flight hold only a few megabytes.
    blockRows = std::max<std::size_t>(blockRows, 1);
    const SweepPlan plan(request, rows, values, blockRows);
    const auto make = [&plan, &onWorker](std::size_t firstRow, SweepBlock block) {
        plan.compute(firstRow, block);
        if (onWorker) {
            onWorker(block);
        }
        return block;
    };

    const std::size_t workers = std::max(1U, std::thread::hardware_concurrency());
    if (workers == 1 || rows <= blockRows) {
        SweepBlock block;
        for (std::size_t first = 0; first < rows; first += blockRows) {
            block = make(first, std::move(block));
            inOrder(block);
        }
        return;
    }
    // Keep every core busy while the calling thread hands finished blocks on in order; a block
    // that was handed on goes out again for later rows.
    const std::size_t inFlight = 2 * workers;
    std::deque<std::future<SweepBlock>> pending;
    std::vector<SweepBlock> spare;
    std::size_t next = 0;
    while (next < rows || !pending.empty()) {
        while (next < rows && pending.size() < inFlight) {
            SweepBlock reused;
            if (!spare.empty()) {
                reused = std::move(spare.back());
                spare.pop_back();
            }
            pending.push_back(std::async(std::launch::async, make, next, std::move(reused)));
            next += blockRows;
        }
        SweepBlock block = pending.front().get();
        pending.pop_front();
        inOrder(block);
        spare.push_back(std::move(block));
    }
}

SweepResult emptySweepResult(const SweepRequest& request, std::size_t rows) {
    SweepResult result;
    result.request = request;
    result.lengths = sweepLengths(request.startM, request.stepM, rows);
    for (int i = 0; i < kSlotCount; ++i) {
        if (request.loads[i]) {
            result.points[i].reserve(rows);
        }
    }
    return result;
}

void appendToResult(SweepResult& result, const SweepBlock& block) {
    for (int i = 0; i < kSlotCount; ++i) {
        result.points[i].insert(result.points[i].end(), block.line[i].begin(), block.line[i].end());
    }
}

SweepResult collectSweep(const SweepRequest& request, std::size_t rows) {
    SweepResult result = emptySweepResult(request, rows);
    runSweep(request, rows, {.line = true}, {},
             [&result](SweepBlock& block) { appendToResult(result, block); });
    return result;
}

}  // namespace lumavex
