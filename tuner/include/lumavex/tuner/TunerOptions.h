#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lumavex/tuner/Tuner.h"

// The words of a tuner's options: the networks' and forms' names as the command line and the
// tables write them, and the checks of the numbers a user gives, with one message per problem
// for the window and the headless tool alike.

namespace lumavex {

// "l", "t" or "pi" as typed (lower case), or nothing.
std::optional<TunerNetwork> tunerNetworkNamed(std::string_view name);
std::string_view tunerNetworkName(TunerNetwork network);

// "l-out", "l-in", "t", "pi", and "" for no match.
std::string_view tunerFormKey(TunerForm form);

// The options, in the order they are checked, each with its command-line name.
enum class TunerOption {
    Network,         // --tuner
    Reference,       // --tuner-reference
    InductorQ,       // --ql
    CapacitorQ,      // --qc
    CapacitanceMin,  // --c-min
    CapacitanceMax,  // --c-max
    InductanceMin,   // --l-min
    InductanceMax,   // --l-max
    Power,           // --power
};
std::string_view tunerOptionName(TunerOption option);

// One problem: the option and what it needs ("needs a Q above 0"). message() names the option
// by its command-line name ("--ql needs a Q above 0"); the window puts its own label first.
struct TunerOptionProblem {
    TunerOption option;
    std::string_view need;
    std::string message() const;
};

// The problem with a network name that names none.
TunerOptionProblem unknownTunerNetwork();

// The first problem with a tuner's numbers and a power (NaN: none given), or nothing: R0 finite
// and above 0; each Q above 0 (+infinity allowed, a lossless part); each range finite, above 0
// and its minimum below its maximum; a finite power of 0 W or more.
std::optional<TunerOptionProblem> tunerOptionsProblem(const Tuner& tuner, double powerWatts);

}  // namespace lumavex
