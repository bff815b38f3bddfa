// The command line of lumavex-cli read into a plain record, and the texts that describe it.

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumavex::cli {

// What the arguments say, as given: values stay text until the command that uses them reads
// them, so that each command can name the option it could not use.
struct Options {
    std::string command;
    std::filesystem::path dir = ".";
    std::optional<std::string> output;
    std::optional<std::string> reference;
    std::optional<std::string> maxSwr;
    std::optional<std::string> rMin;
    std::optional<std::string> rMax;
    std::optional<std::string> xMax;
    // A measurement file and how to take it along the line (transform, find --touchstone).
    std::optional<std::string> touchstone;
    std::optional<std::string> at;
    std::optional<std::string> length;
    std::optional<std::string> cable;
    std::optional<std::string> format;
    std::vector<std::string> bands;  // --band, as often as given
    std::vector<std::string> operands;

    bool anyFindOption() const { return maxSwr || rMin || rMax || xMax; }
};

struct UsageError {
    std::string problem;
};

// Reads the arguments after the program name; a problem names the argument it could not use.
std::optional<Options> parseArguments(const std::vector<std::string_view>& args, UsageError& error);

// The short usage printed with every bad-usage message, and the rest of --help after it.
std::string_view usageText();
std::string_view helpText();

}  // namespace lumavex::cli
