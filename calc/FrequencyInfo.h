#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The information box of one frequency field: free-space wavelength, half and quarter wave with
// their electrical lengths on the cable, and the dipole length.

namespace lumavex {

struct FrequencyInfo {
    std::string text;
    bool isError = false;
};

// The box for the text a frequency field holds (at most seven characters of it count). Nothing
// for an empty field; an error text when the frequency is not above 0 Hz.
std::optional<FrequencyInfo> frequencyInfo(std::string_view fieldText, double velocityFactor,
                                           std::int32_t dipoleFactor, double speedOfLight);

}  // namespace lumavex
