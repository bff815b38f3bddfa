#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "lumavex/line/LineModel.h"
#include "lumavex/line/LineTransform.h"
#include "lumavex/sweep/Slots.h"

// The length sweep: every cable length from Start to Stop + Step against every slot that has a
// load. The rows are counted by adding Step again and again, as the report has always counted
// them. Row k's length has two forms: Start + k * Step worked out in decimal, as Start and Step
// are written (so a Step of 0.05 gives 1.7 and 40.05, not 1.7000000000000002), which the line
// model, the table, the plot and the length finder use, and the sum of Start and k Steps added
// one by one, which the report and the window's result columns print and compute their lossless
// steps at, so that their bytes stay as they were. It takes plain numbers and
// gives plain numbers; the report, the table, the plot and the length finder are views of them.

namespace lumavex {

inline constexpr std::size_t kMaxSweepRows = 1'000'000;

// One slot's load as typed (whole ohms, 99999 standing for an infinite part) and its frequency.
struct SlotLoad {
    std::int32_t resistance = 0;
    std::int32_t reactance = 0;
    std::int32_t frequencyHz = 0;
};

// Everything a sweep is computed from.
struct SweepRequest {
    CableLine line;
    std::array<std::optional<SlotLoad>, kSlotCount> loads;  // nothing: the slot has no load
    double startM = 1.0;
    double stepM = 0.05;
    double stopM = 15.0;
};

// How many rows the sweep from `start` to `stop` in steps of `step` makes, counted by the same
// additions as the sweep. Nothing when it would make more than `maxRows`, or would never end
// (a step of 0, a negative step below the bound, a step too small to move the length, infinite
// lengths). Stops counting as soon as either is clear.
std::optional<std::size_t> countSweepRows(double start, double stop, double step,
                                          std::size_t maxRows = kMaxSweepRows);

// The lengths of `rows` rows from `start` in steps of `step`: start + k * step for row k, in
// decimal from the decimals `start` and `step` print as, each rounded once to a double (by
// start + k * step in doubles where they print with more than 15 digits).
std::vector<double> sweepLengths(double start, double step, std::size_t rows);

// The report's lengths of the same rows: start, then step added again and again.
std::vector<double> reportLengths(double start, double step, std::size_t rows);

// Which numbers a sweep works out for every row and loaded slot.
struct SweepValues {
    // The input impedance the report prints: the lossless steps the report has always used for
    // a cable without loss data, the line model for one with it.
    bool reported = false;
    // The line model's input impedance, matched loss and total loss, for every cable.
    bool line = false;
};

// A run of consecutive rows of a sweep. Only the slots with a load have values.
struct SweepBlock {
    std::size_t firstRow = 0;
    std::span<const double> lengths;  // sweepLengths: where `line` is computed
    // reportLengths: where `reported` is computed, and what the report prints. Empty when the
    // sweep does not work out the reported values.
    std::span<const double> reportLengths;
    std::array<std::vector<ReportImpedance>, kSlotCount> reported;
    std::array<std::vector<LinePoint>, kSlotCount> line;
    // Text a formatter made of the block while it was still on its worker.
    std::string text;
    // Room the sweep works in: the block's lengths in both forms, and tan(bl) of the report's
    // lossless steps at one frequency.
    std::vector<double> lengthsM;
    std::vector<double> reportLengthsM;
    std::vector<double> tangents;
};

// Lets the caller of a long sweep stop it and follow it.
struct SweepControl {
    // A stop request ends the sweep after the block being handed on: later blocks are neither
    // computed nor handed on.
    std::stop_token stop;
    // Called on the calling thread after each block has been handed on, with the rows handed on
    // so far.
    std::function<void(std::size_t rowsDone)> progress;
};

// Runs the sweep of `rows` rows in blocks, spread over a fixed set of worker threads, one for
// each core (at most sweepWorkerLimit()). `onWorker` is called for each block right after its
// numbers, on whichever thread computed them (it may format the block into `text`); `inOrder` is
// then called for every block in row order on the calling thread. The numbers do not depend on how
// the rows are split: each row is computed on its own. `blockRows` sets the rows per block: a
// formatter that writes much text per row asks for fewer, so that the blocks in flight stay small.
//
// When a worker thread cannot be started the sweep goes on with those that could, or on the
// calling thread alone. An exception from `onWorker` or `inOrder` stops the sweep and is thrown
// again on the calling thread once every worker has ended. False when `control.stop` ended the
// sweep before its last block was handed on.
inline constexpr std::size_t kSweepBlockRows = 8192;
bool runSweep(const SweepRequest& request, std::size_t rows, SweepValues values,
              const std::function<void(SweepBlock&)>& onWorker,
              const std::function<void(SweepBlock&)>& inOrder,
              std::size_t blockRows = kSweepBlockRows, const SweepControl& control = {});

// The most worker threads a sweep starts: one a core unless set lower, as the process's limits
// ask (platform::fitThreadsToLimits); 0 does every sweep on its calling thread. Set once at start,
// before any sweep.
void setSweepWorkerLimit(std::size_t workers);
std::size_t sweepWorkerLimit();

// How a sweep starts its worker threads: a seam through which a test makes a thread fail to
// start, as it does when the system has none left to give (std::thread throws std::system_error).
// The starter runs `work` on a new thread and returns that thread.
using SweepThreadStarter = std::function<std::thread(std::function<void()> work)>;

// Sets the starter of every sweep that begins afterwards (an empty one: std::thread itself) and
// returns the previous one, so a test can put it back.
SweepThreadStarter setSweepThreadStarter(SweepThreadStarter starter);

}  // namespace lumavex
