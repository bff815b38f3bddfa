#include "lumavex/ui/CableWindow.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <new>
#include <utility>

#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/TextFile.h"
#include "lumavex/format/CableText.h"
#include "lumavex/ui/FlowLayout.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/MeasurementData.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/WindowControls.h"
#include "lumavex/ui/WindowPlacement.h"
#include "lumavex/ui/WrappingLabel.h"

namespace lumavex::ui {

namespace {

constexpr const char* kTableFileName = "lumavex-cable.csv";
// The columns the charts are thinned to, as the measurement view's.
constexpr std::size_t kDrawnColumns = 2048;

QString wayText(const CableFiles& files) {
    const QString first = fromPath(files.first.filename());
    switch (files.way) {
        case CableWay::OpenShort:
            return QStringLiteral("Open %1 and short %2")
                .arg(first, fromPath(files.second.filename()));
        case CableWay::TwoPort:
            return QStringLiteral("Two-port %1").arg(first);
        case CableWay::KnownLoad:
            return QStringLiteral("%1 into %2 \u03A9, Z0 assumed %3")
                .arg(first, QString::number(files.loadOhms, 'g', 6),
                     files.assumedName.empty()
                         ? QStringLiteral("Zo %1 \u03A9").arg(files.assumed.zo, 0, 'g', 6)
                         : QStringLiteral("of ") + qtext(files.assumedName));
    }
    return first;
}

}  // namespace

// What the worker hands back: the measurement, or the refusal's message.
struct CableWindow::Outcome {
    std::shared_ptr<const CableData> data;
    QString error;
};

CableWindow::CableWindow(QWidget* owner, UserDialogs& dialogs, std::filesystem::path folder)
    : QWidget(owner, Qt::Window), dialogs_(dialogs), folder_(std::move(folder)) {
    setWindowTitle(QStringLiteral("Lumavex Cable"));
    resize(900, 640);
    work_ = new LongWork(this);
    connect(work_, &LongWork::finished, this, [this] { finishWork(); });

    sourceLabel_ = new WrappingLabel;
    warnings_ = new WrappingLabel;
    warnings_->hide();
    recordLabel_ = new WrappingLabel;
    recordLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fitLabel_ = new WrappingLabel;
    tabs_ = new QTabWidget;
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        auto* chart = new CableChart(kCableTabs[i].tab);
        chart->setHovered([this](std::optional<std::size_t> point) { setHover(point); });
        charts_[i] = chart;
        tabs_->addTab(chart, QString::fromLatin1(kCableTabs[i].title));
    }
    hoverLabel_ = new WrappingLabel(WrappingLabel::Height::Tallest);
    statusLabel_ = new QLabel;
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    actions_[0] = new QPushButton(QStringLiteral("&Add to catalogue\u2026"));
    actions_[0]->setToolTip(QStringLiteral(
        "Adds the fitted record at the end of the folder's cable catalogue, under a name you "
        "give, and to the main window's cable list"));
    actions_[1] = new QPushButton(QStringLiteral("Save &Table\u2026"));
    connect(actions_[0], &QPushButton::clicked, this, [this] { addToCatalogue(); });
    connect(actions_[1], &QPushButton::clicked, this, [this] { saveTable(); });
    for (QPushButton* action : actions_) {
        action->setEnabled(false);
    }
    QWidget* row = commandRow(*this, actions_);

    auto* layout = new QVBoxLayout(scrollingPage(*this));
    layout->addWidget(sourceLabel_);
    layout->addWidget(warnings_);
    layout->addWidget(recordLabel_);
    layout->addWidget(fitLabel_);
    layout->addWidget(tabs_, 1);
    layout->addWidget(hoverLabel_);
    layout->addWidget(row);
    layout->addWidget(statusLabel_);
}

CableWindow::~CableWindow() {
    work_->abandon();
}

