#include "lumavex/ui/MeasurementData.h"

#include <utility>

#include "lumavex/format/LengthText.h"
#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

namespace {

// The measured and the resulting impedance over the file's points, from the core's full paths.
class FrequencyOnSmithChart final : public SmithChartData {
  public:
    FrequencyOnSmithChart(std::shared_ptr<const FrequencyView> view, MeasuredAt at,
                          double reference)
        : view_(std::move(view)) {
        referenceOhms = reference;
        rows = view_->size();
        const QString measured = QStringLiteral("measured ") + measuredAtText(at);
        const QString result = at == MeasuredAt::Antenna ? QStringLiteral("at the shack end")
                                                         : QStringLiteral("at the antenna");
        traces.push_back(
            {kMeasuredColour, measured, measured, 1, QStringLiteral("name:") + measured});
        traces.push_back({kResultColour, result, result, 2, QStringLiteral("name:") + result});
    }

    ChartPoint exactPoint(std::size_t trace, std::size_t row) const override {
        return path(trace)[row];
    }

    std::vector<ThinnedPath> thinned(double radius) const override {
        return {thinChartPath(path(0), radius), thinChartPath(path(1), radius)};
    }

    QString firstPointCaption(LengthUnit) const override {
        return QStringLiteral("lowest frequency, %1 MHz").arg(view_->megahertz.front(), 0, 'f', 3);
    }

  private:
    const std::vector<ChartPoint>& path(std::size_t trace) const {
        return view_->path(trace == 0 ? FrequencyPath::Measured : FrequencyPath::Result);
    }

    std::shared_ptr<const FrequencyView> view_;
};

}  // namespace

QString measuredAtText(MeasuredAt at) {
    return at == MeasuredAt::Antenna ? QStringLiteral("at the antenna")
                                     : QStringLiteral("at the shack end");
}

QString shownLength(double metres, LengthUnit unit) {
    const QString number = unit == LengthUnit::Metres ? QString::number(metres, 'g', 6)
                                                      : qtext(lengthText(metres, unit));
    return number + QLatin1Char(' ') + qtext(unitSymbol(unit));
}

QString lineText(const MeasurementData& data, LengthUnit unit) {
    if (data.through != nullptr) {
        return QStringLiteral("the line measured in ") + data.throughName;
    }
    return shownLength(data.lengthM, unit) + QStringLiteral(" of ") + data.cableName;
}

QString megahertzText(double hz) {
    return QString::number(hz / 1e6, 'f', 3);
}

std::shared_ptr<const SmithChartData> frequencyOnSmithChart(
    std::shared_ptr<const FrequencyView> view, MeasuredAt at, double referenceOhms) {
    return std::make_shared<const FrequencyOnSmithChart>(std::move(view), at, referenceOhms);
}

}  // namespace lumavex::ui
