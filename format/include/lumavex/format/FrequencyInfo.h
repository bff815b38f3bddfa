#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumavex/fields/AppState.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/line/LengthUnit.h"
#include "lumavex/line/LineModel.h"

// The information box of one frequency field: free-space wavelength, half and quarter wave with
// their electrical lengths on the cable, and the dipole length.

namespace lumavex {

struct FrequencyInfo {
    std::string text;
    bool isError = false;
};

// What the program shows of a cable's loss: the line the model computes with, whether its record
// gives loss data, and the loss field it did not understand (empty when none).
struct CableLoss {
    CableLine line;
    bool given = false;
    std::string notUnderstood;
    bool lossless() const { return !line.hasLoss(); }
};

// The loss of the catalogue entry `cable`.
CableLoss cableLoss(const CableRecord& cable);

// The box for the text a frequency field holds (at most seven characters of it count). Nothing
// for an empty field; an error text when the frequency is not above 0 Hz. A cable with loss
// data adds a last line with the model's matched loss per 100 m at that frequency.
std::optional<FrequencyInfo> frequencyInfo(std::string_view fieldText, double velocityFactor,
                                           std::int32_t dipoleFactor, double speedOfLight,
                                           const CableLoss& loss = {});

// What the window shows beside Zo and VF: the model's matched loss at a frequency text as the
// fields hold it, for example "1.90 dB/100 m at 14.250 MHz"; with loss data but no frequency
// above 0, the factors. A cable whose record gives no loss data shows "no loss data", one whose
// record gives zeros "lossless", and one with a loss field that is not a number of 0 or more
// "loss data not understood: '<field>'".
// With feet as the unit, the loss is per 100 ft ("0.58 dB/100 ft at 14.250 MHz").
std::string cableLossText(const CableLoss& loss, std::string_view frequencyText,
                          LengthUnit unit = LengthUnit::Metres);

// The same at the frequency of the first slot with a load (or, with none, the first frequency
// given), as the window's fields hold them.
std::string cableLossText(const CableLoss& loss, const SlotTexts& fields,
                          LengthUnit unit = LengthUnit::Metres);

// The tooltip of that text: the rule for loss fields when one was not understood, else empty.
std::string cableLossToolTip(const CableLoss& loss);

}  // namespace lumavex
