#!/usr/bin/env python3
"""The lossless report of one sweep, written the vectorised numpy way: a yardstick for
scripts/bench.sh, which checks that it writes the same bytes as lumavex-cli report.

    report_numpy.py OUT CABLE START STOP STEP FREQ1,...,FREQ8 LOAD1,...,LOAD8

CABLE is a catalogue line "name;zo;vf". A frequency is the MHz text as the report's head shows
it ("3.700"); a load is R+jX or R-jX in whole ohms ("75" for X = 0, "-" for an empty slot).
Every step is one IEEE double operation in the order lumavex-cli uses, each a pass over all
rows. It covers what the benchmark's folder holds (every row 120 bytes, real parts from 0 to
99999); anything else stops it with an error rather than writing other bytes.
"""
import sys

import numpy as np

SPEED_OF_LIGHT = 299792500.0
PHASE_FACTOR = 6.28318530718
INFINITE = 3e8
CEILING = 99999


def parse_load(text):
    if text == "-":
        return None
    for sign in "+-":
        at = text.find(sign + "j", 1)
        if at > 0:
            r, x = int(text[:at]), int(text[at + 2:])
            return r, -x if sign == "-" else x
    return int(text), 0


def cell_text(text):
    return text.strip().ljust(13)


def three_decimal_lengths(lengths):
    """Each length rounded to 12 significant digits, then cut to three decimals, as the
    integer number of thousandths. Only a length near a whole thousandth can carry; for those
    a long double holds length * 1000 exactly."""
    if np.any(lengths < 0) or np.any(lengths >= 100.0):
        raise SystemExit("report_numpy.py: lengths from 0 to below 100 m only")
    scaled = lengths * 1000.0
    thousandths = np.floor(scaled)
    fraction = scaled - thousandths
    near = np.nonzero((fraction > 0.999) | (fraction < 0.001))[0]
    close = lengths[near]
    exact = close.astype(np.longdouble) * 1000
    floor = np.floor(exact)
    decade = np.where(close >= 10, 1, np.where(close >= 1, 0, np.where(close >= 0.1, -1,
                      np.where(close >= 0.01, -2, -3))))
    half_unit = np.longdouble(0.5) * np.power(np.longdouble(10), decade - 8)
    thousandths[near] = floor + ((floor + 1 - exact) < half_unit)
    return thousandths.astype(np.int64)


def text_table(prefixes):
    """For every value 0 to 99999 and each prefix, the prefix and the value's digits packed
    little-endian into a uint64 (zero bytes after them), and the number of characters."""
    texts = [p + str(v) for p in prefixes for v in range(CEILING + 1)]
    packed = np.zeros((len(texts), 8), dtype=np.uint8)
    raw = np.frombuffer("".join(t.ljust(8, "\0") for t in texts).encode("ascii"), np.uint8)
    packed[:] = raw.reshape(-1, 8)
    lengths = np.array([len(t) for t in texts], dtype=np.uint64)
    return packed.view(np.uint64).ravel(), lengths


def truncated_ohms(value):
    """Whole ohms toward zero; NaN as 0; beyond the 32-bit range marked by +-2**32."""
    limit = 2147483648.0
    whole = np.trunc(np.nan_to_num(value, nan=0.0, posinf=limit, neginf=-limit * 2))
    whole = np.where(whole >= limit, 2.0**32, np.where(whole < -limit, -(2.0**32), whole))
    return whole.astype(np.int64)


