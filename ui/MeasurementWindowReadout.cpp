#include "lumavex/ui/MeasurementWindow.h"

#include <algorithm>
#include <string>

#include "lumavex/ui/FrequencyChart.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/WrappingLabel.h"

// The measurement window's read-outs: the pinned point, the point under the pointer, the file's
// and the result's notes, and the keys that move the read-out.

namespace lumavex::ui {

void MeasurementWindow::moveReadoutTo(std::size_t point) {
    if (data_ == nullptr || data_->size() == 0) {
        return;
    }
    readout_ = std::min(point, data_->size() - 1);
    showReadout();
}

bool MeasurementWindow::readoutKey(int key) {
    if (!readout_ || data_ == nullptr) {
        return false;
    }
    const std::size_t last = data_->size() - 1;
    const std::size_t page = std::max<std::size_t>(1, data_->size() / 100);
    std::size_t point = *readout_;
    switch (key) {
        case Qt::Key_Left:
            point = point > 0 ? point - 1 : 0;
            break;
        case Qt::Key_Right:
            point = std::min(point + 1, last);
            break;
        case Qt::Key_PageDown:
            point = point > page ? point - page : 0;
            break;
        case Qt::Key_PageUp:
            point = std::min(point + page, last);
            break;
        case Qt::Key_Home:
            point = 0;
            break;
        case Qt::Key_End:
            point = last;
            break;
        default:
            return false;
    }
    moveReadoutTo(point);
    return true;
}

QString MeasurementWindow::readoutText() const {
    if (data_ == nullptr) {
        return QStringLiteral("No measurement: open a Touchstone file.");
    }
    if (!readout_ || *readout_ >= data_->size()) {
        return QStringLiteral("The file holds no point.");
    }
    return pointText(*readout_);
}

QString MeasurementWindow::hoverText() const {
    if (data_ == nullptr || !hover_ || *hover_ >= data_->size()) {
        return {};
    }
    return pointText(*hover_);
}

QString MeasurementWindow::pointText(std::size_t i) const {
    const TransformedPoint& point = data_->view->points[i];
    return QStringLiteral("%1 MHz    measured %2, SWR %3    %4 %5, SWR %6    line loss %7 dB")
        .arg(megahertzText(point.frequencyHz), impedanceText(point.measured),
             QString::number(data_->view->measuredSwr[i], 'f', 2),
             data_->at == MeasuredAt::Antenna ? QStringLiteral("shack end")
                                              : QStringLiteral("antenna"),
             impedanceText(point.result), QString::number(data_->view->resultSwr[i], 'f', 2),
             QString::number(point.totalLossDb, 'f', 3));
}

void MeasurementWindow::setHover(std::optional<std::size_t> point) {
    if (point == hover_) {
        return;
    }
    hover_ = point;
    showReadout();
}

void MeasurementWindow::showReadout() {
    readoutLabel_->setText(readoutText());
    const QString hover = hoverText();
    hoverLabel_->setText(hover.isEmpty() ? QString() : QStringLiteral("Pointer: ") + hover);
    for (FrequencyChart* chart : charts_) {
        chart->setReadout(readout_);
    }
    // The Smith chart marks the result's point.
    const auto mark = [](std::optional<std::size_t> point) {
        return point ? std::optional<Readout>(Readout{*point, 1}) : std::nullopt;
    };
    smith_->setReadout(ReadoutMarks{mark(readout_), mark(hover_)});
}

QString MeasurementWindow::fileWarningsText() const {
    if (data_ == nullptr) {
        return {};
    }
    QStringList lines;
    for (const QStringList* warnings : {&data_->readerWarnings, &data_->resultWarnings}) {
        for (const QString& warning : *warnings) {
            lines << QStringLiteral("Warning: ") + warning;
        }
    }
    if (data_->through != nullptr) {
        for (const std::string& warning : data_->through->warnings) {
            lines << QStringLiteral("Warning: ") + systemText(warning);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString MeasurementWindow::slotNoteText() const {
    return slotNote_->text();
}

QString MeasurementWindow::statusText() const {
    return statusLabel_->text();
}

}  // namespace lumavex::ui
