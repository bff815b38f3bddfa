#!/usr/bin/python3
"""Checks lumavex-cli's measurement files against another program's reading of them, with
scikit-rf (skrf) as that program.

1. The .s1p files `lumavex-cli transform` writes are read by skrf.Network to the impedances of its
   CSV, to 1e-9 relative, for the sample measurement taken both ways and against three
   references; the same for the Touchstone 2.0 file of --format s1p2.
2. A corpus of measurement files (Touchstone 1.x and 2.0, one- and two-port, S, Z and Y in MA, DB
   and RI, Hz to GHz, comments, byte-order marks, wrapped points, noise parameters, points out of
   order, segmented sweeps, files of more ports, analysers' CSV exports) is read by lumavex-cli
   transform (--at antenna --length 0, so the CSV's measured columns are the file's impedances)
   and by skrf's Touchstone reader (or, for CSV, Python's csv module): every file is read to the
   same impedances, to 1e-9 relative, and to those it was made from, or refused with the reason it
   was made for; the warnings are the ones it was made to give.

    /usr/bin/python3 scripts/check-touchstone-skrf.py LUMAVEX_CLI
    /usr/bin/python3 scripts/check-touchstone-skrf.py LUMAVEX_CLI --corpus DIR
    /usr/bin/python3 scripts/check-touchstone-skrf.py --write-corpus DIR

Without --corpus the corpus is made in a temporary folder; --write-corpus DIR writes it to DIR
(with its MANIFEST, what each file should give) for a look or for another reader, and --corpus DIR
checks the files of DIR: those its MANIFEST names as it says, any other file against skrf alone.

skrf 0.15 (Debian's) reads only part of Touchstone 2.0: it takes [Reference] only from the line
after the keyword, and knows neither [Two-Port Data Order], [Matrix Format] nor [Noise Data]; nor
does it skip a byte-order mark or read a file without an option line. The corpus
keeps to what it reads where it can, gives it files without their mark, and compares port 1's
parameter (N11, the same in either order); files it cannot read are checked against what they were
made from. It reads the numbers of Z and Y files but converts only S: Z and Y are turned into
impedances here, normalised to R in version 1 and in ohms and siemens in version 2.0.

Exits with 77 (a skipped test to ctest) when scikit-rf is not installed; `scripts/deps.sh test`
installs Debian's python3-scikit-rf.
"""
import cmath
import contextlib
import csv
import io
import json
import math
import pathlib
import shutil
import subprocess
import sys
import tempfile

try:
    with contextlib.redirect_stdout(io.StringIO()):  # skrf notes that matplotlib is missing
        import numpy as np
        import skrf
        from skrf.io.touchstone import Touchstone
except ImportError:
    print("scikit-rf is not installed: skipped")
    sys.exit(77)

ROOT = pathlib.Path(__file__).resolve().parent.parent
TOLERANCE = 1e-9


# --- 1. What transform writes, read back ------------------------------------------------------

def check_written(cli, folder):
    sample = ROOT / "data" / "doublet-feedpoint.s1p"
    failures = 0
    for at, reference, fmt in (("shack", "50", "s1p"), ("antenna", "75", "s1p"),
                               ("shack", "395", "s1p"), ("shack", "50", "s1p2")):
        common = [cli, "transform", "--dir", str(folder), "--touchstone", str(sample), "--at",
                  at, "--length", "20", "--reference", reference]
        table = subprocess.run(common, check=True, capture_output=True, text=True).stdout
        s1p = folder / f"result-{at}-{reference}.{'ts' if fmt == 's1p2' else 's1p'}"
        # The sample is its antenna taken as measured at the shack end: taking the line out
        # leaves some points below 0 ohm, which transform warns of on standard error.
        subprocess.run(common + ["--format", fmt, "--output", str(s1p)], check=True,
                       capture_output=True)
        rows = list(csv.DictReader(io.StringIO(table)))
        if fmt == "s1p2":
            # skrf takes [Number of Ports] but reads the keywords of version 2 as numbers
            # otherwise; the data between [Network Data] and [End] are those of the s1p.
            text = s1p.read_text()
            if "[Version] 2.0\n" not in text or not text.endswith("[End]\n"):
                print(f"FAIL {fmt} {at} R {reference}: not a version 2.0 file")
                failures += 1
                continue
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
              and float(np.real(network.z0[0, 0])) == float(reference) and worst < TOLERANCE)
        print(f"{'PASS' if ok else 'FAIL'} {fmt} {at} R {reference}: {len(z)} points, "
              f"worst relative difference {worst:.2e}")
        failures += not ok
    return failures