def main():
    out_path, cable, start, stop, step, freqs, loads = sys.argv[1:8]
    name, zo_text, vf_text = cable.split(";")[:3]
    zo, vf = 450.0, float(vf_text)
    start, stop, step = float(start), float(stop), float(step)
    freq_texts = freqs.split(",")
    load_texts = loads.split(",")

    bound = step + stop
    # The row count as the program counts it would take a Python loop; the report's lengths
    # are the running sum, which cumsum adds one by one in the same order.
    guess = int((bound - start) / step) + 3
    summed = np.cumsum(np.concatenate(([start], np.full(guess, step))))
    rows = int(np.count_nonzero(summed <= bound))
    if rows == guess + 1:
        raise SystemExit("report_numpy.py: the row estimate was too small")
    lengths = summed[:rows]

    head = "KELDRIX Transmission-Line-Calculator\r\n\r\n"
    head += f"Cable : {name} / {zo_text} Ohm / VF={vf_text}\r\n\r\n"
    head += "Frequencies : " + "".join(cell_text(f) for f in freq_texts) + "\r\n"
    head += "Ant.-Imp.   : " + "".join(cell_text(t) for t in load_texts) + "\r\n"
    head += "\r\nCable-Length\r\n"

    width = 120
    out = np.full((rows, width), ord(" "), dtype=np.uint8)
    out[:, width - 2] = ord("\r")
    out[:, width - 1] = ord("\n")
    thousandths = three_decimal_lengths(lengths)
    whole, decimals = thousandths // 1000, thousandths % 1000
    if np.any(whole >= 100):
        raise SystemExit("report_numpy.py: lengths below 100 m only")
    out[:, 0] = np.where(whole >= 10, ord("0") + whole // 10, ord(" ")).astype(np.uint8)
    out[:, 1] = (ord("0") + whole % 10).astype(np.uint8)
    out[:, 2] = ord(".")
    out[:, 3] = (ord("0") + decimals // 100).astype(np.uint8)
    out[:, 4] = (ord("0") + decimals // 10 % 10).astype(np.uint8)
    out[:, 5] = (ord("0") + decimals % 10).astype(np.uint8)

    real_text, real_chars = text_table([""])
    imag_text, _ = text_table(["+j", "-j"])
    for slot, (freq_text, load_text) in enumerate(zip(freq_texts, load_texts)):
        load = parse_load(load_text)
        if load is None:
            raise SystemExit("report_numpy.py: every slot needs a load")
        r0 = INFINITE if load[0] == CEILING else float(load[0])
        x0 = -INFINITE if load[1] == -CEILING else INFINITE if load[1] == CEILING else float(load[1])
        hertz = int(freq_text.replace(".", "")) * 1000
        wavelength_vf = (SPEED_OF_LIGHT / float(hertz)) * vf
        x = x0 / zo
        r = r0 / zo
        one_minus_r2x2 = (1.0 - r * r) - x * x

        t = np.tan((lengths / wavelength_vf) * PHASE_FACTOR)
        xt = x * t
        rt = r * t
        one_minus_xt = 1.0 - xt
        d = one_minus_xt * one_minus_xt + rt * rt
        tt = t * t
        rin = ((tt + 1.0) * r0) / d
        xin = ((t * one_minus_r2x2 + x * (1.0 - tt)) * zo) / d

        real = truncated_ohms(rin)
        real = np.where(real > CEILING, CEILING, np.where(real == -(2**32), -CEILING, real))
        imag = truncated_ohms(xin)
        if np.any(real < 0):
            raise SystemExit("report_numpy.py: negative real parts are not covered")
        magnitude = np.minimum(np.abs(imag), CEILING)

        # The cell: the real digits, then "+j" or "-j" and the magnitude, in 16 bytes of
        # two uint64 words; the zero bytes left over become spaces.
        low = real_text[real]
        shift = real_chars[real] * np.uint64(8)
        rest = imag_text[np.where(imag < 0, CEILING + 1, 0) + magnitude]
        low |= rest << shift
        high = np.where(shift > 0, rest >> (np.uint64(64) - shift), np.uint64(0))
        cell = np.stack((low, high), axis=1).view(np.uint8)[:, :13]
        column = 14 + 13 * slot
        out[:, column:column + 13] = np.where(cell == 0, np.uint8(ord(" ")), cell)

    with open(out_path, "wb") as file:
        file.write(head.encode("ascii"))
        file.write(out.tobytes())


if __name__ == "__main__":
    main()
