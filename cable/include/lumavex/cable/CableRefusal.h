#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>

// What a cable measurement refuses, and why: every function of this library that can refuse a
// measurement returns a CableResult, which holds either the value or the refusal.

namespace lumavex {

// The noise an analyser's S-parameters carry after an ordinary calibration, in each part of each
// parameter: the figure the limits below and the fit's weights are reckoned with.
inline constexpr double kAnalyserNoise = 1e-3;

// A reflection or transmission may read up to this much above 1 before it is refused as no
// passive line's: an analyser's own error near |S| = 1 is a few thousandths after an ordinary
// calibration, so a lossless line's open can read 1.005.
inline constexpr double kPassiveTolerance = 0.01;

// The least magnitude of the wave that carries a line's constants (the reflection from the far
// end, or the transmission through the line): ten times the analyser's noise. Below it the loss
// and phase read would be mostly the noise's.
inline constexpr double kMinimumCarrier = 10.0 * kAnalyserNoise;

// The least electrical length a line must reach at its highest frequency. The noise in gamma l
// is about the analyser's noise in S whatever the length, so the velocity factor's relative
// error is about 1e-3 / (beta l): 6 % at 1 degree, no better than a catalogue's nominal figure.
inline constexpr double kShortestElectricalLengthDegrees = 1.0;

enum class CableProblem {
    BadInput,               // a length, a velocity factor or a load that is not usable
    MismatchedFrequencies,  // the files' frequencies differ, are not increasing or not above 0
    NotPassive,             // a reflection or transmission above 1
    NotALine,               // numbers no uniform passive line can give (the phase of Z0)
    NoTransmission,         // a two-port that passes nothing (S21 = 0)
    TooLossy,               // the wave that carries the line's constants is lost in the noise
    LoadMatched,            // a known load too near the line's impedance to reflect
    TooShort,               // the line's electrical length is too small to resolve
    BranchAmbiguous,        // the phase cannot be told to within a branch
    OutsideBand,            // a frequency outside a measured line's points
};

struct CableRefusal {
    CableProblem problem = CableProblem::BadInput;
    std::string message;  // a sentence without "ERROR:", naming the frequency where there is one
};

template <typename T>
struct CableResult {
    std::optional<T> value;
    CableRefusal refusal;  // when there is no value

    CableResult(T v) : value(std::move(v)) {}
    CableResult(CableRefusal r) : refusal(std::move(r)) {}
    bool ok() const { return value.has_value(); }
};

// A number for a refusal's message: at most six significant digits, without idle zeros, the
// same in every locale ("14.2", "0.004").
std::string refusalNumber(double value);

// A frequency for a refusal's message: "14.2 MHz".
std::string refusalFrequency(double frequencyHz);

// The refusal of frequencies that do not rise from point to point above 0 Hz, or of no points
// at all; `what` names the file ("the open").
std::optional<CableRefusal> risingFrequenciesProblem(std::span<const double> frequenciesHz,
                                                     const std::string& what);

}  // namespace lumavex
