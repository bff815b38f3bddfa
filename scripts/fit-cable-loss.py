#!/usr/bin/python3
"""Fits the loss fields of every cable in data/QARNITH_TL.TXT to its published loss figures.

The line model is computed here on its own, in numpy, from these formulas (per metre, f in MHz,
A = 100 * 20 log10(e), the dB/100 m of one neper per metre, c = 299792500 m/s):

    Rhf  = 2 Zo k1 sqrt(f) / A          Rdc = 2 Zo k0 / A
    Zint = sqrt(Rdc^2 + 2j Rhf^2)       (principal root; (1 + j) Rhf when k0 = 0)
    Z'   = Zint + j w L,  L = Zo / (VF c)
    Y'   = G + j w C,     G = 2 k2 f / (A Zo),  C = 1 / (Zo VF c)
    gamma = sqrt(Z' Y'),  matched loss = A Re(gamma)  dB/100 m

For each cable the script holds its published points (MHz, dB/100 m), where they come from, and
which of k0, k1, k2 the fit may use. It fits those on the relative error with every k >= 0
(least squares, then the least worst error from there), rounds each k to 4 significant digits,
and works out each point's error from the rounded values. k0 is used only where the data need
it: copper-clad steel conductors or foil shields whose figures rise above the sqrt(f) law at
low HF; elsewhere it stays 0. k0 is then a fitted value, above the loss the DC resistance alone
would give. For the lines without a measurement the points are an estimate from the conductors
(see below).

Output: each cable's fit, the error at each point, and the whole catalogue file as it should be.
    /usr/bin/python3 scripts/fit-cable-loss.py            # report and catalogue on stdout
    /usr/bin/python3 scripts/fit-cable-loss.py --write    # also writes data/QARNITH_TL.TXT
    /usr/bin/python3 scripts/fit-cable-loss.py --check    # exit 1 if the file differs

Needs Debian's python3-numpy and python3-scipy.
"""
import math
import pathlib
import sys

import numpy as np
from scipy.optimize import least_squares, minimize

C = 299792500.0                    # the program's speed of light, m/s
A = 100.0 * 20.0 / math.log(10.0)  # dB/100 m per Np/m
FT = 1.0 / 0.3048                  # dB/100 ft -> dB/100 m
MU0 = 4e-7 * math.pi
SIGMA_CU = 5.8e7                   # S/m, annealed copper at 20 C
TAN_PE = 2e-4                      # loss tangent of polyethylene at HF/VHF
ER_PE = 2.26


def matched_loss(zo, vf, k0, k1, k2, f_mhz):
    """The model's matched loss in dB/100 m at f_mhz (scalar or array)."""
    f = np.asarray(f_mhz, dtype=float)
    w = 2.0 * np.pi * f * 1e6
    rhf = 2.0 * zo * k1 * np.sqrt(f) / A
    rdc = 2.0 * zo * k0 / A
    zint = np.sqrt(rdc * rdc + 2j * rhf * rhf + 0j)
    z = zint + 1j * w * zo / (vf * C)
    y = 2.0 * k2 * f / (A * zo) + 1j * w / (zo * vf * C)
    return A * np.sqrt(z * y).real


def sig(x, digits=4):
    """x rounded to `digits` significant digits."""
    if x == 0.0:
        return 0.0
    x = float(x)
    return round(x, digits - 1 - int(math.floor(math.log10(abs(x)))))


def ft(pairs):
    """(MHz, dB/100 ft) pairs as (MHz, dB/100 m), each value to 4 significant digits."""
    return [(f, sig(v * FT)) for f, v in pairs]


# --- Estimates from the conductors -------------------------------------------------------------

def two_wire_k1(d_mm, zo, vf, spacing_mm=None):
    """k1 (dB/100 m/sqrt(MHz)) of two round copper wires under skin effect, with the proximity
    factor (D/d) / sqrt((D/d)^2 - 1). D/d comes from the spacing, or from Zo and VF:
    Zo = (120 / sqrt(eps_eff)) acosh(D/d), eps_eff = 1 / VF^2."""
    dd = spacing_mm / d_mm if spacing_mm else math.cosh(zo * vf / 120.0)
    prox = dd / math.sqrt(dd * dd - 1.0)
    rs = math.sqrt(math.pi * 1e6 * MU0 / SIGMA_CU)      # ohm per square at 1 MHz
    r_loop = 2.0 * rs / (math.pi * d_mm * 1e-3) * prox  # ohm/m at 1 MHz
    return A * r_loop / (2.0 * zo)