# --- 2. A corpus of measurement files ---------------------------------------------------------

def truth_impedances(count, f0, f1, seed):
    """Impedances of a resonant antenna over a sweep, with a little calibration residue."""
    points = []
    for i in range(count):
        f = f0 + (f1 - f0) * i / max(count - 1, 1)
        x = (f / ((f0 + f1) / 2) - 1) * 40
        z = complex(30 + 20 * math.cos(seed + i * 0.3) + 10 * x * x, 120 * x + 7 * math.sin(seed * i))
        points.append((f, z))
    return points


def number(value):
    return repr(float(value))


def pair(value, fmt):
    if fmt == "RI":
        return f"{number(value.real)} {number(value.imag)}"
    magnitude, angle = abs(value), math.degrees(cmath.phase(value))
    if fmt == "DB":
        return f"{number(20 * math.log10(magnitude))} {number(angle)}"
    return f"{number(magnitude)} {number(angle)}"


UNITS = {"Hz": 1.0, "kHz": 1e3, "MHz": 1e6, "GHz": 1e9}


def one_port(points, unit, parameter, fmt, r, version=1):
    lines = []
    for f, z in points:
        if parameter == "S":
            value = (z - r) / (z + r)
        elif parameter == "Z":
            value = z / r if version == 1 else z
        else:
            value = r / z if version == 1 else 1 / z
        lines.append(f"{number(f / UNITS[unit])} {pair(value, fmt)}")
    return lines


def two_port_s(f, z):
    """A plausible two-port at 50 ohm whose S11 is that of z: a lossy, slightly asymmetric thru."""
    s11 = (z - 50) / (z + 50)
    return [s11, 0.8 * cmath.exp(-1j * f * 1e-8), 0.79 * cmath.exp(-1j * f * 1e-8), 0.1 * s11]


def two_port(points, unit, fmt, order="21_12"):
    lines = []
    for f, z in points:
        s11, s21, s12, s22 = two_port_s(f, z)
        values = [s11, s21, s12, s22] if order == "21_12" else [s11, s12, s21, s22]
        lines.append(number(f / UNITS[unit]) + " " + " ".join(pair(v, fmt) for v in values))
    return lines


