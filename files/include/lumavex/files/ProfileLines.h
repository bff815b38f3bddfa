#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lumavex/files/TextFile.h"

// The meaningful lines of one key=value file, in file order, with case-insensitive key lookups.
//
// Reading: a line is taken in pieces of at most 400 characters; leading blanks go, trailing
// blanks go where the piece does not end in its line feed, and the piece is cut at its first CR
// and LF. Empty pieces, comments (";") and section headers ("[") are dropped, and so is a piece
// without "=" or with nothing after its first "=". A line identical to one already kept is
// dropped too. Sections carry no meaning: all keys form one flat name space.
//
// A file may be large and hostile, so the lines are packed into one string (the file text itself
// while reading) and found again through a hash table of line numbers: the text is held once,
// each line costs 16 to 27 bytes more, and dropping a repeated line costs the same however many
// lines there are.

namespace lumavex {

// Upper-cases a - z and the Latin-1 umlauts a, o, u (0xE4, 0xF6, 0xFC); every other byte stays.
std::string upperKey(std::string_view text);

class ProfileLines {
  public:
    static constexpr std::size_t kPieceChars = 400;

    // Line ends and line numbers are kept in 32 bits, so the lines hold no more characters than
    // this in all (4 GiB); a line that would pass it is not kept.
    static constexpr std::size_t kMaxChars = 0xFFFFFFFF;

    // Appends the file's lines. False, and nothing added, when it cannot be opened.
    bool readFile(const std::filesystem::path& path);

    // Appends the lines of a file's text already read (CR LF turned into LF).
    void readText(std::string text);

    // Replaces the file with the lines, each followed by CR LF. The problem when there is no line
    // (Refused) or the file cannot be written; a previous file then stays as it was.
    Result<> writeFile(const std::filesystem::path& path,
                       WriteFault fault = WriteFault::None) const;

    // Every line followed by CR LF, as writeFile writes it.
    std::string fileText() const;

    // 1-based position of the identical line, 0 when there is none.
    std::size_t findLine(std::string_view line) const;

    // False when an identical line is already kept, or when the list is full.
    bool appendLine(std::string_view line);

    // The first line whose key matches (ignoring case as upperKey does) and whose value is not
    // empty wins. The target is changed only when such a line exists.
    bool getInt(std::string_view key, std::int32_t& target) const;
    bool getString(std::string_view key, std::string& target) const;

    void putInt(std::string_view key, std::int32_t value);
    void putString(std::string_view key, std::string_view value);

    std::size_t count() const { return ends_.size(); }
    std::string_view lineAt(std::size_t index) const {
        const std::size_t start = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(text_.data() + start, ends_[index] - start);
    }

  private:
    // One place in the table: a line number + 1 (0 for a free place) and the line's tag, the top
    // 32 bits of its spread hash. The top bits of the tag are the line's home place, so the table
    // grows without reading the lines again, and most places that hold another line are passed
    // without touching its text. Distinct lines in kMaxChars characters are fewer than 2^30, so a
    // line number fits and the table never needs more than 2^31 places.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t line = 0;
    };

    static std::uint32_t tagOf(std::string_view line);
    // The first place to look for a line with this tag.
    std::size_t homeOf(std::uint32_t tag) const;
    // Where `line` is in the table, or the free place where it belongs.
    std::size_t slotOf(std::string_view line, std::uint32_t tag) const;
    std::size_t keptChars() const { return ends_.empty() ? 0 : ends_.back(); }
    // Makes room for one more line of `length` characters; false when the list is full.
    bool roomFor(std::size_t length);
    // Takes the `length` characters at the end of the kept lines as the next line, whose first
    // "=" is at `equals` (npos when it has none).
    void keepLastLine(std::size_t length, std::size_t equals, std::uint32_t tag, std::size_t slot);
    bool findValue(std::string_view key, std::string& value) const;

    // The length of a line's key, capped at kLongKey, so that a lookup passes the lines whose
    // key has another length without touching their text.
    static constexpr std::size_t kLongKey = 255;
    static std::uint8_t keyMark(std::size_t keyLength);

    std::string text_;                 // the lines one after another, without line ends
    std::vector<std::uint32_t> ends_;  // where each line ends in text_; the next one starts there
    std::vector<std::uint8_t> keyMarks_;  // each line's keyMark, of its first "=" or whole length
    std::vector<Slot> slots_;  // open addressing, a power of two in size, at most 3/4 full
};

}  // namespace lumavex
