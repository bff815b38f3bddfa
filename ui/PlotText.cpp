#include "lumavex/ui/PlotText.h"

#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "lumavex/files/TextFile.h"
#include "lumavex/format/LengthText.h"
#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

QString traceLegendName(const PlotTrace& trace) {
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

QString toleranceText(const CableTolerance& tolerance, LengthUnit unit) {
    QStringList parts;
    if (tolerance.velocityFactorPercent > 0.0) {
        parts << QStringLiteral("\u00B1%1 % VF")
                     .arg(QString::number(tolerance.velocityFactorPercent, 'g', 6));
    }
    if (tolerance.lossPercent > 0.0) {
        parts << QStringLiteral("\u00B1%1 % loss")
                     .arg(QString::number(tolerance.lossPercent, 'g', 6));
    }
    if (tolerance.lengthM > 0.0) {
        parts << QStringLiteral("\u00B1%1 %2")
                     .arg(qtext(lengthText(tolerance.lengthM, unit)), qtext(unitSymbol(unit)));
    }
    return parts.join(QStringLiteral(", "));
}

QString decimalText(double value, int decimals) {
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("\u221E") : QStringLiteral("\u2212\u221E");
    }
    return QString::number(value, 'f', decimals);
}

QString savedStatus(const QString& path) {
    QString status = QStringLiteral("Saved: ") + path;
    if (const std::optional<std::string> kept = keptCopyNotice(toPath(path))) {
        status += QStringLiteral(" (") + systemText(*kept) + QLatin1Char(')');
    }
    return status;
}

QString impedanceText(std::complex<double> z) {
    const QString sign = z.imag() < 0 ? QStringLiteral("\u2212") : QStringLiteral("+");
    return QStringLiteral("%1 %2 j%3 \u03A9")
        .arg(decimalText(z.real(), 1), sign, decimalText(std::abs(z.imag()), 1));
}

}  // namespace lumavex::ui
