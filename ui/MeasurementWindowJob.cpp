#include "lumavex/ui/MeasurementWindowJob.h"

#include <QPushButton>
#include <new>
#include <string>
#include <utility>

#include "lumavex/files/MeasurementFile.h"
#include "lumavex/format/MeasurementNotes.h"
#include "lumavex/format/TransformText.h"
#include "lumavex/ui/FrequencyChart.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/MeasurementWindow.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/WrappingLabel.h"

// The measurement window's jobs: a file or a measured line read, and the measurement carried and
// made into what the views draw, on the window's thread or, when large, on a worker beside it.

namespace lumavex::ui {

namespace {

// A file larger than this, or a measurement of more points, is read and computed on a worker
// thread: about a tenth of a second of work in a Release build, so the window never waits long.
constexpr std::uintmax_t kThreadedFileBytes = std::uintmax_t{1} << 20;
constexpr std::size_t kThreadedPoints = 50'000;

// The columns the frequency views are thinned to: a few points a column keep every peak at any
// window width up to this many pixels.
constexpr std::size_t kDrawnColumns = 2048;

// Reads and carries a measurement and makes every number the views draw. Runs on whichever
// thread is given it; it reads and writes nothing of the window's.
template <typename JobType>
JobOutcome runJob(const JobType& job) {
    std::size_t count = job.points != nullptr ? job.points->size() : 0;
    try {
        auto data = std::make_shared<MeasurementData>();
        data->fileName = job.fileName;
        data->points = job.points;
        data->fileReferenceOhms = job.fileReferenceOhms;
        data->readerWarnings = job.readerWarnings;
        data->filePorts = job.filePorts;
        if (data->points == nullptr) {
            Result<MeasurementFile> file = loadMeasurementFile(job.file);
            if (!file) {
                return {nullptr, systemText(file.problem().message)};
            }
            count = file->points.size();
            data->points =
                std::make_shared<const std::vector<ImpedancePoint>>(std::move(file->points));
            data->fileReferenceOhms = file->referenceOhms;
            data->filePorts = file->ports;
            for (const std::string& warning : file->warnings) {
                data->readerWarnings << systemText(warning);
            }
        }
        data->at = job.at;
        data->lengthM = job.lengthM;
        data->line = job.cable;
        data->referenceOhms = job.referenceOhms;
        data->cableName = job.cableName;
        data->tolerance = job.tolerance;
        data->through = job.line;
        data->throughName = job.lineName;
        if (data->through == nullptr && !job.lineFile.empty()) {
            Result<LineFile> read = loadLineFile(job.lineFile);
            if (!read) {
                return {nullptr, systemText(read.problem().message)};
            }
            data->through = std::make_shared<const LineFile>(std::move(read).value());
        }
        std::shared_ptr<const FrequencyView> view;
        if (data->through != nullptr) {
            Result<std::vector<TransformedPoint>> carried =
                transformThroughLine(data->through->line, *data->points, job.at);
            if (!carried) {
                return {nullptr, systemText(carried.problem().message)};
            }
            view = std::make_shared<const FrequencyView>(
                makeFrequencyView(std::move(carried).value(), job.referenceOhms, kDrawnColumns));
        } else {
            view = std::make_shared<const FrequencyView>(
                makeFrequencyView(job.cable, *data->points, job.at, job.lengthM, job.referenceOhms,
                                  kDrawnColumns, job.tolerance));
        }
        if (const Result<> numbers = checkTransformedPoints(view->points, latin1(job.fileName));
            !numbers) {
            return {nullptr, systemText(numbers.problem().message)};
        }
        data->smith = frequencyOnSmithChart(view, job.at, job.referenceOhms);
        const std::string line = data->through != nullptr
                                     ? "the line measured in " + latin1(data->throughName)
                                     : lengthOfCableText(job.lengthM, latin1(job.cableName));
        for (const std::string& note :
             negativeResistanceNotes(countNegativeResistances(view->points), {job.at, line})) {
            data->resultWarnings << qtext(note);
        }
        data->view = std::move(view);
        return {std::move(data), {}};
    } catch (const std::bad_alloc&) {
        return {nullptr, QStringLiteral("Not enough memory for this measurement (%L1 points)")
                             .arg(static_cast<qulonglong>(count))};
    }
}

}  // namespace

void MeasurementWindow::chooseFile() {
    const QString path = dialogs_.chooseOpenFile(this, OpenChoice::Touchstone, fromPath(folder_));
    if (!path.isEmpty()) {
        openFile(toPath(path));
    }
}

void MeasurementWindow::openFile(const std::filesystem::path& path) {
    if (!line_) {
        return;
    }
    if (running_ != nullptr) {
        pendingFile_ = path;
        return;
    }
    auto job = std::make_unique<Job>();
    job->file = path;
    job->fileName = fromPath(path.filename());
    // Only a small regular file is read on the window's thread; anything else (a large file, a
    // pipe, a device, a file whose size the system does not tell) is opened by a worker, which
    // refuses it or reads it without the window waiting.
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    const bool large = error || bytes == 0 || bytes > kThreadedFileBytes;
    job->cable = *line_;
    job->cableName = cableName_;
    job->at = measuredAt();
    job->lengthM = lengthM();
    job->referenceOhms = referenceOhms();
    // A new file goes through the measured line the view uses, if it uses one.
    if (data_ != nullptr) {
        job->line = data_->through;
        job->lineName = data_->throughName;
    }
    file_ = path;
    if (large) {
        statusLabel_->setText(QStringLiteral("Reading %1\u2026").arg(job->fileName));
    }
    start(std::move(job), large);
}

std::unique_ptr<MeasurementWindow::Job> MeasurementWindow::jobOnShownPoints() const {
    auto job = std::make_unique<Job>();
    job->fileName = data_->fileName;
    job->points = data_->points;
    job->fileReferenceOhms = data_->fileReferenceOhms;
    job->readerWarnings = data_->readerWarnings;
    job->filePorts = data_->filePorts;
    job->cable = *line_;
    job->cableName = cableName_;
    job->at = measuredAt();
    job->lengthM = lengthM();
    job->referenceOhms = referenceOhms();
    job->tolerance = tolerance();
    return job;
}

void MeasurementWindow::recompute() {
    if (data_ == nullptr || !line_) {
        return;
    }
    if (running_ != nullptr) {
        pendingRecompute_ = true;
        return;
    }
    std::unique_ptr<Job> job = jobOnShownPoints();
    job->line = data_->through;
    job->lineName = data_->throughName;
    const bool large = job->points->size() > kThreadedPoints;
    if (large) {
        statusLabel_->setText(QStringLiteral("Computing\u2026"));
    }
    start(std::move(job), large);
}

void MeasurementWindow::chooseLine() {
    if (data_ == nullptr) {
        return;
    }
    const QString path = dialogs_.chooseOpenFile(this, OpenChoice::MeasuredLine, fromPath(folder_));
    if (!path.isEmpty()) {
        openLine(toPath(path));
    }
}

void MeasurementWindow::openLine(const std::filesystem::path& path) {
    if (data_ == nullptr || !line_ || running_ != nullptr) {
        return;
    }
    std::unique_ptr<Job> job = jobOnShownPoints();
    job->lineFile = path;
    job->lineName = fromPath(path.filename());
    // As a measurement is: a large file, or one whose size is not told, is read beside the window.
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    const bool large =
        error || bytes == 0 || bytes > kThreadedFileBytes || job->points->size() > kThreadedPoints;
    if (large) {
        statusLabel_->setText(QStringLiteral("Reading %1\u2026").arg(job->lineName));
    }
    start(std::move(job), large);
}

void MeasurementWindow::useCable() {
    if (data_ == nullptr || data_->through == nullptr || !line_ || running_ != nullptr) {
        return;
    }
    std::unique_ptr<Job> job = jobOnShownPoints();
    const bool large = job->points->size() > kThreadedPoints;
    start(std::move(job), large);
}

QString MeasurementWindow::throughText() const {
    if (data_ == nullptr || data_->through == nullptr) {
        return {};
    }
    return QStringLiteral("Through the line measured in ") + data_->throughName;
}

void MeasurementWindow::start(std::unique_ptr<Job> job, bool aside) {
    running_ = std::make_unique<Running>();
    running_->aside = aside;
    LongWork::Work work = [outcome = running_->outcome,
                           job = std::shared_ptr<const Job>(std::move(job))](const WorkControl&) {
        *outcome = runJob(*job);
    };
    if (aside) {
        work_->start(std::move(work));
    } else {
        const CursorScope wait;
        work_->runHere(std::move(work));
    }
}

void MeasurementWindow::finishJob() {
    const std::unique_ptr<Running> run = std::move(running_);
    if (run == nullptr) {
        return;
    }
    if (run->aside) {
        statusLabel_->clear();
    }
    const JobOutcome outcome = std::move(*run->outcome);
    if (outcome.data == nullptr) {
        dialogs_.showMessage(isVisible() ? this : parentWidget(), MessageKind::Error,
                             outcome.error);
    } else {
        showData(outcome.data);
    }
    // What was asked for meanwhile: a new file first, else the view again with today's choices.
    if (pendingFile_) {
        const std::filesystem::path file = *std::exchange(pendingFile_, std::nullopt);
        pendingRecompute_ = false;
        openFile(file);
    } else if (std::exchange(pendingRecompute_, false)) {
        recompute();
    }
}

void MeasurementWindow::waitForWork() {
    while (work_->running()) {
        work_->finishNow();
    }
}

void MeasurementWindow::showData(std::shared_ptr<const MeasurementData> measurement) {
    const bool sameFile = data_ != nullptr && data_->points == measurement->points;
    data_ = std::move(measurement);
    const std::size_t n = data_->size();
    fileLabel_->setText(n == 0 ? data_->fileName
                               : QStringLiteral("%1: %L2 points, %3 to %4 MHz")
                                     .arg(data_->fileName)
                                     .arg(static_cast<qulonglong>(n))
                                     .arg(QString::number(data_->megahertz().front(), 'f', 3),
                                          QString::number(data_->megahertz().back(), 'f', 3)));
    setWindowTitle(QStringLiteral("Lumavex Measurement - %1").arg(data_->fileName));
    fileWarnings_->setText(fileWarningsText());
    fileWarnings_->setVisible(!fileWarnings_->text().isEmpty());
    // Through a measured line, the line's file takes the place of the length and the cable.
    const bool through = data_->through != nullptr;
    throughLabel_->setText(throughText());
    throughLabel_->setVisible(through);
    useCable_->setVisible(through);
    lengthGroup_->setVisible(!through);
    cableLabel_->setVisible(!through);
    toleranceGroup_->setVisible(!through);
    for (FrequencyChart* chart : charts_) {
        chart->setData(data_);
    }
    smith_->setData(data_->smith);
    hover_.reset();
    if (!sameFile) {
        readout_ = n > 0 ? std::optional<std::size_t>(n / 2) : std::nullopt;
        slotNote_->clear();
    } else if (readout_ && *readout_ >= n) {
        readout_ = n > 0 ? std::optional<std::size_t>(n - 1) : std::nullopt;
    }
    for (QPushButton* action : actions_) {
        action->setEnabled(n > 0);
    }
    showReadout();
    if (!isVisible()) {
        QWidget::show();
    }
    raise();
    activateWindow();
    if (shown_) {
        shown_(data_);
    }
}

std::shared_ptr<const MeasurementData> MeasurementWindow::shownMeasurement() const {
    return isVisible() ? data_ : nullptr;
}

}  // namespace lumavex::ui
