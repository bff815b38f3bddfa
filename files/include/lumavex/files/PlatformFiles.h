#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Everything about files that standard C++ does not offer, in one place: creating a file only if
// its name is free or with no name at all, flushing it to the disk, permissions, owners and
// links, writing a file over in place with a copy of it kept until the write is through, reading
// without ever waiting on a pipe or a device, and what Ctrl+C or SIGTERM does while a file is
// being written. A handle is a file descriptor on every system. Linux and the
// other POSIX systems get the full behaviour; the Windows build gets the portable fallback of
// each call (noted at the call).

namespace lumavex::platform {

// The system's text for an error number ("No space left on device").
std::string errorText(int errorNumber);

// The error number of the last failed call of this file.
int lastError();

// A new file at `path`, made only when the name is free and never through a link. -1 on failure.
// The handle reads and writes, and holds the file's lock (see removeStaleTemporaries) for as long
// as it is open.
int createExclusive(const std::filesystem::path& path);

// A new file in `folder` that has no name until linkName() gives it one, so nothing is left
// behind whatever happens to the process. -1 where the system or the file system cannot
// (Windows, or a file system without O_TMPFILE). Its handle holds the file's lock as well.
int createAnonymous(const std::filesystem::path& folder);

// Removes what killed writers of `target` left beside it: files named "<target's name>.tmp"
// and digits that belong to this user and whose lock no process holds (a writer that is still
// at work holds the lock of its temporary file from the moment it is made). Nothing on Windows.
void removeStaleTemporaries(const std::filesystem::path& target);

// Gives an anonymous file the name `path`, which must be free.
bool linkName(int handle, const std::filesystem::path& path);

bool writeAll(int handle, const char* data, std::size_t size);
bool flushToDisk(int handle);
bool closeFile(int handle);
void flushFolder(const std::filesystem::path& folder);

// Sets the permission bits of an open file (nothing to do on Windows, whose only permission is
// the read-only attribute).
bool setPermissions(int handle, std::filesystem::perms permissions);

// Whether this process may write the file.
bool mayWrite(const std::filesystem::path& path);

// Who owns a file and how many names it has.
struct FileIdentity {
    std::uint64_t owner = 0;
    std::uint64_t group = 0;
    std::uint64_t links = 1;
};

// The identity of the file at `path` (links followed); nothing when it does not exist or on
// Windows.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

// Gives an open file the owner and group of `identity`. False when the system does not allow it
// (only an administrator may give a file away).
bool setOwner(int handle, const FileIdentity& identity);

// When `path` itself is a symbolic link that neither the user running the program nor the
// administrator owns: the name of its owner (or its number). Nothing otherwise, and always
// nothing on Windows. Such a link is not followed, as Linux does in shared sticky folders.
std::optional<std::string> foreignLinkOwner(const std::filesystem::path& path);

// How writing a file over in place went.
struct InPlaceWrite {
    bool written = false;  // the new content is in the file and on the disk
    // A kept copy was already there when the write began, left by an earlier write that was cut
    // short: it was not replaced (it may be the last whole version) and stays.
    bool earlierCopy = false;
};

// Copies the whole content of `from` (read from its start) over the file at `target`, in place:
// the file keeps its owner, group, permissions and every hard link. Never follows a link at
// `target`. Before the first byte of the target changes, a complete copy of it is made at
// `keptCopy` (with the target's permissions) and flushed to the disk; once the target holds the
// new content on the disk, the copy is removed. So a process killed on the way leaves the target
// whole (old or new) or the old content whole in `keptCopy`. A copy already at `keptCopy` that is
// a regular file of this user is taken for one an earlier write left, and kept; any other file
// there stops the write before anything changes (EEXIST). Ctrl+C and SIGTERM wait for the write
// to end (see endOnSignals). With `cutShort`, the write stops after its first block, as when the
// process is killed there (for tests). False in `written` with the error number kept for
// lastError() when anything fails.
InPlaceWrite writeInPlace(int from, const std::filesystem::path& target,
                          const std::filesystem::path& keptCopy, bool cutShort = false);

// What a bounded read of a file found.
enum class ReadStatus { Read, Missing, NotRegular, TooLarge, TimedOut, Failed };

// How much of a file is read, and for how long.
struct ReadLimits {
    std::uintmax_t maxBytes = 0;
    // Once the bytes the file had when it was opened are read, more that keep coming (a file still
    // being written, a stream that looks like a file) are read only for this long; a read that
    // finds no data yet (a stream opened without waiting) waits for it at most this long as well.
    std::chrono::milliseconds growthTime{1000};
};

// Reads the file at `path` in pieces when it is a regular file of at most `limits.maxBytes`,
// handing each piece to `take` in order; `take` returns false to stop the read there (the status
// is then Read). Opening never waits: a named pipe or a device is NotRegular, without reading.
// A file that grows beyond `maxBytes` while it is read is TooLarge, one that goes on growing for
// longer than `growthTime` is TimedOut. `size` receives the file's size (or the bytes read when
// it grew beyond the limit).
ReadStatus readBounded(const std::filesystem::path& path, const ReadLimits& limits,
                       const std::function<bool(std::string_view piece)>& take,
                       std::uintmax_t& size);

// The whole file through readBounded into `bytes`.
ReadStatus readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                           std::string& bytes, std::uintmax_t& size);

// What the process's limits leave for threads, worked out once at start, before any thread but
// the first: at most `cores` and the cores the process may run on (Linux: its CPU affinity, as
// taskset or a container sets it); with an address-space limit (ulimit -v) every thread started
// from then on gets a stack of kLimitedStackBytes instead of the system's 8 MiB, glibc's malloc
// keeps fewer arenas (each reserves 64 MiB of address space), and the sweep is given as many
// workers as fit in half of the room left at kWorkerBytes each. Without either limit, `cores`
// and nothing changed. (Windows: `cores`.)
inline constexpr std::size_t kLimitedStackBytes = std::size_t{1} << 20;
inline constexpr std::uintmax_t kWorkerBytes = std::uintmax_t{32} << 20;
std::size_t fitThreadsToLimits(std::size_t cores);

// Named temporary files that the signal handlers of endOnSignals() delete before the process
// ends. A name longer than the handlers' fixed room is not kept.
void registerTemporary(const std::filesystem::path& path);
void unregisterTemporary(const std::filesystem::path& path);

// From now on, SIGINT and SIGTERM end the process cleanly: a file being written over in place
// (writeInPlace) is first written to its end, for at most kSignalWaitSeconds (then SIGALRM ends
// the process as it is), and the registered temporary files are removed; then the process ends
// as the signal would have ended it. (Windows: nothing; its fallback leaves the temporary file.)
void endOnSignals();
inline constexpr unsigned kSignalWaitSeconds = 20;

// Whether standard error is a terminal, where a person watches a long command and a line of
// progress written over in place helps; none goes to a file or a pipe.
bool standardErrorIsTerminal();

// The width of the progress line on the terminal now, 0 when none is shown: the handlers of
// endOnSignals() clear it before the process ends, so that Ctrl+C leaves no half line behind.
// At most kProgressLineChars are cleared. (Windows: nothing to clear.)
void setProgressLineWidth(std::size_t chars);
inline constexpr std::size_t kProgressLineChars = 160;

}  // namespace lumavex::platform
