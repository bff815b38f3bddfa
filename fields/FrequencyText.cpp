#include "lumavex/fields/FrequencyText.h"

#include <algorithm>

namespace lumavex {

namespace {

constexpr std::size_t kWidth = 7;
constexpr std::size_t kMaxWholeDigits = 3;
constexpr std::size_t kDecimals = 3;

}  // namespace

std::string& alignFrequencyText(std::string& text) {
    if (text.size() < kWidth) {
        text.insert(0, kWidth - text.size(), ' ');
    }
    return text;
}

FrequencyFault normalizeFrequencyText(std::string& text) {
    const auto fallback = [&text](FrequencyFault fault) {
        text = fallbackFrequency;
        return fault;
    };
    if (text.empty() || text.front() == '-') {
        return FrequencyFault::None;
    }
    // The order matters: spaces, then zeros, are stripped from the front, so "  007.1" keeps
    // no leading zero, while a zero after a space inside the text would stay.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
    const std::size_t lastNonSpace = text.find_last_not_of(' ');
    text.resize(lastNonSpace == std::string::npos ? 0 : lastNonSpace + 1);

    const bool onlyDigitsAndOnePoint =
        std::all_of(text.begin(), text.end(),
                    [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
        std::count(text.begin(), text.end(), '.') <= 1;
    if (!onlyDigitsAndOnePoint) {
        return fallback(FrequencyFault::NotDigits);
    }
    if (text.empty()) {
        return fallback(FrequencyFault::NoDigits);
    }
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        if (text.size() > kMaxWholeDigits) {
            return fallback(FrequencyFault::TooManyMegahertzDigits);
        }
        point = text.size();
        text += '.';
    } else if (point > kMaxWholeDigits) {
        return fallback(FrequencyFault::TooManyMegahertzDigits);
    }
    // Extra decimals are refused, never cut or rounded: 7.1000 is no frequency.
    const std::size_t decimals = text.size() - point - 1;
    if (decimals > kDecimals) {
        return fallback(FrequencyFault::TooManyDecimals);
    }
    text.append(kDecimals - decimals, '0');
    alignFrequencyText(text);
    return FrequencyFault::None;
}

std::string frequencyMegahertzText(std::int32_t frequencyHz) {
    // Whole kHz in integers, so no locale can turn the point into a comma.
    const std::int64_t kHz = (std::max<std::int64_t>(frequencyHz, 0) + 500) / 1000;
    std::string text = std::to_string(kHz / 1000) + '.';
    const std::string fraction = std::to_string(kHz % 1000);
    text.append(3 - fraction.size(), '0');
    text += fraction;
    return text;
}

std::string frequencyCaption(std::int32_t frequencyHz) {
    return frequencyMegahertzText(frequencyHz) + " MHz";
}

}  // namespace lumavex
