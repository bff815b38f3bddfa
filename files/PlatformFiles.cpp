#include "lumavex/files/PlatformFiles.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lumavex::platform {

namespace {

thread_local int lastErrorNumber = 0;

bool failed() {
    lastErrorNumber = errno;
    return false;
}

}  // namespace

std::string errorText(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

int lastError() {
    return lastErrorNumber;
}

#ifdef _WIN32

int createExclusive(const std::filesystem::path& path) {
    const int handle =
        ::_wopen(path.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
    if (handle < 0) {
        failed();
    }
    return handle;
}

int createAnonymous(const std::filesystem::path&) {
    lastErrorNumber = ENOSYS;
    return -1;
}

bool linkName(int, const std::filesystem::path&) {
    lastErrorNumber = ENOSYS;
    return false;
}

bool writeAll(int handle, const char* data, std::size_t size) {
    while (size > 0) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
        const int written = ::_write(handle, data, chunk);
        if (written <= 0) {
            return failed();
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// _commit ends in FlushFileBuffers: the data is on the disk, not just handed to the system.
bool flushToDisk(int handle) {
    return ::_commit(handle) == 0 || failed();
}

bool closeFile(int handle) {
    return ::_close(handle) == 0 || failed();
}

// A rename on NTFS is recorded in its journal; there is no folder handle to flush.
void flushFolder(const std::filesystem::path&) {}

bool setPermissions(int, std::filesystem::perms) {
    return true;
}

// The read-only attribute is the owner's write permission, which the callers check themselves.
bool mayWrite(const std::filesystem::path&) {
    return true;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path&) {
    return std::nullopt;
}

bool setOwner(int, const FileIdentity&) {
    return true;
}

std::optional<std::string> foreignLinkOwner(const std::filesystem::path&) {
    return std::nullopt;
}

bool writeInPlace(int, const std::filesystem::path&) {
    lastErrorNumber = ENOSYS;
    return false;
}

ReadStatus readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                           std::string& bytes, std::uintmax_t& size) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return ReadStatus::Missing;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return ReadStatus::NotRegular;
    }
    size = std::filesystem::file_size(path, error);
    if (error) {
        return ReadStatus::Failed;
    }
    if (size > maxBytes) {
        return ReadStatus::TooLarge;
    }
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        return ReadStatus::Failed;
    }
    bytes.clear();
    char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0 && bytes.size() <= maxBytes) {
        bytes.append(block, got);
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (bytes.size() > maxBytes) {
        size = bytes.size();
        return ReadStatus::TooLarge;
    }
    return readError ? ReadStatus::Failed : ReadStatus::Read;
}

void registerTemporary(const std::filesystem::path&) {}
void unregisterTemporary(const std::filesystem::path&) {}
void removeTemporariesOnSignals() {}

#else

int createExclusive(const std::filesystem::path& path) {
    int handle = -1;
    do {
        // 0666 as for any file the user creates; the umask takes off what it takes off.
        handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        failed();
    }
    return handle;
}

int createAnonymous(const std::filesystem::path& folder) {
#ifdef O_TMPFILE
    const int handle =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0666);
    if (handle < 0) {
        failed();
    }
    return handle;
#else
    (void)folder;
    lastErrorNumber = ENOSYS;
    return -1;
#endif
}

bool linkName(int handle, const std::filesystem::path& path) {
    // Linking by the descriptor itself (AT_EMPTY_PATH) needs a privilege; its entry under
    // /proc/self/fd, followed, is the same file for anyone.
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
           failed();
}

