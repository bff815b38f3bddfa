#include "lumavex/format/Report.h"

#include <algorithm>
#include <cstring>

#include "lumavex/fields/TextHelpers.h"

namespace lumavex {

namespace {

constexpr std::size_t kCellWidth = 13;
constexpr std::size_t kLengthWidth = 6;
constexpr char kSpaces[] = "                ";  // more than a cell

// Rows per block of the report: about 250 kB of text and as much of numbers, so that the blocks
// in flight on every core stay a few megabytes, while a block is still long enough that handing
// it on and writing it costs little beside its rows.
constexpr std::size_t kReportBlockRows = 2048;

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
    // The rows are written straight into the text: room for the longest row is made before
    // each, and what is left over is cut off at the end. A usual row has 6 + 8 + 8 * 13 + 2
    // characters; a longer length or a negative real part beyond five digits only widens it.
    constexpr std::size_t kUsualRow = kLengthWidth + 8 + kSlotCount * kCellWidth + 2;
    // The longest, with room for the padding written past a cell's end.
    constexpr std::size_t kLongestRow =
        kThreeDecimalsChars + 8 + kSlotCount * kResultBufferChars + kCellWidth + 2;
    std::size_t used = out.size();
    out.resize(used + block.reportLengths.size() * kUsualRow + kLongestRow);
    char length[kThreeDecimalsChars];
    for (std::size_t k = 0; k < block.reportLengths.size(); ++k) {
        if (out.size() - used < kLongestRow) {
            out.resize(used + (block.reportLengths.size() - k) * kUsualRow + kLongestRow);
        }
        char* p = out.data() + used;
        const std::size_t lengthChars = writeThreeDecimals(block.reportLengths[k], length);
        if (lengthChars < kLengthWidth) {
            std::memset(p, ' ', kLengthWidth - lengthChars);
            p += kLengthWidth - lengthChars;
        }
        std::memcpy(p, length, lengthChars);
        p += lengthChars;
        std::memset(p, ' ', 8);
        p += 8;
        for (int i = 0; i < kSlotCount; ++i) {
            if (!block.reported[i].empty()) {
                // The cell's text never has white space at its ends: it only needs its padding.
                const std::size_t chars = writeReportImpedance(block.reported[i][k], p);
                std::memcpy(p + chars, kSpaces, kCellWidth);
                p += std::max(chars, kCellWidth);
            } else if (i + 1 < kSlotCount) {
                std::memset(p, ' ', kCellWidth);
                p += kCellWidth;
            }
        }
        p[0] = '\r';
        p[1] = '\n';
        used = static_cast<std::size_t>(p + 2 - out.data());
    }
    out.resize(used);
}

bool writeReport(const ReportHeader& header, const SweepRequest& request, std::size_t rows,
                 const TextSink& sink, const std::function<void(const SweepBlock&)>& inOrder,
                 bool lineValues, const SweepControl& control) {
    bool written = sink(reportHeaderText(header));
    runSweep(
        request, rows, {.reported = true, .line = lineValues},
        [](SweepBlock& block) { appendReportRows(block.text, block); },
        [&](SweepBlock& block) {
            written = written && sink(block.text);
            if (inOrder) {
                inOrder(block);
            }
        },
        kReportBlockRows, control);
    return written;
}

}  // namespace lumavex
