#include "ui/MeasurementWindow.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QGraphicsLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "lumavex/files/TextFile.h"
#include "lumavex/files/Touchstone.h"
#include "lumavex/format/LengthText.h"
#include "lumavex/format/MeasurementTable.h"
#include "lumavex/format/Table.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/line/Smith.h"
#include "ui/LongWork.h"
#include "ui/PlotViews.h"
#include "ui/TextBridge.h"
#include "ui/UserSettings.h"

namespace lumavex::ui {

namespace {

// The tabs in their order, with the name their exported image is suggested under.
struct TabEntry {
    MeasurementTab tab;
    const char* title;
    const char* fileName;
};

constexpr TabEntry kTabs[] = {
    {MeasurementTab::Impedance, "&Impedance", "lumavex-measured-impedance.png"},
    {MeasurementTab::Swr, "&SWR", "lumavex-measured-swr.png"},
    {MeasurementTab::Loss, "&Loss", "lumavex-measured-loss.png"},
    {MeasurementTab::Smith, "S&mith chart", "lumavex-measured-smith.png"},
};

constexpr const char* kTableFileName = "lumavex-transform.csv";
constexpr const char* kTouchstoneFileName = "lumavex-result.s1p";

// A file larger than this, or a measurement of more points, is read and computed on a worker
// thread: about a tenth of a second of work in a Release build, so the window never waits long.
constexpr std::uintmax_t kThreadedFileBytes = std::uintmax_t{1} << 20;
constexpr std::size_t kThreadedPoints = 50'000;

// The columns the frequency views are thinned to: a few points a column keep every peak at any
// window width up to this many pixels.
constexpr std::size_t kDrawnColumns = 2048;

// The longest line the length field takes.
constexpr double kLongestLengthM = 100000.0;

// Which series of MeasurementData::drawn each view draws.
enum Drawn : std::size_t {
    kMeasuredR,
    kMeasuredX,
    kResultR,
    kResultX,
    kSwrMeasured,
    kSwrResult,
    kLoss,
};

constexpr ValueLimits kImpedanceLimits{-1e5, 1e5};
constexpr ValueLimits kSwrLimits{1.0, 1e3};
constexpr ValueLimits kLossLimits{-100.0, 100.0};

// The measured trace takes the first colour of the palette, the result the second.
constexpr int kMeasuredColour = 0;
constexpr int kResultColour = 1;

QString ohmsText(double value) {
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("\u221E") : QStringLiteral("\u2212\u221E");
    }
    return QString::number(value, 'f', 1);
}

QString impedanceText(std::complex<double> z) {
    const QString sign = z.imag() < 0 ? QStringLiteral("\u2212") : QStringLiteral("+");
    return QStringLiteral("%1 %2 j%3 \u03A9")
        .arg(ohmsText(z.real()), sign, ohmsText(std::abs(z.imag())));
}

QString megahertzText(double hz) {
    return QString::number(hz / 1e6, 'f', 3);
}

// A length as the view shows it, with its unit: "12.5 m" (six significant digits) or
// "41.01 ft".
QString shownLength(double metres, LengthUnit unit) {
    const QString number = unit == LengthUnit::Metres ? QString::number(metres, 'g', 6)
                                                      : qtext(lengthText(metres, unit));
    return number + QLatin1Char(' ') + qtext(unitSymbol(unit));
}

QString atText(MeasuredAt at) {
    return at == MeasuredAt::Antenna ? QStringLiteral("at the antenna")
                                     : QStringLiteral("at the shack end");
}

// One of the views over frequency, with Qt Charts: the series are the core's thinned samples.
class FrequencyChart final : public QChartView {
  public:
    struct Events {
        std::function<void(std::optional<std::size_t>)> hovered;
        std::function<void(std::size_t)> pinned;
        std::function<bool(int key)> key;
    };