def corpus():
    """(name, text, expectation): expectation is {"points": [(f, z)...], "warnings": [...]} for a
    file that is read, or {"refused": "reason"} for one that is refused."""
    files = []

    def read(name, text, points, warnings=(), skrf_reads=True, bom=False):
        ordered = {}
        for f, z in points:
            ordered.setdefault(f, z)
        files.append((name, text, {"points": sorted(ordered.items()), "warnings": list(warnings),
                                   "skrf": skrf_reads, "bom": bom}))

    def refused(name, text, reason):
        files.append((name, text, {"refused": reason}))

    hf = truth_impedances(201, 1.8e6, 30e6, 1)
    band = truth_impedances(101, 7.0e6, 7.3e6, 2)
    vhf = truth_impedances(51, 144e6, 148e6, 3)

    read("nanovna-hf.s1p", "! NanoVNA\n# Hz S RI R 50\n" +
         "\n".join(one_port(hf, "Hz", "S", "RI", 50)) + "\n", hf)
    read("ma-ghz-75.s1p", "# GHz S MA R 75\n" + "\n".join(one_port(vhf, "GHz", "S", "MA", 75)) +
         "\n", vhf)
    read("db-khz.s1p", "! an analyser in dB\n#khz s db r 50\n" +
         "\n".join(one_port(band, "kHz", "S", "DB", 50)) + "\n", band)
    read("z-ri-hz.s1p", "# Hz Z RI R 50\n" + "\n".join(one_port(band, "Hz", "Z", "RI", 50)) +
         "\n", band)
    read("y-ma-mhz.s1p", "# MHz Y MA R 25\n" + "\n".join(one_port(band, "MHz", "Y", "MA", 25)) +
         "\n", band)
    read("crlf-bom.s1p", "\ufeff! saved on Windows\r\n# MHz S RI R 50\r\n" +
         "\r\n".join(one_port(band, "MHz", "S", "RI", 50)) + "\r\n", band, bom=True)
    read("no-option-line.s1p", "! no option line at all\n" +
         "\n".join(one_port(vhf, "GHz", "S", "MA", 50)) + "\n", vhf,
         ["no option line: read as GHz, S, MA, R 50"], skrf_reads=False)
    wrapped = []
    for line in one_port(band, "MHz", "S", "RI", 50):
        f, a, b = line.split()
        wrapped += [f, f"   {a}", f"   {b}   ! wrapped"]
    read("wrapped.s1p", "# MHz S RI R 50\n" + "\n".join(wrapped) + "\n", band)
    shuffled = one_port(band, "MHz", "S", "RI", 50)
    shuffled = shuffled[50:] + shuffled[:50]
    read("unsorted.s1p", "# MHz S RI R 50\n" + "\n".join(shuffled) + "\n", band,
         ["50 points out of order: sorted by frequency"])
    lower = one_port(band[:51], "MHz", "S", "RI", 50)
    upper = one_port(band[50:], "MHz", "S", "RI", 50)
    read("segmented.s1p", "! two segments\n# MHz S RI R 50\n" + "\n".join(lower + upper) + "\n",
         band, [f"line 54 repeats the frequency of line 53, {band[50][0] / 1e6:.15g} MHz, with "
                "the same values: read once"])
    differs = one_port(band[:51], "MHz", "S", "RI", 50) + one_port(
        [(band[50][0], band[50][1] + 5)] + band[51:], "MHz", "S", "RI", 50)
    refused("segments-differ.s1p", "# MHz S RI R 50\n" + "\n".join(differs) + "\n",
            f"line 53: repeats the frequency of line 52, {band[50][0] / 1e6:.15g} MHz, with other "
            "values")
    residue = [(f, z - 35) for f, z in band]
    negative = sum(z.real < 0 for _, z in residue)
    read("calibration-residue.s1p", "# MHz S RI R 50\n" +
         "\n".join(one_port(residue, "MHz", "S", "RI", 50)) + "\n", residue,
         [f"{negative} of {len(residue)} points have a negative resistance as measured: the "
          "analyser's calibration leaves a residue there"])

    noise = ["! noise parameters", "7.0 1.2 0.3 45 0.4", "7.3 1.3 0.31 46 0.41"]
    read("amplifier-noise.s2p", "# MHz S DB R 50\n! freq S11 S21 S12 S22\n" +
         "\n".join(two_port(band, "MHz", "DB") + noise) + "\n", band)
    read("nanovna-thru.s2p", "# Hz S RI R 50\n" + "\n".join(two_port(hf, "Hz", "RI")) + "\n", hf)
    refused("three-port.s3p", "# GHz S MA R 50\n1 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0 0 0 0 0 0\n",
            "a file of 3 ports: only 1- and 2-port files are read")
    four = "# GHz S MA R 50\n" + "1 " + "0.1 0 " * 4 + "\n" + (" " + "0.1 0 " * 4 + "\n") * 3
    refused("four-port.s4p", four, "a file of 4 ports: only 1- and 2-port files are read")
    refused("four-port.txt", four,
            "line 3: a file of more than 2 ports: only 1- and 2-port files are read")
    refused("h-parameters.s2p", "# MHz H RI R 50\n1 0 0 0 0 0 0 0 0\n",
            "line 1: only S, Z and Y parameters are read, not H")

    read("v2-one-port.ts", "! version 2.0\n[Version] 2.0\n# MHz S MA R 50\n[Number of Ports] 1\n"
         "[Reference]\n75\n[Number of Frequencies] 101\n[Network Data]\n" +
         "\n".join(one_port(band, "MHz", "S", "MA", 75)) + "\n[End]\n", band)
    read("v2-two-port.ts", "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 2\n"
         "[Two-Port Data Order] 12_21\n[Number of Frequencies] 51\n[Network Data]\n" +
         "\n".join(two_port(vhf, "GHz", "RI", "12_21")) + "\n[End]\n", vhf, skrf_reads=False)
    read("v2-z-ohms.ts", "[Version] 2.0\n# MHz Z RI R 50\n[Number of Ports] 1\n"
         "[Number of Frequencies] 101\n[Network Data]\n" +
         "\n".join(one_port(band, "MHz", "Z", "RI", 50, version=2)) + "\n[End]\n", band)
    read("v2-noise.ts", "[Version] 2.0\n# MHz S DB R 50\n[Number of Ports] 2\n"
         "[Two-Port Data Order] 21_12\n[Number of Frequencies] 101\n"
         "[Number of Noise Frequencies] 2\n[Network Data]\n" +
         "\n".join(two_port(band, "MHz", "DB")) + "\n[Noise Data]\n7.0 1.2 0.3 45 0.4\n"
         "7.3 1.3 0.31 46 0.41\n[End]\n", band, skrf_reads=False)
    lower_rows = []
    for f, z in band:
        s11, s21, _, s22 = two_port_s(f, z)
        lower_rows.append(f"{number(f / 1e6)} {pair(s11, 'RI')}\n {pair(s21, 'RI')} "
                          f"{pair(s22, 'RI')}")
    read("v2-lower.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n"
         "[Two-Port Data Order] 12_21\n[Number of Frequencies] 101\n[Matrix Format] Lower\n"
         "[Network Data]\n" + "\n".join(lower_rows) + "\n[End]\n", band, skrf_reads=False)
    read("v2-unordered.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n"
         "[Network Data]\n" + "\n".join(two_port(band, "MHz", "RI")) + "\n[End]\n", band,
         ["no [Two-Port Data Order]: read as 21_12, as version 1 is"])
    refused("v2-mixed-mode.ts", "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 2\n"
            "[Mixed-Mode Order] D2,1 C2,1\n[Network Data]\n1 0 0 0 0 0 0 0 0\n[End]\n",
            "line 4: mixed-mode parameters ([Mixed-Mode Order]) are not read")
    refused("v2-count.ts", "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n"
            "[Number of Frequencies] 102\n[Network Data]\n" +
            "\n".join(one_port(band, "MHz", "S", "RI", 50)) + "\n[End]\n",
            "line 4: [Number of Frequencies] is 102, but the network data hold 101 points")
    refused("v21.ts", "[Version] 2.1\n# MHz S RI R 50\n",
            "line 1: only Touchstone 1.x and 2.0 are read, not [Version] 2.1")

    def rx_rows(points, sep=","):
        return [sep.join([number(f / 1e6), number(z.real), number(z.imag)]) for f, z in points]

    read("analyser-a.csv", "#Frequency(MHz);R;X\n" + "\n".join(rx_rows(hf)) + "\n", hf)
    read("analyser-b.csv", "\n".join(rx_rows(band)) + "\n", band)
    read("analyser-b-header.csv", "freq_MHz,R,X\r\n" + "\r\n".join(rx_rows(band)) + "\r\n",
         band)
    read("analyser-c.csv", "Freq (MHz),re(S11),im(S11),re(Z),im(Z)\n" + "\n".join(
        ",".join([number(f / 1e6), number(((z - 50) / (z + 50)).real),
                  number(((z - 50) / (z + 50)).imag), number(z.real), number(z.imag)])
        for f, z in vhf) + "\n", vhf)
    read("analyser-b.txt", "\n".join(rx_rows(band)) + "\n", band)
    refused("analyser-swr.csv", "Frequency,SWR\n7.0,1.5\n",
            "line 1: expected a header of frequency, R and X")
    return files