bool writeAll(int handle, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(handle, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failed();
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool flushToDisk(int handle) {
    return ::fsync(handle) == 0 || failed();
}

bool closeFile(int handle) {
    return ::close(handle) == 0 || failed();
}

// Makes a rename itself last: without this a crash soon after can bring back the old name.
void flushFolder(const std::filesystem::path& folder) {
    const int handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

// std::filesystem::perms has the values of the POSIX mode bits.
bool setPermissions(int handle, std::filesystem::perms permissions) {
    return ::fchmod(handle, static_cast<mode_t>(permissions & std::filesystem::perms::mask)) == 0 ||
           failed();
}

bool mayWrite(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_uid, info.st_gid, info.st_nlink};
}

bool setOwner(int handle, const FileIdentity& identity) {
    return ::fchown(handle, static_cast<uid_t>(identity.owner),
                    static_cast<gid_t>(identity.group)) == 0 ||
           failed();
}

std::optional<std::string> foreignLinkOwner(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || info.st_uid == 0 ||
        info.st_uid == ::geteuid()) {
        return std::nullopt;
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::array<char, 4096> room{};
    if (::getpwuid_r(info.st_uid, &entry, room.data(), room.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr) {
        return std::string(found->pw_name);
    }
    return std::to_string(info.st_uid);
}

bool writeInPlace(int from, const std::filesystem::path& target) {
    const int to = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (to < 0) {
        return failed();
    }
    struct stat info {};
    bool done = ::fstat(to, &info) == 0 && S_ISREG(info.st_mode);
    if (!done && errno == 0) {
        errno = EINVAL;
    }
    std::array<char, 65536> block{};
    off_t offset = 0;
    while (done) {
        const ssize_t got = ::pread(from, block.data(), block.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            done = got == 0;
            break;
        }
        done = ::pwrite(to, block.data(), static_cast<std::size_t>(got), offset) == got;
        offset += got;
    }
    done = done && ::ftruncate(to, offset) == 0 && ::fsync(to) == 0;
    if (!done) {
        failed();
    }
    if (::close(to) != 0 && done) {
        return failed();
    }
    return done;
}

ReadStatus readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                           std::string& bytes, std::uintmax_t& size) {
    // O_NONBLOCK: opening a named pipe with no writer would wait for one.
    int handle = -1;
    do {
        handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        failed();
        return errno == ENOENT                                        ? ReadStatus::Missing
               : errno == EISDIR || errno == ENXIO || errno == ENODEV ? ReadStatus::NotRegular
                                                                      : ReadStatus::Failed;
    }
    struct Closer {
        int handle;
        ~Closer() { ::close(handle); }
    } closer{handle};
    struct stat info {};
    if (::fstat(handle, &info) != 0) {
        failed();
        return ReadStatus::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        return ReadStatus::NotRegular;
    }
    size = static_cast<std::uintmax_t>(info.st_size);
    if (size > maxBytes) {
        return ReadStatus::TooLarge;
    }
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(size));
    std::array<char, 65536> block{};
    for (;;) {
        const ssize_t got = ::read(handle, block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failed();
            return ReadStatus::Failed;
        }
        if (got == 0) {
            break;
        }
        bytes.append(block.data(), static_cast<std::size_t>(got));
        if (bytes.size() > maxBytes) {  // it grew while it was read
            size = bytes.size();
            return ReadStatus::TooLarge;
        }
    }
    return ReadStatus::Read;
}

namespace {

// The handlers may only use what is safe in a signal handler: fixed buffers, lock-free atomics,
// unlink, signal and raise.
constexpr std::size_t kTemporarySlots = 4;
constexpr std::size_t kTemporaryChars = 4096;

struct TemporarySlot {
    std::atomic<bool> used{false};
    std::array<char, kTemporaryChars> path{};
};
std::array<TemporarySlot, kTemporarySlots> temporaries;

extern "C" void removeTemporariesAndEnd(int signalNumber) {
    for (TemporarySlot& slot : temporaries) {
        if (slot.used.load()) {
            ::unlink(slot.path.data());
        }
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

}  // namespace

// Registering and unregistering take turns; the handlers read only slots marked used, whose
// names were complete before the mark was set.
std::mutex temporariesMutex;

void registerTemporary(const std::filesystem::path& path) {
    const std::string_view name = path.native();
    if (name.size() >= kTemporaryChars) {
        return;
    }
    const std::lock_guard lock(temporariesMutex);
    for (TemporarySlot& slot : temporaries) {
        if (!slot.used.load()) {
            std::copy(name.begin(), name.end(), slot.path.begin());
            slot.path[name.size()] = '\0';
            slot.used.store(true);
            return;
        }
    }
}

void unregisterTemporary(const std::filesystem::path& path) {
    const std::string_view name = path.native();
    const std::lock_guard lock(temporariesMutex);
    for (TemporarySlot& slot : temporaries) {
        if (slot.used.load() && std::string_view(slot.path.data()) == name) {
            slot.used.store(false);
            return;
        }
    }
}

void removeTemporariesOnSignals() {
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

#endif

}  // namespace lumavex::platform
