#include "lumavex/files/TextFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace lumavex {

FileHandle openFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return FileHandle(_wfopen(path.c_str(), wideMode.c_str()));
#else
    return FileHandle(std::fopen(path.c_str(), mode));
#endif
}

namespace {

// Everything about writing a file that standard C++ does not offer: creating a file only if its
// name is free, flushing it to the disk, setting its permissions, asking whether this process may
// write a file. A handle is a file descriptor on both kinds of system.
namespace platform {

#ifdef _WIN32

int createExclusive(const std::filesystem::path& path) {
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

bool writeAll(int handle, const char* data, std::size_t size) {
    while (size > 0) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
        const int written = ::_write(handle, data, chunk);
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// _commit ends in FlushFileBuffers: the data is on the disk, not just handed to the system.
bool flushToDisk(int handle) {
    return ::_commit(handle) == 0;
}

// The only permission a Windows file carries in its mode is read-only, and a read-only target is
// refused, so there is nothing to copy.
bool setPermissions(int, std::filesystem::perms) {
    return true;
}

bool closeFile(int handle) {
    return ::_close(handle) == 0;
}

// The read-only attribute is the owner's write permission, which the caller checks itself.
bool mayWrite(const std::filesystem::path&) {
    return true;
}

// A rename on NTFS is recorded in its journal; there is no folder handle to flush.
void flushFolder(const std::filesystem::path&) {}

#else

int createExclusive(const std::filesystem::path& path) {
    int handle = -1;
    do {
        // 0666 as for any file the user creates; the umask takes off what it takes off.
        handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (handle < 0 && errno == EINTR);
    return handle;
}

bool writeAll(int handle, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(handle, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool flushToDisk(int handle) {
    return ::fsync(handle) == 0;
}

// std::filesystem::perms has the values of the POSIX mode bits.
bool setPermissions(int handle, std::filesystem::perms permissions) {
    return ::fchmod(handle, static_cast<mode_t>(permissions & std::filesystem::perms::mask)) == 0;
}

bool closeFile(int handle) {
    return ::close(handle) == 0;
}

bool mayWrite(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

// Makes the rename itself last: without this a crash soon after can bring back the old name.
void flushFolder(const std::filesystem::path& folder) {
    const int handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

#endif

}  // namespace platform

// Chains of links longer than this are taken for circles (Linux gives up at 40 as well).
constexpr int kMaxLinkDepth = 40;

// The file a path leads to once every symbolic link on its last part is followed; a relative link
// counts from the folder it lies in. Nothing when the links do not end.
std::optional<std::filesystem::path> followLinks(std::filesystem::path path) {
    for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) {
            return path;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) {
            return std::nullopt;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return std::nullopt;
}

// Whether a file may be replaced at `target` (its links already followed): nothing is there yet,
// or a regular file that is not read-only. See ReplacingWriter for what read-only means.
bool mayReplace(const std::filesystem::path& target) {
    if (target.filename().empty()) {
        return false;
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return true;
    }
    if (error || status.type() != std::filesystem::file_type::regular) {
        return false;
    }
    if ((status.permissions() & std::filesystem::perms::owner_write) ==
        std::filesystem::perms::none) {
        return false;
    }
    return platform::mayWrite(target);
}

// Creates a file beside `target` under a name that was free: a random number, made exclusively
// so that a file of that name appearing at the same moment is never opened or overwritten.
int createTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary) {
    std::random_device seed;
    std::mt19937_64 random((std::uint64_t{seed()} << 32) ^ seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target;
        temporary += ".tmp" + std::to_string(random() % 1000000000);
        if (const int handle = platform::createExclusive(temporary); handle >= 0) {
            return handle;
        }
    }
    temporary.clear();
    return -1;
}

}  // namespace

std::optional<std::string> readTextFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return std::nullopt;
    }
    FileHandle file = openFile(path, "rb");
    if (!file) {
        return std::nullopt;
    }
    std::string raw;
    char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        raw.append(block, got);
    }
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    // Drop the CR of every CR LF pair in place, moving whole spans: a file of many megabytes is
    // then converted at the speed of a memory copy, and never held twice.
    std::size_t kept = 0;
    std::size_t from = 0;
    for (std::size_t pair; (pair = raw.find("\r\n", from)) != std::string::npos; from = pair + 1) {
        std::copy(raw.begin() + static_cast<std::ptrdiff_t>(from),
                  raw.begin() + static_cast<std::ptrdiff_t>(pair),
                  raw.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += pair - from;
    }
    std::copy(raw.begin() + static_cast<std::ptrdiff_t>(from), raw.end(),
              raw.begin() + static_cast<std::ptrdiff_t>(kept));
    raw.resize(kept + (raw.size() - from));
    return raw;
}

void forEachPiece(std::string_view text, std::size_t pieceChars,
                  const std::function<void(std::string_view)>& visit) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t length = std::min(pieceChars, text.size() - pos);
        const std::size_t lineFeed = text.substr(pos, length).find('\n');
        if (lineFeed != std::string_view::npos) {
            length = lineFeed + 1;
        }
        std::string_view piece = text.substr(pos, length);
        pos += length;
        if (const std::size_t nul = piece.find('\0'); nul != std::string_view::npos) {
            piece = piece.substr(0, nul);
        }
        visit(piece);
    }
}

ReplacingWriter::ReplacingWriter(std::filesystem::path target, WriteFault fault)
    : target_(std::move(target)), fault_(fault) {
    std::optional<std::filesystem::path> resolved = followLinks(target_);
    if (resolved) {
        target_ = std::move(*resolved);
    }
    if (!resolved || !mayReplace(target_)) {
        return;
    }
    if (fault_ == WriteFault::CreateTemporary) {
        return;
    }
    handle_ = createTemporaryBeside(target_, temporary_);
    if (handle_ >= 0) {
        stage_ = Stage::Writing;
    }
}

ReplacingWriter::~ReplacingWriter() {
    if (handle_ >= 0) {
        platform::closeFile(handle_);
    }
    if (stage_ != Stage::Committed && stage_ != Stage::Abandoned && !temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

bool ReplacingWriter::write(std::string_view bytes) {
    if (!ok()) {
        return false;
    }
    if (fault_ == WriteFault::WriteData || fault_ == WriteFault::Interrupted) {
        // Half of the bytes reach the file, as when the disk fills up or the process is killed.
        flushBuffer();
        platform::writeAll(handle_, bytes.data(), bytes.size() / 2);
        if (fault_ == WriteFault::Interrupted) {
            platform::closeFile(std::exchange(handle_, -1));
            stage_ = Stage::Abandoned;
            return false;
        }
        fail();
        return false;
    }
    if (buffer_.size() + bytes.size() > kBufferBytes) {
        if (!flushBuffer()) {
            return false;
        }
        if (bytes.size() >= kBufferBytes) {
            if (!platform::writeAll(handle_, bytes.data(), bytes.size())) {
                fail();
                return false;
            }
            return true;
        }
    }
    if (buffer_.capacity() < kBufferBytes) {
        buffer_.reserve(kBufferBytes);
    }
    buffer_ += bytes;
    return true;
}

bool ReplacingWriter::flushBuffer() {
    const bool written = platform::writeAll(handle_, buffer_.data(), buffer_.size());
    buffer_.clear();
    if (!written) {
        fail();
    }
    return written;
}

void ReplacingWriter::fail() {
    stage_ = Stage::Failed;
}

bool ReplacingWriter::commit() {
    if (!ok() || !flushBuffer()) {
        return false;
    }
    // The file it replaces is looked at again: it may have changed while the new one was written.
    std::error_code error;
    const std::filesystem::file_status previous = std::filesystem::status(target_, error);
    bool done = mayReplace(target_);
    if (done && previous.type() == std::filesystem::file_type::regular) {
        done = platform::setPermissions(handle_, previous.permissions());
    }
    done = done && platform::flushToDisk(handle_);
    done = platform::closeFile(std::exchange(handle_, -1)) && done;
    if (done) {
        std::filesystem::rename(temporary_, target_, error);
        done = !error;
    }
    if (!done) {
        fail();
        std::filesystem::remove(std::exchange(temporary_, {}), error);
        return false;
    }
    stage_ = Stage::Committed;
    platform::flushFolder(target_.parent_path());
    return true;
}

bool replaceFile(const std::filesystem::path& path, std::string_view content, WriteFault fault) {
    ReplacingWriter writer(path, fault);
    return writer.write(content) && writer.commit();
}

ReportFileWriter::ReportFileWriter(std::filesystem::path path)
    : path_(std::move(path)), file_(openFile(path_, "wb")) {}

bool ReportFileWriter::write(std::string_view text) {
    return file_ && std::fwrite(text.data(), 1, text.size(), file_.get()) == text.size();
}

bool ReportFileWriter::finish(bool written) {
    const bool closed = file_ && std::fclose(file_.release()) == 0;
    if (!written || !closed) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        return false;
    }
    return true;
}

}  // namespace lumavex
