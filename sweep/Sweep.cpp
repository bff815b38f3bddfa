#include "lumavex/sweep/Sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "lumavex/line/Decimal.h"

namespace lumavex {

namespace {

// What every row of one slot needs that does not depend on the length.
struct SlotPlan {
    std::optional<LoadOnLine> lossless;  // the report's own steps, for a cable without loss
    int tangentSlot = 0;                 // the first slot with the same tangents
    LineAtFrequency line;
    std::complex<double> load;
};

// The lengths sweepLengths gives, for any run of rows: in decimal where Start and Step have
// short decimals, else start + row * step.
class SweepRowLengths {
  public:
    SweepRowLengths(double start, double step, std::size_t rows)
        : start_(start), step_(step), steps_(decimalSteps(start, step, rows)) {}

    void fill(std::size_t firstRow, std::span<double> out) const {
        for (std::size_t k = 0; k < out.size(); ++k) {
            const std::size_t row = firstRow + k;
            out[k] = steps_ ? steps_->row(static_cast<std::int64_t>(row))
                            : start_ + static_cast<double>(row) * step_;
        }
    }

  private:
    double start_;
    double step_;
    std::optional<DecimalSteps> steps_;
};

class SweepPlan {
  public:
    SweepPlan(const SweepRequest& request, std::size_t rows, SweepValues values,
              std::size_t blockRows)
        : stepM_(request.stepM),
          rows_(rows),
          lengths_(request.startM, request.stepM, rows),
          values_(values),
          blockRows_(blockRows) {
        // Each block works its own lengths out: the report's are a running sum, so each block
        // starts from the sum the blocks before it reached, added here one step at a time.
        if (values.reported) {
            double length = request.startM;
            for (std::size_t first = 0; first < rows; first += blockRows) {
                blockStartsM_.push_back(length);
                for (std::size_t k = 0; k < blockRows && first + k < rows; ++k) {
                    length += stepM_;
                }
            }
        }
        const LineParameters lossless{request.line.zo, request.line.velocityFactor,
                                      request.line.speedOfLight};
        for (int i = 0; i < kSlotCount; ++i) {
            if (const std::optional<SlotLoad>& slot = request.loads[i]) {
                SlotPlan& plan = slots_[i].emplace();
                if (!request.line.hasLoss()) {
                    plan.lossless.emplace(slot->resistance, slot->reactance, slot->frequencyHz,
                                          lossless);
                    plan.tangentSlot = i;
                    for (int j = 0; j < i; ++j) {
                        if (slots_[j] && slots_[j]->lossless->sameTangents(*plan.lossless)) {
                            plan.tangentSlot = j;
                            break;
                        }
                    }
                }
                plan.line = lineAtFrequency(request.line, slot->frequencyHz);
                plan.load = loadImpedance(slot->resistance, slot->reactance);
            }
        }
    }

    std::size_t rows() const { return rows_; }

