#include "Output.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "Options.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/files/PlatformFiles.h"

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
        case Kind::Device:
            file_ = openFile(path_, "wb");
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
        case Kind::Device:
            return file_ != nullptr;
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
        case Kind::Device:
            return file_ && std::fwrite(text.data(), 1, text.size(), file_.get()) == text.size();
        case Kind::UserFile:
            return replacement_->write(text);
        default:
            if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
                writeError_ = errno;
                return false;
            }
            return true;
    }
}

bool Output::finish(bool written) {
    switch (kind_) {
        case Kind::OwnReport:
            return written && report_->finish().ok();
        case Kind::Device:
            return file_ && std::fclose(file_.release()) == 0 && written;
        case Kind::UserFile:
            return written && replacement_->commit().ok();
        default:
            if (std::fflush(stdout) != 0 && writeError_ == 0) {
                writeError_ = errno;
            }
            return written && writeError_ == 0;
    }
}

std::string Output::failure() const {
    if (writeError_ != 0) {
        return fileWriteMessage("standard output", platform::errorText(writeError_));
    }
    if ((report_ && report_->failed()) || (replacement_ && replacement_->failed())) {
        const Problem& problem = report_ ? report_->problem() : replacement_->problem();
        if (!problem.message.empty()) {
            return problem.message;
        }
    }
    std::string message(kFileOpen);
    if (kind_ == Kind::StandardOutput) {
        return message + ": standard output";
    }
    message += ": " + quoted(path_);
    std::error_code error;
    const std::filesystem::path parent = path_.parent_path();
    if (std::filesystem::is_directory(path_, error)) {
        message += " is a folder";
    } else if (!parent.empty() && !std::filesystem::is_directory(parent, error)) {
        message += ": the folder " + quoted(parent) + " does not exist";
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
    const std::filesystem::path named(*option);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(named, error);
    if (std::filesystem::is_character_file(status) || std::filesystem::is_fifo(status)) {
        return {Output::Kind::Device, named};
    }
    return {Output::Kind::UserFile, named};
}

std::string quoted(const std::filesystem::path& path) {
    return path.string();
}

bool printToStandardOutput(std::string_view text) {
    Output output(Output::Kind::StandardOutput, {});
    if (!output.finish(output.write(text))) {
        refuse(output.failure());
        return false;
    }
    return true;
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