def web_k2(vf, er=ER_PE, tan=TAN_PE):
    """k2 (dB/100 m/MHz) of a line whose field runs partly in a dielectric web: the filling
    factor q = (eps_eff - 1) / (er - 1), the effective loss tangent er q tan / eps_eff, and
    alpha_d = pi f sqrt(eps_eff) tan_eff / c."""
    eeff = 1.0 / (vf * vf)
    q = (eeff - 1.0) / (er - 1.0)
    tan_eff = er * q * tan / eeff
    return A * math.pi * 1e6 * math.sqrt(eeff) * tan_eff / C


# Wireman 553: 18 AWG (1.024 mm) 19-strand CCS at 395 ohm; 552: 16 AWG (1.291 mm) stranded CCS at
# 380 ohm; 554: 14 AWG (1.628 mm) stranded CCS at 360 ohm (AC6LA). Conductor loss goes as
# 1 / (d Zo) at the same construction (the proximity factor at 1" spacing is 1.001 for all three),
# so 553's measured points are scaled by 1.024 / d * 395 / Zo.
W553 = [(3.6, 0.75), (50, sig(0.38 * FT))]


def scaled_553(d_mm, zo):
    s = 1.024 / d_mm * 395.0 / zo
    return [(f, sig(v * s)) for f, v in W553], s


W552, S552 = scaled_553(1.291, 380.0)
W554, S554 = scaled_553(1.628, 360.0)

# 600 ohm open wire: bare #12 copper (2.053 mm), about 6" apart; no dielectric.
K1_600 = two_wire_k1(2.053, 600.0, 1.0)
OPEN600 = [(f, sig(K1_600 * math.sqrt(f))) for f in (1.8, 30.0)]

# 300 ohm windowed line: as DXE-LL300-1C, 19-strand #18 (1.0 mm) CCS, VF 0.88, measured 272 ohm;
# its data sheet gives 0.32 dB/100 ft at 2 MHz (quoted by Duffy). Scaled by 272 / 300 to the
# catalogue's 300 ohm; at 50 MHz the CCS line is copper-like (Duffy), so copper theory plus the
# web's dielectric loss.
K2_WIN300 = sig(web_k2(0.88))
K1_WIN300_CU = two_wire_k1(1.0, 300.0, 0.88)
WIN300 = [(2.0, sig(0.32 * FT * 272.0 / 300.0)),
          (50.0, sig(K1_WIN300_CU * math.sqrt(50.0) + K2_WIN300 * 50.0))]

# TV ribbon: Belden 22 AWG 300 ohm, 1.4 dB/100 ft at 100 MHz (W8JI). Solid PE ribbon, VF 0.82:
# the web's dielectric loss is fixed from PE, the conductors take the rest.
K2_TV = sig(web_k2(0.82))

# --- Sources -----------------------------------------------------------------------------------
# Data sheets (Belden 8219, 8267, 9258, 8216, 8263, 1694A, 8261, 9292, H155A01; M&P 2022 catalogue;
#   SSB Ecoflex 10/15, Aircell 7; H2000 Flex; Times Coax Selection Guide) as transcribed, value and
#   unit as published, in github.com/TA3HRJ/coax-cable-database export/csv/attenuation.csv.
# SCC ARES/RACES "Coaxial Cable": scc-ares-races.org/operations/equipment/antenna/cable
# ARRL GCLM Table 6-1: arrl.org/Chapter-6-Antennas
# Codan Radio Repeater Systems Training Guide, App. H (RG-58C/U cross-check)
# cbworldinformer "RG8 Coaxial Cables Types and Lengths" (Belden Zo/VF); NA5N coax table (VF)
# AC6LA, TowerTalk 2017-02 msg00136 (Wireman conductors, Zo and VF from N7WS's measurements)
# Owen Duffy: owenduffy.net/blog/?p=10143 (N7WS Table 1 at 50 MHz), ?p=3514 (553 at 3.6 MHz),
#   ?p=9958 (DXE-LL300-1C: 19-strand #18 CCS, 272 ohm, VF 0.88, 0.32 dB/100 ft at 2 MHz)
# K6OIK, "A Transmission Line Power Paradox and Its Resolution", Pacificon 2014 (551 at 1.83 MHz,
#   as restated in scikit-rf's "Transmission Line Losses" example)
# G3TXQ, TenTec list 2013-08 and TowerTalk 2010-12 msg00017 (#18 window line, I2R)
# W8JI, TowerTalk 2004-06 064709 (Belden 300 ohm twin lead at 100 MHz)
# K6MHE "450 ohm ladder line attenuation" (such lines measure 370-410 ohm)

