#pragma once

#include <optional>
#include <span>
#include <string>

#include "lumavex/line/Problem.h"

// The limits beyond which a cable measurement is refused, and why they lie where they do. Every
// function of this library that can refuse returns a Result whose Problem names the refusal
// (ProblemKind: MismatchedFrequencies, NotPassive, ... OutsideBand) and says it in a sentence
// without "ERROR:", naming the frequency where there is one.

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

// A number for a refusal's message: at most six significant digits, without idle zeros, the
// same in every locale ("14.2", "0.004").
std::string refusalNumber(double value);

// A frequency for a refusal's message: "14.2 MHz".
std::string refusalFrequency(double frequencyHz);

// The refusal of frequencies that do not rise from point to point above 0 Hz, or of no points
// at all; `what` names the file ("the open").
std::optional<Problem> risingFrequenciesProblem(std::span<const double> frequenciesHz,
                                                const std::string& what);

}  // namespace lumavex
