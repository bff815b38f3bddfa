#include "lumavex/ui/PlotWindow.h"

#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "lumavex/format/LengthText.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/WrappingLabel.h"

// The plot window's read-outs: the pinned point and the one under the pointer, the keys that
// move them, and the Along the line view at the pinned point.

namespace lumavex::ui {

namespace {

// Rows a Page Up or Page Down moves the read-out: a hundredth of the sweep.
constexpr std::size_t kPageFraction = 100;

}  // namespace

QString PlotWindow::readoutText() const {
    if (data_ != nullptr && data_->traces.empty()) {
        return QStringLiteral("No slot has a load: there is nothing to plot.");
    }
    if (!readout_ || data_ == nullptr) {
        return QStringLiteral("No sweep to show: press Plot or Calculate in the main window.");
    }
    return pointText(*readout_);
}

QString PlotWindow::hoverText() const {
    if (!hover_ || data_ == nullptr) {
        return {};
    }
    return pointText(*hover_);
}

QString PlotWindow::statusText() const {
    return statusLabel_->text();
}

QString PlotWindow::pointText(const Readout& readout) const {
    const PlotTrace& trace = data_->traces[readout.trace];
    const std::size_t row = readout.row;
    const LinePoint point = data_->exactPoint(readout.trace, row);
    const QString sign = point.zinX < 0 ? QStringLiteral("\u2212") : QStringLiteral("+");
    // The SWR as the SWR view shows it: of Zin / N when that is the tuner's side of a balun.
    const QString swr =
        data_->swrBalunRatio == 1.0
            ? QStringLiteral("SWR")
            : QStringLiteral("SWR of Zin/%1").arg(QString::number(data_->swrBalunRatio, 'g', 10));
    const SweepRequest& sweep = data_->sweep->request();
    const QString length =
        qtext(sweepLengthText(data_->lengths()[row], sweep.startM, sweep.stepM, unit_)) +
        QLatin1Char(' ') + qtext(unitSymbol(unit_));
    return QStringLiteral(
               "%1    Length %2    R %3 \u03A9    X %4%5 \u03A9    %8 %6    "
               "Loss %7 dB")
        .arg(traceCaption(*data_, trace), length, decimalText(point.zinR, 1), sign,
             decimalText(std::abs(point.zinX), 1),
             decimalText(data_->shownSwr(point.zinR, point.zinX), 2),
             decimalText(point.totalLossDb, 3), swr);
}

void PlotWindow::showReadout() {
    const bool pinned = readout_ && data_ != nullptr && !data_->traces.empty();
    readoutLabel_->setText(pinned ? QStringLiteral("Pinned:  ") + readoutText() : readoutText());
    const QString hover = hoverText();
    hoverLabel_->setText(hover.isEmpty() ? QString() : QStringLiteral("Pointer: ") + hover);
    const ReadoutMarks marks{readout_, hover_};
    for (LengthPlotView* view : {impedance_, swr_, loss_}) {
        view->setReadout(marks);
    }
    smith_->setReadout(marks);
    showAlongLine();
}

void PlotWindow::setCableRating(double volts) {
    cableRating_ = volts;
    tuner_->setCableRating(volts);
    showAlongLine();
}

AlongLineView& PlotWindow::alongLineView() {
    const ViewTab shown = currentTab();
    // Worked out only for the tab on the screen; asked for, it is worked out now.
    if (shown != ViewTab::AlongLine) {
        tabs_->blockSignals(true);
        tabs_->setCurrentWidget(along_);
        showAlongLine();
        tabs_->setCurrentIndex(static_cast<int>(shown));
        tabs_->blockSignals(false);
    }
    return *along_;
}

void PlotWindow::showAlongLine() {
    if (along_ == nullptr || tabs_ == nullptr || currentTab() != ViewTab::AlongLine) {
        return;
    }
    along_->setLengthUnit(unit_);
    if (!readout_ || data_ == nullptr || readout_->trace >= data_->traces.size() ||
        readout_->row >= data_->rows()) {
        along_->setShown(std::nullopt);
        return;
    }
    const int slot = data_->traces[readout_->trace].slot;
    const double power = tuner_->viewPower();
    std::optional<AlongTheLine> wave =
        alongTheLine(sweep_->request(), slot, data_->lengths()[readout_->row],
                     tuner_->viewStation(), power, kAlongLineSamples);
    if (!wave) {
        along_->setShown(std::nullopt);
        return;
    }
    along_->setShown(AlongLineView::Shown{
        std::move(*wave),
        QStringLiteral("F%1 %2").arg(slot + 1).arg(data_->traces[readout_->trace].name), power,
        cableRating_});
}

bool PlotWindow::readoutKey(int key, Qt::KeyboardModifiers modifiers) {
    if (!readout_ || data_ == nullptr) {
        return false;
    }
    const std::size_t rows = data_->rows();
    const std::size_t page = std::max<std::size_t>(1, rows / kPageFraction);
    const std::size_t step = (modifiers & Qt::ControlModifier) != 0 ? page : 1;
    // The keys move the transient point, from where it is or from the pinned one; Enter pins it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!hover_) {
            return false;
        }
        readout_ = hover_;
        showReadout();
        return true;
    }
    Readout next = hover_.value_or(*readout_);
    switch (key) {
        case Qt::Key_Left:
            next.row -= std::min(step, next.row);
            break;
        case Qt::Key_Right:
            next.row = std::min(rows - 1, next.row + step);
            break;
        case Qt::Key_PageUp:
            next.row -= std::min(page, next.row);
            break;
        case Qt::Key_PageDown:
            next.row = std::min(rows - 1, next.row + page);
            break;
        case Qt::Key_Home:
            next.row = 0;
            break;
        case Qt::Key_End:
            next.row = rows - 1;
            break;
        case Qt::Key_Up:
            next.trace = next.trace == 0 ? data_->traces.size() - 1 : next.trace - 1;
            break;
        case Qt::Key_Down:
            next.trace = (next.trace + 1) % data_->traces.size();
            break;
        default:
            return false;
    }
    hover_ = next;
    showReadout();
    return true;
}

}  // namespace lumavex::ui