# --- Voltage ratings -----------------------------------------------------------------------
# The seventh field: the highest voltage the maker allows, in volts peak, where the maker
# publishes one (as transcribed in the database above, export/csv/cables.csv, columns voltage_v
# and voltage_note). An RMS working voltage is given as its peak, x sqrt(2): the MIL-C-17
# "engineering working voltage" is RMS (1400 V for RG-58, 3700 V for RG-213; J. Lux, TowerTalk
# 2004-04 063639). A DC withstand or an RF peak voltage is a peak already. UL listing voltages
# (300 V and less, for building wiring) say nothing about RF and are left out; so are the cables
# whose maker gives no figure (the ladder and open-wire lines among them).
SQRT2 = math.sqrt(2.0)
RATINGS = {
    "RG-213/U": (3700.0 * SQRT2, "Belden 8267: 3700 V RMS (its MIL-C-17 working voltage)."),
    "RG-174/U": (1100.0 * SQRT2, "Belden 8216: 1100 V RMS working voltage."),
    "LMR-240": (1500.0, "Times: dielectric withstand 1500 V DC."),
    "LMR-400": (2500.0, "Times: dielectric withstand 2500 V DC."),
    "Ecoflex 10": (1000.0, "SSB: maximum voltage 1 kV (taken as peak)."),
    "Ecoflex 15": (1550.0, "SSB: RF peak voltage 1.55 kV."),
    "Aircell 7": (700.0, "SSB: RF peak voltage 700 V."),
    "RG-59/U (solid PE)": (1700.0 * SQRT2, "Belden 8263: 1700 V RMS (non-UL)."),
    "RG-11/U (solid PE)": (3700.0 * SQRT2, "Belden 8261: 3700 V RMS."),
}


# --- The cables, in catalogue order ------------------------------------------------------------
# name (exactly as in the catalogue), Zo, VF (as the catalogue writes it), points, the k's the
# fit may use, fixed k's, comment lines.
# The comment lines go above the record, before the machine-readable "points:" line.