    explicit FrequencyChart(MeasurementTab kind, QWidget* parent = nullptr)
        : QChartView(new QChart, parent), kind_(kind) {
        setRenderHint(QPainter::Antialiasing);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        chart()->legend()->setAlignment(Qt::AlignTop);
        // Drawn as the plot window's views are: square, edge to edge, in the desktop's colours.
        setFrameShape(QFrame::NoFrame);
        chart()->setBackgroundRoundness(0);
        chart()->setMargins(QMargins(4, 4, 8, 4));
        applyPalette();
        setMinimumSize(320, 240);
    }

    void setEvents(Events events) { events_ = std::move(events); }

    void setData(std::shared_ptr<const MeasurementData> measurement) {
        data_ = std::move(measurement);
        rebuild();
    }

    // The unit of the length a legend names.
    void setLengthUnit(LengthUnit unit) {
        if (unit != unit_) {
            unit_ = unit;
            rebuild();
        }
    }

    void setReadout(std::optional<std::size_t> point) {
        readout_ = point;
        placeMarker();
    }

    // The view drawn afresh at `size` into a painter, at its origin (a copy of the view renders
    // it, so the view on screen keeps its size).
    void renderTo(QPainter& painter, QSize size) const {
        FrequencyChart copy(kind_);
        copy.setAttribute(Qt::WA_DontShowOnScreen);
        copy.setPalette(ownPalette(palette()));
        copy.setFont(font());
        copy.unit_ = unit_;
        copy.resize(size);
        copy.setData(data_);
        copy.setReadout(readout_);
        copy.show();
        if (QGraphicsLayout* layout = copy.chart()->layout()) {
            layout->activate();
        }
        copy.QWidget::render(&painter);
    }

