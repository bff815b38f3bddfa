#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <vector>

#include "lumavex/ui/MeasurementWindow.h"

// What the measurement window's jobs are given and hand back, shared by the window's files.

namespace lumavex::ui {

// What a worker is given: the file to read (when `points` is empty) or the points already read,
// and the choices to compute them with.
struct MeasurementWindow::Job {
    std::filesystem::path file;
    QString fileName;
    std::shared_ptr<const std::vector<ImpedancePoint>> points;
    double fileReferenceOhms = 50.0;
    QStringList readerWarnings;
    int filePorts = 1;
    CableLine cable;
    QString cableName;
    MeasuredAt at = MeasuredAt::Antenna;
    double lengthM = 0.0;
    double referenceOhms = 50.0;
    CableTolerance tolerance;
    // A measured line in place of the cable and length: read from `lineFile` when `line` is
    // null and the name is given.
    std::shared_ptr<const LineFile> line;
    std::filesystem::path lineFile;
    QString lineName;
};

struct JobOutcome {
    std::shared_ptr<const MeasurementData> data;
    QString error;  // the reader's message, or why the measurement did not fit into memory
};

// A job on its way: what the work hands back, and whether it runs beside the window.
struct MeasurementWindow::Running {
    std::shared_ptr<JobOutcome> outcome = std::make_shared<JobOutcome>();
    bool aside = false;
};

}  // namespace lumavex::ui