CABLES = [
    ("Wireman Ladder Line 553", 395, "0.902", W553, "k0 k1", {},
     ["553: 18 AWG 19-strand CCS, dry. Duffy 3.6 MHz (his CCS model, checked",
      "against N7WS), N7WS 50 MHz. Zo, VF: N7WS via AC6LA (sold as 450 ohm)."]),
    ("Wireman Ladder Line 551", 400, "0.902", [(1.83, sig(0.095 * FT)), (50, sig(0.33 * FT))],
     "k0 k1", {},
     ["551: 18 AWG solid CCS, dry. K6OIK 1.83 MHz (Pacificon 2014), N7WS 50 MHz."]),
    ("Wireman Ladder Line 552", 380, "0.918", W552, "k0 k1", {},
     ["552: 16 AWG stranded CCS, no published figure: estimate, 553's points",
      "x %.4f (conductor loss ~ 1/(d Zo): 1.024/1.291 x 395/380)." % S552]),
    ("Wireman Ladder Line 554", 360, "0.93", W554, "k0 k1", {},
     ["554: 14 AWG stranded CCS, no published figure: estimate, 553's points",
      "x %.4f (conductor loss ~ 1/(d Zo): 1.024/1.628 x 395/360)." % S554]),
    ("Window Line 450 Ohm (generic)", 450, "0.91", ft([(10, 0.18), (30, 0.328)]), "k1", {},
     ["G3TXQ's I2R for #18 copper (computed, not measured; dry; web loss left out).",
      "Such lines measure 370-410 ohm (K6MHE, N7WS); nominal 450 ohm, VF 0.91 kept."]),
    ("Twin Lead 300 Ohm (TV ribbon)", 300, "0.82", ft([(100, 1.4)]), "k1", {"k2": K2_TV},
     ["Belden 22 AWG ribbon at 100 MHz (W8JI). Estimate below that: k2 from the PE",
      "ribbon (tan d 2e-4), k1 takes the rest (1.16x solid copper: stranding)."]),
    ("Twin Lead 300 Ohm (windowed)", 300, "0.88", WIN300, "k0 k1", {"k2": K2_WIN300},
     ["Estimate: 19-strand #18 CCS as DXE-LL300-1C (272 ohm, VF 0.88): DXE's 2 MHz",
      "figure (via Duffy) x 272/300; 50 MHz: copper theory + PE web (tan d 2e-4)."]),
    ("Open Wire Line 600 Ohm", 600, "0.95", OPEN600, "k1", {},
     ["Estimate: bare #12 copper, skin effect x proximity factor, no dielectric",
      "(the formula gives N7WS's #16 copper line at 50 MHz within 1 %)."]),
    ("RG-58C/U (solid PE)", 50, "0.66",
     [(10, 4.7), (28, 7.9), (50, 10.8), (100, 15.8), (144, 19.3)], "k1 k2", {},
     ["M&P RG 58 C/U, 2022 catalogue; the Codan guide agrees at 50 and 150 MHz."]),
    ("RG-58 foam", 50, "0.76", ft([(10, 1.3), (50, 3.1), (100, 4.5)]), "k1 k2", {},
     ["Belden 8219 (VF 0.76; the sheet's table gives 54 ohm nominal, its heading 50)."]),
    ("RG-8/U (solid PE)", 50, "0.66", ft([(30, 1.08), (150, 2.53)]), "k1 k2", {},
     ["ARRL GCLM Table 6-1 (Times calculator): low confidence, 16 % above",
      "Belden's RG-8A/U at 30 MHz (which is 52 ohm)."]),
    ("RG-213/U", 50, "0.66", ft([(1, 0.17), (10, 0.55), (50, 1.3), (100, 1.9)]), "k1 k2", {},
     ["Belden 8267; M&P's RG-213 reads 10-15 % higher."]),
    ("RG-8X (Mini-8)", 50, "0.82", ft([(10, 0.9), (50, 2.1), (100, 3.1)]), "k1 k2", {},
     ["Belden 9258 (VF 0.82): 0.80-0.92 of the generic ARRL and SCC RG-8X figures."]),
    ("RG-174/U", 50, "0.66", ft([(1, 1.9), (10, 3.3), (50, 5.8), (100, 8.4)]), "k0 k1 k2", {},
     ["Belden 8216, copper-clad steel centre (1 MHz kept for the low HF end)."]),
    ("Belden 9913", 50, "0.84", ft([(10, 0.5), (30, 0.8), (50, 1.0), (150, 1.6)]), "k0 k1 k2",
     {},
     ["SCC ARES/RACES table, 0.1 dB steps: low confidence (ARRL reads 15 % lower",
      "at 30 MHz). Zo and VF: Belden via cbworldinformer, NA5N."]),
    ("LMR-195", 50, "0.80", ft([(30, 2.0), (50, 2.6), (150, 4.4)]), "k1 k2", {},
     ["LMR: Times Microwave Coax Selection Guide tables, +25 C."]),
    ("LMR-240", 50, "0.84", ft([(30, 1.3), (50, 1.7), (150, 3.0)]), "k1 k2", {}, []),
    ("LMR-400", 50, "0.85", ft([(30, 0.7), (50, 0.9), (150, 1.5)]), "k1 k2", {}, []),
    ("LMR-600", 50, "0.87", ft([(30, 0.421), (50, 0.547), (150, 0.964)]), "k1 k2", {}, []),
    ("Ecoflex 10", 50, "0.85", [(5, 0.8), (10, 1.2), (50, 2.8), (100, 4.0), (144, 4.9)],
     "k1 k2", {},
     ["SSB Ecoflex 10 sheet 2009 (VF 0.85); current sheets read about 5 % lower."]),
    ("Ecoflex 15", 50, "0.86", [(5, 0.6), (10, 0.86), (50, 1.96), (100, 2.81), (144, 3.4)],
     "k1 k2", {}, ["SSB Ecoflex 15 sheet 2010."]),
    ("Aircell 7", 50, "0.83", [(5, 1.6), (10, 2.2), (50, 4.52), (100, 6.28), (144, 7.6)],
     "k0 k1 k2", {}, ["SSB Aircell 7 sheet 2010; foil and braid shield."]),
    ("H-155", 50, "0.80", [(5, 2.5), (50, 6.9), (100, 9.1)], "k0 k1 k2", {},
     ["Belden H155A01 (VF 0.80); foil and braid shield."]),
    ("H-2000 Flex", 50, "0.83",
     [(7, 1.0), (10, 1.2), (14, 1.4), (21, 1.8), (28, 2.0), (50, 2.7), (100, 3.9), (144, 4.8)],
     "k1 k2", {}, ["H2000 Flex sheet (DMT/Belden 2004)."]),
    ("RG-59/U (solid PE)", 75, "0.66", ft([(1, 0.6), (10, 1.1), (50, 2.4), (100, 3.4)]),
     "k0 k1 k2", {},
     ["Belden 8263 (RG-59B/U), copper-clad steel centre (1 MHz kept for low HF)."]),
    ("RG-6/U (foam)", 75, "0.82",
     ft([(3.58, 0.44), (5, 0.52), (7, 0.61), (10, 0.71), (25, 1.08), (67.5, 1.65),
         (100, 1.95), (143, 2.30)]), "k0 k1 k2", {},
     ["Belden 1694A (solid copper centre, foil and braid shield)."]),
    ("RG-11/U (solid PE)", 75, "0.66", ft([(10, 0.7), (50, 1.3), (100, 2.0)]), "k1 k2", {},
     ["Belden 8261; the sheet rounds to 0.1 dB/100 ft, which sets the error at 10 MHz."]),
    ("RG-11/U (foam)", 75, "0.84", ft([(10, 0.5), (50, 0.9), (100, 1.3)]), "k1 k2", {},
     ["Belden 9292 (VF 0.84); 0.1 dB/100 ft steps set the error at 10 MHz."]),
]

