#include "Output.h"

#include <cstdio>
#include <iostream>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "Options.h"
#include "lumavex/fields/Messages.h"

namespace lumavex::cli {

namespace {

// Standard output in binary mode, so that CR LF stays CR LF on every platform.
void binaryStandardOutput() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace

Output::Output(Kind kind, std::filesystem::path path) : kind_(kind), path_(std::move(path)) {
    switch (kind_) {
        case Kind::StandardOutput:
            binaryStandardOutput();
            break;
        case Kind::OwnReport:
            report_.emplace(path_);
            break;
        case Kind::UserFile:
            replacement_.emplace(path_);
            break;
    }
}

bool Output::opened() const {
    switch (kind_) {
        case Kind::OwnReport:
            return report_->opened();
        case Kind::UserFile:
            return replacement_->ok();
        default:
            return true;
    }
}

bool Output::write(std::string_view text) {
    switch (kind_) {
        case Kind::OwnReport:
            return report_->write(text);
        case Kind::UserFile:
            return replacement_->write(text);
        default:
            return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    }
}

bool Output::finish(bool written) {
    switch (kind_) {
        case Kind::OwnReport:
            return report_->finish(written);
        case Kind::UserFile:
            return written && replacement_->commit();
        default:
            return std::fflush(stdout) == 0 && written;
    }
}

std::string Output::failure() const {
    std::string message(kFileOpen);
    if (kind_ == Kind::StandardOutput) {
        return message + ": standard output";
    }
    message += ": " + quoted(path_);
    std::error_code error;
    if (std::filesystem::is_directory(path_, error)) {
        message += " is a folder";
    }
    return message;
}

std::pair<Output::Kind, std::filesystem::path> outputOf(const std::optional<std::string>& option,
                                                        Output::Kind fallback,
                                                        const std::filesystem::path& path) {
    if (!option) {
        return {fallback, path};
    }
    if (*option == "-") {
        return {Output::Kind::StandardOutput, {}};
    }
    return {Output::Kind::UserFile, std::filesystem::path(*option)};
}

std::string quoted(const std::filesystem::path& path) {
    return path.string();
}

int refuse(std::string_view message) {
    std::cerr << message << '\n';
    return 1;
}

int badUsage(std::string_view problem) {
    if (!problem.empty()) {
        std::cerr << "lumavex-cli: " << problem << '\n';
    }
    std::cerr << usageText();
    return 2;
}

}  // namespace lumavex::cli
