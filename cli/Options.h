// The command line of lumavex-cli read into a plain record, and the texts that describe it.

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumavex/line/Problem.h"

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
    // The working set over QARNITH.INI (or over the defaults with --no-ini).
    std::optional<std::string> cable;
    std::vector<std::string> slots;  // each "N=FREQ,LOAD" or "N=-", in the order given
    std::optional<std::string> start;
    std::optional<std::string> step;
    std::optional<std::string> stop;
    bool noIni = false;
    bool quiet = false;
    bool feet = false;                   // table and find: lengths in feet
    std::optional<std::string> maxLoss;  // find: the loss limit in dB
    std::optional<std::string> sort;     // find: the order of the runs
    std::optional<std::string> balun;    // find, table with --tuner: the balun's ratio N of N:1
    // A tuner that the line ends in (find and table), with its parts, and a power.
    std::optional<std::string> tuner;
    std::optional<std::string> tunerReference;
    std::optional<std::string> inductorQ;
    std::optional<std::string> capacitorQ;
    std::optional<std::string> capacitanceMin;
    std::optional<std::string> capacitanceMax;
    std::optional<std::string> inductanceMin;
    std::optional<std::string> inductanceMax;
    std::optional<std::string> power;
    std::optional<std::string> maxVolts;      // find: peak, on the line and across any part
    std::optional<std::string> maxLineVolts;  // find: peak, on the line; or "rating"
    // A measurement file and how to take it along the line (transform, find --touchstone).
    std::optional<std::string> touchstone;
    std::optional<std::string> at;
    std::optional<std::string> length;
    std::optional<std::string> format;
    std::vector<std::string> bands;  // --band, as often as given
    // The cable's tolerances (find and transform), and the nominal runs beside the robust ones.
    std::optional<std::string> vfTolerance;
    std::optional<std::string> lossTolerance;
    std::optional<std::string> lengthTolerance;
    bool toleranceReport = false;
    // transform and find --touchstone: a two-port file of the line, in place of --length and the
    // cable.
    std::optional<std::string> through;
    // characterize: the files of one way of measuring a line, and what is known of it.
    std::optional<std::string> open;
    std::optional<std::string> shorted;
    std::optional<std::string> twoPort;
    std::optional<std::string> load;
    std::optional<std::string> loadOhms;
    std::optional<std::string> zo;
    std::optional<std::string> vfGuess;
    std::optional<std::string> name;
    bool appendToCatalogue = false;
    std::vector<std::string> operands;
    std::vector<std::string> given;  // the options given, by name, in their order (not --dir)
};

// A problem of the command line: bad usage, exit code 2.
Problem usageProblem(std::string message);

// Reads the arguments after the program name; the problem names the argument it could not use.
Result<Options> parseArguments(const std::vector<std::string_view>& args);

// The first option given that the command does not take ("--quiet is for table and find, not
// report"), as a problem. Every command takes --dir; every command but characterize takes the
// working set options (characterize takes --cable alone).
Result<> checkOptionsTaken(const Options& options);

// A slot as --slot sets it: the texts as typed into the slot's two fields ("-" empties a field).
struct SlotOption {
    int index = 0;  // 0-based
    std::string frequency;
    std::string load;
};

// The --slot values, read; the later of two for the same slot wins. The problem names the one
// that cannot be read.
Result<std::vector<SlotOption>> slotOptions(const Options& options);

// An option's value read whole as a number (readNumber). The problem names the option and the
// text: "--step '0,5': not a number (use a point)".
Result<double> numberOption(std::string_view name, const std::string& text);

// The short usage printed with every bad-usage message, and the rest of --help after it.
std::string_view usageText();
std::string_view helpText();

}  // namespace lumavex::cli
