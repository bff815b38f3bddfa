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

FileProblem problemOf(FileProblem::Kind kind, const std::filesystem::path& path,
                      std::string detail = {}, std::uintmax_t size = 0) {
    return {kind, path, std::move(detail), size};
}

// Chains of links longer than this are taken for circles (Linux gives up at 40 as well).
constexpr int kMaxLinkDepth = 40;

// The file a path leads to once every symbolic link on its last part is followed; a relative link
// counts from the folder it lies in. Nothing when the links do not end; with `ownedLinksOnly`,
// nothing either at a link of another user, whose name and owner go to `foreign`.
std::optional<std::filesystem::path> followLinks(std::filesystem::path path, bool ownedLinksOnly,
                                                 FileProblem& foreign) {
    for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) {
            return path;
        }
        if (ownedLinksOnly) {
            if (std::optional<std::string> owner = platform::foreignLinkOwner(path)) {
                foreign = problemOf(FileProblem::Kind::ForeignLink, path, std::move(*owner));
                return std::nullopt;
            }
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

}  // namespace

std::string fileWriteMessage(const std::string& path, const std::string& reason) {
    return std::string(kFileWrite) + ": " + path + ": " + reason;
}

std::string fileProblemMessage(const FileProblem& problem) {
    switch (problem.kind) {
        case FileProblem::Kind::ForeignLink:
            return std::string(kLinkNotFollowed) + ": " + problem.path.string() + " belongs to " +
                   problem.detail;
        case FileProblem::Kind::TooLarge:
            return std::string(kFileTooLarge) + ": " + problem.path.string() + " has " +
                   std::to_string(problem.size) + " bytes, at most " +
                   std::to_string(kMaxReadBytes) + " are read";
        case FileProblem::Kind::Write:
            return fileWriteMessage(problem.path.string(), problem.detail);
        default:
            return {};
    }
}

TextFileRead readTextFileChecked(const std::filesystem::path& path, bool ownedLinksOnly) {
    TextFileRead read;
    FileProblem& problem = read.problem;
    const std::optional<std::filesystem::path> file = followLinks(path, ownedLinksOnly, problem);
    if (!file) {
        if (!problem) {
            problem = problemOf(FileProblem::Kind::Unreadable, path, platform::errorText(ELOOP));
        }
        return read;
    }
    std::string bytes;
    std::uintmax_t size = 0;
    switch (platform::readRegularFile(*file, kMaxReadBytes, bytes, size)) {
        case platform::ReadStatus::Read:
            dropCarriageReturns(bytes);
            read.text = std::move(bytes);
            break;
        case platform::ReadStatus::Missing:
            problem = problemOf(FileProblem::Kind::Missing, path);
            break;
        case platform::ReadStatus::NotRegular:
            problem = problemOf(FileProblem::Kind::NotRegular, path);
            break;
        case platform::ReadStatus::TooLarge:
            problem = problemOf(FileProblem::Kind::TooLarge, path, {}, size);
            break;
        case platform::ReadStatus::Failed:
            problem = problemOf(FileProblem::Kind::Unreadable, path,
                                platform::errorText(platform::lastError()));
            break;
    }
    return read;
}

std::optional<std::string> readTextFile(const std::filesystem::path& path) {
    return readTextFileChecked(path, false).text;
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
            problem_ = problemOf(FileProblem::Kind::Refused, target_, platform::errorText(EISDIR));
            return;
        }
    } else {
        std::optional<std::filesystem::path> resolved = followLinks(target_, true, problem_);
        if (problem_) {
            return;
        }
        if (!resolved) {
            problem_ = problemOf(FileProblem::Kind::Refused, target_, platform::errorText(ELOOP));
            return;
        }
        target_ = std::move(*resolved);
        if (!mayReplace(target_)) {
            problem_ = problemOf(FileProblem::Kind::Refused, target_, refusalReason(target_));
            return;
        }
    }
    if (options_.fault == WriteFault::CreateTemporary) {
        problem_ = problemOf(FileProblem::Kind::Refused, target_, platform::errorText(EACCES));
        return;
    }
    if (options_.anonymous) {
        handle_ = platform::createAnonymous(target_.parent_path());
    }
    if (handle_ < 0) {
        handle_ = createTemporaryBeside(target_, temporary_);
    }
    if (handle_ < 0) {
        problem_ = problemOf(FileProblem::Kind::Refused, target_,
                             platform::errorText(platform::lastError()));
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
            stage_ = Stage::Abandoned;
            problem_ = problemOf(FileProblem::Kind::Write, target_, platform::errorText(EINTR));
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

void ReplacingWriter::failWrite(int errorNumber) {
    fail();
    if (!problem_) {
        problem_ = problemOf(FileProblem::Kind::Write, target_, platform::errorText(errorNumber));
    }
}

// Copies the complete new version over the target when renaming would lose something: an owner
// this process cannot give a file, or hard links that would keep the old version.
bool ReplacingWriter::putInPlace() {
    if (!platform::writeInPlace(handle_, target_)) {
        failWrite(platform::lastError());
        return false;
    }
    return true;
}

bool ReplacingWriter::commit() {
    if (!ok() || !flushBuffer()) {
        return false;
    }
    const bool ownFile = options_.links == TargetLinks::Replace;
    // The file it replaces is looked at again: it may have changed while the new one was written.
    std::error_code error;
    const std::filesystem::file_status previous = std::filesystem::symlink_status(target_, error);
    const bool replacing = !ownFile && previous.type() == std::filesystem::file_type::regular;
    if (!ownFile && !mayReplace(target_)) {
        problem_ = problemOf(FileProblem::Kind::Refused, target_, refusalReason(target_));
        fail();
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
        return false;
    }
    dropTemporary();
    stage_ = Stage::Committed;
    if (options_.durable) {
        platform::flushFolder(target_.parent_path());
    }
    return true;
}

FileProblem replaceFileChecked(const std::filesystem::path& path, std::string_view content,
                               WriteFault fault) {
    ReplacingWriter writer(path, fault);
    if (writer.write(content) && writer.commit()) {
        return {};
    }
    return writer.problem();
}

bool replaceFile(const std::filesystem::path& path, std::string_view content, WriteFault fault) {
    return !replaceFileChecked(path, content, fault);
}

ReportFileWriter::ReportFileWriter(std::filesystem::path path, WriteFault fault)
    : writer_(std::move(path), WriteOptions{.links = TargetLinks::Replace,
                                            .fault = fault,
                                            .anonymous = true,
                                            .durable = false}) {}

}  // namespace lumavex
