#include "lumavex/fields/ImpedanceText.h"

#include "lumavex/fields/TextHelpers.h"

namespace lumavex {

std::size_t copyUntil(std::string_view source, std::int64_t start, std::string& destination,
                      char delimiter) {
    const std::size_t from = start < 0 || start > static_cast<std::int64_t>(source.size())
                                 ? 0
                                 : static_cast<std::size_t>(start);
    std::size_t to = source.find(delimiter, from);
    if (to == std::string_view::npos) {
        to = source.size();
    }
    destination.assign(source.substr(from, to - from));
    return to;
}

std::string impedanceFieldText(const Impedance& z) {
    const std::int64_t reactance = z.reactance;
    return std::to_string(z.resistance) + (reactance < 0 ? "-j" : "+j") +
           std::to_string(reactance < 0 ? -reactance : reactance);
}

Impedance parseImpedanceText(std::string_view typed) {
    std::string text(typed);
    // Only the first j and the first J go; "50+jj25" keeps one j and reads a zero reactance.
    if (const std::size_t j = text.find('j'); j != std::string::npos) {
        text.erase(j, 1);
    }
    if (const std::size_t j = text.find('J'); j != std::string::npos) {
        text.erase(j, 1);
    }
    const std::size_t minus = text.find('-');
    const std::size_t plus = text.find('+');
    Impedance result;
    if (minus == std::string::npos && plus == std::string::npos) {
        result.resistance = integerValue(text);
        return result;
    }
    // A minus anywhere wins over a plus.
    const std::size_t split = minus != std::string::npos ? minus : plus;
    std::string reactancePart;
    copyUntil(text, static_cast<std::int64_t>(split), reactancePart, 'x');
    reactancePart.resize(std::min(reactancePart.size(), kReactanceChars));
    result.reactance = integerValue(reactancePart);
    result.resistance = integerValue(std::string_view(text).substr(0, split));
    return result;
}

std::string transformImpedance(std::int32_t resistance, std::int32_t reactance,
                               std::string_view frequencyText, double length,
                               const LineParameters& line) {
    char text[kResultBufferChars];
    const LoadOnLine load(resistance, reactance, frequencyHertz(frequencyText), line);
    return std::string(text, load.write(length, text));
}

}  // namespace lumavex
