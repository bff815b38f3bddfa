#include "ui/PlotText.h"

#include <cstdlib>

namespace lumavex::ui {

QString traceLegendName(const PlotTrace& trace) {
    if (trace.ownName) {
        return trace.name;
    }
    return QStringLiteral("F%1 %2").arg(trace.slot + 1).arg(trace.name);
}

QString traceCaption(const PlotData& data, const PlotTrace& trace) {
    QString load;
    if (data.sweep != nullptr && trace.slot >= 0 && trace.slot < kSlotCount) {
        if (const std::optional<SlotLoad>& slot =
                data.sweep->request().loads[static_cast<std::size_t>(trace.slot)]) {
            // The load as typed, with a true minus sign.
            const QString sign =
                slot->reactance < 0 ? QStringLiteral("\u2212") : QStringLiteral("+");
            load = QStringLiteral(" %1%2j%3")
                       .arg(slot->resistance)
                       .arg(sign)
                       .arg(std::abs(static_cast<long long>(slot->reactance)));
        }
    }
    return traceLegendName(trace) + load;
}

}  // namespace lumavex::ui
