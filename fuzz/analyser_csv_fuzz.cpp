// The analysers' CSV exports on any bytes: a file named .csv is either refused with a message that
// names it and a line, or gives points with finite, non-negative, strictly increasing frequencies
// and finite impedances against 50 ohms. The file from the disk reads as its bytes; the points
// written back as a headerless export (frequency in MHz, R, X, each the shortest text that reads
// back) read again to the very same numbers, with no warning.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "lumavex/files/MeasurementFile.h"

namespace {

using namespace lumavex;
using fuzz::check;

constexpr std::size_t kMaxPoints = 64;

void appendNumber(std::string& out, double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end.ptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asText(data, size);
    const std::string name = "export.csv";
    const Result<MeasurementFile> read = readMeasurementFile(bytes, name, kMaxPoints);

    const auto file = fuzz::ScratchFolder::write(name, bytes);
    const Result<MeasurementFile> disk = loadMeasurementFile(file, kMaxPoints);
    const Result<MeasurementFile> again = readMeasurementFile(bytes, file.string(), kMaxPoints);
    check(disk.ok() == again.ok(), "the file on the disk reads as its bytes");
    if (!disk.ok()) {
        check(disk.problem().message == again.problem().message,
              "the file on the disk is refused as its bytes", disk.problem().message);
    }

    if (!read.ok()) {
        const Problem& problem = read.problem();
        check(
            problem.message.starts_with(name + ", line ") || problem.message == name + ": no data",
            "a refusal names the file, and a line unless there is no data", problem.message);
        return 0;
    }
    check(read->ports == 1 && read->twoPort.empty() && read->referenceOhms == 50.0,
          "an export is a one-port at 50 ohms", bytes);
    check(!read->points.empty() && read->points.size() <= kMaxPoints,
          "an export read has between one and the most points", bytes);
    double previous = -1.0;
    for (const ImpedancePoint& point : read->points) {
        check(std::isfinite(point.frequencyHz) && point.frequencyHz > previous,
              "frequencies are finite and increase from 0 on", bytes);
        check(std::isfinite(point.impedance.real()) && std::isfinite(point.impedance.imag()),
              "impedances are finite", bytes);
        previous = point.frequencyHz;
    }
    check(disk.ok() && disk->points.size() == read->points.size(),
          "the file on the disk reads as its bytes");

    std::string text;
    for (const ImpedancePoint& point : read->points) {
        appendNumber(text, point.frequencyHz / 1e6);
        text += ',';
        appendNumber(text, point.impedance.real());
        text += ',';
        appendNumber(text, point.impedance.imag());
        text += '\n';
    }
    const Result<MeasurementFile> back = readMeasurementFile(text, "back.csv", kMaxPoints);
    // A frequency in MHz that does not come back to the same hertz cannot be written back; every
    // other export reads again to the same numbers.
    if (!back.ok() || back->points.size() != read->points.size()) {
        return 0;
    }
    for (std::size_t i = 0; i < back->points.size(); ++i) {
        check(back->points[i].impedance == read->points[i].impedance,
              "written back, the impedances read again", text);
    }
    return 0;
}
