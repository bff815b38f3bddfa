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

Output::Output(Kind kind, std::filesystem::path path) : kind_(kind), path_(std::move(path)) {}

Result<> Output::open() {
    switch (kind_) {
        case Kind::StandardOutput:
            binaryStandardOutput();
            return {};
        case Kind::OwnReport:
            report_.emplace(path_);
            if (Result<> opened = report_->open(); !opened) {
                return failure(opened.problem());
            }
            return {};
        case Kind::Device:
            file_ = openFile(path_, "wb");
            if (!file_) {
                openError_ = errno;
                return failure(std::nullopt);
            }
            return {};
        case Kind::UserFile:
            replacement_.emplace(path_);
            return replacement_->ok() ? Result<>() : failure(replacement_->problem());
    }
    return {};
}

bool Output::write(std::string_view text) {
    bool done = false;
    switch (kind_) {
        case Kind::OwnReport:
            done = report_->write(text);
            break;
        case Kind::Device:
            done = file_ && std::fwrite(text.data(), 1, text.size(), file_.get()) == text.size();
            if (!done && writeError_ == 0) {
                writeError_ = errno;
            }
            break;
        case Kind::UserFile:
            done = replacement_->write(text);
            break;
        case Kind::StandardOutput:
            done = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
            if (!done && writeError_ == 0) {
                writeError_ = errno;
            }
            break;
    }
    written_ = written_ && done;
    return done;
}

Result<> Output::finish() {
    switch (kind_) {
        case Kind::OwnReport:
            if (Result<> finished = report_->finish(); !finished) {
                return failure(finished.problem());
            }
            return {};
        case Kind::Device: {
            // A device takes the bytes into its buffer; a full one says so when it is closed.
            const bool closed = file_ && std::fclose(file_.release()) == 0;
            if (!closed && writeError_ == 0) {
                writeError_ = errno;
            }
            return closed && written_ ? Result<>() : failure(std::nullopt);
        }
        case Kind::UserFile:
            if (!written_) {
                return failure(replacement_->problem());
            }
            if (Result<> committed = replacement_->commit(); !committed) {
                return failure(committed.problem());
            }
            if (const std::optional<std::string> kept = keptCopyNotice(replacement_->target())) {
                std::cerr << "warning: " << *kept << '\n';
            }
            return {};
        case Kind::StandardOutput:
            if (std::fflush(stdout) != 0 && writeError_ == 0) {
                writeError_ = errno;
            }
            return written_ && writeError_ == 0 ? Result<>() : failure(std::nullopt);
    }
    return {};
}

void Output::discard() {
    if (kind_ == Kind::OwnReport) {
        if (!report_) {
            report_.emplace(path_);
        }
        report_->discard();
    }
}

Problem Output::failure(std::optional<Problem> underlying) const {
    const auto named = [&underlying](std::string message) {
        Problem problem = underlying.value_or(Problem{ProblemKind::WriteFailed, {}, {}, 0, {}});
        problem.message = std::move(message);
        return problem;
    };
    if (writeError_ != 0) {
        return named(
            fileWriteMessage(kind_ == Kind::StandardOutput ? "standard output" : quoted(path_),
                             platform::errorText(writeError_)));
    }
    // A failed write or close, and a link of another user, are named as such.
    if (underlying && (underlying->kind == ProblemKind::WriteFailed ||
                       underlying->kind == ProblemKind::ForeignLink)) {
        return *underlying;
    }
    std::string message(kFileOpen);
    if (kind_ == Kind::StandardOutput) {
        return named(message + ": standard output");
    }
    message += ": " + quoted(path_);
    std::error_code error;
    const std::filesystem::path parent = path_.parent_path();
    if (std::filesystem::is_directory(path_, error)) {
        message += " is a folder";
    } else if (!parent.empty() && !std::filesystem::is_directory(parent, error)) {
        message += ": the folder " + quoted(parent) + " does not exist";
    } else if (underlying && !underlying->reason.empty()) {
        message += ": " + underlying->reason;
    } else if (openError_ != 0) {
        message += ": " + platform::errorText(openError_);
    }
    return named(std::move(message));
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
    output.write(text);
    if (const Result<> finished = output.finish(); !finished) {
        refuse(finished.problem().message);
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

int failed(const Problem& problem) {
    return problem.kind == ProblemKind::BadUsage ? badUsage(problem.message)
                                                 : refuse(problem.message);
}

}  // namespace lumavex::cli
