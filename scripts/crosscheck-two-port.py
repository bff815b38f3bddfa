#!/usr/bin/python3
"""Checks the two-port files the line model makes (tests' make_two_port_sample) against
scikit-rf: the file's S-parameters against skrf's conversion (skrf.network.a2s) of the textbook
chain matrix of a line, A = D = cosh(gamma l), B = Z0 sinh(gamma l), C = sinh(gamma l) / Z0, and
the impedance a load shows through the file's chain matrix (skrf.network.s2a) against skrf's own
line function (skrf.tlineFunctions.zl_2_zin). Z0 and gamma are worked out here in numpy from the
line model's formulas (see scripts/fit-cable-loss.py). Agreement is required to 1e-7, the
precision of the file's nine decimals.

    /usr/bin/python3 scripts/crosscheck-two-port.py MAKE_TWO_PORT_SAMPLE

Exits with 77 (a skipped test to ctest) when scikit-rf is not installed; `scripts/deps.sh test`
installs Debian's python3-scikit-rf.
"""
import contextlib
import io
import pathlib
import subprocess
import sys
import tempfile

try:
    with contextlib.redirect_stdout(io.StringIO()):  # skrf notes that matplotlib is missing
        import numpy as np
        import skrf
        from skrf import network as nw
        from skrf import tlineFunctions as tf
except ImportError:
    print("scikit-rf is not installed: skipped")
    sys.exit(77)

C = 299792500.0  # the program's speed of light, m/s
A = 100 * 20 * np.log10(np.e)  # dB/100 m per Np/m

# Zo, VF, k1, k2, k0, length (m), band (MHz)
LINES = [
    (50, 0.66, 1.4166, 0.01604, 0, 30, 1, 30),
    (395, 0.902, 0.1911, 0, 0, 20, 1.8, 30),
    (75, 0.82, 0, 0.02, 0.3, 4.572, 0.1, 450),
]
LOAD = 100 + 100j


def line_constants(zo, vf, k1, k2, k0, f):
    fmhz = f / 1e6
    rhf = 2 * zo * k1 * np.sqrt(fmhz) / A
    rdc = 2 * zo * k0 / A
    series = np.sqrt(rdc**2 + 2j * rhf**2) + 2j * np.pi * f * zo / (vf * C)
    shunt = 2 * k2 * fmhz / (A * zo) + 2j * np.pi * f / (zo * vf * C)
    return np.sqrt(series / shunt), np.sqrt(series * shunt)


def main():
    program = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "line.s2p"
        for zo, vf, k1, k2, k0, length, low, high in LINES:
            args = [zo, vf, k1, k2, k0, length, low, high, 51, 0]
            path.write_text(subprocess.run([program] + [str(a) for a in args], check=True,
                                           capture_output=True, text=True).stdout)
            with contextlib.redirect_stdout(io.StringIO()):
                network = skrf.Network(str(path))
            z0, gamma = line_constants(zo, vf, k1, k2, k0, network.f)
            ch, sh = np.cosh(gamma * length), np.sinh(gamma * length)
            chain = np.empty((len(network.f), 2, 2), complex)
            chain[:, 0, 0], chain[:, 0, 1] = ch, z0 * sh
            chain[:, 1, 0], chain[:, 1, 1] = sh / z0, ch
            s_worst = float(np.max(np.abs(network.s - nw.a2s(chain, 50))))
            a = nw.s2a(network.s, 50)
            zin = (a[:, 0, 0] * LOAD + a[:, 0, 1]) / (a[:, 1, 0] * LOAD + a[:, 1, 1])
            z_worst = float(np.max(np.abs(zin / tf.zl_2_zin(z0, LOAD, gamma * length) - 1)))
            ok = len(network.f) == 51 and s_worst < 1e-7 and z_worst < 1e-7
            print(f"{'PASS' if ok else 'FAIL'} {zo} ohm, {length} m: S within {s_worst:.1e}, "
                  f"Zin within {z_worst:.1e}")
            failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
