#include "ui/PlotData.h"

#include "lumavex/fields/FrequencyText.h"

#include <array>
#include <utility>

#include "ui/TextBridge.h"

namespace lumavex::ui {

std::shared_ptr<const PlotData> makePlotData(std::shared_ptr<const CompactSweep> sweep,
                                             double referenceOhms, double swrBalunRatio) {
    auto data = std::make_shared<PlotData>();
    data->referenceOhms = referenceOhms;
    data->swrBalunRatio = swrBalunRatio;
    for (std::size_t t = 0; t < sweep->traces(); ++t) {
        PlotTrace trace;
        trace.slot = sweep->slotOf(t);
        const std::optional<SlotLoad>& load = sweep->request().loads[trace.slot];
        trace.name = load ? qtext(frequencyCaption(load->frequencyHz)) : QString();
        data->traces.push_back(std::move(trace));
    }
    data->sweep = std::move(sweep);
    return data;
}

QColor traceColour(int slot, const QPalette& palette) {
    // Blue, vermillion, bluish green, orange, reddish purple, sky blue, yellow, then black.
    static constexpr std::array<QRgb, 7> kColours = {0x0072B2, 0xD55E00, 0x009E73, 0xE69F00,
                                                     0xCC79A7, 0x56B4E9, 0xF0E442};
    // The yellow has a contrast of only 1.2:1 on white; on a light background a darker yellow
    // (#968900, 3.6:1) takes its place, above the 3:1 that WCAG 2.1 asks of graphics.
    constexpr int kYellow = 6;
    if (slot == kYellow && !isDarkPalette(palette)) {
        return QColor::fromRgb(0x968900);
    }
    if (slot >= 0 && slot < static_cast<int>(kColours.size())) {
        return QColor::fromRgb(kColours[static_cast<std::size_t>(slot)]);
    }
    return palette.color(QPalette::Text);
}

bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

}  // namespace lumavex::ui