def write_corpus(folder):
    folder.mkdir(parents=True, exist_ok=True)
    manifest = {}
    for name, text, expectation in corpus():
        (folder / name).write_bytes(text.encode("utf-8"))
        manifest[name] = {k: ([[f, [z.real, z.imag]] for f, z in v] if k == "points" else v)
                          for k, v in expectation.items()}
    (folder / "MANIFEST").write_text(json.dumps(manifest, indent=1))
    return manifest


def read_manifest(folder):
    path = folder / "MANIFEST"
    if not path.exists():
        return {}
    manifest = json.loads(path.read_text())
    for expectation in manifest.values():
        if "points" in expectation:
            expectation["points"] = [(f, complex(*z)) for f, z in expectation["points"]]
    return manifest


def lumavex_reading(cli, work, path):
    """(points, warnings, refusal) as lumavex-cli transform reads the file."""
    run = subprocess.run([cli, "transform", "--dir", str(work), "--touchstone", str(path), "--at",
                          "antenna", "--length", "0"], capture_output=True, text=True)
    warnings = [line[len("warning: "):] for line in run.stderr.splitlines()
                if line.startswith("warning: ")]
    if run.returncode != 0:
        return None, warnings, run.stderr.strip()
    points = [(float(r["frequency_mhz"]) * 1e6,
               complex(float(r["measured_r_ohm"]), float(r["measured_x_ohm"])))
              for r in csv.DictReader(io.StringIO(run.stdout))]
    return points, warnings, None


