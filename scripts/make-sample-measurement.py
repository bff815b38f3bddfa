#!/usr/bin/python3
"""Writes data/doublet-feedpoint.s1p, the sample measurement: a 2 x 20 m doublet's feed point as an
analyser connected there would save it.

The feed point: the induced-EMF method for a thin centre-fed wire with a sinusoidal current in
free space (C. A. Balanis, "Antenna Theory: Analysis and Design", 3rd ed., Wiley 2005, eqs.
4-70 and 4-71, referred to the feed point by 1 / sin^2(k l / 2), with eta = 120 pi as there),
for 40 m of 1.63 mm wire (AWG 14), the model of the doublet example in docs/lumavex-cli.md. The
file has the layout of a NanoVNA's export: frequencies in Hz, S11 in RI against 50 ohm with nine decimals,
401 points from 3 to 15 MHz.

The script checks the model against that example's three impedances first.

Run with Debian's python3-scipy:  /usr/bin/python3 scripts/make-sample-measurement.py
"""
import pathlib

import numpy as np
from scipy.special import sici

C0 = 299792458.0  # m/s
ETA = 120 * np.pi  # free-space wave impedance as Balanis takes it, ohm
EULER = 0.5772156649015329

LENGTH_M = 40.0  # the whole wire
RADIUS_M = 1.63e-3 / 2


def feed_point(f):
    k = 2 * np.pi * f / C0
    kl = k * LENGTH_M
    si1, ci1 = sici(kl)
    si2, ci2 = sici(2 * kl)
    _, cia = sici(2 * k * RADIUS_M**2 / LENGTH_M)
    r = ETA / (2 * np.pi) * (
        EULER + np.log(kl) - ci1 + 0.5 * np.sin(kl) * (si2 - 2 * si1)
        + 0.5 * np.cos(kl) * (EULER + np.log(kl / 2) + ci2 - 2 * ci1))
    x = ETA / (4 * np.pi) * (
        2 * si1 + np.cos(kl) * (2 * si1 - si2) - np.sin(kl) * (2 * ci1 - ci2 - cia))
    return complex(r, x) / np.sin(kl / 2) ** 2


def main():
    for f, expected in ((3.7e6, 70 + 19j), (7.1e6, 7713 + 11191j), (14.2e6, 2567 + 4290j)):
        z = feed_point(f)
        assert abs(round(z.real) - expected.real) <= 1 and abs(round(z.imag) - expected.imag) <= 1, (
            f, z)
    lines = [
        "! Sample measurement for Lumavex: the feed point of a 2 x 20 m doublet of 1.63 mm wire",
        "! in free space, by the induced-EMF method (Balanis, Antenna Theory, eqs. 4-70, 4-71).",
        "! Computed by scripts/make-sample-measurement.py, not measured; laid out as a NanoVNA",
        "! saves a one-port measurement.",
        "# Hz S RI R 50",
    ]
    for f in np.linspace(3e6, 15e6, 401):
        z = feed_point(f)
        s = (z - 50) / (z + 50)
        lines.append(f"{int(round(f))} {s.real:.9f} {s.imag:.9f}")
    out = pathlib.Path(__file__).resolve().parent.parent / "data" / "doublet-feedpoint.s1p"
    out.write_text("\r\n".join(lines) + "\r\n", encoding="ascii")
    print(out)


if __name__ == "__main__":
    main()
