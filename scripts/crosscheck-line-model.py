#!/usr/bin/python3
"""Checks the lossy-line model against values computed independently of the C++ code.

Z0 and gamma come from the line's series impedance Z' = Zint + j w L (Zint, the conductors'
internal impedance, sqrt(Rdc^2 + 2j Rhf^2)) and shunt admittance Y' = G + j w C in numpy; the
input impedance and the total loss come from scikit-rf's line functions
(skrf.tlineFunctions.zl_2_zin and zl_2_total_loss, which take theta = gamma * l) and the SWR
from zl_2_swr. skrf's total loss is a power ratio P_in / P_load in natural units (1 for no loss);
the program gives it in decibels, so the check takes 10 log10 of it.

Each case is run through `lumavex-cli table` (a catalogue of the case's cable in a scratch
folder, the load in slot 1, the one length as the sweep) and its input impedance, matched and
total loss and SWR against Zo are compared with the reference, to 1e-9 relative. Prints a PASS
or FAIL line per case and exits with 1 when one disagrees, with 77 (a skipped test to ctest) when
scikit-rf is not installed; `scripts/deps.sh test` installs Debian's python3-scikit-rf.

    /usr/bin/python3 scripts/crosscheck-line-model.py LUMAVEX_CLI
    /usr/bin/python3 scripts/crosscheck-line-model.py --rows

--rows prints the reference rows as C++ initialisers instead, as tests/line_model_test.cpp
holds them (that test also takes the two cases whose loads a slot cannot hold).
"""
import contextlib
import csv
import io
import pathlib
import subprocess
import sys
import tempfile

try:
    with contextlib.redirect_stdout(io.StringIO()):  # skrf notes that matplotlib is missing
        import numpy as np
        import skrf
        from skrf import tlineFunctions as tf
except ImportError:
    print("scikit-rf is not installed: skipped")
    sys.exit(77)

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


def reference(case):
    """The case's Z0, gamma, Zin, matched and total loss in dB and SWR against Zo."""
    name, zo, vf, k1, k2, k0, f, l, zl = case
    z0, gamma = line_constants(zo, vf, k1, k2, k0, f)
    theta = gamma * l
    zin = complex(tf.zl_2_zin(z0, zl, theta)[0])
    total = 10 * np.log10(float(np.real(tf.zl_2_total_loss(z0, zl, theta))[0]))
    matched = DB_PER_NP * gamma.real * l
    swr = float(np.real(tf.zl_2_swr(zo, zin))[0])
    return z0, gamma, zin, matched, total, swr


def print_rows():
    print(f"// skrf {skrf.__version__}, numpy {np.__version__}")
    print("// {name, Zo, VF, k1, k2, k0, f Hz, l m, ZL R, ZL X,")
    print("//  Z0 re, Z0 im, gamma re, gamma im, Zin R, Zin X, matched dB, total dB, SWR in vs Zo}")
    for case in CASES:
        name, zo, vf, k1, k2, k0, f, l, zl = case
        z0, gamma, zin, matched, total, swr = reference(case)
        values = [zo, vf, k1, k2, k0, f, l, zl.real, zl.imag, z0.real, z0.imag, gamma.real,
                  gamma.imag, zin.real, zin.imag, matched, total, swr]
        print(f'{{"{name}",\n ' + ", ".join(f"{v:.17g}" for v in values) + "},")


def slot_text(case):
    """--slot's text for the case's frequency and load, or None where a slot cannot hold it (a
    load of fractional ohms, or beyond the field's 99998 ohms)."""
    name, zo, vf, k1, k2, k0, f, l, zl = case
    r, x = zl.real, zl.imag
    if r != int(r) or x != int(x) or abs(r) > 99998 or abs(x) > 99998:
        return None
    return f"1={f / 1e6:.3f},{int(r)}{'+' if x >= 0 else '-'}j{abs(int(x))}"


def relative(value, expected):
    """The difference relative to the expected value; a loss of a thousandth of a dB or less
    counts as a thousandth, so a lossless line's rounding noise around 0 dB is no difference."""
    return abs(value - expected) / max(abs(expected), 1e-3)


def check(cli):
    failures = checked = 0
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        for number, case in enumerate(CASES, 1):
            name, zo, vf, k1, k2, k0, f, l, zl = case
            slot = slot_text(case)
            if slot is None:
                print(f"---- {name}: the load does not fit a slot (line_model_test takes it)")
                continue
            cable = f"Case {number}"
            (folder / "QARNITH_TL.TXT").write_text(
                f"{cable};{zo!r};{vf!r};{k1!r};{k2!r};{k0!r}\r\n", encoding="ascii")
            # Stop below Start: the sweep gives the one length Start.
            run = subprocess.run([cli, "table", "--dir", str(folder), "--no-ini", "--quiet",
                                  "--cable", cable, "--slot", slot, "--start", repr(l),
                                  "--step", "1", "--stop", repr(l - 1)],
                                 capture_output=True, text=True)
            rows = list(csv.DictReader(io.StringIO(run.stdout)))
            if run.returncode != 0 or len(rows) != 1:
                print(f"FAIL {name}: lumavex-cli exited {run.returncode} with {len(rows)} rows"
                      f" ({run.stderr.strip()})")
                failures += 1
                continue
            row = rows[0]
            z0, gamma, zin, matched, total, swr = reference(case)
            got_zin = complex(float(row["zin_r_ohm"]), float(row["zin_x_ohm"]))
            differences = {
                "Zin": abs(got_zin - zin) / abs(zin),
                "matched loss": relative(float(row["matched_loss_db"]), matched),
                "total loss": relative(float(row["total_loss_db"]), total),
                "SWR": relative(float(row["swr_input"]), swr),
            }
            worst = max(differences, key=differences.get)
            ok = differences[worst] < 1e-9
            checked += 1
            failures += not ok
            print(f"{'PASS' if ok else 'FAIL'} {name}: worst relative difference "
                  f"{differences[worst]:.1e} ({worst})")
            if not ok:
                print(f"     lumavex-cli: Zin {got_zin:.12g}, matched {row['matched_loss_db']} dB,"
                      f" total {row['total_loss_db']} dB, SWR {row['swr_input']}")
                print(f"     reference:   Zin {zin:.12g}, matched {matched:.17g} dB, total "
                      f"{total:.17g} dB, SWR {swr:.17g}")
    print(f"{checked} cases checked against skrf {skrf.__version__}, {failures} disagree")
    return 1 if failures or checked == 0 else 0


def main():
    if sys.argv[1:] == ["--rows"]:
        print_rows()
        return 0
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        print("usage: crosscheck-line-model.py LUMAVEX_CLI | --rows", file=sys.stderr)
        return 2
    return check(sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
