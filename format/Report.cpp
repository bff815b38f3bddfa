#include "lumavex/format/Report.h"

#include "lumavex/fields/TextHelpers.h"

namespace lumavex {

namespace {

constexpr std::size_t kCellWidth = 13;
constexpr std::size_t kLengthWidth = 6;

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A cell: the text without white space at either end, padded with spaces to 13 characters.
void appendCell(std::string& out, std::string_view text) {
    while (!text.empty() && isCSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isCSpace(text.back())) {
        text.remove_suffix(1);
    }
    out += text;
    if (text.size() < kCellWidth) {
        out.append(kCellWidth - text.size(), ' ');
    }
}

}  // namespace

ReportHeader reportHeader(const AppState& state) {
    return {state.cable.name, state.cable.zoText, state.cable.vfText, state.freqText,
            state.loadText};
}

std::string reportHeaderText(const ReportHeader& header) {
    std::string out = "KELDRIX Transmission-Line-Calculator\r\n\r\n";
    out += "Cable : ";
    out += header.cableName;
    out += " / ";
    out += header.zoText;
    out += " Ohm / VF=";
    out += header.vfText;
    out += "\r\n\r\n";
    out += "Frequencies : ";
    for (const std::string& freq : header.freqText) {
        appendCell(out, freq);
    }
    out += "\r\n";
    out += "Ant.-Imp.   : ";
    for (const std::string& load : header.loadText) {
        appendCell(out, load);
    }
    out += "\r\n\r\nCable-Length\r\n";
    return out;
}

std::string_view reportCellText(ReportImpedance z, char (&buffer)[kResultBufferChars]) {
    return {buffer, writeReportImpedance(z, buffer)};
}

void appendReportRows(std::string& out, const SweepBlock& block) {
    // A usual row has at most 6 + 8 + 8 * 13 + 2 characters.
    out.reserve(out.size() + block.reportLengths.size() * 120);
    std::string length;
    char cell[kResultBufferChars];
    for (std::size_t k = 0; k < block.reportLengths.size(); ++k) {
        length.clear();
        appendThreeDecimals(length, block.reportLengths[k]);
        if (length.size() < kLengthWidth) {
            out.append(kLengthWidth - length.size(), ' ');
        }
        out += length;
        out.append(8, ' ');
        for (int i = 0; i < kSlotCount; ++i) {
            if (!block.reported[i].empty()) {
                appendCell(out, reportCellText(block.reported[i][k], cell));
            } else if (i + 1 < kSlotCount) {
                out.append(kCellWidth, ' ');
            }
        }
        out += "\r\n";
    }
}

bool writeReport(const ReportHeader& header, const SweepRequest& request, std::size_t rows,
                 const TextSink& sink, const std::function<void(const SweepBlock&)>& inOrder,
                 bool lineValues) {
    bool written = sink(reportHeaderText(header));
    runSweep(
        request, rows, {.reported = true, .line = lineValues},
        [](SweepBlock& block) { appendReportRows(block.text, block); },
        [&](SweepBlock& block) {
            written = written && sink(block.text);
            if (inOrder) {
                inOrder(block);
            }
        });
    return written;
}

}  // namespace lumavex
