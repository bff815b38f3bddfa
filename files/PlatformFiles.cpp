#include "lumavex/files/PlatformFiles.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif
#endif

namespace lumavex::platform {

namespace {

thread_local int lastErrorNumber = 0;

bool failed() {
    lastErrorNumber = errno;
    return false;
}

// Reads in blocks of this size.
constexpr std::size_t kReadBlockBytes = 65536;

// How often a read that found no data yet looks again.
constexpr std::chrono::milliseconds kReadPoll{10};

}  // namespace

std::string errorText(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

int lastError() {
    return lastErrorNumber;
}

ReadStatus readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                           std::string& bytes, std::uintmax_t& size) {
    bytes.clear();
    return readBounded(
        path, ReadLimits{.maxBytes = maxBytes},
        [&bytes, &size](std::string_view piece) {
            if (bytes.empty()) {
                bytes.reserve(static_cast<std::size_t>(size));
            }
            bytes += piece;
            return true;
        },
        size);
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

InPlaceWrite writeInPlace(int, const std::filesystem::path&, const std::filesystem::path&, bool) {
    lastErrorNumber = ENOSYS;
    return {};
}

void removeStaleTemporaries(const std::filesystem::path&) {}

ReadStatus readBounded(const std::filesystem::path& path, const ReadLimits& limits,
                       const std::function<bool(std::string_view)>& take, std::uintmax_t& size) {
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
    if (size > limits.maxBytes) {
        return ReadStatus::TooLarge;
    }
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        return ReadStatus::Failed;
    }
    struct Closer {
        std::FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{file};
    const std::uintmax_t opened = size;
    std::optional<std::chrono::steady_clock::time_point> growing;
    std::uintmax_t total = 0;
    std::array<char, kReadBlockBytes> block{};
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
        total += got;
        if (total > limits.maxBytes) {
            size = total;
            return ReadStatus::TooLarge;
        }
        if (total > opened) {
            const auto now = std::chrono::steady_clock::now();
            if (!growing) {
                growing = now;
            } else if (now - *growing > limits.growthTime) {
                size = total;
                return ReadStatus::TimedOut;
            }
        }
        if (!take({block.data(), got})) {
            return ReadStatus::Read;
        }
    }
    return std::ferror(file) != 0 ? ReadStatus::Failed : ReadStatus::Read;
}

void registerTemporary(const std::filesystem::path&) {}
void unregisterTemporary(const std::filesystem::path&) {}
void endOnSignals() {}
void setProgressLineWidth(std::size_t) {}

bool standardErrorIsTerminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

std::size_t fitThreadsToLimits(std::size_t cores) {
    return cores;
}

#else

int createExclusive(const std::filesystem::path& path) {
    int handle = -1;
    do {
        // 0666 as for any file the user creates; the umask takes off what it takes off.
        handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        failed();
        return handle;
    }
    // Says to removeStaleTemporaries that a writer is at work on it; the lock goes with the
    // handle, also when the process is killed.
    ::flock(handle, LOCK_EX | LOCK_NB);
    return handle;
}

int createAnonymous(const std::filesystem::path& folder) {
#ifdef O_TMPFILE
    const int handle =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0666);
    if (handle < 0) {
        failed();
        return handle;
    }
    ::flock(handle, LOCK_EX | LOCK_NB);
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

namespace {

// Whether `name` is "<prefix>" followed by one digit or more.
bool temporaryOf(const std::string& name, const std::string& prefix) {
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void removeStaleTemporaries(const std::filesystem::path& target) {
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    const std::string prefix = target.filename().string() + ".tmp";
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        if (!temporaryOf(path.filename().string(), prefix)) {
            continue;
        }
        const int handle =
            ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (handle < 0) {
            continue;
        }
        struct stat info {};
        // Holding its lock, this process is now the only one that could be at work on it:
        // temporary names are made only where they are free, so none can take its place.
        if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(handle, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.c_str());
        }
        ::close(handle);
    }
}

namespace {

// Counts the in-place writes on their way for the signal handlers: a signal that comes meanwhile
// is kept in pendingSignal, and the write that ends last ends the process with it.
std::atomic<int> protectedWrites{0};
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void endNow(int signalNumber);

class ProtectedWrite {
  public:
    ProtectedWrite() { protectedWrites.fetch_add(1); }
    ~ProtectedWrite() {
        if (protectedWrites.fetch_sub(1) == 1) {
            if (const int signalNumber = pendingSignal.exchange(0); signalNumber != 0) {
                endNow(signalNumber);
            }
        }
    }
    ProtectedWrite(const ProtectedWrite&) = delete;
    ProtectedWrite& operator=(const ProtectedWrite&) = delete;
};

struct Descriptor {
    int handle = -1;
    ~Descriptor() {
        if (handle >= 0) {
            ::close(handle);
        }
    }
};

// Copies every byte of `from` from its start to `to` at the same places; with `cutShort`, only
// the first block.
bool copyBlocks(int from, int to, off_t& offset, bool cutShort) {
    std::array<char, kReadBlockBytes> block{};
    offset = 0;
    for (;;) {
        const ssize_t got = ::pread(from, block.data(), block.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        for (ssize_t put = 0; put < got;) {
            const ssize_t written =
                ::pwrite(to, block.data() + put, static_cast<std::size_t>(got - put), offset + put);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                if (written == 0) {
                    errno = EIO;
                }
                return false;
            }
            put += written;
        }
        offset += got;
        if (cutShort) {
            return false;
        }
    }
}

// How long a write over a file in place waits for another one of the same file to end.
constexpr std::chrono::seconds kInPlaceLockWait{10};

// Takes the exclusive lock of an open file, waiting for it at most `wait`.
bool lockWithin(int handle, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(kReadPoll);
    }
    return true;
}

// Whether the file at `path` is one this program could have kept: a regular file of this user.
bool keptByUs(const std::filesystem::path& path) {
    struct stat kept {};
    return ::lstat(path.c_str(), &kept) == 0 && S_ISREG(kept.st_mode) && kept.st_uid == ::geteuid();
}

// Makes `keptCopy` a complete copy of the target (described by `info`) on the disk, or finds one
// an earlier write left there. The copy is written without a name (or under a temporary one) and
// linked to its name only once it is complete, so a file of that name is always a whole copy.
bool keepCopy(const std::filesystem::path& target, const struct stat& info,
              const std::filesystem::path& keptCopy, bool& earlier) {
    if (struct stat there{}; ::lstat(keptCopy.c_str(), &there) == 0) {
        earlier = keptByUs(keptCopy);
        errno = EEXIST;
        return earlier;
    }
    const std::filesystem::path folder = target.parent_path();
    Descriptor copy{createAnonymous(folder)};
    std::filesystem::path named;
    for (int attempt = 0; copy.handle < 0 && attempt < 16; ++attempt) {
        named = target;
        named += ".tmp" + std::to_string(::getpid()) + std::to_string(attempt);
        copy.handle = createExclusive(named);
    }
    if (copy.handle < 0) {
        return false;
    }
    if (!named.empty()) {
        registerTemporary(named);
    }
    const Descriptor old{::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    off_t copied = 0;
    bool done = old.handle >= 0 && copyBlocks(old.handle, copy.handle, copied, false) &&
                ::fchmod(copy.handle, info.st_mode & 0777) == 0 && ::fsync(copy.handle) == 0;
    if (done) {
        done = named.empty() ? linkName(copy.handle, keptCopy)
                             : ::link(named.c_str(), keptCopy.c_str()) == 0;
        if (!done && errno == EEXIST && keptByUs(keptCopy)) {
            earlier = true;
            done = true;
        }
    }
    const int error = errno;
    if (!named.empty()) {
        ::unlink(named.c_str());
        unregisterTemporary(named);
    }
    errno = error;
    if (done) {
        flushFolder(folder);
    }
    return done;
}

}  // namespace

InPlaceWrite writeInPlace(int from, const std::filesystem::path& target,
                          const std::filesystem::path& keptCopy, bool cutShort) {
    InPlaceWrite out;
    const Descriptor to{::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
    if (to.handle < 0) {
        failed();
        return out;
    }
    struct stat info {};
    if (::fstat(to.handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (errno == 0) {
            errno = EINVAL;
        }
        failed();
        return out;
    }
    // One writer at a time: two that copied over the same file at once would mix their blocks.
    if (!lockWithin(to.handle, kInPlaceLockWait)) {
        failed();
        return out;
    }
    // From the copy on, a signal waits for the write to end.
    const ProtectedWrite protect;
    if (!keepCopy(target, info, keptCopy, out.earlierCopy)) {
        failed();
        return out;
    }
    off_t length = 0;
    if (!copyBlocks(from, to.handle, length, cutShort)) {
        if (!cutShort) {
            failed();
        }
        return out;  // the copy stays: the target may be half new
    }
    if (::ftruncate(to.handle, length) != 0 || ::fsync(to.handle) != 0) {
        failed();
        return out;
    }
    out.written = true;
    if (!out.earlierCopy) {
        ::unlink(keptCopy.c_str());
    }
    return out;
}

ReadStatus readBounded(const std::filesystem::path& path, const ReadLimits& limits,
                       const std::function<bool(std::string_view)>& take, std::uintmax_t& size) {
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
    const Descriptor closer{handle};
    struct stat info {};
    if (::fstat(handle, &info) != 0) {
        failed();
        return ReadStatus::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        return ReadStatus::NotRegular;
    }
    size = static_cast<std::uintmax_t>(info.st_size);
    if (size > limits.maxBytes) {
        return ReadStatus::TooLarge;
    }
    using Clock = std::chrono::steady_clock;
    const std::uintmax_t opened = size;
    std::uintmax_t total = 0;
    // Since when the file has given more than it had, or nothing yet when asked.
    std::optional<Clock::time_point> growing;
    std::optional<Clock::time_point> waiting;
    std::array<char, kReadBlockBytes> block{};
    for (;;) {
        const ssize_t got = ::read(handle, block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Clock::time_point now = Clock::now();
            if (!waiting) {
                waiting = now;
            } else if (now - *waiting > limits.growthTime) {
                size = total;
                return ReadStatus::TimedOut;
            }
            std::this_thread::sleep_for(kReadPoll);
            continue;
        }
        if (got < 0) {
            failed();
            return ReadStatus::Failed;
        }
        if (got == 0) {
            return ReadStatus::Read;
        }
        waiting.reset();
        total += static_cast<std::uintmax_t>(got);
        if (total > limits.maxBytes) {
            size = total;
            return ReadStatus::TooLarge;
        }
        if (total > opened) {
            const Clock::time_point now = Clock::now();
            if (!growing) {
                growing = now;
            } else if (now - *growing > limits.growthTime) {
                size = total;
                return ReadStatus::TimedOut;
            }
        }
        if (!take({block.data(), static_cast<std::size_t>(got)})) {
            return ReadStatus::Read;
        }
    }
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

// The progress line's width, and the text that clears it: a carriage return, spaces over the
// line and a carriage return again.
std::atomic<std::size_t> progressLineWidth{0};
constexpr std::array<char, kProgressLineChars + 1> kClearedLine = [] {
    std::array<char, kProgressLineChars + 1> text{};
    text.fill(' ');
    text.front() = '\r';
    return text;
}();

// Removes the registered temporary files, clears the progress line and ends the process as
// `signalNumber` does. Only what is safe in a signal handler.
void endNow(int signalNumber) {
    for (TemporarySlot& slot : temporaries) {
        if (slot.used.load()) {
            ::unlink(slot.path.data());
        }
    }
    if (const std::size_t width = std::min(progressLineWidth.load(), kProgressLineChars);
        width > 0) {
        [[maybe_unused]] const ssize_t spaces =
            ::write(STDERR_FILENO, kClearedLine.data(), width + 1);
        [[maybe_unused]] const ssize_t back = ::write(STDERR_FILENO, kClearedLine.data(), 1);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

extern "C" void onEndingSignal(int signalNumber) {
    if (protectedWrites.load() > 0) {
        // A file is being written over in place: the last such write ends the process once it is
        // through (ProtectedWrite), and the alarm ends it if the write does not end in time.
        if (pendingSignal.exchange(signalNumber) == 0) {
            ::alarm(kSignalWaitSeconds);
        }
        if (protectedWrites.load() > 0) {
            return;
        }
        // The write ended meanwhile, perhaps before it could see the signal: whichever of the
        // two takes the signal back ends the process.
        signalNumber = pendingSignal.exchange(0);
        if (signalNumber == 0) {
            return;
        }
    }
    endNow(signalNumber);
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

namespace {

// The address space the process holds now, from Linux's /proc; 0 where it cannot be read.
std::uintmax_t addressSpaceInUse() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    const long pageBytes = ::sysconf(_SC_PAGESIZE);
    return read && pageBytes > 0 ? pages * static_cast<std::uintmax_t>(pageBytes) : 0;
}

}  // namespace

std::size_t fitThreadsToLimits(std::size_t cores) {
#if defined(__linux__)
    // The cores the process may run on (taskset, a container's set of processors): a worker more
    // than those only takes turns with the others and with the thread that writes their blocks.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        cores = std::min(cores, static_cast<std::size_t>(std::max(CPU_COUNT(&allowed), 1)));
    }
#endif
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return cores;
    }
    const std::uintmax_t used = addressSpaceInUse();
    const std::uintmax_t room = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
#if defined(__GLIBC__)
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) == 0) {
        ::pthread_attr_setstacksize(&attributes, kLimitedStackBytes);
        ::pthread_setattr_default_np(&attributes);
        ::pthread_attr_destroy(&attributes);
    }
    // One arena for each half gigabyte of room, and at least the main one.
    const std::uintmax_t arenas = std::clamp<std::uintmax_t>(room >> 29, 1, cores);
    ::mallopt(M_ARENA_MAX, static_cast<int>(arenas));
#endif
    return static_cast<std::size_t>(std::min<std::uintmax_t>(cores, room / 2 / kWorkerBytes));
}

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

void setProgressLineWidth(std::size_t chars) {
    progressLineWidth.store(chars);
}

void endOnSignals() {
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

#endif

}  // namespace lumavex::platform
