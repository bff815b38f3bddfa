#include "lumavex/files/ProfileLines.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "lumavex/fields/TextHelpers.h"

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

char upperByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || byte == 0xE4 || byte == 0xF6 || byte == 0xFC) {
        return static_cast<char>(byte - 0x20);
    }
    return c;
}

}  // namespace

std::string upperKey(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), upperByte);
    return upper;
}

bool ProfileLines::readFile(const std::filesystem::path& path) {
    std::optional<std::string> file = readTextFile(path);
    if (!file) {
        return false;
    }
    readText(std::move(*file));
    return true;
}

void ProfileLines::readText(std::string file) {
    // The file text becomes the store of its own lines, so it is held only once: each kept line
    // moves down to the end of the lines kept before it. That end never passes the start of the
    // piece being read, because no kept line is longer than the piece it came from, so the move
    // never overwrites text that is still to be read.
    const std::size_t fileStart = text_.size();
    if (text_.empty()) {
        text_ = std::move(file);
    } else {
        text_ += file;
    }
    file = std::string();
    forEachPiece(std::string_view(text_).substr(fileStart), kPieceChars,
                 [this](std::string_view piece) {
                     const std::string_view line = preparePiece(piece);
                     if (line.empty() || line.front() == ';' || line.front() == '[') {
                         return;
                     }
                     const std::size_t equals = line.find('=');
                     if (equals == std::string_view::npos || equals + 1 == line.size()) {
                         return;
                     }
                     if (!roomFor(line.size())) {
                         return;
                     }
                     const std::uint32_t tag = tagOf(line);
                     const std::size_t slot = slotOf(line, tag);
                     if (slots_[slot].line != 0) {
                         return;
                     }
                     std::memmove(text_.data() + keptChars(), line.data(), line.size());
                     keepLastLine(line.size(), equals, tag, slot);
                 });
    text_.resize(keptChars());
    // A file of mostly dropped lines would otherwise keep its whole size for a few lines. The copy
    // is made only where it is small beside what it gives back.
    if (text_.size() < text_.capacity() / 4) {
        text_.shrink_to_fit();
    }
}

std::string ProfileLines::fileText() const {
    std::string text;
    text.reserve(text_.size() + 2 * count());
    for (std::size_t i = 0; i < count(); ++i) {
        text += lineAt(i);
        text += "\r\n";
    }
    return text;
}

Result<> ProfileLines::writeFile(const std::filesystem::path& path, WriteFault fault) const {
    if (count() == 0) {
        return Problem{ProblemKind::Refused, {}, path, 0, {}};
    }
    return replaceFile(path, fileText(), fault);
}

std::size_t ProfileLines::findLine(std::string_view line) const {
    if (slots_.empty()) {
        return 0;
    }
    return slots_[slotOf(line, tagOf(line))].line;
}

bool ProfileLines::appendLine(std::string_view line) {
    if (!roomFor(line.size())) {
        return false;
    }
    const std::uint32_t tag = tagOf(line);
    const std::size_t slot = slotOf(line, tag);
    if (slots_[slot].line != 0) {
        return false;
    }
    text_.append(line);
    keepLastLine(line.size(), line.find('='), tag, slot);
    return true;
}

std::uint32_t ProfileLines::tagOf(std::string_view line) {
    // Multiplying by 2^64 / golden ratio spreads every bit of the hash over the top bits, which
    // then serve a table of any power-of-two size (Knuth's multiplicative hashing).
    const std::uint64_t hash = std::hash<std::string_view>{}(line);
    return static_cast<std::uint32_t>((hash * 0x9E3779B97F4A7C15u) >> 32);
}

std::size_t ProfileLines::homeOf(std::uint32_t tag) const {
    return tag >> (32 - std::countr_zero(slots_.size()));
}

std::size_t ProfileLines::slotOf(std::string_view line, std::uint32_t tag) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t place = homeOf(tag);; place = (place + 1) & mask) {
        const Slot& slot = slots_[place];
        if (slot.line == 0 || (slot.tag == tag && lineAt(slot.line - 1) == line)) {
            return place;
        }
    }
}

bool ProfileLines::roomFor(std::size_t length) {
    if (length > kMaxChars - keptChars()) {
        return false;
    }
    // At 3/4 full, a search for a line that is not there looks at 8.5 places on average (Knuth's
    // estimate for linear probing), and they lie side by side: a sparser table would cost more
    // memory and more cache misses than the extra places cost.
    if (4 * (count() + 1) <= 3 * slots_.size()) {
        return true;
    }
    // Doubling the table sends a line from home place h to 2h or 2h + 1, so taking the old places
    // in order fills the new table front to back, and the lines' text is not read again.
    std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.line == 0) {
            continue;
        }
        std::size_t place = homeOf(slot.tag);
        while (slots_[place].line != 0) {
            place = (place + 1) & mask;
        }
        slots_[place] = slot;
    }
    return true;
}

std::uint8_t ProfileLines::keyMark(std::size_t keyLength) {
    return static_cast<std::uint8_t>(std::min(keyLength, kLongKey));
}

void ProfileLines::keepLastLine(std::size_t length, std::size_t equals, std::uint32_t tag,
                                std::size_t slot) {
    ends_.push_back(static_cast<std::uint32_t>(keptChars() + length));
    keyMarks_.push_back(keyMark(std::min(equals, length)));
    slots_[slot] = {tag, static_cast<std::uint32_t>(count())};
}

bool ProfileLines::findValue(std::string_view key, std::string& value) const {
    // A line's key ends at its first "=", so a key holds no "=" and a wanted key with one matches
    // nothing. Any other key matches a line that has "=" right after as many characters as the
    // key has, and those characters match: they then hold no "=" either, as upper-casing neither
    // makes nor removes one. Only lines with a key of the same length are looked at.
    const std::string wanted = upperKey(key);
    if (wanted.empty() || wanted.find('=') != std::string::npos) {
        return false;
    }
    const std::size_t keyLength = wanted.size();
    const std::uint8_t mark = keyMark(keyLength);
    for (auto next = keyMarks_.begin();
         (next = std::find(next, keyMarks_.end(), mark)) != keyMarks_.end(); ++next) {
        const std::string_view line = lineAt(static_cast<std::size_t>(next - keyMarks_.begin()));
        if (line.size() <= keyLength + 1 || line[keyLength] != '=' ||
            !std::equal(wanted.begin(), wanted.end(), line.begin(),
                        [](char want, char have) { return want == upperByte(have); })) {
            continue;
        }
        value.assign(line.substr(keyLength + 1));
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
