#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "lumavex/cable/CableMeasurement.h"

// What Measure cable... asks: the files of one way of measuring a feed line and what is known of
// the line, as the user fills them in (the dialogs interface asks it, so tests answer it).

namespace lumavex::ui {

struct CableForm {
    CableWay way = CableWay::TwoPort;
    QString first;   // the open, the two-port or the known load's file
    QString second;  // the short
    double lengthM = 0.0;
    double velocityFactorGuess = kDefaultVelocityFactorGuess;
    double loadOhms = 0.0;  // known load: the resistance at the far end
    // Known load: the Z0 of the main window's selected cable (cableName), or a real zo.
    bool assumeCable = true;
    double zo = 50.0;
    QString cableName;
};

// The form on the desktop, starting from `start`: what the user filled in, or nothing when the
// dialog was cancelled. The files are chosen from `folder`.
std::optional<CableForm> askCableFormOnDesktop(QWidget* owner, const CableForm& start,
                                               const QString& folder);

}  // namespace lumavex::ui