def other_reading(path, scratch):
    """The file's points as another reader gives them, or why it gives none."""
    data = path.read_bytes()
    if data.startswith(b"\xef\xbb\xbf"):
        copy = scratch / path.name
        copy.write_bytes(data[3:])
        path = copy
    suffix = path.suffix.lower()
    touchstone = suffix == ".ts" or (suffix.startswith(".s") and suffix.endswith("p"))
    said = [line for line in path.read_text(errors="replace").splitlines()
            if line.strip() and not line.lstrip().startswith("!")]
    if suffix == ".csv" or (not touchstone and said and ("," in said[0] or ";" in said[0])):
        try:
            return csv_reading(path), None
        except (ValueError, IndexError) as error:
            return None, f"csv: {type(error).__name__}: {error}"
    if not touchstone:
        return None, "not a file skrf reads (it goes by the name)"
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            t = Touchstone(str(path))
            f, v = t.get_sparameter_arrays()
    except Exception as error:  # skrf refuses in many ways
        return None, f"skrf: {type(error).__name__}: {error}".strip()
    r = float(t.reference[0]) if t.reference and t.version == "2.0" else float(t.resistance)
    n11 = v[:, 0, 0]
    if t.parameter == "s":
        z = r * (1 + n11) / (1 - n11)
    elif t.parameter == "z":
        z = n11 if t.version == "2.0" else r * n11
    elif t.parameter == "y":
        z = 1 / n11 if t.version == "2.0" else r / n11
    else:
        return None, f"skrf read {t.parameter.upper()} parameters, which are not impedances"
    unique = {}
    for frequency, impedance in sorted(zip(f, z), key=lambda p: p[0]):
        unique.setdefault(float(frequency), complex(impedance))
    return sorted(unique.items()), None


