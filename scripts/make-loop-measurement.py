#!/usr/bin/python3
"""Writes data/loop-feedpoint.s1p, a sample measurement on a fine grid: the feed point of a
full-wave loop for 40 m, a horizontal square of 10.5 m sides (42 m of wire, 1 mm radius) in free
space, fed in the middle of one side, as an analyser connected there would save it, from 1.8 to
30 MHz in steps of 10 kHz (2821 points; a NanoVNA's layout: Hz, S11 in RI against 50 ohm, nine
decimals). It is computed, not measured; its grid is that of a real HF loop's sweep, fine enough
to thin to every 29th point (290 kHz), on which the program's interpolation is tested.

The loop is solved by the thin-wire method of moments (R. F. Harrington, "Field Computation by
Moment Methods", Macmillan 1968, chapter 4): the electric-field integral equation in its mixed-
potential form, with triangle functions over a closed chain of straight segments for the current,
Galerkin testing, the reduced kernel exp(-jkR)/R with R measured to the wire's surface, and a
delta-gap source at the feed. The 1/R part of each segment's integral is taken exactly, the rest
by six-point Gauss quadrature.

The script checks the method first: at 100 kHz the loop is an inductor, whose reactance must
match F. W. Grover's inductance of a square of round wire, L = (2 mu0 s / pi)(ln(s / a) - 0.774)
("Inductance Calculations", Van Nostrand 1946), to 0.5 %.

Run with Debian's python3-numpy:  /usr/bin/python3 scripts/make-loop-measurement.py
"""
import pathlib

import numpy as np

C0 = 299792458.0  # m/s
MU0 = 4e-7 * np.pi  # H/m
EPS0 = 1.0 / (MU0 * C0**2)  # F/m

SIDE_M = 10.5
RADIUS_M = 1e-3
SEGMENTS_PER_SIDE = 21

GAUSS_X, GAUSS_W = np.polynomial.legendre.leggauss(6)
GAUSS_X = (GAUSS_X + 1.0) / 2.0  # on 0 .. 1 of a segment
GAUSS_W = GAUSS_W / 2.0


def square_loop(side, per_side):
    """The nodes of the closed chain of segments, around the square in the x-y plane."""
    corners = np.array([[0, 0, 0], [side, 0, 0], [side, side, 0], [0, side, 0]], float)
    return np.array([corners[c] + (corners[(c + 1) % 4] - corners[c]) * i / per_side
                     for c in range(4) for i in range(per_side)])


class Loop:
    """The frequency-independent parts of the moment matrix of a closed wire."""

    def __init__(self, nodes, radius):
        self.n = len(nodes)
        start = nodes
        end = np.roll(nodes, -1, axis=0)  # segment j runs from node j to node j + 1
        self.length = np.linalg.norm(end - start, axis=1)
        direction = (end - start) / self.length[:, None]
        # Observation points (Gauss points of every segment) and their weights.
        self.points = start[:, None, :] + (end - start)[:, None, :] * GAUSS_X[None, :, None]
        self.weights = self.length[:, None] * GAUSS_W[None, :]
        self.along = GAUSS_X[None, :] * self.length[:, None]
        # For each observation point, the static integrals over each source segment j:
        #   I0 = int dl' / R,  I1 = int l' / R dl',  R = sqrt(rho^2 + (l' - l0)^2).
        d = self.points[:, :, None, :] - start[None, None, :, :]
        l0 = np.einsum("igjk,jk->igj", d, direction)
        rho = np.sqrt(np.maximum(np.einsum("igjk,igjk->igj", d, d) - l0**2, 0.0) + radius**2)
        lj = self.length[None, None, :]
        self.i0 = np.arcsinh((lj - l0) / rho) + np.arcsinh(l0 / rho)
        self.i1 = (np.sqrt(rho**2 + (lj - l0)**2) - np.sqrt(rho**2 + l0**2)) + l0 * self.i0
        # Distances between observation points and source points, for the smooth remainder.
        self.distance = np.sqrt(np.sum(
            (self.points[:, :, None, None, :] - self.points[None, None, :, :, :])**2,
            axis=-1) + radius**2)
        self.tangents = direction @ direction.T

    def impedance(self, frequency, feed):
        """The input impedance at node `feed` for a delta-gap source there."""
        k = 2.0 * np.pi * frequency / C0
        omega = 2.0 * np.pi * frequency
        n, length, w = self.n, self.length, self.weights
        smooth = (np.exp(-1j * k * self.distance) - 1.0) / self.distance
        # Over each source segment: G and G times the rising triangle l' / L.
        whole = self.i0 + np.einsum("igjh,jh->igj", smooth, w)
        rising = self.i1 / length[None, None, :] + np.einsum(
            "igjh,jh->igj", smooth, w * self.along / length[:, None])
        falling = whole - rising
        up = self.along / length[:, None]  # the rising triangle on an observation segment

        def tested(weight, source):
            return np.einsum("ig,igj->ij", w * weight, source)

        rr, rf = tested(up, rising), tested(up, falling)
        fr, ff = tested(1.0 - up, rising), tested(1.0 - up, falling)
        g = tested(np.ones_like(up), whole)
        # Triangle m rises on segment m - 1 and falls on segment m; its charge is +1/L on the
        # first and -1/L on the second.
        m = np.arange(n)
        before = (m - 1) % n
        a, b = before[:, None], m[:, None]
        c, d = before[None, :], m[None, :]
        t = self.tangents
        vector = t[a, c] * rr[a, c] + t[a, d] * rf[a, d] + t[b, c] * fr[b, c] + t[b, d] * ff[b, d]
        scalar = (g[a, c] / (length[a] * length[c]) - g[a, d] / (length[a] * length[d])
                  - g[b, c] / (length[b] * length[c]) + g[b, d] / (length[b] * length[d]))
        z = (1j * omega * MU0 * vector + scalar / (1j * omega * EPS0)) / (4.0 * np.pi)
        source = np.zeros(n, complex)
        source[feed] = 1.0
        return 1.0 / np.linalg.solve(z, source)[feed]


def main():
    loop = Loop(square_loop(SIDE_M, SEGMENTS_PER_SIDE), RADIUS_M)
    feed = SEGMENTS_PER_SIDE // 2  # the middle of the first side
    inductance = 2.0 * MU0 * SIDE_M / np.pi * (np.log(SIDE_M / RADIUS_M) - 0.774)
    reactance = loop.impedance(1e5, feed).imag
    expected = 2.0 * np.pi * 1e5 * inductance
    assert abs(reactance / expected - 1.0) < 0.005, (reactance, expected)

    lines = [
        "! Sample measurement for Lumavex: the feed point of a full-wave loop for 40 m, a square",
        "! of 10.5 m sides (1 mm wire radius) in free space, fed in the middle of one side, by",
        "! the thin-wire method of moments (Harrington, Field Computation by Moment Methods).",
        "! Computed by scripts/make-loop-measurement.py, not measured; laid out as a NanoVNA",
        "! saves a one-port measurement.",
        "# Hz S RI R 50",
    ]
    for step in range(2821):
        f = 1.8e6 + 10e3 * step
        z = loop.impedance(f, feed)
        s = (z - 50) / (z + 50)
        lines.append(f"{int(round(f))} {s.real:.9f} {s.imag:.9f}")
    out = pathlib.Path(__file__).resolve().parent.parent / "data" / "loop-feedpoint.s1p"
    out.write_text("\r\n".join(lines) + "\r\n", encoding="ascii")
    print(out)


if __name__ == "__main__":
    main()
