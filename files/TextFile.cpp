#include "lumavex/files/TextFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include <cerrno>

#include "lumavex/fields/Messages.h"
#include "lumavex/files/PlatformFiles.h"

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

// A file's problem whose message depends on what the file was for: the caller words it.
Problem fileProblem(ProblemKind kind, const std::filesystem::path& path, std::string reason = {}) {
    return {kind, {}, path, 0, std::move(reason)};
}

// A symbolic link of another user, not followed.
Problem foreignLink(const std::filesystem::path& link, const std::string& owner) {
    Problem problem = fileProblem(ProblemKind::ForeignLink, link, "belongs to " + owner);
    problem.message = std::string(kLinkNotFollowed) + ": " + link.string() + " " + problem.reason;
    return problem;
}

// Chains of links longer than this are taken for circles (Linux gives up at 40 as well).
constexpr int kMaxLinkDepth = 40;

// The file a path leads to once every symbolic link on its last part is followed; a relative link
// counts from the folder it lies in. Links that do not end are Unreadable (for a read) or
// Refused (for a write), as `circle` says; with `ownedLinksOnly`, a link of another user is a
// ForeignLink.
Result<std::filesystem::path> followLinks(std::filesystem::path path, bool ownedLinksOnly,
                                          ProblemKind circle) {
    const std::filesystem::path given = path;
    for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) {
            return path;
        }
        if (ownedLinksOnly) {
            if (std::optional<std::string> owner = platform::foreignLinkOwner(path)) {
                return foreignLink(path, *owner);
            }
        }
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) {
            break;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return fileProblem(circle, given, platform::errorText(ELOOP));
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

// Why mayReplace() refused a target, in the system's words.
std::string refusalReason(const std::filesystem::path& target) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    if (status.type() == std::filesystem::file_type::directory) {
        return platform::errorText(EISDIR);
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return "not a regular file";
    }
    return platform::errorText(EACCES);
}

// A free name beside `target` made of a random number.
std::filesystem::path temporaryName(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 random = [] {
        std::random_device seed;
        return std::mt19937_64((std::uint64_t{seed()} << 32) ^ seed());
    }();
    std::filesystem::path temporary = target;
    temporary += ".tmp" + std::to_string(random() % 1000000000);
    return temporary;
}

// Creates a file beside `target` under a name that was free, made exclusively so that a file of
// that name appearing at the same moment is never opened or overwritten.
int createTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = temporaryName(target);
        if (const int handle = platform::createExclusive(temporary); handle >= 0) {
            platform::registerTemporary(temporary);
            return handle;
        }
    }
    temporary.clear();
    return -1;
}

}  // namespace

// Drops the CR of every CR LF pair in place, moving whole spans: a file of megabytes is then
// converted at the speed of a memory copy, and never held twice.
void dropCarriageReturns(std::string& raw) {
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
}

std::string growingReason(std::chrono::milliseconds waited) {
    std::string seconds = std::to_string(waited.count() / 1000);
    if (const long long tenths = waited.count() % 1000 / 100; tenths != 0) {
        seconds += '.' + std::to_string(tenths);
    }
    return "it had no end after " + seconds + " s of reading";
}

std::string fileWriteMessage(const std::string& path, const std::string& reason) {
    return std::string(kFileWrite) + ": " + path + ": " + reason;
}

Result<std::string> readTextFile(const std::filesystem::path& path, bool ownedLinksOnly) {
    Result<std::string> bytes = readFileBytes(path, ownedLinksOnly);
    if (bytes) {
        dropCarriageReturns(*bytes);
    }
    return bytes;
}

Result<std::string> readFileBytes(const std::filesystem::path& path, bool ownedLinksOnly) {
    const Result<std::filesystem::path> file =
        followLinks(path, ownedLinksOnly, ProblemKind::Unreadable);
    if (!file) {
        return file.problem();
    }
    std::string bytes;
    std::uintmax_t size = 0;
    switch (platform::readRegularFile(*file, kMaxReadBytes, bytes, size)) {
        case platform::ReadStatus::Read:
            return bytes;
        case platform::ReadStatus::Missing:
            return fileProblem(ProblemKind::FileMissing, path);
        case platform::ReadStatus::NotRegular:
            return fileProblem(ProblemKind::NotRegular, path);
        case platform::ReadStatus::TooLarge: {
            Problem problem = fileProblem(ProblemKind::TooLarge, path,
                                          "has " + std::to_string(size) + " bytes, at most " +
                                              std::to_string(kMaxReadBytes) + " are read");
            problem.message =
                std::string(kFileTooLarge) + ": " + path.string() + " " + problem.reason;
            return problem;
        }
        case platform::ReadStatus::TimedOut: {
            Problem problem = fileProblem(ProblemKind::TimedOut, path, growingReason());
            problem.message = std::string(kFileRead) + ": " + path.string() + ": " + problem.reason;
            return problem;
        }
        case platform::ReadStatus::Failed:
            break;
    }
    return fileProblem(ProblemKind::Unreadable, path, platform::errorText(platform::lastError()));
}

