#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

#include "store/TextFile.h"

// The meaningful lines of one key=value file, in file order, with case-insensitive key lookups.
//
// Reading: a line is taken in pieces of at most 400 characters; leading blanks go, trailing
// blanks go where the piece does not end in its line feed, and the piece is cut at its first CR
// and LF. Empty pieces, comments (";") and section headers ("[") are dropped, and so is a piece
// without "=" or with nothing after its first "=". A line identical to one already kept is
// dropped too. Sections carry no meaning: all keys form one flat name space.

namespace lumavex {

// Upper-cases a - z and the Latin-1 umlauts a, o, u (0xE4, 0xF6, 0xFC); every other byte stays.
std::string upperKey(std::string_view text);

class ProfileLines {
  public:
    static constexpr std::size_t kPieceChars = 400;

    // Appends the file's lines. False, and nothing added, when it cannot be opened.
    bool readFile(const std::filesystem::path& path);

    // Replaces the file with the lines, each followed by CR LF. False when there is no line or
    // the file cannot be written; a previous file then stays as it was.
    bool writeFile(const std::filesystem::path& path, WriteFault fault = WriteFault::None) const;

    // Every line followed by CR LF, as writeFile writes it.
    std::string fileText() const;

    // 1-based position of the identical line, 0 when there is none.
    std::size_t findLine(std::string_view line) const;

    // False when an identical line is already kept.
    bool appendLine(std::string_view line);

    // The first line whose key matches (ignoring case as upperKey does) and whose value is not
    // empty wins. The target is changed only when such a line exists.
    bool getInt(std::string_view key, std::int32_t& target) const;
    bool getString(std::string_view key, std::string& target) const;

    void putInt(std::string_view key, std::int32_t value);
    void putString(std::string_view key, std::string_view value);

    std::size_t count() const { return lines_.size(); }
    std::string_view lineAt(std::size_t index) const { return lines_[index]; }

  private:
    bool findValue(std::string_view key, std::string& value) const;

    std::deque<std::string> lines_;  // a deque keeps each string in place, so the views stay valid
    std::unordered_set<std::string_view> known_;
};

}  // namespace lumavex