void CableWindow::measure(const CableFiles& files) {
    if (work_->running()) {
        return;
    }
    running_ = std::make_shared<Outcome>();
    statusLabel_->setText(QStringLiteral("Measuring the line\u2026"));
    work_->start([outcome = running_, files](const WorkControl&) {
        try {
            Result<CharacterizedCable> cable = characterizeCable(files);
            if (!cable) {
                outcome->error = systemText(cable.problem().message);
                return;
            }
            auto data = std::make_shared<CableData>();
            data->files = files;
            data->cable = std::move(cable).value();
            data->view = std::make_shared<const CableView>(
                makeCableView(data->cable.measured, data->cable.fitted.cable, kDrawnColumns));
            outcome->data = std::move(data);
        } catch (const std::bad_alloc&) {
            outcome->error = QStringLiteral("Not enough memory for this measurement");
        }
    });
}

bool CableWindow::busy() const {
    return work_->running();
}

void CableWindow::waitForWork() {
    while (work_->running()) {
        work_->finishNow();
    }
}

void CableWindow::finishWork() {
    const std::shared_ptr<Outcome> outcome = std::exchange(running_, nullptr);
    statusLabel_->clear();
    if (outcome == nullptr) {
        return;
    }
    if (outcome->data == nullptr) {
        dialogs_.showMessage(isVisible() ? this : parentWidget(), MessageKind::Error,
                             outcome->error);
        return;
    }
    showData(outcome->data);
}

void CableWindow::showData(std::shared_ptr<const CableData> data) {
    data_ = std::move(data);
    added_.clear();
    const MeasuredCable& measured = data_->cable.measured;
    const std::size_t n = measured.points.size();
    QString source = wayText(data_->files) + QStringLiteral(", ") +
                     shownLength(measured.lengthM, LengthUnit::Metres);
    if (n > 0) {
        source += QStringLiteral(", %1 to %2 MHz (%L3 points)")
                      .arg(megahertzText(measured.points.front().frequencyHz),
                           megahertzText(measured.points.back().frequencyHz))
                      .arg(static_cast<qulonglong>(n));
    }
    sourceLabel_->setText(source);
    setWindowTitle(
        QStringLiteral("Lumavex Cable - %1").arg(fromPath(data_->files.first.filename())));
    warnings_->setText(warningsText());
    warnings_->setVisible(!warnings_->text().isEmpty());
    recordLabel_->setText(recordText());
    fitLabel_->setText(fitText());
    for (CableChart* chart : charts_) {
        chart->setView(data_->view);
    }
    hover_.reset();
    hoverLabel_->clear();
    for (QPushButton* action : actions_) {
        action->setEnabled(true);
    }
    if (!isVisible()) {
        QWidget::show();
    }
    raise();
    activateWindow();
}

QString CableWindow::suggestedName() const {
    return data_ == nullptr ? QString() : fromPath(data_->files.first.stem());
}

QString CableWindow::recordText() const {
    if (data_ == nullptr) {
        return {};
    }
    if (!added_.isEmpty()) {
        return QStringLiteral("Added to the catalogue: ") + added_;
    }
    return QStringLiteral("Fitted record: ") +
           qtext(fittedRecord(latin1(suggestedName()), data_->cable));
}

QString CableWindow::fitText() const {
    if (data_ == nullptr) {
        return {};
    }
    QString text = qtext(fitErrorsText(data_->cable.fitted));
    text[0] = text[0].toUpper();
    text += QStringLiteral(" of the measurement at every frequency.");
    if (data_->cable.measured.lossIsRough()) {
        QString rough = qtext(kRoughLossText);
        rough[0] = rough[0].toUpper();
        text += QLatin1Char(' ') + rough + QLatin1Char('.');
    }
    return text;
}

QString CableWindow::warningsText() const {
    if (data_ == nullptr) {
        return {};
    }
    QStringList lines;
    for (const std::string& warning : data_->cable.warnings) {
        lines << QStringLiteral("Warning: ") + systemText(warning);
    }
    return lines.join(QLatin1Char('\n'));
}