  protected:
    void changeEvent(QEvent* event) override {
        QChartView::changeEvent(event);
        if (event->type() == QEvent::PaletteChange) {
            rebuild();  // the traces' colours follow the palette too
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        QChartView::mouseMoveEvent(event);
        if (events_.hovered) {
            events_.hovered(pointAt(event->position()));
        }
    }

    void leaveEvent(QEvent* event) override {
        QChartView::leaveEvent(event);
        if (events_.hovered) {
            events_.hovered(std::nullopt);
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        QChartView::mousePressEvent(event);
        if (event->button() != Qt::LeftButton) {
            return;
        }
        if (const std::optional<std::size_t> point = pointAt(event->position())) {
            if (events_.pinned) {
                events_.pinned(*point);
            }
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (events_.key && events_.key(event->key())) {
            event->accept();
            return;
        }
        QChartView::keyPressEvent(event);
    }

  private:
    std::optional<std::size_t> pointAt(QPointF position) const {
        if (data_ == nullptr || data_->size() == 0 ||
            !chart()->plotArea().contains(mapToScene(position.toPoint()))) {
            return std::nullopt;
        }
        const QPointF value =
            chart()->mapToValue(chart()->mapFromScene(mapToScene(position.toPoint())));
        return nearestRow(data_->megahertz, value.x());
    }

    void addSeries(std::size_t drawn, const QString& name, int colour, bool dashed) {
        auto* series = new QLineSeries;
        series->setName(name);
        QPen pen(traceColour(colour, palette()), 2.0);
        if (dashed) {
            pen.setStyle(Qt::DashLine);
        }
        series->setPen(pen);
        QList<QPointF> points;
        const DecimatedSeries& samples = data_->drawn[drawn];
        points.reserve(static_cast<qsizetype>(samples.samples.size()));
        for (const ChartSample& sample : samples.samples) {
            points.append(QPointF(data_->megahertz[sample.row], sample.value));
        }
        series->replace(points);
        chart()->addSeries(series);
        series->attachAxis(xAxis_);
        series->attachAxis(yAxis_);
        low_ = std::min(low_, samples.low);
        high_ = std::max(high_, samples.high);
    }

    void rebuild() {
        QChart& chart = *this->chart();
        chart.removeAllSeries();
        for (QAbstractAxis* axis : chart.axes()) {
            chart.removeAxis(axis);
            delete axis;
        }
        marker_ = nullptr;
        low_ = std::numeric_limits<double>::infinity();
        high_ = -std::numeric_limits<double>::infinity();
        if (data_ == nullptr) {
            return;
        }
        xAxis_ = new QValueAxis;
        xAxis_->setTitleText(QStringLiteral("Frequency [MHz]"));
        chart.addAxis(xAxis_, Qt::AlignBottom);
        if (kind_ == MeasurementTab::Swr) {
            auto* axis = new QLogValueAxis;
            axis->setBase(10.0);
            axis->setLabelFormat(QStringLiteral("%g"));
            axis->setTitleText(
                QStringLiteral("SWR against %1 \u03A9").arg(data_->referenceOhms, 0, 'g', 6));
            yAxis_ = axis;
        } else {
            auto* axis = new QValueAxis;
            axis->setTitleText(kind_ == MeasurementTab::Impedance ? QStringLiteral("\u03A9")
                                                                  : QStringLiteral("dB"));
            yAxis_ = axis;
        }
        chart.addAxis(yAxis_, Qt::AlignLeft);

        const QString measured = QStringLiteral("measured ") + atText(data_->at);
        const QString result = data_->at == MeasuredAt::Antenna
                                   ? QStringLiteral("at the shack end")
                                   : QStringLiteral("at the antenna (feed point)");
        switch (kind_) {
            case MeasurementTab::Impedance:
                addSeries(kMeasuredR, QStringLiteral("R ") + measured, kMeasuredColour, false);
                addSeries(kMeasuredX, QStringLiteral("X ") + measured, kMeasuredColour, true);
                addSeries(kResultR, QStringLiteral("R ") + result, kResultColour, false);
                addSeries(kResultX, QStringLiteral("X ") + result, kResultColour, true);
                break;
            case MeasurementTab::Swr:
                addSeries(kSwrMeasured, measured, kMeasuredColour, false);
                addSeries(kSwrResult, result, kResultColour, false);
                break;
            default:
                addSeries(kLoss,
                          QStringLiteral("total loss of %1, antenna as the load")
                              .arg(shownLength(data_->lengthM, unit_)),
                          kResultColour, false);
                break;
        }
        const double first = data_->megahertz.empty() ? 0.0 : data_->megahertz.front();
        const double last = data_->megahertz.empty() ? 1.0 : data_->megahertz.back();
        xAxis_->setRange(first, last > first ? last : first + 1.0);
        if (!(low_ <= high_)) {
            low_ = kind_ == MeasurementTab::Swr ? 1.0 : 0.0;
            high_ = low_ + 1.0;
        }
        if (kind_ == MeasurementTab::Swr) {
            low_ = 1.0;
            high_ = std::max(high_ * 1.2, 2.0);
        } else {
            const double room = std::max((high_ - low_) * 0.05, 0.5);
            low_ = kind_ == MeasurementTab::Loss ? std::min(0.0, low_) : low_ - room;
            high_ += room;
        }
        yAxis_->setRange(low_, high_);
        // The frequency axis spans the file's band exactly: rounding it outwards would leave an
        // empty stretch below the lowest frequency (0 to 3 MHz for a 3 to 15 MHz sweep).
        xAxis_->setLabelFormat(QStringLiteral("%g"));
        if (auto* linear = qobject_cast<QValueAxis*>(yAxis_)) {
            linear->setLabelFormat(QStringLiteral("%g"));
            linear->applyNiceNumbers();
            low_ = linear->min();
            high_ = linear->max();
        }

        applyPalette();
        marker_ = new QLineSeries;
        QPen pen(palette().color(QPalette::Text), 1.0, Qt::DotLine);
        marker_->setPen(pen);
        chart.addSeries(marker_);
        marker_->attachAxis(xAxis_);
        marker_->attachAxis(yAxis_);
        chart.legend()->markers(marker_).constFirst()->setVisible(false);
        placeMarker();
    }

    void applyPalette() {
        const QColor base = palette().color(QPalette::Base);
        const QColor text = palette().color(QPalette::Text);
        const auto faded = [&text](int alpha) {
            QColor colour = text;
            colour.setAlpha(alpha);
            return colour;
        };
        setBackgroundBrush(base);
        chart()->setBackgroundBrush(base);
        chart()->setBackgroundPen(Qt::NoPen);
        chart()->legend()->setLabelColor(text);
        for (QAbstractAxis* axis : chart()->axes()) {
            axis->setLabelsColor(text);
            axis->setTitleBrush(text);
            axis->setLinePenColor(faded(160));
            axis->setGridLineColor(faded(50));
            axis->setMinorGridLineColor(faded(22));
        }
    }

    // A dotted line across the view at the read-out's frequency.
    void placeMarker() {
        if (marker_ == nullptr) {
            return;
        }
        if (!readout_ || data_ == nullptr || *readout_ >= data_->size()) {
            marker_->clear();
            return;
        }
        const double x = data_->megahertz[*readout_];
        marker_->replace(QList<QPointF>{{x, low_}, {x, high_}});
    }

    MeasurementTab kind_;
    LengthUnit unit_ = LengthUnit::Metres;
    std::shared_ptr<const MeasurementData> data_;
    std::optional<std::size_t> readout_;
    Events events_;
    QValueAxis* xAxis_ = nullptr;
    QAbstractAxis* yAxis_ = nullptr;
    QLineSeries* marker_ = nullptr;
    double low_ = 0.0;
    double high_ = 1.0;
};

}  // namespace

// What a worker is given: the file to read (when `points` is empty) or the points already read,
// and the choices to compute them with.
struct MeasurementWindow::Job {
    std::filesystem::path file;
    QString fileName;
    std::shared_ptr<const std::vector<ImpedancePoint>> points;
    CableLine line;
    QString cableName;
    MeasuredAt at = MeasuredAt::Antenna;
    double lengthM = 0.0;
    double referenceOhms = 50.0;
};

namespace {

struct JobOutcome {
    std::shared_ptr<const MeasurementData> data;
    QString error;  // the reader's message, or why the measurement did not fit into memory
};

// Reads and carries a measurement and makes every number the views draw. Runs on whichever
// thread is given it; it reads and writes nothing of the window's.
template <typename JobType>
JobOutcome runJob(const JobType& job) {
    std::size_t count = job.points != nullptr ? job.points->size() : 0;
    try {
        auto data = std::make_shared<MeasurementData>();
        data->fileName = job.fileName;
        data->points = job.points;
        if (data->points == nullptr) {
            TouchstoneResult file = loadTouchstone(job.file);
            if (!file.ok()) {
                return {nullptr, systemText(file.error)};
            }
            count = file.points.size();
            data->points =
                std::make_shared<const std::vector<ImpedancePoint>>(std::move(file.points));
        }
        data->at = job.at;
        data->lengthM = job.lengthM;
        data->referenceOhms = job.referenceOhms;
        data->cableName = job.cableName;
        const std::vector<ImpedancePoint>& points = *data->points;
        data->transformed = transformMeasurement(job.line, points, job.at, job.lengthM);

        const std::size_t n = data->transformed.size();
        data->feedPoints.reserve(n);
        data->megahertz.reserve(n);
        data->swrMeasured.reserve(n);
        data->swrResult.reserve(n);
        std::array<std::vector<double>, 5> values;  // R and X of both, and the loss
        for (std::vector<double>& column : values) {
            column.reserve(n);
        }
        std::vector<ChartPoint> measuredPath;
        std::vector<ChartPoint> resultPath;
        measuredPath.reserve(n);
        resultPath.reserve(n);
        for (const TransformedPoint& point : data->transformed) {
            data->feedPoints.push_back({point.frequencyHz, point.feedPoint});
            data->megahertz.push_back(point.frequencyHz / 1e6);
            data->swrMeasured.push_back(standingWaveRatio(point.measured, job.referenceOhms));
            data->swrResult.push_back(standingWaveRatio(point.result, job.referenceOhms));
            values[0].push_back(point.measured.real());
            values[1].push_back(point.measured.imag());
            values[2].push_back(point.result.real());
            values[3].push_back(point.result.imag());
            values[4].push_back(point.totalLossDb);
            measuredPath.push_back(
                smithPoint(reflectionCoefficient(point.measured, job.referenceOhms)));
            resultPath.push_back(
                smithPoint(reflectionCoefficient(point.result, job.referenceOhms)));
        }
        const ColumnSplit split = splitColumns(data->megahertz, kDrawnColumns);
        for (std::size_t i = 0; i < 4; ++i) {
            data->drawn[i] = decimateColumns(split, values[i], kImpedanceLimits);
        }
        data->drawn[kSwrMeasured] = decimateColumns(split, data->swrMeasured, kSwrLimits);
        data->drawn[kSwrResult] = decimateColumns(split, data->swrResult, kSwrLimits);
        data->drawn[kLoss] = decimateColumns(split, values[4], kLossLimits);

        // The Smith chart's two traces. Its rows are the file's points; the sweep it carries
        // holds their frequencies only so that it knows how many there are.
        auto smith = std::make_shared<PlotData>();
        SweepResult rows;
        rows.lengths = data->megahertz;
        smith->sweep = std::make_shared<const CompactSweep>(rows);
        smith->referenceOhms = job.referenceOhms;
        PlotTrace measured;
        measured.slot = kMeasuredColour;
        measured.name = QStringLiteral("measured ") + atText(job.at);
        measured.ownName = true;
        measured.path = std::move(measuredPath);
        PlotTrace result;
        result.slot = kResultColour;
        result.name = job.at == MeasuredAt::Antenna ? QStringLiteral("at the shack end")
                                                    : QStringLiteral("at the antenna");
        result.ownName = true;
        result.path = std::move(resultPath);
        smith->traces.push_back(std::move(measured));
        smith->traces.push_back(std::move(result));
        if (n > 0) {
            smith->firstPointCaption =
                QStringLiteral("lowest frequency, %1 MHz").arg(data->megahertz.front(), 0, 'f', 3);
        }
        data->smith = std::move(smith);
        return {std::move(data), {}};
    } catch (const std::bad_alloc&) {
        return {nullptr, QStringLiteral("Not enough memory for this measurement (%L1 points)")
                             .arg(static_cast<qulonglong>(count))};
    }
}

}  // namespace

// A job on its way: what the work hands back, and whether it runs beside the window.
struct MeasurementWindow::Running {
    std::shared_ptr<JobOutcome> outcome = std::make_shared<JobOutcome>();
    bool aside = false;
};

MeasurementWindow::MeasurementWindow(QWidget* owner, UserDialogs& dialogs,
                                     std::filesystem::path folder)
    : QWidget(owner, Qt::Window), dialogs_(dialogs), folder_(std::move(folder)) {
    setWindowTitle(QStringLiteral("Lumavex Measurement"));
    resize(960, 680);
    work_ = new LongWork(this);
    connect(work_, &LongWork::finished, this, [this] { finishJob(); });

    fileLabel_ = new QLabel;
    fileLabel_->setTextFormat(Qt::PlainText);
    auto* open = new QPushButton(QStringLiteral("O&pen\u2026"));
    connect(open, &QPushButton::clicked, this, [this] { chooseFile(); });

    atAntenna_ = new QRadioButton(QStringLiteral("&antenna"));
    atShack_ = new QRadioButton(QStringLiteral("s&hack end, through the line"));
    atAntenna_->setChecked(true);
    auto* where = new QButtonGroup(this);
    where->addButton(atAntenna_);
    where->addButton(atShack_);
    connect(where, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked) {
            recompute();
        }
    });
    length_ = new QDoubleSpinBox;
    length_->setDecimals(3);
    length_->setKeyboardTracking(false);
    // The field shows the length in the chosen unit; the length itself is kept in metres, so
    // that a change of unit leaves it as it was.
    connect(length_, &QDoubleSpinBox::valueChanged, this, [this](double shown) {
        lengthM_ = metresFrom(shown, unit_);
        recompute();
    });
    lengthLabel_ = new QLabel;
    lengthLabel_->setBuddy(length_);
    cableLabel_ = new QLabel;
    cableLabel_->setTextFormat(Qt::PlainText);
    reference_ = new QDoubleSpinBox;
    reference_->setRange(0.1, 99999.0);
    reference_->setDecimals(1);
    reference_->setValue(kDefaultReferenceOhms);
    reference_->setSuffix(QStringLiteral(" \u03A9"));
    reference_->setKeyboardTracking(false);
    connect(reference_, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
    auto* referenceLabel = new QLabel(QStringLiteral("SWR and Smith chart against &reference:"));
    referenceLabel->setBuddy(reference_);

    tabs_ = new QTabWidget;
    const FrequencyChart::Events events{
        [this](std::optional<std::size_t> point) { setHover(point); },
        [this](std::size_t point) { moveReadoutTo(point); },
        [this](int key) { return readoutKey(key); },
    };
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        auto* chart = new FrequencyChart(kTabs[i].tab);
        chart->setEvents(events);
        charts_[i] = chart;
        tabs_->addTab(chart, QString::fromLatin1(kTabs[i].title));
    }
    smith_ = new SmithChartView;
    smith_->setEvents(ViewEvents{
        [this](std::optional<Readout> point) {
            setHover(point ? std::optional<std::size_t>(point->row) : std::nullopt);
        },
        [this](Readout pinned) { moveReadoutTo(pinned.row); },
        [this](int key, Qt::KeyboardModifiers) { return readoutKey(key); },
    });
    tabs_->addTab(smith_, QString::fromLatin1(kTabs[3].title));
    connect(tabs_, &QTabWidget::currentChanged, this,
            [this] { tabs_->currentWidget()->setFocus(); });

