#include "lumavex/fields/BandText.h"

#include <cmath>
#include <string>

#include "lumavex/fields/NumberText.h"

namespace lumavex {

Result<FrequencyBand> readBand(std::string_view text) {
    const auto refused = [](std::string_view reason) {
        return Problem{ProblemKind::BadValue, std::string(reason), {}, 0, std::string(reason)};
    };
    // The dash between the edges, after the first character so that a leading minus is a number's.
    const std::size_t dash = text.find('-', 1);
    if (text.empty() || dash == std::string_view::npos) {
        return refused(kBandShape);
    }
    double edges[2] = {};
    const std::string_view parts[] = {text.substr(0, dash), text.substr(dash + 1)};
    for (std::size_t i = 0; i < 2; ++i) {
        const Result<double> edge = readNumber(parts[i]);
        if (!edge) {
            return refused(edge.problem().reason);
        }
        edges[i] = *edge;
    }
    if (edges[0] < 0.0 || !(edges[0] <= edges[1])) {
        return refused(kBandShape);
    }
    const FrequencyBand band{edges[0] * 1e6, edges[1] * 1e6};
    if (!std::isfinite(band.highHz)) {
        return refused("beyond the range of numbers");  // in hertz
    }
    return band;
}

Result<TypedBands> readBands(std::string_view text) {
    TypedBands out;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(" \t;");
        if (start == std::string_view::npos) {
            break;
        }
        text.remove_prefix(start);
        const std::string_view typed = text.substr(0, text.find_first_of(" \t;"));
        text.remove_prefix(typed.size());
        const Result<FrequencyBand> band = readBand(typed);
        if (!band) {
            const std::string message =
                "Band '" + std::string(typed) + "': " + band.problem().reason;
            return Problem{ProblemKind::BadValue, message, {}, 0, band.problem().reason};
        }
        out.texts.push_back(typed);
        out.bands.push_back(*band);
    }
    if (out.bands.empty()) {
        return failure(ProblemKind::BadValue, "Type the bands as LOW-HIGH in MHz, such as 7.0-7.2");
    }
    return out;
}

}  // namespace lumavex
