#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Reading and writing the program's single-byte text files.
//
// The files were always read as Windows text mode reads them: a CR LF pair is one line end, and
// a line is fetched in pieces of a fixed size, each piece ending after its LF or when the piece
// is full. A NUL byte ends a piece's text, as it ends a C string.

namespace lumavex {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file with an fopen mode ("rb", "wb"), by its wide name on Windows.
FileHandle openFile(const std::filesystem::path& path, const char* mode);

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
    WriteData,        // the first write stores half its bytes, then fails
    Interrupted,      // the process dies after the first write has stored half its bytes
};

// The program's own report file, written anew: the caller removed the old one before the work
// started, this creates it, and a report that could not be written whole is removed again, so
// that a cut-off one never passes for a result. The window and the headless tool both write
// their report through it.
class ReportFileWriter {
  public:
    explicit ReportFileWriter(std::filesystem::path path);

    bool opened() const { return file_ != nullptr; }
    bool write(std::string_view text);
    // Closes the file; false, with the file removed, when it or any write failed.
    bool finish(bool written);

  private:
    std::filesystem::path path_;
    FileHandle file_;
};

// Writes a new version of a file the user owns, and puts it in place only when it is complete.
//
// The bytes go to a temporary file created beside the target under a name no other file has
// ("<name>.tmp<number>", made exclusively, so two writers never share one). commit() flushes it
// to the disk, gives it the permissions of the file it replaces and renames it over the target;
// until then the target is untouched, and a writer that ends without commit removes its
// temporary file. When the target is a symbolic link (or a chain of them) the file behind it is
// replaced and the link stays.
//
// Refused from the start, with nothing written: a target that is a folder or anything else but a
// regular file, links that lead round in a circle, and a read-only file. A file counts as
// read-only when its owner has no write permission, even if this process could write it anyway
// (an administrator can write every file; the user still expects a write-protected file to stay),
// or when this process may not write it.
class ReplacingWriter {
  public:
    explicit ReplacingWriter(std::filesystem::path target, WriteFault fault = WriteFault::None);
    ~ReplacingWriter();
    ReplacingWriter(const ReplacingWriter&) = delete;
    ReplacingWriter& operator=(const ReplacingWriter&) = delete;

    // True while bytes can be added: false once the target was refused, creating or writing the
    // temporary file failed, or the file was committed.
    bool ok() const { return stage_ == Stage::Writing; }

    // Adds bytes to the new version (kept in a buffer of kBufferBytes on the way).
    bool write(std::string_view bytes);

    // Puts the complete new version in place. False, with the previous file as it was and the
    // temporary file removed, when anything on the way failed.
    bool commit();

    // The file that is replaced: the given target with its symbolic links followed.
    const std::filesystem::path& target() const { return target_; }

    static constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

  private:
    enum class Stage { Writing, Failed, Abandoned, Committed };

    bool flushBuffer();
    void fail();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    WriteFault fault_;
    int handle_ = -1;
    std::string buffer_;
    Stage stage_ = Stage::Failed;
};

// Replaces `path` with `content` through a ReplacingWriter. Returns false when anything failed;
// the previous file is then untouched and no temporary file remains (except after
// WriteFault::Interrupted, which leaves it as a killed process would).
bool replaceFile(const std::filesystem::path& path, std::string_view content,
                 WriteFault fault = WriteFault::None);

}  // namespace lumavex