    readoutLabel_ = new QLabel;
    readoutLabel_->setTextFormat(Qt::PlainText);
    readoutLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hoverLabel_ = new QLabel;
    hoverLabel_->setTextFormat(Qt::PlainText);
    slotNote_ = new QLabel;
    slotNote_->setTextFormat(Qt::PlainText);
    slotNote_->setWordWrap(true);
    statusLabel_ = new QLabel;
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    actions_[0] = new QPushButton(QStringLiteral("&Use at the slots"));
    actions_[0]->setToolTip(
        QStringLiteral("Writes the antenna's feed-point impedance at each loaded slot's frequency "
                       "into its load field, in whole ohms"));
    actions_[1] = new QPushButton(QStringLiteral("Save Ima&ge\u2026"));
    actions_[2] = new QPushButton(QStringLiteral("Save &Table\u2026"));
    actions_[3] = new QPushButton(QStringLiteral("Save Touchst&one\u2026"));
    connect(actions_[0], &QPushButton::clicked, this, [this] { useAtSlots(); });
    connect(actions_[1], &QPushButton::clicked, this, [this] { saveImage(); });
    connect(actions_[2], &QPushButton::clicked, this, [this] { saveTable(); });
    connect(actions_[3], &QPushButton::clicked, this, [this] { saveTouchstone(); });
    for (QPushButton* action : actions_) {
        action->setEnabled(false);
    }
    auto* close = new QPushButton(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { this->close(); });

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel_, 1);
    fileRow->addWidget(open);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(new QLabel(QStringLiteral("Measured at the")));
    lineRow->addWidget(atAntenna_);
    lineRow->addWidget(atShack_);
    lineRow->addSpacing(12);
    lineRow->addWidget(lengthLabel_);
    lineRow->addWidget(length_);
    lineRow->addSpacing(12);
    lineRow->addWidget(cableLabel_, 1);
    auto* referenceRow = new QHBoxLayout;
    referenceRow->addWidget(referenceLabel);
    referenceRow->addWidget(reference_);
    referenceRow->addStretch(1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* action : actions_) {
        buttons->addWidget(action);
    }
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(lineRow);
    layout->addLayout(referenceRow);
    layout->addWidget(tabs_, 1);
    layout->addWidget(readoutLabel_);
    layout->addWidget(hoverLabel_);
    layout->addWidget(slotNote_);
    layout->addLayout(buttons);
    layout->addWidget(statusLabel_);
    // Lengths in the unit the user chose last in the plot window.
    setLengthUnit(storedLengthUnit());
    showReadout();
}

