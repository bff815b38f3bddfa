// lumavex-cli: the calculation without a window, for scripts and checks. Its commands (report,
// table, find, info, transform, characterize) and their options are listed by --help and in
// lumavex-cli(1).
//
// How the parts meet:
//   arguments   main() answers --help and --version at once; parseArguments (Options) reads the
//               rest into a plain Options record whose values stay text, so that each command
//               can name the option it cannot use.
//   command     runCommand (Commands) finds the command, checks that it takes every option given
//               and runs it. Each command reads the values it needs as Results: a number read
//               whole (readNumber), the --reference resistance, the tuner's range, a band,
//               a tuner with its parts and a power (StationOptions).
//   state       openedWorkingSet reads DIR's QARNITH.INI and catalogue once (files/FolderFiles,
//               session/Startup), lays the working set options over them and gives the state of
//               a window that opened there untouched; Warnings says what in it is not what it
//               says, on standard error.
//   core        report, table and find make a request with prepareCalculation and run it with
//               runCalculation (session/Calculation), the one Calculate the window runs too; only
//               the text written differs (the report, writeTable, writeGoodIntervals,
//               writeStationIntervals).
//               transform and find --touchstone (TouchstoneCommands) read the file
//               (files/Touchstone), carry it along the line (line/LineEnds) or through a
//               measured one (session/MeasuredLine) and judge it over the bands
//               (sweep/MeasuredBands); characterize (CableCommands) measures a line and fits its
//               record (session/MeasuredLine) as the window's cable window does.
//   output      Output is the sink: standard output, the program's own report (removed on a
//               refusal, as the window removes it), a file the user named (replaced only whole)
//               or a device. Every failure is a Problem; failed() prints it and gives the exit
//               code: 0 done, 1 refused (the message on standard error), 2 bad usage (with the
//               usage).

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Commands.h"
#include "Options.h"
#include "Output.h"
#include "lumavex/Version.h"
#include "lumavex/files/PlatformFiles.h"
#include "lumavex/sweep/Sweep.h"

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
    // Ctrl+C or a SIGTERM lets a file being written over in place be written to its end, and
    // removes a named temporary file of an --output (where the system has no anonymous ones).
    lumavex::platform::endOnSignals();
    // The sweep's workers that the process's limits leave room for.
    lumavex::setSweepWorkerLimit(
        lumavex::platform::fitThreadsToLimits(std::max(1U, std::thread::hardware_concurrency())));
    try {
        const lumavex::Result<Options> options = parseArguments(args);
        if (!options) {
            return failed(options.problem());
        }
        return runCommand(*options);
    } catch (const std::bad_alloc&) {
        // What a command did not catch itself with its own words; a file being replaced was
        // left as it was on the way out. No allocation here: there may be none to be had.
        std::fputs("Not enough memory for this command\n", stderr);
        return 1;
    }
}
