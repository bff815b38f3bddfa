#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Reading and writing the program's single-byte text files.
//
// The files were always read as Windows text mode reads them: a CR LF pair is one line end, and
// a line is fetched in pieces of a fixed size, each piece ending after its LF or when the piece
// is full. A NUL byte ends a piece's text, as it ends a C string.

namespace lumavex {

// The whole file with every CR LF turned into LF; nothing when it cannot be opened or read.
std::optional<std::string> readTextFile(const std::filesystem::path& path);

// Calls `visit` with each piece of at most `pieceChars` characters, in order, as a line reader
// with a buffer of `pieceChars` + 1 bytes returns them: the LF ending a piece stays in it, and
// the text of a piece ends at its first NUL byte.
void forEachPiece(std::string_view text, std::size_t pieceChars,
                  const std::function<void(std::string_view)>& visit);

// Where a file replacement can be made to fail on purpose, to prove that a failure leaves the
// previous file as it was.
enum class WriteFault {
    None,
    CreateTemporary,  // the temporary file cannot be created
    WriteData,        // writing the content fails half-way
    Interrupted,      // the process dies after writing half the content, before renaming
};

// Replaces `path` with `content`: the content goes to a new temporary file in the same folder,
// which is renamed over the target only when every byte was written and flushed. Returns false
// when anything failed; the previous file is then untouched and no temporary file remains
// (except after WriteFault::Interrupted, which leaves it as a killed process would).
bool replaceFile(const std::filesystem::path& path, std::string_view content,
                 WriteFault fault = WriteFault::None);

}  // namespace lumavex
