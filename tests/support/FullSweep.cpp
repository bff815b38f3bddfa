#include "FullSweep.h"

namespace lumavex {

namespace {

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

}  // namespace

SweepResult collectSweep(const SweepRequest& request, std::size_t rows) {
    SweepResult result = emptySweepResult(request, rows);
    runSweep(request, rows, {.line = true}, {},
             [&result](SweepBlock& block) { appendToResult(result, block); });
    return result;
}

std::optional<SweepResult> collectSweep(const SweepRequest& request, std::size_t rows,
                                        const SweepControl& control) {
    SweepResult result = emptySweepResult(request, rows);
    if (!runSweep(
            request, rows, {.line = true}, {},
            [&result](SweepBlock& block) { appendToResult(result, block); }, kSweepBlockRows,
            control)) {
        return std::nullopt;
    }
    return result;
}

CompactSweep compactSweep(const SweepResult& sweep) {
    CompactSweep compact(sweep.request, sweep.lengths.size());
    SweepBlock whole;
    whole.lengths = sweep.lengths;
    whole.line = sweep.points;
    compact.append(whole);
    return compact;
}

std::vector<RowVerdict> judgeSweep(const SweepResult& sweep, const TunerRange& range) {
    std::vector<RowVerdict> verdicts;
    verdicts.reserve(sweep.lengths.size());
    for (std::size_t row = 0; row < sweep.lengths.size(); ++row) {
        verdicts.push_back(judgeRow(sweep.points, row, range));
    }
    return verdicts;
}

std::vector<GoodInterval> findGoodIntervals(const SweepResult& sweep, const TunerRange& range) {
    GoodIntervalScan scan(range.form);
    for (std::size_t row = 0; row < sweep.lengths.size(); ++row) {
        scan.addRow(sweep.lengths[row], judgeRow(sweep.points, row, range));
    }
    return scan.finish();
}

}  // namespace lumavex
