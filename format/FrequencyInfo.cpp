#include "lumavex/format/FrequencyInfo.h"

#include <charconv>
#include <cmath>

#include "lumavex/fields/AppState.h"
#include "lumavex/fields/FrequencyText.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/fields/TextHelpers.h"

namespace lumavex {

namespace {

// A factor as the shortest text that reads back to it, in the C locale.
void appendShortest(std::string& out, double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

// A positive number with two decimals, rounded, in the C locale.
void appendTwoDecimals(std::string& out, double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    out.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

}  // namespace

CableLoss cableLoss(const CableRecord& cable) {
    return {{cable.zo, cable.velocityFactor, cable.k1, cable.k2, kSpeedOfLight, cable.k0},
            cable.lossGiven,
            cable.lossNotUnderstood};
}

std::optional<FrequencyInfo> frequencyInfo(std::string_view fieldText, double velocityFactor,
                                           std::int32_t dipoleFactor, double speedOfLight,
                                           const CableLoss& loss) {
    std::string frequency(fieldText.substr(0, kFrequencyFieldChars));
    if (frequency.empty()) {
        return std::nullopt;
    }
    normalizeFrequencyText(frequency);
    const std::int32_t hz = frequencyHertz(frequency);
    const double mhz = frequencyMegahertz(frequency);
    if (hz <= 0) {
        return FrequencyInfo{std::string(kFrequencyNotAboveZero), true};
    }
    const double wavelength = speedOfLight / hz;
    const double halfWave = wavelength * 0.5;
    const double quarterWave = halfWave * 0.5;
    const double electricalHalf = velocityFactor * halfWave;
    const double electricalQuarter = velocityFactor * quarterWave;
    const double dipole = static_cast<double>(dipoleFactor) / mhz;
    const double halfDipole = dipole * 0.5;

    std::string text = "Wavelength [m] \t: ";
    appendThreeDecimals(text, wavelength);
    text += "\nLambda/2 [m] \t: ";
    appendThreeDecimals(text, halfWave);
    text += " (el. ";
    appendThreeDecimals(text, electricalHalf);
    text += ")\nLambda/4 [m] \t: ";
    appendThreeDecimals(text, quarterWave);
    text += " (el. ";
    appendThreeDecimals(text, electricalQuarter);
    text += ")\nDipole   [m] \t: ";
    appendThreeDecimals(text, dipole);
    text += " (";
    appendThreeDecimals(text, halfDipole);
    text += ")\n";
    if (!loss.lossless()) {
        text += "Loss [dB/100 m] \t: ";
        appendThreeDecimals(text, matchedLossPer100m(loss.line, mhz));
        text += " (matched)\n";
    }
    return FrequencyInfo{std::move(text), false};
}

std::string cableLossText(const CableLoss& loss, std::string_view frequencyText, LengthUnit unit) {
    if (!loss.notUnderstood.empty()) {
        return "loss data not understood: '" + loss.notUnderstood + "'";
    }
    if (loss.lossless()) {
        return loss.given ? "lossless" : "no loss data";
    }
    std::string frequency(frequencyText.substr(0, kFrequencyFieldChars));
    const bool given = !frequency.empty() && frequency.front() != '-';
    if (given) {
        normalizeFrequencyText(frequency);
    }
    if (!given || frequencyHertz(frequency) <= 0) {
        // No frequency to give the loss at: the factors themselves, as the catalogue gives them.
        std::string text = "loss k1 ";
        appendShortest(text, loss.line.k1);
        text += ", k2 ";
        appendShortest(text, loss.line.k2);
        if (loss.line.k0 != 0.0) {
            text += ", k0 ";
            appendShortest(text, loss.line.k0);
        }
        return text;
    }
    std::string text;
    appendTwoDecimals(
        text, lossPer100(matchedLossPer100m(loss.line, frequencyMegahertz(frequency)), unit));
    text += " dB/100 ";
    text += unitSymbol(unit);
    text += " at ";
    trimSpaces(frequency);
    text += frequency;
    text += " MHz";
    return text;
}

std::string cableLossText(const CableLoss& loss, const SlotTexts& fields, LengthUnit unit) {
    const auto given = [](std::string text) {
        trimSpaces(text);
        return !text.empty();
    };
    for (int i = 0; i < kSlotCount; ++i) {
        if (given(fields.load[i]) && given(fields.freq[i])) {
            return cableLossText(loss, fields.freq[i], unit);
        }
    }
    for (int i = 0; i < kSlotCount; ++i) {
        if (given(fields.freq[i])) {
            return cableLossText(loss, fields.freq[i], unit);
        }
    }
    return cableLossText(loss, std::string_view(), unit);
}

std::string cableLossToolTip(const CableLoss& loss) {
    if (loss.notUnderstood.empty()) {
        return {};
    }
    return "The fields after VF are the loss data k1;k2;k0, each a number of 0 or more (or "
           "empty). With one that is not, the cable is computed without loss.";
}

}  // namespace lumavex
