#include "lumavex/ui/MeasurementWindow.h"

#include <QTabWidget>
#include <cmath>
#include <string>
#include <utility>

#include "lumavex/files/TextFile.h"
#include "lumavex/format/TransformText.h"
#include "lumavex/ui/FrequencyChart.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/WindowPlacement.h"
#include "lumavex/ui/WrappingLabel.h"

// The measurement window's commands: a cable measured and fitted, the feed-point impedances used
// at the slots, and the picture, the table and the result saved.

namespace lumavex::ui {

namespace {

constexpr const char* kTableFileName = "lumavex-transform.csv";
constexpr const char* kTouchstoneFileName = "lumavex-result.s1p";

}  // namespace

void MeasurementWindow::setCatalogue(CableWindow::Catalogue catalogue) {
    catalogue_ = std::move(catalogue);
    if (cableWindow_ != nullptr) {
        cableWindow_->setCatalogue(catalogue_);
    }
}

void MeasurementWindow::measureCable() {
    CableForm start;
    start.lengthM = lengthM_;
    start.cableName = cableName_;
    if (line_) {
        start.velocityFactorGuess = line_->velocityFactor;
    }
    // The file shown is the first of the line's files, most likely.
    if (!file_.empty()) {
        start.first = fromPath(file_);
        start.way =
            data_ != nullptr && data_->filePorts == 2 ? CableWay::TwoPort : CableWay::OpenShort;
    }
    const std::optional<CableForm> form =
        dialogs_.askCableMeasurement(this, start, fromPath(folder_));
    if (!form) {
        return;
    }
    CableFiles files;
    files.way = form->way;
    files.first = toPath(form->first);
    files.second = toPath(form->second);
    files.line.lengthM = form->lengthM;
    files.line.velocityFactorGuess = form->velocityFactorGuess;
    files.loadOhms = form->loadOhms;
    if (form->assumeCable && line_) {
        files.assumed = *line_;
        files.assumedName = latin1(cableName_);
    } else {
        files.assumed = CableLine{form->zo, form->velocityFactorGuess};
    }
    if (cableWindow_ == nullptr) {
        // A window of the main window's, as this view is: Main window brings that forward.
        cableWindow_ =
            new CableWindow(parentWidget() != nullptr ? parentWidget() : this, dialogs_, folder_);
        cableWindow_->setWindowIcon(windowIcon());
        cableWindow_->setCatalogue(catalogue_);
        openBeside(*cableWindow_, *this, cableWindow_->size(), kLeastBesideWidth);
    }
    cableWindow_->measure(files);
}

void MeasurementWindow::useAtSlots() {
    if (data_ == nullptr || !slotWriter_) {
        return;
    }
    // The measurement interpolated at each slot's frequency and carried to the feed point, as
    // the view shows it now.
    const OnePortMeasurement measured{*data_->points, data_->fileReferenceOhms};
    const std::vector<SlotUse> uses = slotWriter_([this, &measured](std::int32_t hz) {
        return measuredSlotLoad(
            data_->through != nullptr
                ? feedPointThrough(data_->through->line, measured, data_->at, hz)
                : feedPointAt(data_->line, measured, data_->at, data_->lengthM, hz));
    });
    QStringList filled;
    QStringList outside;
    QStringList unusable;
    QStringList moved;
    for (const SlotUse& use : uses) {
        const QString slot = QStringLiteral("F%1").arg(use.slot + 1);
        const QString at = QStringLiteral("%1 (%2 MHz)").arg(slot, megahertzText(use.frequencyHz));
        switch (use.load.outcome) {
            case MeasuredSlotLoad::Outcome::Filled:
                filled << QStringLiteral("%1 %2%3j%4")
                              .arg(slot)
                              .arg(use.load.resistance)
                              .arg(use.load.reactance < 0 ? QStringLiteral("-")
                                                          : QStringLiteral("+"))
                              .arg(std::abs(use.load.reactance));
                if (use.load.roundingShift > kRoundingNoted) {
                    moved << QStringLiteral("%1 (%2)").arg(slot, impedanceText(use.load.impedance));
                }
                break;
            case MeasuredSlotLoad::Outcome::OutsideFile:
                outside << at;
                break;
            case MeasuredSlotLoad::Outcome::NotAFieldLoad:
                unusable << QStringLiteral("%1 (%2)").arg(at, impedanceText(use.load.impedance));
                break;
        }
    }
    QStringList note;
    if (uses.empty()) {
        note << QStringLiteral("No slot has a load: type a frequency and a load to fill.");
    }
    if (!filled.isEmpty()) {
        note << QStringLiteral("Filled: %1.").arg(filled.join(QStringLiteral(", ")));
    }
    if (!outside.isEmpty()) {
        note << QStringLiteral("Left as they were, outside the file's %1 to %2 MHz: %3.")
                    .arg(QString::number(
                             data_->megahertz().empty() ? 0.0 : data_->megahertz().front(), 'f', 3),
                         QString::number(
                             data_->megahertz().empty() ? 0.0 : data_->megahertz().back(), 'f', 3),
                         outside.join(QStringLiteral(", ")));
    }
    if (!unusable.isEmpty()) {
        note << QStringLiteral("Left as they were, not a load the field holds: %1.")
                    .arg(unusable.join(QStringLiteral(", ")));
    }
    if (!moved.isEmpty()) {
        note << QStringLiteral(
                    "Rounding to whole ohms moves %1 by more than 1 %; the plot "
                    "window's Bands judge the file's exact impedances.")
                    .arg(moved.join(QStringLiteral(", ")));
    }
    slotNote_->setText(note.join(QLatin1Char(' ')));
}

QString MeasurementWindow::imageCaption() const {
    if (data_ == nullptr) {
        return readoutText();
    }
    QString caption = QStringLiteral("%1 measured %2; %3; SWR against %4 \u03A9")
                          .arg(data_->fileName, measuredAtText(data_->at), lineText(*data_, unit_),
                               QString::number(data_->referenceOhms, 'g', 6));
    if (readout_ && *readout_ < data_->size()) {
        caption += QStringLiteral("\nRead-out: ") + pointText(*readout_);
    }
    return caption;
}

CaptionedView MeasurementWindow::captionedView() const {
    return windowPicture(
        *this, *tabs_->currentWidget(), imageCaption(), [this](QPainter& painter, QSize size) {
            if (currentTab() == ViewTab::Smith) {
                smith_->renderTo(painter, size);
            } else {
                static_cast<const FrequencyChart&>(*tabs_->currentWidget()).renderTo(painter, size);
            }
        });
}

QImage MeasurementWindow::currentImage() const {
    return captionedImage(captionedView(), imageRatio_);
}

QByteArray MeasurementWindow::currentSvg() const {
    return captionedSvg(captionedView(), imageRatio_);
}

// Asks where to save, writes through the core's file replacement (a complete new file takes the
// old one's place, or nothing changes) and says what happened.
bool MeasurementWindow::saveWith(SaveChoice choice, const QString& suggestion,
                                 std::string_view failed,
                                 const std::function<bool(const QString& path)>& write) {
    const QString path = dialogs_.chooseSaveFile(this, choice, suggestion);
    if (path.isEmpty()) {
        return false;
    }
    bool saved = false;
    {
        const CursorScope wait;
        saved = write(path);
    }
    if (!saved) {
        statusLabel_->clear();
        dialogs_.showMessage(this, MessageKind::Error, qtext(failed) + path);
        return false;
    }
    statusLabel_->setText(savedStatus(path));
    return true;
}

namespace {

// Writes through a ReplacingWriter: false, with the previous file as it was, when anything failed.
bool replaceWith(const QString& path, const std::function<bool(const TextSink&)>& produce) {
    ReplacingWriter writer(toPath(path));
    if (!writer.ok()) {
        return false;
    }
    const TextSink sink = [&writer](std::string_view text) { return writer.write(text); };
    return produce(sink) && writer.commit();
}

}  // namespace

void MeasurementWindow::saveImage() {
    if (data_ == nullptr) {
        return;
    }
    const QString suggestion = fromPath(folder_ / tabImageName(currentTab(), "lumavex-measured-"));
    saveWith(SaveChoice::Picture, suggestion, kMeasurementImageFailed, [this](const QString& path) {
        return writePicture(path, pictureBytes(captionedView(), path, imageRatio_));
    });
}

void MeasurementWindow::saveTable() {
    if (data_ == nullptr) {
        return;
    }
    saveWith(SaveChoice::Table, fromPath(folder_ / kTableFileName), kMeasurementTableFailed,
             [this](const QString& path) {
                 return replaceWith(path, [this](const TextSink& sink) {
                     return writeTransformTable(data_->view->points, data_->referenceOhms, sink);
                 });
             });
}

void MeasurementWindow::saveTouchstone() {
    if (data_ == nullptr) {
        return;
    }
    std::string line;
    if (data_->through != nullptr) {
        line = "the line measured in " + latin1(data_->throughName);
    } else {
        appendShortest(line, data_->lengthM);
        line += " m of " + latin1(data_->cableName);
    }
    const std::string comment =
        "Lumavex: " + latin1(data_->fileName) +
        (data_->at == MeasuredAt::Antenna ? " measured at the antenna, at the shack end of "
                                          : " measured at the shack end, at the antenna through ") +
        line;
    saveWith(SaveChoice::Touchstone, fromPath(folder_ / kTouchstoneFileName),
             kMeasurementTouchstoneFailed, [this, &comment](const QString& path) {
                 return replaceWith(path, [this, &comment](const TextSink& sink) {
                     return writeTouchstone(data_->view->points, data_->referenceOhms, comment,
                                            sink);
                 });
             });
}

}  // namespace lumavex::ui
