#!/usr/bin/env bash
# Writes a picture of the main window, as it opens on the sample catalogue and the built-in
# defaults, to docs/screenshot.png (or the file named), and, without --type, beside it three of the
# plot window: plot-impedance.png and plot-smith.png, a doublet fed with ladder line on four
# bands, and plot-tuner.png, the README's worked example of finding a feed-line length. Runs under a virtual X server, so it works on a machine without a display; installs
# Xvfb when it is missing.
#   scripts/screenshot.sh [OUTPUT.png [--type CONTROL=TEXT]... [--tooltip CONTROL]]
# --type first types TEXT into the edit numbered CONTROL; --tooltip shows that control's tooltip
# in the picture. The README's picture of marked fields is made with
#   scripts/screenshot.sh docs/marked-field.png --type 1017=14,2abc --type 1014=j50 --tooltip 1017
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
output="$(realpath -m "${1:-$top/docs/screenshot.png}")"
shift || true

"$top/scripts/deps.sh" run
"$top/scripts/deps.sh" x11

cmake -S "$top" -B "$top/build-run" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build-run" -j"$(nproc)" --target lumavex-screenshot lumavex-plot-screenshot

folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cp "$top/data/QARNITH_TL.TXT" "$folder/"
mkdir -p "$(dirname "$output")"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$top/build-run/bin/lumavex-screenshot" "$folder" "$output" "$@"
echo "Wrote $output"

[ "$#" -eq 0 ] || exit 0
# The plot: a 2 x 20 m doublet on Wireman 553 ladder line (the catalogue's first cable), with
# feed-point impedances typical of such an antenna on 80, 40, 20 and 15 m.
plots="$(dirname "$output")"
mkdir -p "$folder/plot"
cp "$top/data/QARNITH_TL.TXT" "$folder/plot/"
printf '%s\r\n' "[FREQS/IMPEDANCES*********]" "F1_IMP=65+j20" "F2_IMP=4000-j1500" \
    "F4_IMP=180+j450" "F6_IMP=1200+j900" "[CABLE********************]" "Cable_Start=5.0" \
    "Cable_Stop=30.0" "Cable_Step=0.02" >"$folder/plot/QARNITH.INI"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$top/build-run/bin/lumavex-plot-screenshot" "$folder/plot" "$plots/plot-impedance.png" \
    "$plots/plot-smith.png"
echo "Wrote $plots/plot-impedance.png and $plots/plot-smith.png"

# The README's worked example: a 2 x 20 m doublet on 80, 40 and 20 m, a tuner's box of R from 10
# to 2000 ohms and |X| up to 2000 ohms, and its fourth good run (29.5 to 37 m) picked.
mkdir -p "$folder/tuner"
cp "$top/data/QARNITH_TL.TXT" "$folder/tuner/"
printf '%s\r\n' "[FREQS/IMPEDANCES*********]" "F1=3.700" "F1_IMP=70+j19" "F2=7.100" \
    "F2_IMP=7713+j11191" "F3=14.200" "F3_IMP=2567+j4290" "[CABLE********************]" \
    "Cable_Sel=0" "Cable_Start=5" "Cable_Stop=40" "Cable_Step=0.25" >"$folder/tuner/QARNITH.INI"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$top/build-run/bin/lumavex-plot-screenshot" --tuner 10 2000 2000 4 "$folder/tuner" \
    "$plots/plot-tuner.png"
echo "Wrote $plots/plot-tuner.png"