MeasurementWindow::~MeasurementWindow() {
    work_->abandon();
}

void MeasurementWindow::setCable(const CableLine& line, const QString& name) {
    line_ = line;
    cableName_ = name;
    cableLabel_->setText(QStringLiteral("Cable: ") + name);
    recompute();
}

void MeasurementWindow::setLength(double metres) {
    if (metres == lengthM_) {
        return;
    }
    lengthM_ = metres;
    showLengthField();
    recompute();
}

void MeasurementWindow::setLengthUnit(LengthUnit unit) {
    unit_ = unit;
    showLengthField();
    for (QChartView* chart : charts_) {
        static_cast<FrequencyChart*>(chart)->setLengthUnit(unit);
    }
}

void MeasurementWindow::showLengthField() {
    lengthLabel_->setText(QStringLiteral("Le&ngth [%1]:").arg(qtext(unitSymbol(unit_))));
    const QSignalBlocker quiet(length_);
    length_->setRange(0.0, lengthIn(kLongestLengthM, unit_));
    length_->setValue(lengthIn(lengthM_, unit_));
}

void MeasurementWindow::setMeasuredAt(MeasuredAt at) {
    (at == MeasuredAt::Antenna ? atAntenna_ : atShack_)->setChecked(true);
}

void MeasurementWindow::setReference(double ohms) {
    reference_->setValue(ohms);
}

