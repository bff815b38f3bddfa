#!/usr/bin/python3
"""Reference values for the lossy-line model, computed independently of the C++ code.

Z0 and gamma come from the line's series impedance Z' = Zint + j w L (Zint, the conductors'
internal impedance, sqrt(Rdc^2 + 2j Rhf^2)) and shunt admittance Y' = G + j w C in numpy; the
input impedance and the total loss
come from scikit-rf's line functions (skrf.tlineFunctions.zl_2_zin and zl_2_total_loss, which
take theta = gamma * l). The rows print as C++ initialisers for tests/line_model_test.cpp.

skrf's total loss is a power ratio P_in / P_load in natural units (1 for no loss); the program
gives it in decibels, so the rows carry 10 log10 of it.

Run with Debian's python3-scikit-rf:  /usr/bin/python3 scripts/crosscheck-line-model.py
"""
import contextlib
import io

import numpy as np

with contextlib.redirect_stdout(io.StringIO()):  # skrf prints a note when matplotlib is missing
    import skrf
    from skrf import tlineFunctions as tf

C = 299792500.0               # the program's speed of light, m/s
DB_PER_NP = 20 * np.log10(np.e)
FT = 0.3048                   # m
DB_PER_100FT = 3.2808         # dB/100 ft -> dB/100 m, as in the catalogue notes

# name, Zo, VF, k1, k2, k0, f (Hz), l (m), ZL
RG58 = (50, 0.66, 1.4166, 0.01604)
CASES = [
    ("RG-58C/U 28 MHz 30 m matched", *RG58, 0.0, 28e6, 30.0, 50 + 0j),
    ("RG-58C/U 28 MHz 30 m 100+j100", *RG58, 0.0, 28e6, 30.0, 100 + 100j),
    ("RG-58C/U 1.8 MHz 30 m 10-j100", *RG58, 0.0, 1.8e6, 30.0, 10 - 100j),
    ("RG-58C/U 14.2 MHz 20 m 25+j30", *RG58, 0.0, 14.2e6, 20.0, 25 + 30j),
    ("RG-58C/U with a DC term 0.1 MHz 50 m 10-j100", *RG58, 0.25, 0.1e6, 50.0, 10 - 100j),
    ("RG-58C/U with a DC term 1.8 MHz 30 m 10-j100", *RG58, 0.25, 1.8e6, 30.0, 10 - 100j),
    ("DC term alone 75 ohm 3.5 MHz 40 m 300+j0", 75, 0.8, 0.0, 0.0, 0.4, 3.5e6, 40.0, 300 + 0j),
    ("RG-213 15 ft 3.8 MHz 100+j100: total below matched", 50, 0.66, 0.5497, 0.00740, 0.0, 3.8e6,
     15 * FT, 100 + 100j),
    ("RG-213 100 m 3.8 MHz 14-j1", 50, 0.66, 0.5497, 0.00740, 0.0, 3.8e6, 100.0, 14 - 1j),
    ("RG-213 short 1 cm 28 MHz 5+j0", 50, 0.66, 0.5497, 0.00740, 0.0, 28e6, 0.01, 5 + 0j),
    ("ladder line 553 3.7 MHz 20 m 10000+j10000", 395, 0.902, 0.1911, 0.0, 0.0, 3.7e6, 20.0,
     10000 + 10000j),
    ("ladder line 553 3.6 MHz 300 ft 7670-j760", 395, 0.902, 0.75 / np.sqrt(3.6), 0.0, 0.0,
     3.6e6, 300 * FT, 7670 - 760j),
    ("open wire 600 #12 Cu 14.25 MHz 10.5 m open end (3e8)", 600, 0.95, 0.0586, 0.0, 0.0,
     14.25e6, 10.5, 3e8 + 0j),
    ("open wire 600 #12 Cu 7.1 MHz 30 m 50-j25", 600, 0.95, 0.0586, 0.0, 0.0, 7.1e6, 30.0,
     50 - 25j),
    ("50 ohm 1.483 dB/100 m at 13.56 MHz, 20 m, 200-j30", 50, 0.84, 1.483 / np.sqrt(13.56), 0.0,
     0.0, 13.56e6, 20.0, 200 - 30j),
    ("ladder line 551 100 ft 1.83 MHz 4.5-j1673", 402.75, 0.915,
     0.095 * DB_PER_100FT / np.sqrt(1.83), 0.0, 0.0, 1.83e6, 100 * FT, 4.5 - 1673j),
    ("RG-174 dielectric and conductor 145 MHz 12 m 25+j40", 50, 0.66, 2.7774, 0.05, 0.0, 145e6,
     12.0, 25 + 40j),
    ("RG-174 long 2 km 14 MHz 50-j25", 50, 0.66, 2.7774, 0.0, 0.0, 14e6, 2000.0, 50 - 25j),
    ("window line with DC term 1.8 MHz 150 m 2000-j500", 450, 0.91, 0.06, 0.0005, 0.02, 1.8e6,
     150.0, 2000 - 500j),
    ("lossless 450 ohm 7.1 MHz 13.3 m 75+j20", 450, 0.91, 0.0, 0.0, 0.0, 7.1e6, 13.3, 75 + 20j),
]


def line_constants(zo, vf, k1, k2, k0, f):
    w = 2 * np.pi * f
    f_mhz = f / 1e6
    a = 100 * DB_PER_NP                  # dB/100 m per Np/m
    r_hf = 2 * zo * k1 * np.sqrt(f_mhz) / a
    r_dc = 2 * zo * k0 / a
    z_int = np.sqrt(complex(r_dc**2, 2 * r_hf**2))
    L = zo / (vf * C)
    Cap = 1 / (zo * vf * C)
    G = 2 * k2 * f_mhz / (a * zo)
    series = z_int + 1j * w * L
    shunt = complex(G, w * Cap)
    return np.sqrt(series / shunt), np.sqrt(series * shunt)


def main():
    print(f"// skrf {skrf.__version__}, numpy {np.__version__}")
    print("// {name, Zo, VF, k1, k2, k0, f Hz, l m, ZL R, ZL X,")
    print("//  Z0 re, Z0 im, gamma re, gamma im, Zin R, Zin X, matched dB, total dB, SWR in vs Zo}")
    for name, zo, vf, k1, k2, k0, f, l, zl in CASES:
        z0, gamma = line_constants(zo, vf, k1, k2, k0, f)
        theta = gamma * l
        zin = complex(tf.zl_2_zin(z0, zl, theta)[0])
        total = 10 * np.log10(float(np.real(tf.zl_2_total_loss(z0, zl, theta))[0]))
        matched = DB_PER_NP * gamma.real * l
        swr = float(np.real(tf.zl_2_swr(zo, zin))[0])
        values = [zo, vf, k1, k2, k0, f, l, zl.real, zl.imag, z0.real, z0.imag, gamma.real,
                  gamma.imag, zin.real, zin.imag, matched, total, swr]
        print(f'{{"{name}",\n ' + ", ".join(f"{v:.17g}" for v in values) + "},")


if __name__ == "__main__":
    main()
