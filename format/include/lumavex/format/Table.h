#pragma once

#include <string>
#include <string_view>

#include "lumavex/format/Report.h"
#include "lumavex/line/LengthUnit.h"
#include "lumavex/sweep/StationRange.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/Tolerance.h"
#include "lumavex/sweep/TunerRange.h"

// The sweep as a table for spreadsheets and scripts: comma-separated values, one line per length
// and loaded slot, lines ending in LF, numbers in the C locale as the shortest text that reads
// back to the same double ("inf" for an infinite one). Every value comes from the line model,
// for lossless cables too. The length finder's answer is a table of the same kind. Lengths are in
// metres, or in feet where a unit says so: then the length columns are named _ft instead of _m
// (every other column holds no length, and no loss per length).

namespace lumavex {

inline constexpr std::string_view kTableHeader =
    "length_m,slot,frequency_mhz,load_r_ohm,load_x_ohm,zin_r_ohm,zin_x_ohm,swr_input,swr_load,"
    "swr_reference,matched_loss_db,total_loss_db\n";

// The header in the unit: kTableHeader in metres, "length_ft,..." in feet.
std::string tableHeader(LengthUnit unit);

// Appends a double as the shortest text that reads back to it.
void appendShortest(std::string& out, double value);

// The columns a tuner adds to each line: the form of its setting (tunerFormKey: l-out, l-in, t,
// pi, or empty when nothing matches), C1 (an L's capacitor), L and C2 in pF and uH, the tuner's
// and the station's loss (StationRange.h); at a power, the line's highest peak voltage and current
// and the highest across and through a part. Fields the setting does not have are empty: all of
// them when nothing matches, C2 for an L, the peaks without a power. The parts' values have at
// most 15 significant digits, so that a part on the edge of its range shows the edge as typed.
inline constexpr std::string_view kTunerColumns =
    ",tuner_form,c1_pf,l_uh,c2_pf,tuner_loss_db,station_loss_db";
inline constexpr std::string_view kTunerPowerColumns =
    ",line_peak_volts,line_peak_amps,part_peak_volts,part_peak_amps";

// The header with the tuner's columns after the others (the power's with a power).
std::string tableHeader(LengthUnit unit, const StationRange& station);

// Appends the table lines of a block (which must carry the line-model numbers); with `station`
// (a judge of the request's slots, StationJudge::forSlots) each line goes on with the tuner's
// columns.
void appendTableRows(std::string& out, const SweepRequest& request, double referenceOhms,
                     const SweepBlock& block, LengthUnit unit = LengthUnit::Metres,
                     const StationJudge* station = nullptr);

// Sweeps and writes the whole table, header first, to `sink`, with the tuner's columns when a
// station is given. False when the sink failed or `control` stopped the sweep (the table is then
// incomplete).
bool writeTable(const SweepRequest& request, std::size_t rows, double referenceOhms,
                const TextSink& sink, LengthUnit unit = LengthUnit::Metres,
                const SweepControl& control = {},
                const std::optional<StationRange>& station = std::nullopt);

// The length finder's table: one line per good interval, in the order given; the slots are
// counted from 1 as the window shows them. The worst slot's value is its SWR or margin at the
// best length (of what the tuner sees through the balun), the loss slot is the one with the
// highest total loss there, and the loss is that slot's total_loss_db of the table.
inline constexpr std::string_view kGoodIntervalsHeader =
    "from_m,to_m,best_m,worst_slot_at_best,worst_value_at_best,loss_slot_at_best,"
    "total_loss_db_at_best\n";

// The header in the unit: kGoodIntervalsHeader in metres, "from_ft,to_ft,best_ft,..." in feet.
std::string goodIntervalsHeader(LengthUnit unit);

// With `nominal` (the nominal runs of a search with tolerances) each line goes on with the first
// and last length of the nominal run that holds its run (kNominalColumns).
void appendGoodIntervalRows(std::string& out, const std::vector<GoodInterval>& intervals,
                            LengthUnit unit = LengthUnit::Metres,
                            const std::vector<GoodInterval>* nominal = nullptr);

// Sweeps block by block, finds the good intervals for `range`, puts them in `order` and writes
// their table, header first, to `sink`. Only the header when no length is good. False when the
// sink failed.
bool writeGoodIntervals(const SweepRequest& request, std::size_t rows, const TunerRange& range,
                        const TextSink& sink, RunOrder order = RunOrder::Length,
                        LengthUnit unit = LengthUnit::Metres);

// The finder's table for a station: one line per run, the slot (or band) counted from 1. The
// worst slot is the one with the highest station loss at the best length, and the three losses
// are its own; with a power, the line's highest peak voltage and the highest across a part, each
// the highest over every slot.
inline constexpr std::string_view kStationIntervalsHeader =
    "from_m,to_m,best_m,worst_slot_at_best,station_loss_db_at_best,tuner_loss_db_at_best,"
    "line_loss_db_at_best\n";
inline constexpr std::string_view kStationPowerColumns =
    ",line_peak_volts_at_best,part_peak_volts_at_best";

// The header in the unit, with the power's columns when the station has a power.
std::string stationIntervalsHeader(LengthUnit unit, const StationRange& station);

void appendStationIntervalRows(std::string& out, const std::vector<StationInterval>& intervals,
                               const StationRange& station, LengthUnit unit = LengthUnit::Metres,
                               const std::vector<StationInterval>* nominal = nullptr);

// Judges the sweep's slots for `station` on the sweep's workers, puts the runs in `order` and
// writes their table, header first, to `sink`. Only the header when no length is good. False
// when the sink failed or `control` stopped the search.
bool writeStationIntervals(const SweepRequest& request, std::size_t rows,
                           const StationRange& station, const TextSink& sink,
                           RunOrder order = RunOrder::Length, LengthUnit unit = LengthUnit::Metres,
                           const SweepControl& control = {});

// The finder's tables with tolerances (Tolerance.h) have the same columns, describing the robust
// runs: the worst slot's value and the loss are the worst over the box at the robust best length.
// The tolerance report adds, at the end of each line, the nominal run that holds the robust one.
inline constexpr std::string_view kNominalColumns = ",nominal_from_m,nominal_to_m";

// A finder's `header` (ending in a line feed) with the nominal run's columns after the others, in
// the unit.
std::string withNominalColumns(std::string_view header, LengthUnit unit);

// Searches the sweep's slots with `tolerance` on the sweep's workers, puts the robust runs in
// `order` and writes their table, header first, to `sink`; with `nominalColumns` the tolerance
// report's columns too. False when the sink failed or `control` stopped the search.
bool writeToleranceIntervals(const SweepRequest& request, std::size_t rows, const TunerRange& range,
                             const CableTolerance& tolerance, const TextSink& sink, RunOrder order,
                             LengthUnit unit, bool nominalColumns,
                             const SweepControl& control = {});
bool writeToleranceIntervals(const SweepRequest& request, std::size_t rows,
                             const StationRange& station, const CableTolerance& tolerance,
                             const TextSink& sink, RunOrder order, LengthUnit unit,
                             bool nominalColumns, const SweepControl& control = {});

}  // namespace lumavex
