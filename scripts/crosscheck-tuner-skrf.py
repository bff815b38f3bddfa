#!/usr/bin/python3
"""Checks tuner settings of the program's solve against scikit-rf's lumped-element networks.

Each case is a network (the L with its capacitor across the output or the input, the high-pass
T, the low-pass Pi), a load, a frequency, the parts' Q and the three part values the program's
solve chose for it (tests/tuner_test.cpp checks that the solve still chooses them). scikit-rf
builds the network from its own elements, each lossy part as a resistor in series with an ideal
inductor or capacitor (R = w L / QL, R = 1 / (w C QC)), a shunt part as that series pair to
ground (Media.shunt), and cascades them; the input impedance and the tuner's loss,
10 log10(P_in / P_load), come from the cascade's ABCD matrix with the load at port 2. A case
passes when the input impedance is R0 (50 ohm) to 1e-9 relative and the loss equals the
program's to 1e-9 dB. Prints a PASS or FAIL line per case and exits with 1 when one disagrees,
with 77 (skipped) when scikit-rf is not installed.

    /usr/bin/python3 scripts/crosscheck-tuner-skrf.py
    /usr/bin/python3 scripts/crosscheck-tuner-skrf.py --rows

--rows prints scikit-rf's input impedance and loss per case as C++ initialisers, the rows
tests/tuner_test.cpp holds.
"""
import contextlib
import io
import math
import sys

try:
    import numpy as np
    # Debian's scikit-rf 0.15 still spells numpy's complex type np.complex, which numpy 1.24
    # removed; its lumped elements need it back.
    if not hasattr(np, "complex"):
        np.complex = complex
    with contextlib.redirect_stdout(io.StringIO()):  # skrf notes that matplotlib is missing
        import skrf
        from skrf.media import DefinedGammaZ0
except ImportError:
    print("scikit-rf is not installed: skipped")
    sys.exit(77)

R0 = 50.0
INF = math.inf

# name, form, f (Hz), load, QL, QC, C1 (F), L (H), C2 (F), the program's loss (dB)
CASES = [
    ("L, lossless, 300+j100 at 30 MHz", "l-out", 30e6, 300 + 100j, INF, INF,
     4.3191619274382542e-11, 6.3144090841087827e-07, 0.0, 0.0),
    ("L, 75 ohm at 14.2 MHz", "l-out", 14.2e6, 75 + 0j, 100.0, 1000.0,
     1.0675998528445433e-10, 3.9722799600652067e-07, 0.0, 0.033994893904401843),
    ("L across the input, a coil of Q 50", "l-in", 3.6e6, 40 - 100j, 50.0, 1000.0,
     3.7585985712563922e-10, 5.2173850063370431e-06, 0.0, 0.2508357907292596),
    ("T, C2 at its largest, 300+j100 at 30 MHz", "t", 30e6, 300 + 100j, 100.0, 1000.0,
     4.5703095455334639e-11, 8.3410029507365057e-07, 5.0000000000000003e-10, 0.099542310799437206),
    ("T, least loss inside the ranges, 200+j400 at 14.2 MHz", "t", 14.2e6, 200 + 400j, 100.0,
     1000.0, 1.1346279708513932e-10, 1.8423895998739792e-06, 3.7227847329346783e-11,
     0.080450711003024714),
    ("Pi, least loss inside the ranges, 10+j10 at 14.2 MHz", "pi", 14.2e6, 10 + 10j, 100.0,
     1000.0, 3.5054045557580257e-10, 1.5381256085267198e-07, 2.0952802868104649e-10,
     0.049712002209279536),
    ("Pi, 600-j900 at 21.2 MHz, low Q", "pi", 21.2e6, 600 - 900j, 30.0, 200.0,
     9.9999999999999994e-12, 2.0850664487957176e-06, 2.0998383599343657e-11, 1.0116174550485915),
]


def network(form, f, ql, qc, c1, inductance, c2):
    """The tuner as a scikit-rf two-port, port 1 at the transceiver."""
    media = DefinedGammaZ0(frequency=skrf.Frequency(f, f, 1, "Hz"), z0=R0)
    w = 2 * math.pi * f

    def lossy(ideal, resistance):  # a lossless part has no resistor (skrf's needs R > 0)
        return ideal if resistance == 0 else media.resistor(resistance) ** ideal

    def coil(henries):
        return lossy(media.inductor(henries), w * henries / ql)

    def capacitor(farads):
        return lossy(media.capacitor(farads), 1 / (w * farads * qc))

    def shunt(series_pair):
        return media.shunt(series_pair ** media.short())

    if form == "l-out":
        return coil(inductance) ** shunt(capacitor(c1))
    if form == "l-in":
        return shunt(capacitor(c1)) ** coil(inductance)
    if form == "t":
        return capacitor(c1) ** shunt(coil(inductance)) ** capacitor(c2)
    return shunt(capacitor(c1)) ** coil(inductance) ** shunt(capacitor(c2))


def evaluate(case):
    """scikit-rf's input impedance and loss in dB for a case."""
    _, form, f, load, ql, qc, c1, inductance, c2, _ = case
    a = network(form, f, ql, qc, c1, inductance, c2).a[0]
    v2, i2 = load, 1.0  # 1 A into the load
    v1 = a[0, 0] * v2 + a[0, 1] * i2
    i1 = a[1, 0] * v2 + a[1, 1] * i2
    p_in = (v1 * np.conj(i1)).real / 2
    p_load = load.real / 2
    return complex(v1 / i1), 10 * math.log10(p_in / p_load)


def cpp(x):
    return "kInf" if x == INF else repr(float(x))


def main():
    if "--rows" in sys.argv[1:]:
        print(f"// skrf {skrf.__version__}, numpy {np.__version__}")
        for case in CASES:
            zin, loss = evaluate(case)
            name, form, f, load, ql, qc, c1, inductance, c2, _ = case
            print(f'{{"{name}", "{form}", {cpp(f)}, {{{cpp(load.real)}, {cpp(load.imag)}}}, '
                  f"{cpp(ql)}, {cpp(qc)}, {cpp(c1)}, {cpp(inductance)}, {cpp(c2)}, "
                  f"{{{cpp(zin.real)}, {cpp(zin.imag)}}}, {cpp(loss)}}},")
        return 0
    failures = 0
    for case in CASES:
        zin, loss = evaluate(case)
        ok = abs(zin - R0) / R0 < 1e-9 and abs(loss - case[9]) < 1e-9
        failures += 0 if ok else 1
        print(f"{'PASS' if ok else 'FAIL'} {case[0]}: Zin {zin.real:.12f}{zin.imag:+.3e}j, "
              f"loss {loss:.12f} dB (the program: {case[9]:.12f})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
