#include "lumavex/ui/PlotData.h"

#include "lumavex/fields/FrequencyText.h"

#include <utility>

#include "lumavex/ui/TextBridge.h"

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

}  // namespace lumavex::ui
