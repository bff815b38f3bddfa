#include "CableCommands.h"

#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "Commands.h"
#include "Output.h"
#include "lumavex/fields/AppState.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/format/CableText.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/session/MeasuredLine.h"

namespace lumavex::cli {

namespace {

// The way the files were measured, from which of --open, --short, --two-port and --load are
// given, with the options each way needs; a problem is bad usage.
Result<CableWay> wayOption(const Options& options) {
    const bool openShort = options.open || options.shorted;
    const int ways =
        int{openShort} + int{options.twoPort.has_value()} + int{options.load.has_value()};
    if (ways == 0) {
        return usageProblem(
            "characterize needs the line's files: --open FILE --short FILE, --two-port FILE or "
            "--load FILE");
    }
    if (ways > 1) {
        return usageProblem(
            "characterize takes the files of one way: --open and --short, --two-port, or --load");
    }
    if (openShort && (!options.open || !options.shorted)) {
        return usageProblem(
            "--open and --short go together: the line's far end open, then shorted");
    }
    const CableWay way = openShort         ? CableWay::OpenShort
                         : options.twoPort ? CableWay::TwoPort
                                           : CableWay::KnownLoad;
    if (way != CableWay::KnownLoad && (options.loadOhms || options.zo)) {
        return usageProblem("--load-ohms and --zo are for a known load (--load FILE)");
    }
    if (way == CableWay::KnownLoad) {
        if (!options.loadOhms) {
            return usageProblem("--load FILE needs --load-ohms R: the resistance at the far end");
        }
        if (options.cable.has_value() == options.zo.has_value()) {
            return usageProblem(
                "--load FILE needs the line's Z0 assumed: --cable NAME or --zo OHMS, one of them");
        }
    }
    return way;
}

// A refusal as standard error shows it, "ERROR: " first.
int refuseProblem(const Problem& problem) {
    const std::string& message = problem.message;
    return refuse(message.starts_with("ERROR: ") ? message : "ERROR: " + message);
}

// Everything the options say before a file is read; a problem is bad usage.
struct Characterization {
    CableFiles files;
    std::string name;
};

Result<Characterization> characterizationOptions(const Options& options) {
    const Result<CableWay> way = wayOption(options);
    if (!way) {
        return way.problem();
    }
    Characterization out;
    CableFiles& files = out.files;
    files.way = *way;
    switch (*way) {
        case CableWay::OpenShort:
            files.first = *options.open;
            files.second = *options.shorted;
            break;
        case CableWay::TwoPort:
            files.first = *options.twoPort;
            break;
        case CableWay::KnownLoad:
            files.first = *options.load;
            break;
    }
    if (!options.length) {
        return usageProblem("--length M is needed: the length of the line in metres");
    }
    const Result<double> length =
        positiveOption("--length", *options.length, "a length above 0 metres");
    if (!length) {
        return length.problem();
    }
    files.line.lengthM = *length;
    if (options.vfGuess) {
        const Result<double> guess = numberOption("--vf-guess", *options.vfGuess);
        if (!guess) {
            return guess.problem();
        }
        if (!(*guess > 0.0 && *guess <= 1.0)) {
            return usageProblem("--vf-guess needs a velocity factor above 0 and at most 1, not '" +
                                *options.vfGuess + "'");
        }
        files.line.velocityFactorGuess = *guess;
    }
    if (options.loadOhms) {
        const Result<double> ohms = numberOption("--load-ohms", *options.loadOhms);
        if (!ohms) {
            return ohms.problem();
        }
        if (!(*ohms >= 0.0) || !std::isfinite(*ohms)) {
            return usageProblem("--load-ohms needs a resistance of 0 ohms or more, not '" +
                                *options.loadOhms + "'");
        }
        files.loadOhms = *ohms;
    }
    if (options.zo) {
        const Result<double> zo = positiveOption("--zo", *options.zo, "a resistance above 0 ohms");
        if (!zo) {
            return zo.problem();
        }
        // A real Zo: the line without loss, whose Z0 is Zo at every frequency.
        files.assumed = CableLine{*zo, files.line.velocityFactorGuess};
    }
    out.name = options.name ? *options.name : files.first.stem().string();
    if (const std::optional<std::string> problem = cableNameProblem(out.name)) {
        return usageProblem((options.name ? "--name '" : "the name '") + out.name + "'" +
                            (options.name ? "" : " (the file's)") + ": " + *problem +
                            (options.name ? "" : "; give --name NAME"));
    }
    return out;
}

}  // namespace

int characterize(const Options& options) {
    if (!options.operands.empty()) {
        return badUsage("unexpected argument " + options.operands.front());
    }
    Result<Characterization> given = characterizationOptions(options);
    if (!given) {
        return failed(given.problem());
    }
    CableFiles& files = given->files;
    const std::string& name = given->name;
    const std::filesystem::path catalogue = options.dir / kCatalogueFileName;
    // The folder is read only for a cable of its catalogue or a record to add to it.
    if (options.cable || options.appendToCatalogue) {
        const Result<AppState> opened = openedWorkingSet(options, false);
        if (!opened) {
            return failed(opened.problem());
        }
        if (options.cable) {
            const CableRecord& cable = opened->cable;
            if (!cableDataValid(cable)) {
                return refuse(kInvalidCableData);
            }
            if (!options.vfGuess) {
                files.line.velocityFactorGuess = cable.velocityFactor;
            }
            files.assumed = cableLine(cable);
            files.assumedName = cable.name;
        }
        if (options.appendToCatalogue && catalogueHolds(opened->cableLines, name)) {
            return refuse("ERROR: " + quoted(catalogue) + " already holds a cable named '" + name +
                          "': give another --name");
        }
    }

    const Result<CharacterizedCable> cable = characterizeCable(files);
    if (!cable) {
        return refuseProblem(cable.problem());
    }
    for (const std::string& warning : cable->warnings) {
        std::cerr << "warning: " << warning << '\n';
    }
    const auto [kind, path] = outputOf(options.output, Output::Kind::StandardOutput, {});
    Output output(kind, path);
    if (const Result<> ready = output.open(); !ready) {
        return refuse(ready.problem().message);
    }
    writeCableTable(cable->measured.points,
                    [&output](std::string_view text) { return output.write(text); });
    if (const Result<> finished = output.finish(); !finished) {
        return refuse(finished.problem().message);
    }
    std::cerr << "info: fitted record: " << fittedRecord(name, *cable) << " ("
              << fitSummaryText(cable->measured, cable->fitted) << ")\n";
    if (options.appendToCatalogue) {
        const Result<std::string> added =
            addToCatalogue(catalogue, name, *cable, files, todaysDate());
        if (!added) {
            return refuseProblem(added.problem());
        }
        std::cerr << "info: added to " << quoted(catalogue) << '\n';
    }
    return 0;
}

}  // namespace lumavex::cli
