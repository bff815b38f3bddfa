#include "store/ProfileLines.h"

#include "fields/TextHelpers.h"

namespace lumavex {

namespace {

// Prepares one piece as the file format says; the order of the steps matters.
std::string_view preparePiece(std::string_view piece) {
    piece.remove_prefix(std::min(piece.find_first_not_of(' '), piece.size()));
    const std::size_t lastNonBlank = piece.find_last_not_of(' ');
    piece = piece.substr(0, lastNonBlank == std::string_view::npos ? 0 : lastNonBlank + 1);
    piece = piece.substr(0, piece.find('\r'));
    piece = piece.substr(0, piece.find('\n'));
    return piece;
}

}  // namespace

std::string upperKey(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || byte == 0xE4 || byte == 0xF6 || byte == 0xFC) {
            c = static_cast<char>(byte - 0x20);
        }
    }
    return upper;
}

bool ProfileLines::readFile(const std::filesystem::path& path) {
    const std::optional<std::string> text = readTextFile(path);
    if (!text) {
        return false;
    }
    forEachPiece(*text, kPieceChars, [this](std::string_view piece) {
        const std::string_view line = preparePiece(piece);
        if (line.empty() || line.front() == ';' || line.front() == '[') {
            return;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals + 1 == line.size()) {
            return;
        }
        appendLine(line);
    });
    return true;
}

std::string ProfileLines::fileText() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool ProfileLines::writeFile(const std::filesystem::path& path, WriteFault fault) const {
    if (lines_.empty()) {
        return false;
    }
    return replaceFile(path, fileText(), fault);
}

std::size_t ProfileLines::findLine(std::string_view line) const {
    if (!known_.contains(line)) {
        return 0;
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i] == line) {
            return i + 1;
        }
    }
    return 0;
}

bool ProfileLines::appendLine(std::string_view line) {
    if (known_.contains(line)) {
        return false;
    }
    lines_.emplace_back(line);
    known_.insert(lines_.back());
    return true;
}

bool ProfileLines::findValue(std::string_view key, std::string& value) const {
    const std::string wanted = upperKey(key);
    for (const std::string& line : lines_) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == line.size()) {
            continue;
        }
        if (equals != wanted.size() ||
            upperKey(std::string_view(line).substr(0, equals)) != wanted) {
            continue;
        }
        value.assign(line, equals + 1);
        return true;
    }
    return false;
}

bool ProfileLines::getInt(std::string_view key, std::int32_t& target) const {
    std::string value;
    if (!findValue(key, value)) {
        return false;
    }
    target = integerValue(value);
    return true;
}

bool ProfileLines::getString(std::string_view key, std::string& target) const {
    std::string value;
    if (!findValue(key, value)) {
        return false;
    }
    target = std::move(value);
    return true;
}

void ProfileLines::putInt(std::string_view key, std::int32_t value) {
    putString(key, std::to_string(value));
}

void ProfileLines::putString(std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += value;
    appendLine(line);
}

}  // namespace lumavex
