#!/usr/bin/python3
"""Checks that the .s1p files `lumavex-cli transform` writes are read by another program to the
impedances of its CSV: scikit-rf's Touchstone reader (skrf.Network) against the CSV's result
columns, to 1e-9 relative, for the sample measurement taken both ways and against three references.

    /usr/bin/python3 scripts/check-touchstone-skrf.py LUMAVEX_CLI

Exits with 77 (a skipped test to ctest) when scikit-rf is not installed; `scripts/deps.sh test`
installs Debian's python3-scikit-rf.
"""
import contextlib
import csv
import io
import pathlib
import shutil
import subprocess
import sys
import tempfile

try:
    with contextlib.redirect_stdout(io.StringIO()):  # skrf notes that matplotlib is missing
        import numpy as np
        import skrf
except ImportError:
    print("scikit-rf is not installed: skipped")
    sys.exit(77)

ROOT = pathlib.Path(__file__).resolve().parent.parent


def main():
    cli = sys.argv[1]
    sample = ROOT / "data" / "doublet-feedpoint.s1p"
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        shutil.copy(ROOT / "data" / "QARNITH_TL.TXT", folder)
        for at, reference in (("shack", "50"), ("antenna", "75"), ("shack", "395")):
            common = [cli, "transform", "--dir", str(folder), "--touchstone", str(sample), "--at",
                      at, "--length", "20", "--reference", reference]
            table = subprocess.run(common, check=True, capture_output=True, text=True).stdout
            s1p = folder / f"result-{at}-{reference}.s1p"
            subprocess.run(common + ["--format", "s1p", "--output", str(s1p)], check=True)
            rows = list(csv.DictReader(io.StringIO(table)))
            with contextlib.redirect_stdout(io.StringIO()):
                network = skrf.Network(str(s1p))
            # Network.z fails with Debian's numpy (np.complex is gone), so Z comes from the S11 and
            # the reference skrf read, as the file defines it.
            s11 = network.s[:, 0, 0]
            z0 = network.z0[:, 0]
            z = z0 * (1 + s11) / (1 - s11)
            expected = np.array([complex(float(r["result_r_ohm"]), float(r["result_x_ohm"]))
                                 for r in rows])
            frequencies = np.array([float(r["frequency_mhz"]) * 1e6 for r in rows])
            worst = float(np.max(np.abs(z - expected) / np.abs(expected)))
            ok = (len(z) == len(rows) == 401 and np.allclose(network.f, frequencies, rtol=1e-12)
                  and float(np.real(network.z0[0, 0])) == float(reference) and worst < 1e-9)
            print(f"{'PASS' if ok else 'FAIL'} {at} R {reference}: {len(z)} points, "
                  f"worst relative difference {worst:.2e}")
            failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
