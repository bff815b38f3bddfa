#include "lumavex/format/CableText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "lumavex/format/Table.h"

namespace lumavex {

namespace {

constexpr std::size_t kPieceChars = std::size_t{1} << 16;

// Decimals beyond this are not written: a loss factor under 5e-8 dB/100 m is 0.
constexpr int kMostDecimals = 7;

// `value` to `digits` significant digits in plain decimals, without idle zeros, in any locale.
std::string significant(double value, int digits) {
    if (value == 0.0 || !std::isfinite(value)) {
        return value == 0.0 ? "0" : "nan";
    }
    char buffer[64];
    // The exponent after rounding to the digits: 9.9996 is 10.00, not 9.9996.
    std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                 std::chars_format::scientific, digits - 1);
    const std::string scientific(buffer, written.ptr);
    const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    const int decimals = std::clamp(digits - 1 - exponent, 0, kMostDecimals);
    written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, written.ptr);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text == "-0" ? "0" : text;
}

std::string percent(double fraction) {
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, 100.0 * fraction, std::chars_format::fixed, 1)
            .ptr;
    return std::string(buffer, end) + " %";
}

std::string megahertz(double hz) {
    std::string out;
    appendShortest(out, hz / 1e6);
    return out;
}

}  // namespace

void appendCableRows(std::string& out, std::span<const CablePoint> points) {
    for (const CablePoint& p : points) {
        appendShortest(out, p.frequencyHz / 1e6);
        for (const double value :
             {p.z0.real(), p.z0.imag(), p.matchedLossPer100m, p.velocityFactor}) {
            out += ',';
            appendShortest(out, value);
        }
        out += '\n';
    }
}

bool writeCableTable(std::span<const CablePoint> points, const TextSink& sink) {
    std::string out(kCableHeader);
    for (std::size_t i = 0; i < points.size(); ++i) {
        appendCableRows(out, points.subspan(i, 1));
        if (out.size() >= kPieceChars) {
            if (!sink(out)) {
                return false;
            }
            out.clear();
        }
    }
    return out.empty() || sink(out);
}

std::string cableRecordText(std::string_view name, const CableLine& cable) {
    std::string record(name);
    for (const double value : {cable.zo, cable.velocityFactor, cable.k1, cable.k2, cable.k0}) {
        record += ';';
        record += significant(value, 4);
    }
    return record;
}

std::string fitErrorsText(const FittedCable& fitted) {
    return "loss within " + percent(fitted.worstLossError) + ", VF within " +
           percent(fitted.worstVelocityError);
}

std::string fitSummaryText(const MeasuredCable& measured, const FittedCable& fitted) {
    std::string text = fitErrorsText(fitted);
    if (measured.lossIsRough()) {
        text += "; the loss only rough, Z0 was assumed";
    }
    return text;
}

std::string symmetryAssumedText(std::string_view file) {
    return std::string(file) +
           ": S12 and S22 are all 0 (an analyser that measures S11 and S21 only): the line is "
           "taken as reciprocal and symmetric, S12 = S21 and S22 = S11";
}

std::vector<std::string> cableSourceComments(const CableSource& source,
                                             const MeasuredCable& measured,
                                             const FittedCable& fitted) {
    const auto file = [&source](std::size_t i) {
        return i < source.files.size() ? source.files[i] : std::string();
    };
    std::string how;
    switch (source.way) {
        case CableWay::OpenShort:
            how = "open " + file(0) + " and short " + file(1);
            break;
        case CableWay::TwoPort:
            how = "two-port " + file(0);
            break;
        case CableWay::KnownLoad:
            how = file(0) + " into " + significant(source.loadOhms, 6) + " ohm, Z0 assumed " +
                  (source.assumedCable.empty() ? "Zo " + significant(source.assumedZo, 6) + " ohm"
                                               : "of " + source.assumedCable);
            break;
    }
    std::string band;
    if (!measured.points.empty()) {
        band = ", " + megahertz(measured.points.front().frequencyHz) + " to " +
               megahertz(measured.points.back().frequencyHz) + " MHz (" +
               std::to_string(measured.points.size()) + " points)";
    }
    std::string length;
    appendShortest(length, measured.lengthM);
    std::vector<std::string> lines{
        " Measured " + source.date + ": " + how + ", " + length + " m" + band,
        " Fitted: " + fitSummaryText(measured, fitted),
    };
    if (measured.symmetryAssumed) {
        lines.back() += "; S12 = S21 and S22 = S11 assumed";
    }
    return lines;
}

std::string todaysDate() {
    const std::time_t now = std::time(nullptr);
    char buffer[32] = {};
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(buffer, sizeof buffer, "%Y-%m-%d", local);
    }
    return buffer;
}

}  // namespace lumavex
