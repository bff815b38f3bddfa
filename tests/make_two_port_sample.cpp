// Writes a two-port Touchstone file of a line made by the line model, with an analyser's noise,
// laid out as a NanoVNA saves one (S11, S21, S12, S22 in RI against 50 ohm, nine decimals):
//
//   make_two_port_sample ZO VF K1 K2 K0 LENGTH_M LOW_MHZ HIGH_MHZ POINTS NOISE [SEED] [--half]
//
// NOISE is the standard deviation added to each part of each parameter (1e-3 for a calibrated
// analyser); --half writes S12 and S22 as 0, as a NanoVNA does. The file goes to standard output
// with comments that say it was computed, from what, and how.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model_line.h"

int main(int argc, char** argv) {
    using namespace lumavex;
    std::vector<std::string> args(argv + 1, argv + argc);
    bool half = false;
    if (!args.empty() && args.back() == "--half") {
        half = true;
        args.pop_back();
    }
    if (args.size() != 10 && args.size() != 11) {
        std::fprintf(stderr,
                     "usage: make_two_port_sample ZO VF K1 K2 K0 LENGTH_M LOW_MHZ HIGH_MHZ POINTS "
                     "NOISE [SEED] [--half]\n");
        return 2;
    }
    const auto number = [&](std::size_t i) { return std::strtod(args[i].c_str(), nullptr); };
    const CableLine cable{number(0), number(1), number(2), number(3), kSpeedOfLight, number(4)};
    const double length = number(5);
    const int points = std::atoi(args[8].c_str());
    const double noise = number(9);
    const unsigned long long seed =
        args.size() == 11 ? std::strtoull(args[10].c_str(), nullptr, 10) : 37;
    if (!(cable.zo > 0.0) || !(cable.velocityFactor > 0.0) || !(length > 0.0) || points < 1 ||
        !(noise >= 0.0)) {
        std::fprintf(stderr, "make_two_port_sample: Zo, VF, length and points must be above 0\n");
        return 2;
    }
    const std::vector<double> frequencies =
        sweptFrequencies(number(6) * 1e6, number(7) * 1e6, points);
    // Whole hertz, as the file writes them.
    std::vector<double> whole;
    for (const double f : frequencies) {
        whole.push_back(std::round(f));
    }

    AnalyserNoise n(noise, seed);
    std::printf(
        "! Sample two-port measurement for Lumavex, computed by its line model, not measured:\n");
    std::printf(
        "! %g m of line with Zo %g ohm, VF %g, k1 %g, k2 %g, k0 %g, as the catalogue gives\n",
        length, cable.zo, cable.velocityFactor, cable.k1, cable.k2, cable.k0);
    std::printf("! them; noise of %g on each part of each parameter (seed %llu)%s.\n", noise, seed,
                half ? ", S12 and S22 written as 0 as a NanoVNA does" : "");
    std::printf("! Made by: make_two_port_sample");
    for (int i = 1; i < argc; ++i) {
        std::printf(" %s", argv[i]);
    }
    std::printf("\n");
    std::printf("# Hz S RI R 50\n");
    for (const double f : whole) {
        TwoPortPoint p = scatteringFromAbcd(lineAbcd(lineAtFrequency(cable, f), length), 50.0, f);
        if (noise > 0.0) {
            p.s11 += n();
            p.s21 += n();
            p.s12 += n();
            p.s22 += n();
        }
        if (half) {
            p.s12 = {};
            p.s22 = {};
        }
        std::printf("%.0f %.9f %.9f %.9f %.9f %.9f %.9f %.9f %.9f\n", f, p.s11.real(), p.s11.imag(),
                    p.s21.real(), p.s21.imag(), p.s12.real(), p.s12.imag(), p.s22.real(),
                    p.s22.imag());
    }
    return 0;
}