std::optional<std::string> readTextFile(const std::filesystem::path& path) {
    Result<std::string> read = readTextFile(path, false);
    if (!read) {
        return std::nullopt;
    }
    return std::move(read).value();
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
    : ReplacingWriter(std::move(target), WriteOptions{.fault = fault}) {}

ReplacingWriter::ReplacingWriter(std::filesystem::path target, const WriteOptions& options)
    : target_(std::move(target)), options_(options) {
    std::error_code error;
    if (options_.links == TargetLinks::Replace) {
        // The name itself is replaced, whatever it is now, unless it is a folder.
        if (target_.filename().empty() || std::filesystem::symlink_status(target_, error).type() ==
                                              std::filesystem::file_type::directory) {
            refuse(platform::errorText(EISDIR));
            return;
        }
    } else {
        Result<std::filesystem::path> resolved = followLinks(target_, true, ProblemKind::Refused);
        if (!resolved) {
            problem_ = resolved.problem();
            return;
        }
        target_ = std::move(resolved).value();
        if (!mayReplace(target_)) {
            refuse(refusalReason(target_));
            return;
        }
    }
    platform::removeStaleTemporaries(target_);
    if (options_.fault == WriteFault::CreateTemporary) {
        refuse(platform::errorText(EACCES));
        return;
    }
    if (options_.anonymous) {
        handle_ = platform::createAnonymous(target_.parent_path());
    }
    if (handle_ < 0) {
        handle_ = createTemporaryBeside(target_, temporary_);
    }
    if (handle_ < 0) {
        refuse(platform::errorText(platform::lastError()));
        return;
    }
    stage_ = Stage::Writing;
}

ReplacingWriter::~ReplacingWriter() {
    if (handle_ >= 0) {
        platform::closeFile(handle_);
    }
    if (stage_ != Stage::Committed && stage_ != Stage::Abandoned) {
        dropTemporary();
    }
}

void ReplacingWriter::dropTemporary() {
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        platform::unregisterTemporary(temporary_);
        temporary_.clear();
    }
}

