#include "StationOptions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "lumavex/tuner/TunerOptions.h"

namespace lumavex::cli {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A number as the info: line shows it, to 12 significant digits: a value given in pF or uH comes
// back as typed from its conversion to farads or henries.
std::string shortest(double value) {
    if (std::isinf(value)) {
        return "inf";
    }
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    return std::string(buffer, result.ptr);
}

// The tuner's numbers as the options give them, each with its unit's factor to SI and where
// it goes.
struct TunerNumber {
    TunerOption option;
    std::optional<std::string> Options::*text;
    double Tuner::*value;
    double toSi;
    bool infinityAllowed;  // a Q: inf is a lossless part
};
constexpr TunerNumber kTunerNumbers[] = {
    {TunerOption::Reference, &Options::tunerReference, &Tuner::referenceOhms, 1.0, false},
    {TunerOption::InductorQ, &Options::inductorQ, &Tuner::inductorQ, 1.0, true},
    {TunerOption::CapacitorQ, &Options::capacitorQ, &Tuner::capacitorQ, 1.0, true},
    {TunerOption::CapacitanceMin, &Options::capacitanceMin, &Tuner::capacitanceMinFarads, 1e-12,
     false},
    {TunerOption::CapacitanceMax, &Options::capacitanceMax, &Tuner::capacitanceMaxFarads, 1e-12,
     false},
    {TunerOption::InductanceMin, &Options::inductanceMin, &Tuner::inductanceMinHenries, 1e-6,
     false},
    {TunerOption::InductanceMax, &Options::inductanceMax, &Tuner::inductanceMaxHenries, 1e-6,
     false},
};

// The options that only mean something with --tuner, in the order they are named.
constexpr struct {
    const char* name;
    std::optional<std::string> Options::*text;
} kTunerOnly[] = {
    {"--tuner-reference", &Options::tunerReference},
    {"--ql", &Options::inductorQ},
    {"--qc", &Options::capacitorQ},
    {"--c-min", &Options::capacitanceMin},
    {"--c-max", &Options::capacitanceMax},
    {"--l-min", &Options::inductanceMin},
    {"--l-max", &Options::inductanceMax},
    {"--power", &Options::power},
    {"--max-volts", &Options::maxVolts},
    {"--max-line-volts", &Options::maxLineVolts},
};

// A voltage limit: a number above 0.
Result<double> voltsOption(std::string_view name, const std::string& text) {
    Result<double> value = numberOption(name, text);
    if (value && !(*value > 0.0)) {
        return usageProblem(std::string(name) + " needs a voltage above 0 V, not '" + text + "'");
    }
    return value;
}

}  // namespace

Result<std::optional<StationOptions>> stationOptions(const Options& options) {
    if (!options.tuner) {
        for (const auto& only : kTunerOnly) {
            if (options.*only.text) {
                return usageProblem(std::string(only.name) +
                                    " is for a tuner: give --tuner l, t or pi");
            }
        }
        return std::optional<StationOptions>();
    }
    StationOptions out;
    Tuner& tuner = out.station.tuner;
    const std::optional<TunerNetwork> network = tunerNetworkNamed(*options.tuner);
    if (!network) {
        return usageProblem(unknownTunerNetwork().message() + ", not '" + *options.tuner + "'");
    }
    tuner.network = *network;
    for (const TunerNumber& number : kTunerNumbers) {
        const std::optional<std::string>& text = options.*number.text;
        if (!text) {
            continue;
        }
        if (number.infinityAllowed && *text == "inf") {
            tuner.*number.value = kInfinity;
            continue;
        }
        const Result<double> value = numberOption(tunerOptionName(number.option), *text);
        if (!value) {
            return value.problem();
        }
        tuner.*number.value = *value * number.toSi;
    }
    double power = std::numeric_limits<double>::quiet_NaN();
    if (options.power) {
        const Result<double> value = numberOption("--power", *options.power);
        if (!value) {
            return value.problem();
        }
        power = *value;
    }
    if (const std::optional<TunerOptionProblem> problem = tunerOptionsProblem(tuner, power)) {
        // The text the problem is about, as given.
        std::string given;
        for (const TunerNumber& number : kTunerNumbers) {
            if (number.option == problem->option && options.*number.text) {
                given = *(options.*number.text);
            }
        }
        if (problem->option == TunerOption::Power) {
            given = *options.power;
        }
        return usageProblem(problem->message() + (given.empty() ? "" : ", not '" + given + "'"));
    }
    out.station.powerWatts = power;
    for (const auto& limit : {std::pair{"--max-volts", &Options::maxVolts},
                              std::pair{"--max-line-volts", &Options::maxLineVolts}}) {
        if (options.*limit.second && !options.power) {
            return usageProblem(std::string(limit.first) + " needs --power W");
        }
    }
    if (options.maxVolts) {
        const Result<double> volts = voltsOption("--max-volts", *options.maxVolts);
        if (!volts) {
            return volts.problem();
        }
        out.station.maxVolts = *volts;
    }
    if (options.maxLineVolts) {
        if (*options.maxLineVolts == "rating") {
            out.lineVoltsFromRating = true;
        } else {
            const Result<double> volts = voltsOption("--max-line-volts", *options.maxLineVolts);
            if (!volts) {
                return volts.problem();
            }
            out.station.maxLineVolts = *volts;
        }
    }
    return std::optional<StationOptions>(out);
}

Result<StationRange> withCableRating(const StationOptions& options, const CableRecord& cable) {
    StationRange station = options.station;
    if (options.lineVoltsFromRating) {
        if (std::isnan(cable.voltageRating)) {
            return usageProblem(
                "--max-line-volts rating: the catalogue gives no voltage rating "
                "for '" +
                cable.name + "' (a seventh field, volts peak)");
        }
        station.maxLineVolts = cable.voltageRating;
    }
    return station;
}

std::string stationInfo(const StationRange& station) {
    const Tuner& tuner = station.tuner;
    std::string network(tunerNetworkName(tuner.network));
    network = network == "pi" ? "Pi" : network == "t" ? "T" : "L";
    std::string text = network + " tuner against " + shortest(tuner.referenceOhms) + " ohms, C " +
                       shortest(tuner.capacitanceMinFarads * 1e12) + "-" +
                       shortest(tuner.capacitanceMaxFarads * 1e12) + " pF, L " +
                       shortest(tuner.inductanceMinHenries * 1e6) + "-" +
                       shortest(tuner.inductanceMaxHenries * 1e6) + " uH, QL " +
                       shortest(tuner.inductorQ) + ", QC " + shortest(tuner.capacitorQ);
    if (station.balunRatio != 1.0) {
        text += ", balun " + shortest(station.balunRatio) + ":1";
    }
    if (station.hasPower()) {
        text += ", at " + shortest(station.powerWatts) + " W";
    }
    if (station.maxVolts != kInfinity) {
        text += ", at most " + shortest(station.maxVolts) + " V";
    }
    if (station.maxLineVolts != kInfinity) {
        text += ", line at most " + shortest(station.maxLineVolts) + " V";
    }
    return text;
}

}  // namespace lumavex::cli
