#include "ToleranceOptions.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace lumavex::cli {

namespace {

// A tolerance option read as a number of 0 or more, below `limit` (or up to it, `limitIncluded`).
Result<double> toleranceOption(const char* name, const std::optional<std::string>& text,
                               const char* what, double limit, bool limitIncluded) {
    if (!text) {
        return 0.0;
    }
    const Result<double> value = numberOption(name, *text);
    if (!value) {
        return value.problem();
    }
    const bool inside = *value >= 0.0 && (limitIncluded ? *value <= limit : *value < limit);
    if (!inside) {
        return usageProblem(std::string(name) + " needs " + what + ", not '" + *text + "'");
    }
    return value;
}

std::string numberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

Result<CableTolerance> toleranceOptions(const Options& options) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const Result<double> speed =
        toleranceOption("--vf-tolerance", options.vfTolerance,
                        "a percentage of 0 or more and below 100", 100.0, false);
    if (!speed) {
        return speed.problem();
    }
    const Result<double> loss = toleranceOption("--loss-tolerance", options.lossTolerance,
                                                "a percentage from 0 to 100", 100.0, true);
    if (!loss) {
        return loss.problem();
    }
    const Result<double> length = toleranceOption("--length-tolerance", options.lengthTolerance,
                                                  "a length of 0 or more metres", kInfinity, false);
    if (!length) {
        return length.problem();
    }
    return CableTolerance{*speed, *loss, *length};
}

bool anyToleranceOption(const Options& options) {
    return options.vfTolerance || options.lossTolerance || options.lengthTolerance ||
           options.toleranceReport;
}

std::string toleranceInfo(const CableTolerance& tolerance) {
    std::string text;
    const auto add = [&text](double value, const char* name, const char* unit) {
        if (value > 0.0) {
            text += (text.empty() ? "tolerances " : ", ") + std::string(name) + " " +
                    numberText(value) + unit;
        }
    };
    add(tolerance.velocityFactorPercent, "VF", " %");
    add(tolerance.lossPercent, "loss", " %");
    add(tolerance.lengthM, "length", " m");
    return text;
}

}  // namespace lumavex::cli
