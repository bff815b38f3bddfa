#include "lumavex/ui/UserSettings.h"

#include <QSettings>
#include <QString>

#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

namespace {

// The program's own settings, named here so that they do not depend on the application's
// organisation name (which the program does not set).
QSettings userSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumavex"),
                     QStringLiteral("Lumavex"));
}

// The unit is stored by its symbol, "m" or "ft".
constexpr const char* kLengthUnitKey = "plot/lengthUnit";
// The impedance scale by its name, "linear" or "symmetric-log".
constexpr const char* kImpedanceScaleKey = "plot/impedanceScale";
constexpr const char* kSymmetricLogName = "symmetric-log";
// What the measurement view's Impedance tab shows: "r-and-x" or "magnitude".
constexpr const char* kMeasuredImpedanceKey = "measurement/impedance";
constexpr const char* kMagnitudeName = "magnitude";

}  // namespace

LengthUnit storedLengthUnit() {
    const QString symbol = userSettings().value(QLatin1String(kLengthUnitKey)).toString();
    return unitOfSymbol(latin1(symbol)).value_or(LengthUnit::Metres);
}

void storeLengthUnit(LengthUnit unit) {
    userSettings().setValue(QLatin1String(kLengthUnitKey), qtext(unitSymbol(unit)));
}

ValueScale storedImpedanceScale() {
    const QString name = userSettings().value(QLatin1String(kImpedanceScaleKey)).toString();
    return name == QLatin1String(kSymmetricLogName) ? ValueScale::SymmetricLog : ValueScale::Linear;
}

void storeImpedanceScale(ValueScale scale) {
    userSettings().setValue(QLatin1String(kImpedanceScaleKey),
                            scale == ValueScale::SymmetricLog ? QLatin1String(kSymmetricLogName)
                                                              : QLatin1String("linear"));
}

bool storedMagnitudeView() {
    return userSettings().value(QLatin1String(kMeasuredImpedanceKey)).toString() ==
           QLatin1String(kMagnitudeName);
}

void storeMagnitudeView(bool magnitude) {
    userSettings().setValue(QLatin1String(kMeasuredImpedanceKey),
                            magnitude ? QLatin1String(kMagnitudeName) : QLatin1String("r-and-x"));
}

}  // namespace lumavex::ui
