// A load text as typed, read into R and X and carried over a line of any length, velocity factor
// and characteristic impedance at any frequency text: the parse never gives a negative R or a
// reactance wider than its seven-character field, and the result is always an R+jX / R-jX text
// within the 99999 ceiling. At 0 Hz the line is no line, and the result is the load itself.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "lumavex/fields/AppState.h"
#include "lumavex/fields/ImpedanceText.h"
#include "lumavex/line/LineTransform.h"

namespace {

using namespace lumavex;
using fuzz::check;

double anyDouble(FuzzedDataProvider& input) {
    return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
}

// The signed value of each part of a result text that isResultText accepted.
std::pair<std::int64_t, std::int64_t> parts(std::string_view result) {
    const std::size_t j = result.find('j');
    std::int64_t real = 0;
    std::int64_t imaginary = 0;
    std::from_chars(result.data(), result.data() + j - 1, real);
    std::from_chars(result.data() + j + 1, result.data() + result.size(), imaginary);
    return {real, result[j - 1] == '-' ? -imaginary : imaginary};
}

// A load part as the transformation sees it at 0 Hz: 99999 stands for infinity, and everything
// is held to the ceiling.
std::int64_t clampedPart(std::int64_t part) {
    return std::clamp<std::int64_t>(part, -99999, 99999);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const double length = anyDouble(input);
    const double velocityFactor = anyDouble(input);
    const double zo = input.ConsumeBool() ? kDefaultZo : anyDouble(input);
    const std::string frequency = input.ConsumeRandomLengthString(12);
    const std::string load = input.ConsumeRemainingBytesAsString();

    const Impedance z = parseImpedanceText(load);
    check(z.resistance >= 0, "a load text never gives a negative resistance", load);
    check(std::abs(z.reactance) <= 999999, "the reactance is read from seven characters at most",
          load);
    if (load.find_first_of("+-") == std::string::npos) {
        check(z.reactance == 0, "a load without a sign has no reactance", load);
    }

    const LineParameters line{zo, velocityFactor, 299792500.0};
    const std::string result =
        transformImpedance(z.resistance, z.reactance, frequency, length, line);
    check(fuzz::isResultText(result), "the result is R+jX or R-jX within the ceiling", result);

    // Without a frequency the electrical length is 0 and the load comes back, up to the one ohm
    // that X / Zo * Zo may lose to truncation.
    if (std::isfinite(length) && velocityFactor > 0 && std::isfinite(velocityFactor) &&
        zo == kDefaultZo) {
        const std::string atZeroHertz =
            transformImpedance(z.resistance, z.reactance, "-", length, line);
        const auto [real, imaginary] = parts(atZeroHertz);
        check(std::llabs(real - clampedPart(z.resistance)) <= 1 &&
                  std::llabs(imaginary - clampedPart(z.reactance)) <= 1,
              "at 0 Hz the result is the load", load + " -> " + atZeroHertz);
    }
    return 0;
}
