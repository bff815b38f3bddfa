// The bands typed for find --touchstone's --band and the plot window's Bands, on any text: either
// refused with a message that names the band (or asks for one), or bands of finite edges from 0
// Hz up, the low not above the high, each with its text as typed, which reads alone to the same
// band.

#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "lumavex/fields/BandText.h"

using namespace lumavex;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const Result<TypedBands> read = readBands(text);
    if (!read.ok()) {
        const std::string& message = read.problem().message;
        check(message.starts_with("Band '") ||
                  message == "Type the bands as LOW-HIGH in MHz, such as 7.0-7.2",
              "a refusal names the band or asks for one", message);
        return 0;
    }
    check(!read->bands.empty() && read->bands.size() == read->texts.size(),
          "each band read has its text", text);
    for (std::size_t i = 0; i < read->bands.size(); ++i) {
        const FrequencyBand& band = read->bands[i];
        check(std::isfinite(band.lowHz) && std::isfinite(band.highHz) && band.lowHz >= 0.0 &&
                  band.lowHz <= band.highHz,
              "a band's edges are finite, from 0 Hz, the low not above the high", text);
        const Result<FrequencyBand> alone = readBand(read->texts[i]);
        check(alone.ok() && alone->lowHz == band.lowHz && alone->highHz == band.highHz,
              "a band's text reads alone to the same band", read->texts[i]);
    }
    return 0;
}
