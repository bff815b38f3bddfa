// lumavex-cli: the calculation without a window, for scripts and checks.
//
//   lumavex-cli report [--dir DIR] [--output FILE]
//       What the program does when started in DIR and Calculate is pressed before anything is
//       touched: DIR/QARNITH.INI over the defaults, the catalogue DIR/QARNITH_TL.TXT, the fields
//       as the window would show and read them back, the sweep, and the report written to
//       DIR/Z_QARNITH_RESULT.TXT (or FILE; "-" is standard output). QARNITH.INI is never written.
//   lumavex-cli info [--dir DIR] FREQUENCY
//       The information text for a frequency as typed, with the cable and Dipole_F of DIR.
//
// Exit codes: 0 done, 1 refused (the message is on standard error), 2 bad usage.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "app/AppState.h"
#include "app/UntouchedWindow.h"
#include "calc/Calculation.h"
#include "calc/FrequencyInfo.h"
#include "calc/Report.h"
#include "lumavex/Version.h"

namespace {

using namespace lumavex;

constexpr std::string_view kUsage =
    "usage: lumavex-cli report [--dir DIR] [--output FILE]\n"
    "       lumavex-cli info [--dir DIR] FREQUENCY\n"
    "       lumavex-cli --help | --version\n";

struct Options {
    std::string command;
    std::filesystem::path dir = ".";
    std::optional<std::string> output;
    std::vector<std::string> operands;
};

std::optional<Options> parseArguments(const std::vector<std::string_view>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--dir" || arg == "--output") {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            if (arg == "--dir") {
                options.dir = std::string(args[++i]);
            } else {
                options.output = std::string(args[++i]);
            }
        } else if (arg.size() > 1 && arg.front() == '-' && arg.substr(0, 2) == "--") {
            return std::nullopt;
        } else if (options.command.empty()) {
            options.command = arg;
        } else {
            options.operands.emplace_back(arg);
        }
    }
    return options;
}

int runReport(const Options& options) {
    AppState state = openedIn(options.dir);
    UntouchedWindow window(state);
    ReportTarget target{options.dir / kReportFileName};
    if (options.output) {
        if (*options.output == "-") {
#ifdef _WIN32
            _setmode(_fileno(stdout), _O_BINARY);
#endif
            target = {{}, stdout};
        } else {
            target = {*options.output};
        }
    }
    const CalculationResult result = runCalculation(state, window, target);
    for (const std::string& message : window.errors) {
        std::cerr << message << '\n';
    }
    return result == CalculationResult::Completed ? 0 : 1;
}

int runInfo(const Options& options) {
    const AppState state = openedIn(options.dir);
    const std::optional<FrequencyInfo> info =
        frequencyInfo(options.operands.front(), state.cable.velocityFactor, state.dipoleFactor,
                      state.speedOfLight);
    if (!info) {
        return 0;  // an empty field shows no box
    }
    if (info->isError) {
        std::cerr << info->text << '\n';
        return 1;
    }
    std::cout << info->text;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (const std::string_view arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "lumavex-cli " << kVersion << '\n';
            return 0;
        }
    }
    const std::optional<Options> options = parseArguments(args);
    if (options && options->command == "report" && options->operands.empty()) {
        return runReport(*options);
    }
    if (options && options->command == "info" && options->operands.size() == 1 &&
        !options->output) {
        return runInfo(*options);
    }
    std::cerr << kUsage;
    return 2;
}
