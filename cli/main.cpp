// lumavex-cli: the calculation without a window, for scripts and checks.
//
//   lumavex-cli report [--dir DIR] [--output FILE]
//       What the program does when started in DIR and Calculate is pressed before anything is
//       touched: DIR/QARNITH.INI over the defaults, the catalogue DIR/QARNITH_TL.TXT, the fields
//       as the window would show and read them back, the sweep, and the report written to
//       DIR/Z_QARNITH_RESULT.TXT (or FILE; "-" is standard output). QARNITH.INI is never written.
//   lumavex-cli table [--dir DIR] [--output FILE] [--reference OHMS]
//       The same sweep as comma-separated values: input impedance, SWR and losses per length and
//       loaded slot, to standard output (or FILE).
//   lumavex-cli find [--dir DIR] [--reference OHMS] [--max-swr N]
//   lumavex-cli find [--dir DIR] --r-min A --r-max B --x-max C
//       The same sweep, judged against a tuner's range (an SWR limit, or a box of R and |X|):
//       the runs of lengths at which every loaded slot is inside it and the best length of each,
//       as comma-separated values to standard output.
//   lumavex-cli info [--dir DIR] FREQUENCY
//       The information text for a frequency as typed, with the cable and Dipole_F of DIR.
//
// Exit codes: 0 done, 1 refused (the message is on standard error), 2 bad usage.
//
// Options.cpp reads the arguments (and holds the usage and help texts), Commands.cpp runs each
// command, Output.cpp writes the results and the messages.

#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "Options.h"
#include "Output.h"
#include "lumavex/Version.h"

int main(int argc, char** argv) {
    using namespace lumavex::cli;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (const std::string_view arg : args) {
        if (arg == "--") {
            break;
        }
        if (arg == "--help" || arg == "-h") {
            std::cout << usageText() << helpText();
            return 0;
        }
        if (arg == "--version") {
            std::cout << "lumavex-cli " << lumavex::kVersion << '\n';
            return 0;
        }
    }
    UsageError error;
    const std::optional<Options> options = parseArguments(args, error);
    if (!options) {
        return badUsage(error.problem);
    }
    return runCommand(*options);
}