double MeasurementWindow::lengthM() const {
    return lengthM_;
}

MeasuredAt MeasurementWindow::measuredAt() const {
    return atShack_->isChecked() ? MeasuredAt::Shack : MeasuredAt::Antenna;
}

double MeasurementWindow::referenceOhms() const {
    return reference_->value();
}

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
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    const bool large = !error && bytes > kThreadedFileBytes;
    job->line = *line_;
    job->cableName = cableName_;
    job->at = measuredAt();
    job->lengthM = lengthM();
    job->referenceOhms = referenceOhms();
    if (large) {
        statusLabel_->setText(QStringLiteral("Reading %1\u2026").arg(job->fileName));
    }
    start(std::move(job), large);
}

void MeasurementWindow::recompute() {
    if (data_ == nullptr || !line_) {
        return;
    }
    if (running_ != nullptr) {
        pendingRecompute_ = true;
        return;
    }
    auto job = std::make_unique<Job>();
    job->fileName = data_->fileName;
    job->points = data_->points;
    job->line = *line_;
    job->cableName = cableName_;
    job->at = measuredAt();
    job->lengthM = lengthM();
    job->referenceOhms = referenceOhms();
    const bool large = job->points->size() > kThreadedPoints;
    if (large) {
        statusLabel_->setText(QStringLiteral("Computing\u2026"));
    }
    start(std::move(job), large);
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
                                     .arg(QString::number(data_->megahertz.front(), 'f', 3),
                                          QString::number(data_->megahertz.back(), 'f', 3)));
    setWindowTitle(QStringLiteral("Lumavex Measurement - %1").arg(data_->fileName));
    for (QChartView* chart : charts_) {
        static_cast<FrequencyChart*>(chart)->setData(data_);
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
}

