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

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "Options.h"
#include "Output.h"
#include "lumavex/Version.h"
#include "lumavex/files/PlatformFiles.h"

int main(int argc, char** argv) {
    using namespace lumavex::cli;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (const std::string_view arg : args) {
        if (arg == "--") {
            break;
        }
        // --help and --version print their text and end; a text that does not reach standard
        // output (a full device, a closed pipe) is a failure, as it is for every command.
        std::string text;
        if (arg == "--help" || arg == "-h") {
            text = std::string(usageText()) + std::string(helpText());
        } else if (arg == "--version") {
            text = "lumavex-cli " + std::string(lumavex::kVersion) + "\n";
        }
        if (!text.empty()) {
            return printToStandardOutput(text) ? 0 : 1;
        }
    }
    // A named temporary file of an --output (where the system has no anonymous ones) is removed
    // when Ctrl+C or a SIGTERM ends the program.
    lumavex::platform::removeTemporariesOnSignals();
    const lumavex::Result<Options> options = parseArguments(args);
    if (!options) {
        return failed(options.problem());
    }
    return runCommand(*options);
}
