#include "lumavex/format/Table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "lumavex/line/Decimal.h"
#include "lumavex/tuner/TunerOptions.h"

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

std::string tableHeader(LengthUnit unit, const StationRange& station) {
    std::string header = tableHeader(unit);
    header.pop_back();
    header += kTunerColumns;
    if (station.hasPower()) {
        header += kTunerPowerColumns;
    }
    header += '\n';
    return header;
}

std::string stationIntervalsHeader(LengthUnit unit, const StationRange& station) {
    std::string header = headerIn(kStationIntervalsHeader, 3, unit);
    if (station.hasPower()) {
        header.pop_back();
        header += kStationPowerColumns;
        header += '\n';
    }
    return header;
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

namespace {

// ",value" for a number, "," alone for a field left empty (not a number).
void appendField(std::string& out, double value) {
    out += ',';
    if (!std::isnan(value)) {
        appendShortest(out, value);
    }
}

// The same for a part's value in pF or uH, to 15 significant digits: the conversion from farads
// or henries leaves noise in the 17th (500 pF would read 500.00000000000006).
void appendPartValue(std::string& out, double value) {
    out += ',';
    if (std::isnan(value)) {
        return;
    }
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    out.append(buffer, result.ptr);
}

// The tuner's columns of one slot at one length.
void appendTunerColumns(std::string& out, const StationAtPoint& at, bool power) {
    const TunerSetting& setting = at.setting;
    out += ',';
    out += tunerFormKey(setting.form);
    const bool matches = setting.matches();
    const bool hasC2 = setting.form == TunerForm::T || setting.form == TunerForm::Pi;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    appendPartValue(out, matches ? setting.c1Farads * 1e12 : kNaN);
    appendPartValue(out, matches ? setting.inductanceHenries * 1e6 : kNaN);
    appendPartValue(out, hasC2 ? setting.c2Farads * 1e12 : kNaN);
    appendField(out, matches ? setting.lossDb : kNaN);
    appendField(out, matches ? at.stationLossDb : kNaN);
    if (power) {
        appendField(out, at.linePeakVolts());
        appendField(out, at.linePeakAmps());
        appendField(out, at.partPeakVolts());
        appendField(out, at.partPeakAmps());
    }
}

}  // namespace

void appendTableRows(std::string& out, const SweepRequest& request, double referenceOhms,
                     const SweepBlock& block, LengthUnit unit, const StationJudge* station) {
    // Where each slot is among the station's.
    std::array<std::size_t, kSlotCount> stationSlot{};
    if (station != nullptr) {
        for (std::size_t j = 0; j < station->stationSlots().size(); ++j) {
            stationSlot[static_cast<std::size_t>(station->stationSlots()[j].number)] = j;
        }
    }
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
            if (station != nullptr) {
                appendTunerColumns(out,
                                   station->pointAt(stationSlot[static_cast<std::size_t>(i)], 0,
                                                    block.lengths[k], point),
                                   station->range().hasPower());
            }
            out += '\n';
        }
    }
}

bool writeTable(const SweepRequest& request, std::size_t rows, double referenceOhms,
                const TextSink& sink, LengthUnit unit, const SweepControl& control,
                const std::optional<StationRange>& station) {
    const std::optional<StationJudge> judge =
        station ? std::optional(StationJudge::forSlots(request, *station)) : std::nullopt;
    const StationJudge* tuner = judge ? &*judge : nullptr;
    // A length makes a line of about 130 characters per loaded slot: blocks of about as many
    // lines as the report's blocks have rows keep the text in flight as small.
    std::size_t loaded = 0;
    for (const std::optional<SlotLoad>& load : request.loads) {
        loaded += load ? 1 : 0;
    }
    const std::size_t blockRows = kSweepBlockRows / std::max<std::size_t>(loaded, 1);
    bool written = sink(station ? tableHeader(unit, *station) : tableHeader(unit));
    const bool completed = runSweep(
        request, rows, {.line = true},
        [&](SweepBlock& block) {
            block.text.reserve(block.lengths.size() * loaded * (tuner != nullptr ? 260 : 140));
            appendTableRows(block.text, request, referenceOhms, block, unit, tuner);
        },
        [&](SweepBlock& block) { written = written && sink(block.text); }, blockRows, control);
    return written && completed;
}