def csv_reading(path):
    rows = [row for row in csv.reader(io.StringIO(path.read_text().replace(";", ",")))
            if row and row[0].strip()]
    try:
        float(rows[0][0])
        header = None
    except ValueError:
        header = [c.strip().lower().lstrip("#") for c in rows.pop(0)]
    unit = 1e6
    if header:
        for name, scale in (("ghz", 1e9), ("mhz", 1e6), ("khz", 1e3), ("(hz", 1.0)):
            if name in header[0]:
                unit = scale
                break
    points = {}
    for row in rows:
        values = [float(c) for c in row if c.strip()]
        z = complex(values[3], values[4]) if len(values) == 5 else complex(values[1], values[2])
        points.setdefault(values[0] * unit, z)
    return sorted(points.items())


def worst_difference(a, b):
    if len(a) != len(b):
        return math.inf
    worst = 0.0
    for (fa, za), (fb, zb) in zip(a, b):
        if abs(fa - fb) > 1e-12 * max(abs(fa), 1.0):
            return math.inf
        worst = max(worst, abs(za - zb) / max(abs(zb), 1e-300))
    return worst


def check_corpus(cli, work, folder):
    manifest = read_manifest(folder)
    scratch = pathlib.Path(tempfile.mkdtemp())
    failures = 0
    counts = {"read": 0, "refused": 0}
    try:
        for path in sorted(p for p in folder.iterdir() if p.is_file() and p.name != "MANIFEST"):
            expectation = manifest.get(path.name)
            points, warnings, refusal = lumavex_reading(cli, work, path)
            other, other_refusal = other_reading(path, scratch)
            notes = []
            ok = True
            if points is None:
                counts["refused"] += 1
                notes.append(f"refused: {refusal}")
                if expectation is not None:
                    ok = "refused" in expectation and expectation["refused"] in refusal
                notes.append(f"the other reader: {other_refusal or f'{len(other)} points'}")
            else:
                counts["read"] += 1
                notes.append(f"{len(points)} points")
                if expectation is not None:
                    truth = expectation.get("points")
                    if truth is None:
                        ok = False
                        notes.append(f"should be refused: {expectation['refused']}")
                    else:
                        made = worst_difference(points, truth)
                        ok = made < TOLERANCE and warnings == expectation["warnings"]
                        notes.append(f"against what it was made from {made:.1e}")
                if other is not None:
                    theirs = worst_difference(points, other)
                    ok = ok and theirs < TOLERANCE
                    notes.append(f"against the other reader {theirs:.1e}")
                elif expectation is None or expectation.get("skrf", True):
                    ok = False
                    notes.append(f"the other reader refused it: {other_refusal}")
                else:
                    notes.append(f"the other reader cannot: {other_refusal}")
                if warnings:
                    notes.append("warnings: " + "; ".join(warnings))
            print(f"{'PASS' if ok else 'FAIL'} {path.name}: " + ", ".join(notes))
            failures += not ok
    finally:
        shutil.rmtree(scratch)
    print(f"{counts['read']} files read, {counts['refused']} refused, {failures} failed")
    return failures


def main():
    arguments = sys.argv[1:]
    if arguments[:1] == ["--write-corpus"]:
        manifest = write_corpus(pathlib.Path(arguments[1]))
        print(f"{len(manifest)} files written to {arguments[1]}")
        return 0
    cli = arguments[0]
    corpus_folder = None
    if arguments[1:2] == ["--corpus"]:
        corpus_folder = pathlib.Path(arguments[2])
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        shutil.copy(ROOT / "data" / "QARNITH_TL.TXT", folder)
        failures = check_written(cli, folder)
        if corpus_folder is None:
            corpus_folder = folder / "corpus"
            write_corpus(corpus_folder)
        failures += check_corpus(cli, folder, corpus_folder)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
