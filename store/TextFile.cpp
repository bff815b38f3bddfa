#include "store/TextFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

namespace lumavex {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle openFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return FileHandle(_wfopen(path.c_str(), wideMode.c_str()));
#else
    return FileHandle(std::fopen(path.c_str(), mode));
#endif
}

// A name beside the target that no other file has: a random suffix, created exclusively.
FileHandle createTemporaryBeside(const std::filesystem::path& target,
                                 std::filesystem::path& temporary) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target;
        temporary += ".tmp" + std::to_string(random() % 1000000000);
        if (FileHandle file = openFile(temporary, "wbx")) {
            return file;
        }
    }
    return nullptr;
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

bool replaceFile(const std::filesystem::path& path, std::string_view content, WriteFault fault) {
    std::filesystem::path temporary;
    FileHandle file =
        fault == WriteFault::CreateTemporary ? nullptr : createTemporaryBeside(path, temporary);
    if (!file) {
        return false;
    }
    const auto discard = [&] {
        file.reset();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    };
    const std::size_t toWrite = fault == WriteFault::WriteData || fault == WriteFault::Interrupted
                                    ? content.size() / 2
                                    : content.size();
    const bool written = std::fwrite(content.data(), 1, toWrite, file.get()) == toWrite &&
                         std::fflush(file.get()) == 0;
    if (fault == WriteFault::Interrupted) {
        file.reset();
        return false;
    }
    if (!written || fault == WriteFault::WriteData) {
        return discard();
    }
    if (std::fclose(file.release()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace lumavex
