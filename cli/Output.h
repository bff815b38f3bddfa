// Where lumavex-cli writes: a command's text to standard output or a file, and its messages on
// standard error.

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lumavex/line/Problem.h"
#include "lumavex/files/TextFile.h"
#include "lumavex/session/Calculation.h"

namespace lumavex::cli {

// Where a command's text goes: standard output; the program's own report, which is written
// without a name and put in place when complete (a link at its name is replaced, never
// followed), and removed on a refusal as the window removes it; a file the user named, which is
// replaced only by a complete new version; or a device or named pipe the user named, which is
// written to directly (there is no file to replace). A refusal or failure leaves a file the user
// named as it was.
class Output final : public ReportSink {
  public:
    enum class Kind { StandardOutput, OwnReport, UserFile, Device };

    Output(Kind kind, std::filesystem::path path);

    // Each problem's message names the output and why: "ERROR: File open: <path>: <reason>" for
    // one that cannot be opened, "ERROR: File write: <path>: <reason>" once a write or close
    // failed (a full device, a full disk, a closed pipe).
    Result<> open() override;
    bool write(std::string_view text) override;
    Result<> finish() override;
    void discard() override;

  private:
    Problem failure(std::optional<Problem> underlying) const;

    Kind kind_;
    std::filesystem::path path_;
    std::optional<ReportFile> report_;
    FileHandle file_;  // a device or named pipe
    std::optional<ReplacingWriter> replacement_;
    int openError_ = 0;    // why a device or named pipe could not be opened
    int writeError_ = 0;   // the first failed write's error number, on standard output or a device
    bool written_ = true;  // every write so far went through
};

// Writes a command's text to standard output and flushes it. False, with the message printed,
// when it could not be written (a full device, a closed pipe).
bool printToStandardOutput(std::string_view text);

// The output an --output value names ("-" is standard output), or `fallback` at `path` without
// one.
std::pair<Output::Kind, std::filesystem::path> outputOf(const std::optional<std::string>& option,
                                                        Output::Kind fallback,
                                                        const std::filesystem::path& path);

// A path as messages show it.
std::string quoted(const std::filesystem::path& path);

// Prints a refusal's message on standard error; the exit code of a refusal, 1.
int refuse(std::string_view message);

// Prints the problem (when there is one) and the usage on standard error; the exit code of bad
// usage, 2.
int badUsage(std::string_view problem);

// A problem as the exit code tells it, with its message printed: bad usage (2) with the usage,
// any other a refusal (1).
int failed(const Problem& problem);

}  // namespace lumavex::cli