    // Fills `block` with the rows from `firstRow`. A block used before keeps its buffers, so that
    // a long sweep allocates only for its first blocks.
    void compute(std::size_t firstRow, SweepBlock& block) const {
        block.firstRow = firstRow;
        block.text.clear();
        for (int i = 0; i < kSlotCount; ++i) {
            block.line[i].clear();
            block.reported[i].clear();
        }
        const std::size_t count = std::min(blockRows_, rows_ - firstRow);
        // As sweepLengths and reportLengths give them.
        block.lengthsM.resize(count);
        lengths_.fill(firstRow, block.lengthsM);
        block.lengths = block.lengthsM;
        block.reportLengthsM.resize(values_.reported ? count : 0);
        if (values_.reported) {
            double length = blockStartsM_[firstRow / blockRows_];
            for (double& reportLength : block.reportLengthsM) {
                reportLength = length;
                length += stepM_;
            }
        }
        block.reportLengths = block.reportLengthsM;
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
                    // Slots at the same frequency share their tangents: the first of them works
                    // them out and every slot of its frequency uses them at once.
                    if (plan.tangentSlot == i) {
                        block.tangents.resize(count);
                        plan.lossless->tangents(block.reportLengths, block.tangents.data());
                        for (int j = i; j < kSlotCount; ++j) {
                            if (slots_[j] && slots_[j]->tangentSlot == i) {
                                block.reported[j].resize(count);
                                slots_[j]->lossless->reportImpedances(block.tangents,
                                                                      block.reported[j].data());
                            }
                        }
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
    double stepM_;
    std::size_t rows_;
    SweepRowLengths lengths_;
    std::vector<double> blockStartsM_;  // the report's length at each block's first row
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
    std::vector<double> lengths(rows);
    SweepRowLengths(start, step, rows).fill(0, lengths);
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

namespace {

std::mutex starterMutex;
SweepThreadStarter threadStarter;
std::atomic<std::size_t> workerLimit{std::numeric_limits<std::size_t>::max()};

std::thread startThread(std::function<void()> work) {
    SweepThreadStarter starter;
    {
        const std::lock_guard lock(starterMutex);
        starter = threadStarter;
    }
    if (starter) {
        return starter(std::move(work));
    }
    return std::thread(std::move(work));
}

// Hands the blocks of a sweep to a fixed set of workers and back to the calling thread in row
// order. At most `window` blocks are computed ahead of the one the calling thread waits for, so
// the memory in flight stays bounded whatever the number of rows; a block that was handed on goes
// out again for later rows and keeps its buffers.
class BlockPipeline {
  public:
    BlockPipeline(const SweepPlan& plan, std::size_t blockRows, std::size_t window,
                  const std::function<void(SweepBlock&)>& onWorker)
        : plan_(plan),
          blockRows_(blockRows),
          blocks_((plan.rows() + blockRows - 1) / blockRows),
          onWorker_(onWorker),
          ready_(window) {}

    void work() {
        for (;;) {
            std::size_t index = 0;
            SweepBlock block;
            {
                std::unique_lock lock(mutex_);
                workable_.wait(lock, [this] {
                    return ending_ || next_ >= blocks_ || next_ < delivered_ + ready_.size();
                });
                if (ending_ || next_ >= blocks_) {
                    return;
                }
                index = next_++;
                if (!spare_.empty()) {
                    block = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            try {
                plan_.compute(index * blockRows_, block);
                if (onWorker_) {
                    onWorker_(block);
                }
            } catch (...) {
                const std::lock_guard lock(mutex_);
                if (!error_) {
                    error_ = std::current_exception();
                }
                ending_ = true;
                workable_.notify_all();
                arrived_.notify_all();
                return;
            }
            const std::lock_guard lock(mutex_);
            ready_[index % ready_.size()] = std::move(block);
            // Only the block next in row order is waited for.
            if (index == delivered_) {
                arrived_.notify_one();
            }
        }
    }

    // Waits for the next block in row order; nothing once a worker failed.
    std::optional<SweepBlock> take() {
        std::unique_lock lock(mutex_);
        std::optional<SweepBlock>& slot = ready_[delivered_ % ready_.size()];
        arrived_.wait(lock, [this, &slot] { return slot.has_value() || error_ != nullptr; });
        if (error_) {
            return std::nullopt;
        }
        std::optional<SweepBlock> block = std::move(slot);
        slot.reset();
        return block;
    }

    // Takes back a block that was handed on.
    void handedOn(SweepBlock block) {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(block));
        ++delivered_;
        workable_.notify_one();  // room for one more block ahead
    }

    void end() {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        workable_.notify_all();
        arrived_.notify_all();
    }

    std::size_t blocks() const { return blocks_; }
    std::exception_ptr error() {
        const std::lock_guard lock(mutex_);
        return error_;
    }

  private:
    const SweepPlan& plan_;
    const std::size_t blockRows_;
    const std::size_t blocks_;
    const std::function<void(SweepBlock&)>& onWorker_;

    // One mutex; the workers wait for room ahead of the calling thread, the calling thread for
    // the next block: each is woken only when what it waits for may have come.
    std::mutex mutex_;
    std::condition_variable workable_;
    std::condition_variable arrived_;
    std::vector<std::optional<SweepBlock>> ready_;  // block i waits at i % size
    std::vector<SweepBlock> spare_;
    std::size_t next_ = 0;       // the next block a worker takes
    std::size_t delivered_ = 0;  // the blocks handed on so far
    bool ending_ = false;
    std::exception_ptr error_;
};

// Joins the workers on every way out, so that none outlives what it works on.
class Workers {
  public:
    explicit Workers(BlockPipeline& pipeline) : pipeline_(pipeline) {}
    ~Workers() {
        pipeline_.end();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Starts up to `count` workers; as many as the system gives.
    void start(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            try {
                threads_.push_back(startThread([this] { pipeline_.work(); }));
            } catch (const std::system_error&) {
                break;  // no more threads: the ones started do the work
            }
        }
    }
    std::size_t count() const { return threads_.size(); }

  private:
    BlockPipeline& pipeline_;
    std::vector<std::thread> threads_;
};

}  // namespace

void setSweepWorkerLimit(std::size_t workers) {
    workerLimit.store(workers);
}

std::size_t sweepWorkerLimit() {
    return std::min<std::size_t>(std::max(1U, std::thread::hardware_concurrency()),
                                 workerLimit.load());
}

SweepThreadStarter setSweepThreadStarter(SweepThreadStarter starter) {
    const std::lock_guard lock(starterMutex);
    std::swap(threadStarter, starter);
    return starter;
}

bool runSweep(const SweepRequest& request, std::size_t rows, SweepValues values,
              const std::function<void(SweepBlock&)>& onWorker,
              const std::function<void(SweepBlock&)>& inOrder, std::size_t blockRows,
              const SweepControl& control) {
    // Large enough blocks that handing one over costs nothing against its work, small enough
    // that the blocks in flight hold only a few megabytes.
    blockRows = std::max<std::size_t>(blockRows, 1);
    const SweepPlan plan(request, rows, values, blockRows);
    const auto handOn = [&inOrder, &control](SweepBlock& block) {
        inOrder(block);
        if (control.progress) {
            control.progress(block.firstRow + block.lengths.size());
        }
    };

    const std::size_t cores = sweepWorkerLimit();
    BlockPipeline pipeline(plan, blockRows, 2 * std::max<std::size_t>(cores, 1), onWorker);
    std::size_t started = 0;
    if (cores > 1 && pipeline.blocks() > 1) {
        Workers workers(pipeline);
        workers.start(std::min(cores, pipeline.blocks()));
        started = workers.count();
        for (std::size_t i = 0; started > 0 && i < pipeline.blocks(); ++i) {
            if (control.stop.stop_requested()) {
                return false;
            }
            std::optional<SweepBlock> block = pipeline.take();
            if (!block) {
                break;  // a worker failed: its exception is thrown below
            }
            handOn(*block);
            pipeline.handedOn(std::move(*block));
        }
    }
    if (const std::exception_ptr error = pipeline.error()) {
        std::rethrow_exception(error);
    }
    if (started > 0) {
        return true;
    }
    // One core, one block, or no worker could start: all on the calling thread.
    SweepBlock block;
    for (std::size_t first = 0; first < rows; first += blockRows) {
        if (control.stop.stop_requested()) {
            return false;
        }
        plan.compute(first, block);
        if (onWorker) {
            onWorker(block);
        }
        handOn(block);
    }
    return true;
}

}  // namespace lumavex
