#include "calc/Report.h"

#include <array>
#include <memory>
#include <optional>

namespace lumavex {

namespace {

constexpr std::size_t kCellWidth = 13;
constexpr std::size_t kLengthWidth = 6;
constexpr std::size_t kFlushAt = 1 << 20;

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

// Builds the report piece by piece and hands each full block to `flush`.
template <typename Flush>
void buildReport(const AppState& state, Flush&& flush) {
    std::string out;
    out.reserve(kFlushAt + 256);
    out += "KELDRIX Transmission-Line-Calculator\r\n\r\n";
    out += "Cable : ";
    out += state.cable.name;
    out += " / ";
    out += state.cable.zoText;
    out += " Ohm / VF=";
    out += state.cable.vfText;
    out += "\r\n\r\n";
    out += "Frequencies : ";
    for (const std::string& freq : state.freqText) {
        appendCell(out, freq);
    }
    out += "\r\n";
    out += "Ant.-Imp.   : ";
    for (const std::string& load : state.loadText) {
        appendCell(out, load);
    }
    out += "\r\n\r\nCable-Length\r\n";

    // The rows read the columns in step, one text of each per row.
    const std::size_t rows = state.lengthColumn.count();
    TextList::Reader lengths(state.lengthColumn);
    std::array<std::optional<TextList::Reader>, kSlotCount> columns;
    for (int i = 0; i < kSlotCount; ++i) {
        if (!state.resultColumns[i].empty()) {
            columns[i].emplace(state.resultColumns[i]);
        }
    }
    for (std::size_t k = 1; k <= rows; ++k) {
        const std::string_view length = lengths.next();
        if (length.size() < kLengthWidth) {
            out.append(kLengthWidth - length.size(), ' ');
        }
        out += length;
        out.append(8, ' ');
        for (int i = 0; i < kSlotCount; ++i) {
            if (columns[i]) {
                appendCell(out, columns[i]->next());
            } else if (i + 1 < kSlotCount) {
                out.append(kCellWidth, ' ');
            }
        }
        out += "\r\n";
        if (out.size() >= kFlushAt) {
            flush(std::string_view(out));
            out.clear();
        }
    }
    flush(std::string_view(out));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool writeResultReport(const AppState& state, std::FILE* out) {
    bool ok = true;
    buildReport(state, [&](std::string_view block) {
        ok = ok && std::fwrite(block.data(), 1, block.size(), out) == block.size();
    });
    return ok && std::fflush(out) == 0;
}

bool writeResultReport(const AppState& state, const std::filesystem::path& path) {
#ifdef _WIN32
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(path.c_str(), L"wb"));
#else
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
#endif
    if (!file) {
        return false;
    }
    const bool written = writeResultReport(state, file.get());
    return std::fclose(file.release()) == 0 && written;
}

std::string resultReportText(const AppState& state) {
    std::string text;
    buildReport(state, [&](std::string_view block) { text += block; });
    return text;
}

}  // namespace lumavex
