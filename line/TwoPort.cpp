#include "lumavex/line/TwoPort.h"

#include <cmath>
#include <limits>

namespace lumavex {

AbcdMatrix abcdFromScattering(const TwoPortPoint& p, double referenceOhms) {
    const std::complex<double> one{1.0, 0.0};
    const std::complex<double> cross = p.s12 * p.s21;
    const std::complex<double> twice = 2.0 * p.s21;
    return {((one + p.s11) * (one - p.s22) + cross) / twice,
            referenceOhms * ((one + p.s11) * (one + p.s22) - cross) / twice,
            ((one - p.s11) * (one - p.s22) - cross) / (twice * referenceOhms),
            ((one - p.s11) * (one + p.s22) + cross) / twice};
}

TwoPortPoint scatteringFromAbcd(const AbcdMatrix& m, double referenceOhms, double frequencyHz) {
    const std::complex<double> bOverR = m.b / referenceOhms;
    const std::complex<double> cTimesR = m.c * referenceOhms;
    const std::complex<double> n = m.a + bOverR + cTimesR + m.d;
    return {frequencyHz, (m.a + bOverR - cTimesR - m.d) / n, 2.0 / n,
            2.0 * (m.a * m.d - m.b * m.c) / n, (-m.a + bOverR - cTimesR + m.d) / n};
}

AbcdMatrix lineAbcd(const LineAtFrequency& line, double lengthM) {
    const std::complex<double> x = line.gamma * lengthM;
    const std::complex<double> ch = std::cosh(x);
    const std::complex<double> sh = std::sinh(x);
    return {ch, line.z0 * sh, sh / line.z0, ch};
}

std::complex<double> inputThroughAbcd(const AbcdMatrix& m, std::complex<double> load) {
    return (m.a * load + m.b) / (m.c * load + m.d);
}

std::complex<double> loadThroughAbcd(const AbcdMatrix& m, std::complex<double> inputImpedance) {
    return (m.d * inputImpedance - m.b) / (m.a - m.c * inputImpedance);
}

double totalLossThroughAbcd(const AbcdMatrix& m, std::complex<double> load) {
    if (load.real() == 0.0) {
        return std::numeric_limits<double>::infinity();
    }
    const std::complex<double> v1 = m.a * load + m.b;
    const std::complex<double> i1 = m.c * load + m.d;
    return 10.0 * std::log10((v1 * std::conj(i1)).real() / load.real());
}

}  // namespace lumavex