HEADER = """\
; Lumavex cable catalogue: one cable a line, name;Zo;VF;k1;k2;k0 (lines starting with ';' are
; comments; the list keeps this order). k1, k2, k0 are optional; empty -> 0; none -> lossless.
; A seventh field is the cable's voltage rating, volts peak, where its maker gives one.
; Per metre: Rhf = 2 Zo k1 sqrt(f)/A, Rdc = 2 Zo k0/A, G = 2 k2 f/(A Zo), f in MHz,
; A = 868.6 (dB/100 m per Np/m); Z' = sqrt(Rdc^2 + 2j Rhf^2) + jwL, Y' = G + jwC (L, C from Zo
; and VF); the matched loss is A Re sqrt(Z'Y') dB/100 m, about k0 + k1 sqrt(f) + k2 f.
; k0 is the loss at DC; here it is fitted, and lifts the low HF end of copper-clad steel and
; foil-shielded cables. Loss is dry, at 20-25 C. Each cable's "points:" line gives the published
; figures (MHz=dB/100 m) its k were fitted to and the worst error of the fit.
; scripts/fit-cable-loss.py holds the sources and the working and writes this file.
; Data sheets as transcribed in github.com/TA3HRJ/coax-cable-database unless named otherwise.
"""


def fit(zo, vf, points, free, fixed):
    names = ("k0", "k1", "k2")
    f = np.array([p[0] for p in points], dtype=float)
    a = np.array([p[1] for p in points], dtype=float)
    free = free.split()

    def ks(x):
        k = {"k0": 0.0, "k1": 0.0, "k2": 0.0}
        k.update(fixed)
        for name, v in zip(free, x):
            k[name] = v
        return k

    def resid(x):
        k = ks(x)
        return matched_loss(zo, vf, k["k0"], k["k1"], k["k2"], f) / a - 1.0

    # start from the sqrt(f) law through the points
    k1_0 = float(np.mean(a / np.sqrt(f)))
    x0 = [{"k0": 0.05 * k1_0, "k1": k1_0, "k2": 1e-3}[n] for n in free]
    r = least_squares(resid, x0, bounds=(0.0, np.inf), xtol=1e-14, ftol=1e-14, gtol=1e-14)
    # then the least worst error (minimax), from the least-squares answer; |x| keeps k >= 0
    m = minimize(lambda x: np.max(np.abs(resid(np.abs(x)))), r.x, method="Nelder-Mead",
                 options={"xatol": 1e-9, "fatol": 1e-12, "maxiter": 20000})
    best = None
    for x in (r.x, np.abs(m.x)):
        k = ks(x)
        k = {n: (sig(v) if n in free else v) for n, v in k.items()}
        for n in names:
            if k[n] < 1e-6:
                k[n] = 0.0
        errs = [matched_loss(zo, vf, k["k0"], k["k1"], k["k2"], fi) / ai - 1.0
                for fi, ai in points]
        if best is None or max(map(abs, errs)) < max(map(abs, best[1])):
            best = (k, errs)
    return best


