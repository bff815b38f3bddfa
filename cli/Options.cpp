#include "Options.h"

#include <algorithm>
#include <iterator>

namespace lumavex::cli {

namespace {

constexpr std::string_view kUsage =
    "usage: lumavex-cli report [--dir DIR] [--output FILE]\n"
    "       lumavex-cli table [--dir DIR] [--output FILE] [--reference OHMS]\n"
    "       lumavex-cli find [--dir DIR] [--reference OHMS] [--max-swr N]\n"
    "       lumavex-cli find [--dir DIR] --r-min A --r-max B --x-max C\n"
    "       lumavex-cli info [--dir DIR] FREQUENCY\n"
    "       lumavex-cli --help | --version\n";
constexpr std::string_view kHelp =
    "\n"
    "Every command reads DIR/QARNITH.INI (the working set; the defaults when it is missing) and\n"
    "the cable catalogue DIR/QARNITH_TL.TXT. DIR is the current folder unless --dir names one.\n"
    "Nothing ever writes QARNITH.INI.\n"
    "\n"
    "  report  calculates as the program does when Calculate is pressed in DIR and writes the\n"
    "          report DIR/Z_QARNITH_RESULT.TXT, or FILE (- is standard output).\n"
    "  table   calculates the same sweep and writes one CSV line per length and loaded slot:\n"
    "          input impedance, SWR against the cable's Zo and against OHMS (default 50),\n"
    "          matched and total loss; to standard output, or FILE.\n"
    "  find    calculates the same sweep and writes, to standard output, one CSV line per run of\n"
    "          lengths at which every loaded slot is inside the tuner's range: its first and last\n"
    "          length, the best length (the one whose worst slot is furthest inside), that slot\n"
    "          and its SWR or margin there. The range is an SWR of at most N (default 10)\n"
    "          against OHMS (default 50), or R from A to B ohms and |X| at most C ohms; the\n"
    "          margin is the smallest of (R-A)/A, (B-R)/B and (C-|X|)/C. No good length: the\n"
    "          header alone.\n"
    "  info    prints the wavelength, half and quarter wave and dipole lengths of FREQUENCY\n"
    "          (MHz) on the selected cable.\n"
    "\n"
    "A FILE named with --output is replaced only by a complete new file; a refused calculation\n"
    "leaves it as it was. Exit codes: 0 done, 1 refused (the message is on standard error),\n"
    "2 bad usage.\n";

// The options that take a value, and where each keeps it. A new option is one line here and a
// member of Options; the commands that use it check and read it.
constexpr struct {
    std::string_view name;
    std::optional<std::string> Options::*value;
} kValueOptions[] = {
    {"--output", &Options::output},  {"--reference", &Options::reference},
    {"--max-swr", &Options::maxSwr}, {"--r-min", &Options::rMin},
    {"--r-max", &Options::rMax},     {"--x-max", &Options::xMax},
};

// The entry of kValueOptions named `name`, or nullptr.
const auto* valueOption(std::string_view name) {
    const auto* found = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                     [name](const auto& option) { return option.name == name; });
    return found == std::end(kValueOptions) ? nullptr : found;
}

}  // namespace

std::optional<Options> parseArguments(const std::vector<std::string_view>& args,
                                      UsageError& error) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto* option = optionsEnded ? nullptr : valueOption(arg);
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--dir" || option != nullptr)) {
            if (i + 1 >= args.size()) {
                error.problem = "missing value for " + std::string(arg);
                return std::nullopt;
            }
            const std::string value(args[++i]);
            if (option != nullptr) {
                options.*(option->value) = value;
            } else {
                options.dir = value;
            }
        } else if (!optionsEnded && arg.starts_with("--")) {
            error.problem = "unknown option " + std::string(arg);
            return std::nullopt;
        } else if (options.command.empty()) {
            options.command = arg;
        } else {
            options.operands.emplace_back(arg);
        }
    }
    return options;
}

std::string_view usageText() {
    return kUsage;
}

std::string_view helpText() {
    return kHelp;
}

}  // namespace lumavex::cli