bool ReplacingWriter::write(std::string_view bytes) {
    if (!ok()) {
        return false;
    }
    if (options_.fault == WriteFault::WriteData || options_.fault == WriteFault::Interrupted) {
        // Half of the bytes reach the file, as when the disk fills up or the process is killed.
        flushBuffer();
        platform::writeAll(handle_, bytes.data(), bytes.size() / 2);
        if (options_.fault == WriteFault::Interrupted) {
            platform::closeFile(std::exchange(handle_, -1));
            platform::unregisterTemporary(temporary_);
            failWrite(EINTR);
            stage_ = Stage::Abandoned;
            return false;
        }
        failWrite(ENOSPC);
        return false;
    }
    if (buffer_.size() + bytes.size() > kBufferBytes) {
        if (!flushBuffer()) {
            return false;
        }
        if (bytes.size() >= kBufferBytes) {
            if (!platform::writeAll(handle_, bytes.data(), bytes.size())) {
                failWrite(platform::lastError());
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
        failWrite(platform::lastError());
    }
    return written;
}

void ReplacingWriter::fail() {
    stage_ = Stage::Failed;
}

void ReplacingWriter::refuse(std::string reason) {
    fail();
    problem_ = fileProblem(ProblemKind::Refused, target_, std::move(reason));
}

void ReplacingWriter::failWrite(int errorNumber) {
    fail();
    if (!problem_) {
        problem_ = fileProblem(ProblemKind::WriteFailed, target_, platform::errorText(errorNumber));
        problem_->message = fileWriteMessage(target_.string(), problem_->reason);
    }
}

// Copies the complete new version over the target when renaming would lose something: an owner
// this process cannot give a file, or hard links that would keep the old version.
bool ReplacingWriter::putInPlace() {
    const std::filesystem::path copy = keptCopyPath(target_);
    const platform::InPlaceWrite written = platform::writeInPlace(
        handle_, target_, copy, options_.fault == WriteFault::InPlaceInterrupted);
    if (options_.fault == WriteFault::InPlaceInterrupted) {
        // As a killed process leaves it: no word of it, and nothing cleared away.
        platform::closeFile(std::exchange(handle_, -1));
        failWrite(EINTR);
        stage_ = Stage::Abandoned;
        return false;
    }
    if (!written.written) {
        const int error = platform::lastError();
        failWrite(error);
        if (error == EEXIST) {
            problem_->reason =
                copy.string() + " is in the way, and is not a copy this program kept";
            problem_->message = fileWriteMessage(target_.string(), problem_->reason);
        }
        return false;
    }
    return true;
}

Result<> ReplacingWriter::commit() {
    if (!ok()) {
        // Committed already, or stopped before.
        return problem_ ? *problem_ : fileProblem(ProblemKind::Refused, target_);
    }
    if (!flushBuffer()) {
        return problem();
    }
    const bool ownFile = options_.links == TargetLinks::Replace;
    // The file it replaces is looked at again: it may have changed while the new one was written.
    std::error_code error;
    const std::filesystem::file_status previous = std::filesystem::symlink_status(target_, error);
    const bool replacing = !ownFile && previous.type() == std::filesystem::file_type::regular;
    if (!ownFile && !mayReplace(target_)) {
        refuse(refusalReason(target_));
    }
    bool inPlace = false;
    if (ok() && replacing) {
        const std::optional<platform::FileIdentity> identity = platform::identityOf(target_);
        inPlace = identity && (identity->links > 1 || !platform::setOwner(handle_, *identity));
        if (!inPlace && !platform::setPermissions(handle_, previous.permissions())) {
            failWrite(platform::lastError());
        }
    }
    if (ok() && options_.durable && !platform::flushToDisk(handle_)) {
        failWrite(platform::lastError());
    }
    if (ok() && inPlace) {
        putInPlace();
    } else if (ok()) {
        if (options_.fault == WriteFault::PlantLink) {
            std::filesystem::path decoy = target_;
            decoy += ".decoy";
            std::filesystem::remove(target_, error);
            std::filesystem::create_symlink(decoy, target_, error);
        }
        if (temporary_.empty()) {
            // An anonymous file gets a free name first; a name can only be given, not replaced.
            for (int attempt = 0; attempt < 16 && temporary_.empty(); ++attempt) {
                std::filesystem::path name = temporaryName(target_);
                platform::registerTemporary(name);
                if (platform::linkName(handle_, name)) {
                    temporary_ = std::move(name);
                } else {
                    platform::unregisterTemporary(name);
                }
            }
            if (temporary_.empty()) {
                failWrite(platform::lastError());
            }
        }
        if (ok()) {
            // rename replaces whatever has the target's name, a link included, and never
            // follows it.
            std::filesystem::rename(temporary_, target_, error);
            if (error) {
                failWrite(error.value());
            } else {
                platform::unregisterTemporary(std::exchange(temporary_, {}));
            }
        }
    }
    const bool closed = platform::closeFile(std::exchange(handle_, -1));
    if (ok() && !closed) {
        failWrite(platform::lastError());
    }
    if (!ok()) {
        dropTemporary();
        return problem();
    }
    dropTemporary();
    stage_ = Stage::Committed;
    if (options_.durable) {
        platform::flushFolder(target_.parent_path());
    }
    return {};
}

std::filesystem::path keptCopyPath(const std::filesystem::path& target) {
    std::filesystem::path copy = target;
    copy += ".lumavex-old";
    return copy;
}

std::optional<std::string> keptCopyNotice(const std::filesystem::path& target) {
    const std::filesystem::path copy = keptCopyPath(target);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(copy, error))) {
        return std::nullopt;
    }
    return copy.string() + " holds " + target.string() +
           " as it was before a save that was cut short";
}

Result<> replaceFile(const std::filesystem::path& path, std::string_view content,
                     WriteFault fault) {
    ReplacingWriter writer(path, fault);
    writer.write(content);
    return writer.commit();
}

}  // namespace lumavex
