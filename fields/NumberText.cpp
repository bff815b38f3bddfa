#include "lumavex/fields/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace lumavex {

Result<double> readNumber(std::string_view text) {
    // from_chars takes a minus only: a plus is dropped unless a minus follows it.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    const char* end = text.data() + text.size();
    double value = 0.0;
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    const auto refused = [](const char* reason) {
        return Problem{ProblemKind::BadValue, reason, {}, 0, reason};
    };
    if (error == std::errc::invalid_argument || stop != end) {
        const bool comma = error != std::errc::invalid_argument && *stop == ',';
        return refused(comma ? "not a number (use a point)" : "not a number");
    }
    if (error == std::errc::result_out_of_range) {
        return refused("beyond the range of numbers");
    }
    if (std::isnan(value)) {
        return refused("NaN is not a value");
    }
    if (std::isinf(value)) {
        return refused("infinity is not a value");
    }
    return value;
}

}  // namespace lumavex
