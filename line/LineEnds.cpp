#include "lumavex/line/LineEnds.h"

namespace lumavex {

std::complex<double> feedPointImpedance(const LineAtFrequency& line,
                                        std::complex<double> inputImpedance, double lengthM) {
    return lumavex::inputImpedance(line, inputImpedance, -lengthM);
}

TransformedPoint transformPoint(const CableLine& cable, const ImpedancePoint& point, MeasuredAt at,
                                double lengthM) {
    const LineAtFrequency line = lineAtFrequency(cable, point.frequencyHz);
    TransformedPoint out;
    out.frequencyHz = point.frequencyHz;
    out.measured = point.impedance;
    if (at == MeasuredAt::Antenna) {
        out.result = inputImpedance(line, point.impedance, lengthM);
        out.feedPoint = point.impedance;
    } else {
        out.result = feedPointImpedance(line, point.impedance, lengthM);
        out.feedPoint = out.result;
    }
    out.totalLossDb = totalLossDb(line, out.feedPoint, lengthM);
    return out;
}

std::vector<TransformedPoint> transformMeasurement(const CableLine& cable,
                                                   std::span<const ImpedancePoint> points,
                                                   MeasuredAt at, double lengthM) {
    std::vector<TransformedPoint> out;
    out.reserve(points.size());
    for (const ImpedancePoint& point : points) {
        out.push_back(transformPoint(cable, point, at, lengthM));
    }
    return out;
}

NegativeResistances countNegativeResistances(std::span<const TransformedPoint> points) {
    NegativeResistances out;
    out.points = points.size();
    for (const TransformedPoint& point : points) {
        out.measured += point.measured.real() < 0.0 ? 1 : 0;
        out.result += point.result.real() < 0.0 ? 1 : 0;
    }
    return out;
}

}  // namespace lumavex
