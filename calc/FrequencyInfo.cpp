#include "calc/FrequencyInfo.h"

#include "app/AppState.h"
#include "calc/Messages.h"
#include "fields/FrequencyText.h"
#include "fields/TextHelpers.h"

namespace lumavex {

std::optional<FrequencyInfo> frequencyInfo(std::string_view fieldText, double velocityFactor,
                                           std::int32_t dipoleFactor, double speedOfLight) {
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
    return FrequencyInfo{std::move(text), false};
}

}  // namespace lumavex
