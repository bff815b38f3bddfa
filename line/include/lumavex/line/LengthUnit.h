#pragma once

#include <optional>
#include <string_view>

// Lengths shown in metres or in feet. Every length is computed and stored in metres; a length
// shown in feet is converted where it is shown, with the one factor below, and a loss per length
// with it.

namespace lumavex {

// The international foot, exactly 0.3048 m (International Yard and Pound Agreement, 1959).
inline constexpr double kMetresPerFoot = 0.3048;

enum class LengthUnit { Metres, Feet };

// A length in metres, in the unit. Metres are returned as they are, bit for bit.
constexpr double lengthIn(double metres, LengthUnit unit) {
    return unit == LengthUnit::Feet ? metres / kMetresPerFoot : metres;
}

// A length in the unit, in metres.
constexpr double metresFrom(double length, LengthUnit unit) {
    return unit == LengthUnit::Feet ? length * kMetresPerFoot : length;
}

// A loss per 100 m as a loss per 100 of the unit: 100 ft are 30.48 m, so dB/100 ft is 0.3048
// times dB/100 m.
constexpr double lossPer100(double dbPer100m, LengthUnit unit) {
    return unit == LengthUnit::Feet ? dbPer100m * kMetresPerFoot : dbPer100m;
}

// The unit's symbol, as lengths and column names carry it: "m" or "ft".
constexpr std::string_view unitSymbol(LengthUnit unit) {
    return unit == LengthUnit::Feet ? "ft" : "m";
}

// The unit's name, as a choice offers it: "metres" or "feet".
constexpr std::string_view unitName(LengthUnit unit) {
    return unit == LengthUnit::Feet ? "feet" : "metres";
}

// The unit of a symbol ("m" or "ft"); nothing for any other text.
constexpr std::optional<LengthUnit> unitOfSymbol(std::string_view symbol) {
    for (const LengthUnit unit : {LengthUnit::Metres, LengthUnit::Feet}) {
        if (symbol == unitSymbol(unit)) {
            return unit;
        }
    }
    return std::nullopt;
}

}  // namespace lumavex
