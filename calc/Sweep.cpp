#include "calc/Sweep.h"

#include <cmath>
#include <optional>

#include "calc/LineTransform.h"
#include "fields/ImpedanceText.h"
#include "fields/TextHelpers.h"
#include "store/CableCatalogue.h"

namespace lumavex {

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

void runLengthSweep(AppState& state, std::size_t rows) {
    // A usual result text has at most 13 characters and a usual length text at most 10; longer
    // ones only make a column grow once more.
    constexpr std::size_t kResultChars = 13;
    constexpr std::size_t kLengthChars = 10;

    const LineParameters line{cableZo(state.cable), state.cable.velocityFactor, state.speedOfLight};
    std::array<std::optional<LoadOnLine>, kSlotCount> loads;
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string& load = state.loadText[i];
        if (!load.empty() && load.front() == '-') {
            continue;  // an empty slot: its column stays empty
        }
        const Impedance z = parseImpedanceText(load);
        loads[i].emplace(z.resistance, z.reactance, frequencyHertz(state.freqText[i]), line);
        state.resultColumns[i].reserve(rows, kResultChars);
    }
    state.lengthColumn.reserve(rows, kLengthChars);

    std::string lengthText;
    char result[kResultBufferChars];
    // The lengths are sums of repeated additions, never start + k * step: the rows are exactly
    // the sums the user's numbers give, as the row count saw them.
    double length = state.startM;
    for (std::size_t row = 0; row < rows; ++row) {
        lengthText.clear();
        appendThreeDecimals(lengthText, length);
        state.lengthColumn.appendText(lengthText);
        for (int i = 0; i < kSlotCount; ++i) {
            if (loads[i]) {
                state.resultColumns[i].appendText({result, loads[i]->write(length, result)});
            }
        }
        length += state.stepM;
    }
}

}  // namespace lumavex
