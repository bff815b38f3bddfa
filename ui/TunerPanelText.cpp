#include "lumavex/ui/TunerPanelText.h"

#include <QLocale>
#include <cmath>

#include "lumavex/fields/FrequencyText.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui::tuner_panel {

QString sentence(const std::string& note) {
    QString text = qtext(note);
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text + QLatin1Char('.');
}

QString balunText(double ratio) {
    return QStringLiteral("%1:1").arg(QString::number(ratio, 'g', 10));
}

QString judgementText(TunerRange::Form form, double value) {
    return form == TunerRange::Form::Swr ? QStringLiteral("SWR %1").arg(decimalText(value, 2))
                                         : QStringLiteral("margin %1").arg(decimalText(value, 2));
}

QString lossText(double lossDb) {
    return QStringLiteral("%1 dB").arg(std::isnan(lossDb) ? QStringLiteral("?")
                                                          : decimalText(lossDb, 2));
}

QString slotName(const CompactSweep& sweep, int slot) {
    const std::optional<SlotLoad>& load = sweep.request().loads[static_cast<std::size_t>(slot)];
    const QString frequency = load ? qtext(frequencyCaption(load->frequencyHz)) : QString();
    return QStringLiteral("F%1 %2").arg(slot + 1).arg(frequency);
}

QString signedText(double value) {
    const QString sign = value < 0 ? QStringLiteral("\u2212") : QStringLiteral("+");
    return sign + decimalText(std::abs(value), 1);
}

QString partText(double value, const char* unit) {
    return QStringLiteral("%1 %2").arg(QString::number(value, 'g', 3), QString::fromUtf8(unit));
}

QString voltsText(double volts) {
    return volts >= 1000.0 ? QStringLiteral("%1 kV").arg(decimalText(volts / 1000.0, 1))
                           : QStringLiteral("%1 V").arg(decimalText(volts, 0));
}

QString wattsText(double watts) {
    return QStringLiteral("%1 W").arg(QString::number(watts, 'g', 6));
}

QString settingText(const TunerSetting& setting) {
    const QString l = partText(setting.inductanceHenries * 1e6, "\u00B5H");
    switch (setting.form) {
        case TunerForm::LOut:
            return QStringLiteral("L (C at the output), C %1, L %2")
                .arg(partText(setting.c1Farads * 1e12, "pF"), l);
        case TunerForm::LIn:
            return QStringLiteral("L (C at the input), C %1, L %2")
                .arg(partText(setting.c1Farads * 1e12, "pF"), l);
        case TunerForm::T:
        case TunerForm::Pi:
            return QStringLiteral("%1, C1 %2, L %3, C2 %4")
                .arg(setting.form == TunerForm::T ? QStringLiteral("T") : QStringLiteral("Pi"),
                     partText(setting.c1Farads * 1e12, "pF"), l,
                     partText(setting.c2Farads * 1e12, "pF"));
        case TunerForm::None:
            break;
    }
    return QStringLiteral("no match");
}

std::pair<QString, double> busiestPart(const TunerSetting& setting, const TunerStress& stress) {
    const bool isL = setting.form == TunerForm::LOut || setting.form == TunerForm::LIn;
    std::pair<QString, double> busiest{isL ? QStringLiteral("C") : QStringLiteral("C1"),
                                       stress.c1.peakVolts};
    if (stress.inductor.peakVolts > busiest.second) {
        busiest = {QStringLiteral("L"), stress.inductor.peakVolts};
    }
    if (!isL && stress.c2.peakVolts > busiest.second) {
        busiest = {QStringLiteral("C2"), stress.c2.peakVolts};
    }
    return busiest;
}

}  // namespace lumavex::ui::tuner_panel