def fmt_k(v):
    return "0" if v == 0.0 else ("%.4g" % v)


def main():
    out = [HEADER]
    report = []
    fitted = {}
    for name, zo, vf, points, free, fixed, comments in CABLES:
        vf_text, vf = vf, float(vf)
        k, errs = fit(zo, vf, points, free, fixed)
        fitted[name] = k
        worst = max(abs(e) for e in errs)
        stated = max(0.1, math.ceil(worst * 1000.0 - 1e-9) / 10.0)
        pts = " ".join("%g=%g" % (f, v) for f, v in points)
        report.append("%-31s k0=%-7s k1=%-7s k2=%-8s worst %.2f %%" % (
            name, fmt_k(k["k0"]), fmt_k(k["k1"]), fmt_k(k["k2"]), 100 * worst))
        for (f, v), e in zip(points, errs):
            report.append("    %6g MHz  published %7g  model %8.4f  %+6.2f %%" % (
                f, v, matched_loss(zo, vf, k["k0"], k["k1"], k["k2"], f), 100 * e))
        rating = RATINGS.get(name)
        for c in comments + ([rating[1]] if rating else []):
            out.append("; " + c + "\n")
        out.append("; points: %s fit %g %%\n" % (pts, stated))
        fields = [name, "%g" % zo, vf_text, fmt_k(k["k1"]), fmt_k(k["k2"])]
        if k["k0"] != 0.0 or rating:
            fields.append(fmt_k(k["k0"]))
        if rating:
            fields.append("%.0f" % rating[0])
        out.append(";".join(fields) + "\n")
    text = "".join(out)
    for line in text.splitlines():
        assert len(line) < 100, line
    zo16 = 120.0 * math.acosh(19.05 / 1.291)
    k16 = two_wire_k1(1.291, zo16, 1.0, spacing_mm=19.05)
    report.append("Check of the two-wire formula: N7WS's #16 copper line (1.291 mm at 19.05 mm,"
                  " %.0f ohm) at 50 MHz: %.5f dB/m, measured 0.00984"
                  % (zo16, k16 * math.sqrt(50) / 100))
    k1_22 = two_wire_k1(0.644, 300.0, 0.82)
    report.append("TV ribbon: k1 over solid 22 AWG copper theory (%.4f): %.3f"
                  % (k1_22, fitted["Twin Lead 300 Ohm (TV ribbon)"]["k1"] / k1_22))
    print("\n".join(report))
    print()
    print(text, end="")
    path = pathlib.Path(__file__).resolve().parent.parent / "data" / "QARNITH_TL.TXT"
    if "--write" in sys.argv[1:]:
        path.write_bytes(text.encode("ascii"))
    if "--check" in sys.argv[1:] and path.read_bytes() != text.encode("ascii"):
        print("data/QARNITH_TL.TXT differs from the fit", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