QString CableWindow::statusText() const {
    return statusLabel_->text();
}

QString CableWindow::hoverText() const {
    if (data_ == nullptr || !hover_ || *hover_ >= data_->view->size()) {
        return {};
    }
    const CablePoint& measured = data_->view->measured[*hover_];
    const CablePoint& model = data_->view->model[*hover_];
    const auto quantities = [](const CablePoint& p) {
        return QStringLiteral("Z0 %1, %2 dB/100 m, VF %3")
            .arg(impedanceText(p.z0), QString::number(p.matchedLossPer100m, 'f', 3),
                 QString::number(p.velocityFactor, 'f', 4));
    };
    return QStringLiteral("%1 MHz    measured %2    record %3")
        .arg(megahertzText(measured.frequencyHz), quantities(measured), quantities(model));
}

void CableWindow::setHover(std::optional<std::size_t> point) {
    if (point == hover_) {
        return;
    }
    hover_ = point;
    const QString text = hoverText();
    hoverLabel_->setText(text.isEmpty() ? QString() : QStringLiteral("Pointer: ") + text);
}

void CableWindow::showTab(CableTab tab) {
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

QChartView& CableWindow::chartView(CableTab tab) const {
    return *charts_.at(static_cast<std::size_t>(tab));
}

void CableWindow::addToCatalogue() {
    if (data_ == nullptr) {
        return;
    }
    const QString typed = dialogs_.askCableName(this, suggestedName()).trimmed();
    if (typed.isEmpty()) {
        return;
    }
    const auto refuse = [this](const QString& why) {
        dialogs_.showMessage(this, MessageKind::Error,
                             QStringLiteral("The cable was not added to the catalogue: ") + why);
    };
    // The catalogue is single-byte Latin-1 text, as the cable list reads it.
    if (qtext(latin1(typed)) != typed) {
        refuse(QStringLiteral("its name holds a character the catalogue cannot hold"));
        return;
    }
    const std::string name = latin1(typed);
    if (const std::optional<std::string> problem = cableNameProblem(name)) {
        refuse(qtext(*problem));
        return;
    }
    if (catalogue_.holds && catalogue_.holds(name)) {
        refuse(QStringLiteral("the cable list already holds a cable named '%1'").arg(typed));
        return;
    }
    const std::filesystem::path file =
        catalogue_.file.empty() ? folder_ / kCatalogueFileName : catalogue_.file;
    Result<std::string> added = [&] {
        const CursorScope wait;
        return lumavex::addToCatalogue(file, name, data_->cable, data_->files, todaysDate());
    }();
    if (!added) {
        refuse(systemText(added.problem().message));
        return;
    }
    if (catalogue_.added) {
        catalogue_.added(*added);
    }
    added_ = qtext(*added);
    recordLabel_->setText(recordText());
    statusLabel_->setText(QStringLiteral("Added to %1: %2").arg(fromPath(file), qtext(*added)));
}

void CableWindow::saveTable() {
    if (data_ == nullptr) {
        return;
    }
    const QString path =
        dialogs_.chooseSaveFile(this, SaveChoice::Table, fromPath(folder_ / kTableFileName));
    if (path.isEmpty()) {
        return;
    }
    bool saved = false;
    {
        const CursorScope wait;
        ReplacingWriter writer(toPath(path));
        saved = writer.ok() &&
                writeCableTable(data_->cable.measured.points,
                                [&writer](std::string_view text) { return writer.write(text); }) &&
                writer.commit();
    }
    if (!saved) {
        statusLabel_->clear();
        dialogs_.showMessage(this, MessageKind::Error,
                             QStringLiteral("The table could not be saved as:\n") + path);
        return;
    }
    statusLabel_->setText(savedStatus(path));
}

}  // namespace lumavex::ui
