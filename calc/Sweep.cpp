#include "calc/Sweep.h"

#include <cmath>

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
    struct SlotPlan {
        bool computed = false;
        Impedance load;
        std::int32_t frequencyHz = 0;
    };
    std::array<SlotPlan, kSlotCount> plans;
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string& load = state.loadText[i];
        if (!load.empty() && load.front() == '-') {
            continue;
        }
        plans[i] = {true, parseImpedanceText(load), frequencyHertz(state.freqText[i])};
        state.resultColumns[i].reserve(rows, 12);
    }
    state.lengthColumn.reserve(rows, 8);

    const LineParameters line{cableZo(state.cable), state.cable.velocityFactor, state.speedOfLight};
    std::string text;
    double length = state.startM;
    for (std::size_t row = 0; row < rows; ++row) {
        text.clear();
        appendThreeDecimals(text, length);
        state.lengthColumn.appendText(text);
        for (int i = 0; i < kSlotCount; ++i) {
            if (!plans[i].computed) {
                continue;
            }
            text.clear();
            appendTransformedImpedance(text, plans[i].load.resistance, plans[i].load.reactance,
                                       plans[i].frequencyHz, length, line);
            state.resultColumns[i].appendText(text);
        }
        length += state.stepM;
    }
}

}  // namespace lumavex
