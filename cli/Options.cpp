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
    "       lumavex-cli transform --touchstone FILE --at antenna|shack --length M [--cable NAME]\n"
    "                  [--reference OHMS] [--dir DIR] [--format csv|s1p] [--output FILE]\n"
    "       lumavex-cli find --touchstone FILE --at antenna|shack [--length M] [--cable NAME]\n"
    "                  --band LOW-HIGH [--band LOW-HIGH ...] [range options as above]\n"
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
    "  transform  reads the Touchstone file FILE (.s1p, or S11 of .s2p) and takes each measured\n"
    "          impedance along M metres of the cable: measured at the antenna, to the shack end;\n"
    "          measured at the shack end, back to the antenna's feed point. The cable is NAME\n"
    "          from the catalogue, or QARNITH.INI's selection. Writes CSV (frequency, measured\n"
    "          and result R and X, their SWR against OHMS (default 50), the line's total loss),\n"
    "          or with --format s1p the result as a Touchstone file (# MHz S RI R OHMS); to\n"
    "          standard output, or FILE. QARNITH.INI's slots and lengths are not used.\n"
    "  find --touchstone  judges the lengths of DIR's sweep over bands of the measurement\n"
    "          instead of the slots: every file point inside each --band (MHz) with its\n"
    "          feed-point impedance as the load (measured at the shack end: taken back through\n"
    "          M metres first). Same columns; the slot column gives the band's number.\n"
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
    {"--output", &Options::output},
    {"--reference", &Options::reference},
    {"--max-swr", &Options::maxSwr},
    {"--r-min", &Options::rMin},
    {"--r-max", &Options::rMax},
    {"--x-max", &Options::xMax},
    {"--touchstone", &Options::touchstone},
    {"--at", &Options::at},
    {"--length", &Options::length},
    {"--cable", &Options::cable},
    {"--format", &Options::format},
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
        } else if (!optionsEnded && (arg == "--dir" || arg == "--band" || option != nullptr)) {
            if (i + 1 >= args.size()) {
                error.problem = "missing value for " + std::string(arg);
                return std::nullopt;
            }
            const std::string value(args[++i]);
            if (option != nullptr) {
                options.*(option->value) = value;
            } else if (arg == "--band") {
                options.bands.push_back(value);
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
