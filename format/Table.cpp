#include "lumavex/format/Table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "lumavex/line/Decimal.h"

namespace lumavex {

namespace {

// The header with its length columns named in `unit`: each "_m," of a length column becomes
// "_ft,".
std::string headerIn(std::string_view metresHeader, std::size_t lengthColumns, LengthUnit unit) {
    std::string header(metresHeader);
    if (unit == LengthUnit::Metres) {
        return header;
    }
    const std::string symbol = "_" + std::string(unitSymbol(unit)) + ",";
    std::size_t at = 0;
    for (std::size_t column = 0; column < lengthColumns; ++column) {
        at = header.find("_m,", at);
        header.replace(at, 3, symbol);
        at += symbol.size();
    }
    return header;
}

}  // namespace

std::string tableHeader(LengthUnit unit) {
    return headerIn(kTableHeader, 1, unit);
}

std::string goodIntervalsHeader(LengthUnit unit) {
    return headerIn(kGoodIntervalsHeader, 3, unit);
}

void appendShortest(std::string& out, double value) {
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendTableRows(std::string& out, const SweepRequest& request, double referenceOhms,
                     const SweepBlock& block, LengthUnit unit) {
    // What each loaded slot's lines repeat.
    struct SlotColumns {
        std::string fixed;  // slot,frequency_mhz,load_r_ohm,load_x_ohm,
        std::string swrLoad;
    };
    std::array<std::optional<SlotColumns>, kSlotCount> slots;
    for (int i = 0; i < kSlotCount; ++i) {
        if (const std::optional<SlotLoad>& load = request.loads[i]) {
            SlotColumns& columns = slots[i].emplace();
            columns.fixed = std::to_string(i + 1) + ',';
            appendShortest(columns.fixed, load->frequencyHz / 1e6);
            columns.fixed += ',' + std::to_string(load->resistance) + ',' +
                             std::to_string(load->reactance) + ',';
            appendShortest(columns.swrLoad,
                           standingWaveRatio(loadImpedance(load->resistance, load->reactance),
                                             request.line.zo));
        }
    }
    for (std::size_t k = 0; k < block.lengths.size(); ++k) {
        for (int i = 0; i < kSlotCount; ++i) {
            if (!slots[i]) {
                continue;
            }
            const LinePoint& point = block.line[i][k];
            const std::complex<double> zin(point.zinR, point.zinX);
            appendShortest(out, printedLengthIn(block.lengths[k], unit));
            out += ',';
            out += slots[i]->fixed;
            appendShortest(out, point.zinR);
            out += ',';
            appendShortest(out, point.zinX);
            out += ',';
            appendShortest(out, standingWaveRatio(zin, request.line.zo));
            out += ',';
            out += slots[i]->swrLoad;
            out += ',';
            appendShortest(out, standingWaveRatio(zin, referenceOhms));
            out += ',';
            appendShortest(out, point.matchedLossDb);
            out += ',';
            appendShortest(out, point.totalLossDb);
            out += '\n';
        }
    }
}

bool writeTable(const SweepRequest& request, std::size_t rows, double referenceOhms,
                const TextSink& sink, LengthUnit unit, const SweepControl& control) {
    // A length makes a line of about 130 characters per loaded slot: blocks of about as many
    // lines as the report's blocks have rows keep the text in flight as small.
    std::size_t loaded = 0;
    for (const std::optional<SlotLoad>& load : request.loads) {
        loaded += load ? 1 : 0;
    }
    const std::size_t blockRows = kSweepBlockRows / std::max<std::size_t>(loaded, 1);
    bool written = sink(tableHeader(unit));
    const bool completed = runSweep(
        request, rows, {.line = true},
        [&](SweepBlock& block) {
            block.text.reserve(block.lengths.size() * loaded * 140);
            appendTableRows(block.text, request, referenceOhms, block, unit);
        },
        [&](SweepBlock& block) { written = written && sink(block.text); }, blockRows, control);
    return written && completed;
}

void appendGoodIntervalRows(std::string& out, const std::vector<GoodInterval>& intervals,
                            LengthUnit unit) {
    for (const GoodInterval& interval : intervals) {
        appendShortest(out, printedLengthIn(interval.firstM, unit));
        out += ',';
        appendShortest(out, printedLengthIn(interval.lastM, unit));
        out += ',';
        appendShortest(out, printedLengthIn(interval.bestM, unit));
        out += ',' + std::to_string(interval.worstSlotAtBest + 1) + ',';
        appendShortest(out, interval.worstValueAtBest);
        out += ',' + std::to_string(interval.lossSlotAtBest + 1) + ',';
        appendShortest(out, interval.totalLossDbAtBest);
        out += '\n';
    }
}

bool writeGoodIntervals(const SweepRequest& request, std::size_t rows, const TunerRange& range,
                        const TextSink& sink, RunOrder order, LengthUnit unit) {
    std::vector<GoodInterval> intervals = findGoodIntervals(request, rows, range);
    orderGoodIntervals(intervals, order, range.form);
    std::string text = goodIntervalsHeader(unit);
    appendGoodIntervalRows(text, intervals, unit);
    return sink(text);
}

}  // namespace lumavex
