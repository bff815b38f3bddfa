#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <span>

#include "lumavex/files/TextFile.h"
#include "lumavex/format/LengthText.h"
#include "lumavex/format/Table.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/PlotWindow.h"
#include "lumavex/ui/TextBridge.h"

// What the plot window saves: the picture of the current view (Save Image) and the sweep's table
// (Save Table, on a worker thread when it is large).

namespace lumavex::ui {

namespace {

constexpr const char* kTableFileName = "lumavex-table.csv";

}  // namespace

QString PlotWindow::imageCaption() const {
    if (sweep_ == nullptr || data_ == nullptr) {
        return readoutText();
    }
    const CableLine& line = sweep_->request().line;
    const std::span<const double> lengths = data_->lengths();
    const QString sweep = lengths.empty() ? QStringLiteral("no lengths")
                                          : qtext(sweepLengthsText(lengths.front(), lengths.back(),
                                                                   sweep_->request().stepM, unit_));
    const QString reference = chosenReference()
                                  ? QStringLiteral("%1 \u03A9").arg(data_->referenceOhms, 0, 'g', 6)
                                  : QStringLiteral("the cable's Zo");
    QString caption = QStringLiteral("%1 (Zo %2 \u03A9, VF %3), %4; SWR against %5")
                          .arg(cableName_)
                          .arg(line.zo, 0, 'g', 6)
                          .arg(line.velocityFactor, 0, 'g', 6)
                          .arg(sweep, reference);
    if (readout_ && !data_->traces.empty()) {
        caption += QStringLiteral("\nPinned: ") + readoutText();
    }
    return caption;
}

CaptionedView PlotWindow::captionedView() const {
    return windowPicture(
        *this, currentView(), imageCaption(), [this](QPainter& painter, QSize size) {
            if (currentTab() == ViewTab::Smith) {
                smith_->renderTo(painter, size);
            } else if (currentTab() == ViewTab::AlongLine) {
                along_->renderTo(painter, size);
            } else {
                static_cast<const LengthPlotView&>(currentView()).renderTo(painter, size);
            }
        });
}

QImage PlotWindow::currentImage() const {
    return captionedImage(captionedView(), imageRatio_);
}

QByteArray PlotWindow::currentSvg() const {
    return captionedSvg(captionedView(), imageRatio_);
}

void PlotWindow::saveImage() {
    const QString suggestion = fromPath(folder_ / tabImageName(currentTab(), "lumavex-"));
    const QString path = dialogs_.chooseSaveFile(this, SaveChoice::Picture, suggestion);
    if (path.isEmpty()) {
        return;
    }
    bool saved = false;
    {
        const CursorScope wait;
        saved = writePicture(path, pictureBytes(captionedView(), path, imageRatio_));
    }
    if (!saved) {
        statusLabel_->clear();
        dialogs_.showMessage(this, MessageKind::Error, qtext(kPlotImageFailed) + path);
        return;
    }
    statusLabel_->setText(savedStatus(path));
}

namespace {

// The table of `sweep` against `referenceOhms` in `unit`, into the file at `path`, which is
// replaced only by the complete new table.
bool writeTableFile(const CompactSweep& sweep, double referenceOhms, LengthUnit unit,
                    const std::filesystem::path& path, const SweepControl& control) {
    ReplacingWriter file(path);
    return file.ok() &&
           writeTable(
               sweep.request(), sweep.rows(), referenceOhms,
               [&file](std::string_view text) { return file.write(text); }, unit, control) &&
           !control.stop.stop_requested() && file.commit();
}

}  // namespace

void PlotWindow::saveTable() {
    if (sweep_ == nullptr || data_ == nullptr || savingTable()) {
        return;
    }
    const QString path =
        dialogs_.chooseSaveFile(this, SaveChoice::Table, fromPath(folder_ / kTableFileName));
    if (path.isEmpty()) {
        return;
    }
    tableSave_ = std::make_unique<TableSave>();
    tableSave_->path = path;
    // Only the sweep, plain numbers and the result go to the work; it touches no widget.
    LongWork::Work work = [saved = tableSave_->saved, sweep = sweep_,
                           reference = data_->referenceOhms, unit = unit_,
                           target = toPath(path)](const WorkControl& control) {
        *saved = writeTableFile(*sweep, reference, unit, target, control.sweepControl());
    };
    if (sweep_->rows() * sweep_->traces() <= kThreadedPlotCells) {
        const CursorScope wait;
        tableWork_->runHere(std::move(work));
        return;
    }
    statusLabel_->setText(QStringLiteral("Saving: ") + path);
    tableWork_->start(std::move(work),
                      ProgressBox{sweep_->rows(), 0, [](std::size_t done, std::size_t rows) {
                                      return QStringLiteral("Saving the table: %L1 of %L2 rows")
                                          .arg(static_cast<qulonglong>(done))
                                          .arg(static_cast<qulonglong>(rows));
                                  }});
}

bool PlotWindow::savingTable() const {
    return tableWork_->running();
}

QProgressDialog* PlotWindow::tableProgress() const {
    return tableWork_->progressBox();
}

void PlotWindow::cancelTableSave() {
    tableWork_->cancel();
}

void PlotWindow::finishTableSave() {
    const std::unique_ptr<TableSave> done = std::move(tableSave_);
    if (done == nullptr) {
        return;
    }
    // A Cancel that came after the last row was written is too late: the table is saved.
    if (*done->saved) {
        statusLabel_->setText(savedStatus(done->path));
    } else if (tableWork_->stopRequested()) {
        statusLabel_->setText(QStringLiteral("Cancelled"));
    } else if (tableWork_->outOfMemory()) {
        statusLabel_->clear();
        dialogs_.showMessage(
            this, MessageKind::Error,
            QStringLiteral("Not enough memory to save the table as:\n") + done->path);
    } else {
        statusLabel_->clear();
        dialogs_.showMessage(this, MessageKind::Error, qtext(kPlotTableFailed) + done->path);
    }
}

}  // namespace lumavex::ui
