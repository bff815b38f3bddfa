#include "lumavex/tuner/TunerOptions.h"

#include <array>
#include <cmath>

namespace lumavex {

namespace {

struct NetworkName {
    TunerNetwork network;
    std::string_view name;
};
constexpr std::array<NetworkName, 3> kNetworkNames{
    {{TunerNetwork::L, "l"}, {TunerNetwork::T, "t"}, {TunerNetwork::Pi, "pi"}}};

constexpr std::array<std::string_view, 9> kOptionNames{"--tuner", "--tuner-reference", "--ql",
                                                       "--qc",    "--c-min",           "--c-max",
                                                       "--l-min", "--l-max",           "--power"};

bool positiveFinite(double value) {
    return value > 0.0 && std::isfinite(value);
}

}  // namespace

std::optional<TunerNetwork> tunerNetworkNamed(std::string_view name) {
    for (const NetworkName& entry : kNetworkNames) {
        if (entry.name == name) {
            return entry.network;
        }
    }
    return std::nullopt;
}

std::string_view tunerNetworkName(TunerNetwork network) {
    for (const NetworkName& entry : kNetworkNames) {
        if (entry.network == network) {
            return entry.name;
        }
    }
    return {};
}

std::string_view tunerFormKey(TunerForm form) {
    switch (form) {
        case TunerForm::LOut:
            return "l-out";
        case TunerForm::LIn:
            return "l-in";
        case TunerForm::T:
            return "t";
        case TunerForm::Pi:
            return "pi";
        case TunerForm::None:
            break;
    }
    return {};
}

std::string_view tunerOptionName(TunerOption option) {
    return kOptionNames[static_cast<std::size_t>(option)];
}

std::string TunerOptionProblem::message() const {
    std::string text(tunerOptionName(option));
    text += ' ';
    text += need;
    return text;
}

TunerOptionProblem unknownTunerNetwork() {
    return {TunerOption::Network, "needs l, t or pi"};
}

std::optional<TunerOptionProblem> tunerOptionsProblem(const Tuner& tuner, double powerWatts) {
    if (!positiveFinite(tuner.referenceOhms)) {
        return TunerOptionProblem{TunerOption::Reference, "needs a resistance above 0 ohm"};
    }
    // A Q of +infinity is a lossless part; NaN fails the comparison.
    constexpr std::string_view kQ = "needs a Q above 0 (inf for a lossless part)";
    if (!(tuner.inductorQ > 0.0)) {
        return TunerOptionProblem{TunerOption::InductorQ, kQ};
    }
    if (!(tuner.capacitorQ > 0.0)) {
        return TunerOptionProblem{TunerOption::CapacitorQ, kQ};
    }
    constexpr std::string_view kCapacitance = "needs a capacitance above 0 pF";
    constexpr std::string_view kInductance = "needs an inductance above 0 uH";
    if (!positiveFinite(tuner.capacitanceMinFarads)) {
        return TunerOptionProblem{TunerOption::CapacitanceMin, kCapacitance};
    }
    if (!positiveFinite(tuner.capacitanceMaxFarads)) {
        return TunerOptionProblem{TunerOption::CapacitanceMax, kCapacitance};
    }
    if (!(tuner.capacitanceMinFarads < tuner.capacitanceMaxFarads)) {
        return TunerOptionProblem{TunerOption::CapacitanceMin,
                                  "needs to be below the maximum capacitance"};
    }
    if (!positiveFinite(tuner.inductanceMinHenries)) {
        return TunerOptionProblem{TunerOption::InductanceMin, kInductance};
    }
    if (!positiveFinite(tuner.inductanceMaxHenries)) {
        return TunerOptionProblem{TunerOption::InductanceMax, kInductance};
    }
    if (!(tuner.inductanceMinHenries < tuner.inductanceMaxHenries)) {
        return TunerOptionProblem{TunerOption::InductanceMin,
                                  "needs to be below the maximum inductance"};
    }
    if (!std::isnan(powerWatts) && !(powerWatts >= 0.0 && std::isfinite(powerWatts))) {
        return TunerOptionProblem{TunerOption::Power, "needs a power of 0 W or more"};
    }
    return std::nullopt;
}

}  // namespace lumavex