void MeasurementWindow::showTab(MeasurementTab tab) {
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

MeasurementTab MeasurementWindow::currentTab() const {
    return static_cast<MeasurementTab>(tabs_->currentIndex());
}

QChartView& MeasurementWindow::chartView(MeasurementTab tab) const {
    return *charts_.at(static_cast<std::size_t>(tab));
}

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
    const TransformedPoint& point = data_->transformed[i];
    return QStringLiteral("%1 MHz    measured %2, SWR %3    %4 %5, SWR %6    line loss %7 dB")
        .arg(megahertzText(point.frequencyHz), impedanceText(point.measured),
             QString::number(data_->swrMeasured[i], 'f', 2),
             data_->at == MeasuredAt::Antenna ? QStringLiteral("shack end")
                                              : QStringLiteral("antenna"),
             impedanceText(point.result), QString::number(data_->swrResult[i], 'f', 2),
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
    for (QChartView* chart : charts_) {
        static_cast<FrequencyChart*>(chart)->setReadout(readout_);
    }
    // The Smith chart marks the result's point.
    const auto mark = [](std::optional<std::size_t> point) {
        return point ? std::optional<Readout>(Readout{*point, 1}) : std::nullopt;
    };
    smith_->setReadout(ReadoutMarks{mark(readout_), mark(hover_)});
}

QString MeasurementWindow::slotNoteText() const {
    return slotNote_->text();
}

QString MeasurementWindow::statusText() const {
    return statusLabel_->text();
}

void MeasurementWindow::useAtSlots() {
    if (data_ == nullptr || !slotWriter_) {
        return;
    }
    const std::vector<SlotUse> uses = slotWriter_(data_->feedPoints);
    QStringList filled;
    QStringList outside;
    QStringList unusable;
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
                    .arg(QString::number(data_->megahertz.empty() ? 0.0 : data_->megahertz.front(),
                                         'f', 3),
                         QString::number(data_->megahertz.empty() ? 0.0 : data_->megahertz.back(),
                                         'f', 3),
                         outside.join(QStringLiteral(", ")));
    }
    if (!unusable.isEmpty()) {
        note << QStringLiteral("Left as they were, not a load the field holds: %1.")
                    .arg(unusable.join(QStringLiteral(", ")));
    }
    slotNote_->setText(note.join(QLatin1Char(' ')));
}

