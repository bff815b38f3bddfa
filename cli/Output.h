// Where lumavex-cli writes: a command's text to standard output or a file, and its messages on
// standard error.

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lumavex/files/TextFile.h"

namespace lumavex::cli {

// Where a command's text goes: standard output; the program's own report, which is written in
// place (the previous one was removed when the calculation started); or a file the user named,
// which is replaced only by a complete new version.
class Output {
  public:
    enum class Kind { StandardOutput, OwnReport, UserFile };

    Output(Kind kind, std::filesystem::path path);

    bool opened() const;
    bool write(std::string_view text);

    // Completes the output. False when any of it could not be written; a file the user named is
    // then as it was, and a cut-off report of our own is removed.
    bool finish(bool written);

    // The message for an output that could not be written, naming it.
    std::string failure() const;

  private:
    Kind kind_;
    std::filesystem::path path_;
    std::optional<ReportFileWriter> report_;
    std::optional<ReplacingWriter> replacement_;
};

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

}  // namespace lumavex::cli