namespace {

// ",from,to" of the run of `nominal` that holds `run`.
template <typename Interval>
void appendNominalRun(std::string& out, const Interval& run, const std::vector<Interval>& nominal,
                      LengthUnit unit) {
    const Interval* holding = holdingRun(run, nominal);
    // A robust run always lies in a nominal one; the run itself stands in should it not.
    const Interval& shown = holding != nullptr ? *holding : run;
    out += ',';
    appendShortest(out, printedLengthIn(shown.firstM, unit));
    out += ',';
    appendShortest(out, printedLengthIn(shown.lastM, unit));
}

// "first,last,best,worst slot,": the lengths of a run and the slot worst at its best length, as
// the rows of find's runs begin.
template <typename Interval>
void appendRunLengths(std::string& out, const Interval& run, LengthUnit unit) {
    appendShortest(out, printedLengthIn(run.firstM, unit));
    out += ',';
    appendShortest(out, printedLengthIn(run.lastM, unit));
    out += ',';
    appendShortest(out, printedLengthIn(run.bestM, unit));
    out += ',' + std::to_string(run.worstSlotAtBest + 1) + ',';
}

}  // namespace

std::string withNominalColumns(std::string_view header, LengthUnit unit) {
    std::string out(header.substr(0, header.size() - 1));
    const std::string symbol(unitSymbol(unit));
    out += ",nominal_from_" + symbol + ",nominal_to_" + symbol + "\n";
    return out;
}

void appendGoodIntervalRows(std::string& out, const std::vector<GoodInterval>& intervals,
                            LengthUnit unit, const std::vector<GoodInterval>* nominal) {
    for (const GoodInterval& interval : intervals) {
        appendRunLengths(out, interval, unit);
        appendShortest(out, interval.worstValueAtBest);
        out += ',' + std::to_string(interval.lossSlotAtBest + 1) + ',';
        appendShortest(out, interval.totalLossDbAtBest);
        if (nominal != nullptr) {
            appendNominalRun(out, interval, *nominal, unit);
        }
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

void appendStationIntervalRows(std::string& out, const std::vector<StationInterval>& intervals,
                               const StationRange& station, LengthUnit unit,
                               const std::vector<StationInterval>* nominal) {
    for (const StationInterval& interval : intervals) {
        appendRunLengths(out, interval, unit);
        appendShortest(out, interval.stationLossDbAtBest);
        out += ',';
        appendShortest(out, interval.tunerLossDbAtBest);
        out += ',';
        appendShortest(out, interval.lineLossDbAtBest);
        if (station.hasPower()) {
            out += ',';
            appendShortest(out, interval.linePeakVoltsAtBest);
            out += ',';
            appendShortest(out, interval.partPeakVoltsAtBest);
        }
        if (nominal != nullptr) {
            appendNominalRun(out, interval, *nominal, unit);
        }
        out += '\n';
    }
}

bool writeStationIntervals(const SweepRequest& request, std::size_t rows,
                           const StationRange& station, const TextSink& sink, RunOrder order,
                           LengthUnit unit, const SweepControl& control) {
    std::optional<std::vector<StationInterval>> intervals = findStationIntervals(
        StationJudge::forSlots(request, station), request.startM, request.stepM, rows, control);
    if (!intervals) {
        return false;
    }
    orderStationIntervals(*intervals, order);
    std::string text = stationIntervalsHeader(unit, station);
    appendStationIntervalRows(text, *intervals, station, unit);
    return sink(text);
}

bool writeToleranceIntervals(const SweepRequest& request, std::size_t rows, const TunerRange& range,
                             const CableTolerance& tolerance, const TextSink& sink, RunOrder order,
                             LengthUnit unit, bool nominalColumns, const SweepControl& control) {
    std::optional<ToleranceRuns<GoodInterval>> runs =
        findToleranceIntervals(RangeTolerance::forSlots(request, range, tolerance), request.startM,
                               request.stepM, rows, control);
    if (!runs) {
        return false;
    }
    orderGoodIntervals(runs->robust, order, range.form);
    const std::string header = goodIntervalsHeader(unit);
    std::string text = nominalColumns ? withNominalColumns(header, unit) : header;
    appendGoodIntervalRows(text, runs->robust, unit, nominalColumns ? &runs->nominal : nullptr);
    return sink(text);
}

bool writeToleranceIntervals(const SweepRequest& request, std::size_t rows,
                             const StationRange& station, const CableTolerance& tolerance,
                             const TextSink& sink, RunOrder order, LengthUnit unit,
                             bool nominalColumns, const SweepControl& control) {
    std::optional<ToleranceRuns<StationInterval>> runs =
        findToleranceIntervals(StationTolerance::forSlots(request, station, tolerance),
                               request.startM, request.stepM, rows, control);
    if (!runs) {
        return false;
    }
    orderStationIntervals(runs->robust, order);
    const std::string header = stationIntervalsHeader(unit, station);
    std::string text = nominalColumns ? withNominalColumns(header, unit) : header;
    appendStationIntervalRows(text, runs->robust, station, unit,
                              nominalColumns ? &runs->nominal : nullptr);
    return sink(text);
}

}  // namespace lumavex