QString MeasurementWindow::imageCaption() const {
    if (data_ == nullptr) {
        return readoutText();
    }
    QString caption =
        QStringLiteral("%1 measured %2; %3 of %4; SWR against %5 \u03A9")
            .arg(data_->fileName, atText(data_->at), shownLength(data_->lengthM, unit_),
                 data_->cableName, QString::number(data_->referenceOhms, 'g', 6));
    if (readout_ && *readout_ < data_->size()) {
        caption += QStringLiteral("\nRead-out: ") + pointText(*readout_);
    }
    return caption;
}

CaptionedView MeasurementWindow::captionedView() const {
    return windowPicture(
        *this, *tabs_->currentWidget(), imageCaption(), [this](QPainter& painter, QSize size) {
            if (currentTab() == MeasurementTab::Smith) {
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
    statusLabel_->setText(QStringLiteral("Saved: ") + path);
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
    const QString suggestion =
        fromPath(folder_ / kTabs[static_cast<std::size_t>(currentTab())].fileName);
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
                     return writeTransformTable(data_->transformed, data_->referenceOhms, sink);
                 });
             });
}

void MeasurementWindow::saveTouchstone() {
    if (data_ == nullptr) {
        return;
    }
    std::string length;
    appendShortest(length, data_->lengthM);
    const std::string comment =
        "Lumavex: " + latin1(data_->fileName) +
        (data_->at == MeasuredAt::Antenna ? " measured at the antenna, at the shack end of "
                                          : " measured at the shack end, at the antenna through ") +
        length + " m of " + latin1(data_->cableName);
    saveWith(SaveChoice::Touchstone, fromPath(folder_ / kTouchstoneFileName),
             kMeasurementTouchstoneFailed, [this, &comment](const QString& path) {
                 return replaceWith(path, [this, &comment](const TextSink& sink) {
                     return writeTouchstone(data_->transformed, data_->referenceOhms, comment,
                                            sink);
                 });
             });
}

}  // namespace lumavex::ui
