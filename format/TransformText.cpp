#include "lumavex/format/TransformText.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "lumavex/format/Table.h"
#include "lumavex/line/Smith.h"

namespace lumavex {

namespace {

// Rows are handed to the sink in pieces of about this size.
constexpr std::size_t kPieceChars = std::size_t{1} << 16;

template <typename AppendOne>
bool writeInPieces(std::string head, std::span<const TransformedPoint> points, const TextSink& sink,
                   AppendOne&& appendOne, std::string_view tail = {}) {
    std::string out = std::move(head);
    for (const TransformedPoint& point : points) {
        appendOne(out, point);
        if (out.size() >= kPieceChars) {
            if (!sink(out)) {
                return false;
            }
            out.clear();
        }
    }
    out += tail;
    return out.empty() || sink(out);
}

}  // namespace

Result<> checkTransformedPoints(std::span<const TransformedPoint> points, std::string_view file) {
    for (const TransformedPoint& point : points) {
        if (std::isnan(point.result.real()) || std::isnan(point.result.imag())) {
            std::string at;
            appendShortest(at, point.frequencyHz / 1e6);
            return contentProblem(
                std::filesystem::path(file), 0,
                "the point at " + at + " MHz gives no number at the other end of the line");
        }
    }
    return {};
}

void appendTransformRows(std::string& out, std::span<const TransformedPoint> points,
                         double referenceOhms) {
    // An SWR of a negative resistance, and the loss into an antenna of one, mean nothing: their
    // fields are left empty, as a spreadsheet leaves a value that is not there.
    const auto field = [&out](double value, bool meaningful) {
        out += ',';
        if (meaningful) {
            appendShortest(out, value);
        }
    };
    for (const TransformedPoint& point : points) {
        appendShortest(out, point.frequencyHz / 1e6);
        for (const double value : {point.measured.real(), point.measured.imag(),
                                   point.result.real(), point.result.imag()}) {
            field(value, true);
        }
        field(standingWaveRatio(point.measured, referenceOhms), !(point.measured.real() < 0.0));
        field(standingWaveRatio(point.result, referenceOhms), !(point.result.real() < 0.0));
        field(point.totalLossDb, !(point.feedPoint.real() < 0.0) && !std::isnan(point.totalLossDb));
        out += '\n';
    }
}

bool writeTransformTable(std::span<const TransformedPoint> points, double referenceOhms,
                         const TextSink& sink, std::span<const ResultSpread> spreads) {
    std::string header(kTransformHeader);
    if (!spreads.empty()) {
        header.pop_back();
        header += kSpreadColumns;
        header += '\n';
    }
    std::size_t index = 0;
    return writeInPieces(
        std::move(header), points, sink,
        [referenceOhms, spreads, &index](std::string& out, const TransformedPoint& point) {
            appendTransformRows(out, {&point, 1}, referenceOhms);
            if (!spreads.empty()) {
                const ResultSpread& spread = spreads[index];
                out.pop_back();
                for (const double value :
                     {spread.rMinOhm, spread.rMaxOhm, spread.xMinOhm, spread.xMaxOhm}) {
                    out += ',';
                    appendShortest(out, value);
                }
                out += '\n';
            }
            ++index;
        });
}

std::string touchstoneHeader(double referenceOhms, std::string_view comment,
                             TouchstoneVersion version, std::size_t points) {
    std::string out;
    while (!comment.empty()) {
        const std::size_t end = comment.find('\n');
        out += "! ";
        out += comment.substr(0, end);
        out += '\n';
        comment.remove_prefix(end == std::string_view::npos ? comment.size() : end + 1);
    }
    const bool two = version == TouchstoneVersion::V2;
    if (two) {
        out += "[Version] 2.0\n";
    }
    out += "# MHz S RI R ";
    appendShortest(out, referenceOhms);
    out += '\n';
    if (two) {
        out += "[Number of Ports] 1\n[Number of Frequencies] " + std::to_string(points) +
               "\n[Network Data]\n";
    }
    return out;
}

void appendTouchstonePoint(std::string& out, double frequencyHz, std::complex<double> impedance,
                           double referenceOhms) {
    const std::complex<double> s = reflectionCoefficient(impedance, referenceOhms);
    appendShortest(out, frequencyHz / 1e6);
    out += ' ';
    appendShortest(out, s.real());
    out += ' ';
    appendShortest(out, s.imag());
    out += '\n';
}

bool writeTouchstone(std::span<const TransformedPoint> points, double referenceOhms,
                     std::string_view comment, const TextSink& sink, TouchstoneVersion version) {
    return writeInPieces(
        touchstoneHeader(referenceOhms, comment, version, points.size()), points, sink,
        [referenceOhms](std::string& out, const TransformedPoint& point) {
            appendTouchstonePoint(out, point.frequencyHz, point.result, referenceOhms);
        },
        version == TouchstoneVersion::V2 ? "[End]\n" : "");
}

}  // namespace lumavex
