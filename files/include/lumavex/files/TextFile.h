#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lumavex/line/Problem.h"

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

// Files the program reads are regular files of at most this size: a working set or a catalogue
// is a few kilobytes, and anything far larger is not one.
inline constexpr std::uintmax_t kMaxReadBytes = std::uintmax_t{8} << 20;

// Why a read gave up on a file that went on growing, or gave no data, for `waited` (the growth
// time of platform::ReadLimits): "it had no end after 1 s of reading".
std::string growingReason(std::chrono::milliseconds waited = std::chrono::milliseconds(1000));

// "ERROR: File write: <path>: <reason>".
std::string fileWriteMessage(const std::string& path, const std::string& reason);

// A file the program reads: its bytes with every CR LF turned into LF, or why there are none.
// Only a regular file of at most kMaxReadBytes is read, and opening it never waits (a named pipe
// or a device is NotRegular). With `ownedLinksOnly`, a symbolic link at `path` (or on the way
// from it) that belongs to neither the user running the program nor the administrator is not
// followed. The problem names the file; a link of another user (ForeignLink, its reason
// "belongs to <owner>"), a file too large (TooLarge) and one without end (TimedOut, "ERROR: File
// read: <path>: <growingReason>") come with their message, the others leave it to the caller
// (see Problem::messageOr).
Result<std::string> readTextFile(const std::filesystem::path& path, bool ownedLinksOnly);

// Turns every CR LF pair of `raw` into LF, in place.
void dropCarriageReturns(std::string& raw);

// The same with the file's bytes as they are, its CR LF pairs kept.
Result<std::string> readFileBytes(const std::filesystem::path& path, bool ownedLinksOnly);

// Where a file replacement can be made to fail on purpose, to prove that a failure leaves the
// previous file (and every other) as it was.
enum class WriteFault {
    None,
    CreateTemporary,     // the temporary file cannot be created
    WriteData,           // the first write stores half its bytes, then fails as on a full disk
    Interrupted,         // the process dies after the first write has stored half its bytes
    PlantLink,           // just before the new version takes its place, the target's name becomes a
                         // symbolic link to "<target>.decoy", as another user of the folder would
                         // plant it
    InPlaceInterrupted,  // a write over the target in place stops after its first block, as when
                         // the process is killed there: the target is half new, the kept copy
                         // stays
};

// What a writer does with a symbolic link at the target's name.
enum class TargetLinks {
    FollowOwned,  // a file the user named: a link of the user's own or of the administrator's
                  // is followed to the file behind it, and the link stays; any other is refused
    Replace,      // a file of the program's own: a link at its name is replaced, never followed
};

struct WriteOptions {
    TargetLinks links = TargetLinks::FollowOwned;
    WriteFault fault = WriteFault::None;
    // Whether the temporary file is made without a name where the system can (Linux); false
    // takes the named path every system has.
    bool anonymous = true;
    // Whether commit() waits until the new version is on the disk.
    bool durable = true;
};

// Writes a new version of a file, and puts it in place only when it is complete.
//
// The bytes go to a temporary file in the target's folder. Where the system can, it has no name
// until commit(), so nothing is left behind whatever happens to the process; otherwise it is
// "<name>.tmp<number>", made exclusively, so two writers never share one, and registered for
// removal on SIGINT and SIGTERM (see platform::endOnSignals). A "<name>.tmp<number>" that a
// killed writer left beside the target is removed when the next writer of the target starts.
// commit() flushes the new version to the disk, gives it the permissions, owner and group of the
// file it replaces and renames it over the target; until then the target is untouched, and a
// writer that ends without commit removes its temporary file.
//
// When the owner cannot be kept (only an administrator may give a file away) or the target has
// more than one hard link, the complete new version is copied over the target in place instead,
// so the file stays the same file with every name, owner and group. For as long as that copy
// takes, the target's previous content is kept whole beside it in keptCopyPath(target)
// ("<name>.lumavex-old"), so that a process killed half-way leaves it there; a write that ends
// removes it. Ctrl+C and SIGTERM wait for such a write to end. A kept copy found at the next
// write stays where it is, and is named (keptCopyNotice) until the user removes it.
//
// Refused from the start, with nothing written: a target that is a folder or anything else but a
// regular file, links that lead round in a circle, a link of another user (TargetLinks::
// FollowOwned), and a read-only file. A file counts as read-only when its owner has no write
// permission, even if this process could write it anyway (an administrator can write every
// file; the user still expects a write-protected file to stay), or when this process may not
// write it.
class ReplacingWriter {
  public:
    explicit ReplacingWriter(std::filesystem::path target, WriteFault fault = WriteFault::None);
    ReplacingWriter(std::filesystem::path target, const WriteOptions& options);
    ~ReplacingWriter();
    ReplacingWriter(const ReplacingWriter&) = delete;
    ReplacingWriter& operator=(const ReplacingWriter&) = delete;

    // True while bytes can be added: false once the target was refused, creating or writing the
    // temporary file failed, or the file was committed.
    bool ok() const { return stage_ == Stage::Writing; }

    // Adds bytes to the new version (kept in a buffer of kBufferBytes on the way).
    bool write(std::string_view bytes);

    // Puts the complete new version in place. The problem, with the previous file as it was and
    // the temporary file removed, when anything on the way failed.
    Result<> commit();

    // The file that is replaced: the given target with its symbolic links followed.
    const std::filesystem::path& target() const { return target_; }

    // Whether the writer was refused or a write failed.
    bool failed() const { return problem_.has_value(); }

    // Why the writer stopped, once it failed: Refused, ForeignLink or WriteFailed. A
    // failed write comes with its message, "ERROR: File write: <path>: <reason>"; a refusal
    // leaves the message to the caller.
    const Problem& problem() const { return *problem_; }

    static constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

  private:
    enum class Stage { Writing, Failed, Abandoned, Committed };

    bool flushBuffer();
    void fail();
    void refuse(std::string reason);
    void failWrite(int errorNumber);
    bool putInPlace();
    void dropTemporary();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    WriteOptions options_;
    int handle_ = -1;
    std::string buffer_;
    Stage stage_ = Stage::Failed;
    std::optional<Problem> problem_;
};

// Where a write over `target` in place keeps the target's previous content until it is through:
// "<target>.lumavex-old".
std::filesystem::path keptCopyPath(const std::filesystem::path& target);

// What to tell the user while a kept copy of `target` is there: "<copy> holds <target> as it was
// before a save that was cut short". Nothing when there is none.
std::optional<std::string> keptCopyNotice(const std::filesystem::path& target);

// Replaces `path` with `content` through a ReplacingWriter. The problem when anything failed;
// the previous file is then untouched and no temporary file remains (except after
// WriteFault::Interrupted on a system without anonymous files, which leaves it as a killed
// process would).
Result<> replaceFile(const std::filesystem::path& path, std::string_view content,
                     WriteFault fault = WriteFault::None);

}  // namespace lumavex
