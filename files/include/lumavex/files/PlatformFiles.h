#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Everything about files that standard C++ does not offer, in one place: creating a file only if
// its name is free or with no name at all, flushing it to the disk, permissions, owners and
// links, reading without ever waiting on a pipe or a device, and removing a named temporary file
// when the process is interrupted. A handle is a file descriptor on every system. Linux and the
// other POSIX systems get the full behaviour; the Windows build gets the portable fallback of
// each call (noted at the call).

namespace lumavex::platform {

// The system's text for an error number ("No space left on device").
std::string errorText(int errorNumber);

// The error number of the last failed call of this file.
int lastError();

// A new file at `path`, made only when the name is free and never through a link. -1 on failure.
// The handle reads and writes.
int createExclusive(const std::filesystem::path& path);

// A new file in `folder` that has no name until linkName() gives it one, so nothing is left
// behind whatever happens to the process. -1 where the system or the file system cannot
// (Windows, or a file system without O_TMPFILE).
int createAnonymous(const std::filesystem::path& folder);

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

// Copies the whole content of `from` (read from its start) over the file at `target`, in place:
// the file keeps its owner, group, permissions and every hard link. Never follows a link at
// `target`. False with the error number kept for lastError() when anything fails.
bool writeInPlace(int from, const std::filesystem::path& target);

// What a bounded read of a file found.
enum class ReadStatus { Read, Missing, NotRegular, TooLarge, Failed };

// Reads the whole file at `path` into `bytes` when it is a regular file of at most `maxBytes`.
// Opening never waits: a named pipe or a device is reported as NotRegular, without reading.
// `size` receives the file's size when it was too large.
ReadStatus readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                           std::string& bytes, std::uintmax_t& size);

// Named temporary files that the signal handlers of removeTemporariesOnSignals() delete before
// the process ends. A name longer than the handlers' fixed room is not kept.
void registerTemporary(const std::filesystem::path& path);
void unregisterTemporary(const std::filesystem::path& path);

// From now on, SIGINT and SIGTERM remove the registered temporary files and then end the process
// as the signal would have. (Windows: nothing; its fallback leaves the temporary file.)
void removeTemporariesOnSignals();

}  // namespace lumavex::platform
