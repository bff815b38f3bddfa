#include "lumavex/cable/CableLimits.h"

#include <charconv>
#include <cmath>

namespace lumavex {

std::string refusalNumber(double value) {
    char buffer[32];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return {buffer, written.ptr};
}

std::string refusalFrequency(double frequencyHz) {
    return refusalNumber(frequencyHz / 1e6) + " MHz";
}

std::optional<Problem> risingFrequenciesProblem(std::span<const double> frequenciesHz,
                                                const std::string& what) {
    if (frequenciesHz.empty()) {
        return failure(ProblemKind::MismatchedFrequencies, what + " holds no points");
    }
    double previous = 0.0;
    for (std::size_t i = 0; i < frequenciesHz.size(); ++i) {
        const double f = frequenciesHz[i];
        if (!std::isfinite(f) || !(f > previous)) {
            return failure(ProblemKind::MismatchedFrequencies,
                           what + "'s frequencies must rise from point to point above 0 Hz (" +
                               refusalFrequency(f) + " at point " + std::to_string(i + 1) + ")");
        }
        previous = f;
    }
    return std::nullopt;
}

}  // namespace lumavex
