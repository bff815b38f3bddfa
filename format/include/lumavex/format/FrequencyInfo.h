#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumavex/fields/FieldTexts.h"

// The information box of one frequency field: free-space wavelength, half and quarter wave with
// their electrical lengths on the cable, and the dipole length.

namespace lumavex {

struct FrequencyInfo {
    std::string text;
    bool isError = false;
};

// The matched-loss factors of a cable (dB per 100 m: about k0 + k1 * sqrt(f) + k2 * f, f in MHz);
// all 0 for a lossless one.
struct LossFactors {
    double k1 = 0.0;
    double k2 = 0.0;
    double k0 = 0.0;
    bool lossless() const { return k1 == 0.0 && k2 == 0.0 && k0 == 0.0; }
};

// The box for the text a frequency field holds (at most seven characters of it count). Nothing
// for an empty field; an error text when the frequency is not above 0 Hz. A cable with loss
// data adds a last line with its matched loss per 100 m at that frequency.
std::optional<FrequencyInfo> frequencyInfo(std::string_view fieldText, double velocityFactor,
                                           std::int32_t dipoleFactor, double speedOfLight,
                                           LossFactors loss = {});

// What the window shows beside Zo and VF: "lossless", or the matched loss at a frequency text as
// the fields hold it, for example "1.90 dB/100 m at 14.250 MHz". With loss data but no frequency
// above 0, the two factors.
std::string cableLossText(LossFactors loss, std::string_view frequencyText);

// The same at the frequency of the first slot with a load (or, with none, the first frequency
// given), as the window's fields hold them.
std::string cableLossText(LossFactors loss, const SlotTexts& fields);

}  // namespace lumavex
