#!/usr/bin/env bash
# Writes a picture of the main window, as it opens on the sample catalogue and the built-in
# defaults, to docs/screenshot.png (or the file named), and, without --type, beside it three of the
# plot window: plot-impedance.png and plot-smith.png, a doublet fed with ladder line on four
# bands, and plot-tuner.png, the worked example of finding a feed-line length (and
# plot-feet.png, the same with the window's lengths in feet, and plot-tolerance.png, with the
# velocity factor within 3 %), plot-station.png and
# plot-along-line.png, the doublet through a T tuner at 1500 W, and plot-bands.png, the tuner panel
# judging bands of the sample measurement; beside measurement-view.png, measurement-tolerance.png.
# Runs under a virtual X server, so it
# works on a machine without a display; installs Xvfb when it is missing. The pictures come from
# a Release build of their own (build-screenshot/) and from settings of their own, empty but for
# what a picture sets, so neither the user's desktop settings (a Units choice of feet, say) nor
# another build folder's options change them.
#   scripts/screenshot.sh [OUTPUT.png [--type CONTROL=TEXT]... [--tooltip CONTROL]]
# --type first types TEXT into the edit numbered CONTROL; --tooltip shows that control's tooltip
# in the picture. The manual's picture of marked fields is made with
#   scripts/screenshot.sh docs/marked-field.png --type 1017=14,2abc --type 1014=j50 --tooltip 1017
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
output="$(realpath -m "${1:-$top/docs/screenshot.png}")"
shift || true

"$top/scripts/deps.sh" run
"$top/scripts/deps.sh" x11

build="$top/build-screenshot"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target lumavex-screenshot lumavex-plot-screenshot \
    lumavex-measurement-screenshot

folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
# Qt reads the desktop settings from XDG_CONFIG_HOME: an empty folder gives every picture the
# program's first-start choices.
mkdir -p "$folder/settings"
export XDG_CONFIG_HOME="$folder/settings"
cp "$top/data/QARNITH_TL.TXT" "$folder/"
mkdir -p "$(dirname "$output")"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-screenshot" "$folder" "$output" "$@"
echo "Wrote $output"

[ "$#" -eq 0 ] || exit 0
# The plot: a 2 x 20 m doublet on Wireman 553 ladder line (the catalogue's first cable), with
# feed-point impedances typical of such an antenna on 80, 40, 20 and 15 m. The working sets of
# the pictures live in docs/examples/, where the documents run their examples too.
plots="$(dirname "$output")"
mkdir -p "$folder/plot"
cp "$top/data/QARNITH_TL.TXT" "$folder/plot/"
cp "$top/docs/examples/four-bands/QARNITH.INI" "$folder/plot/"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-plot-screenshot" "$folder/plot" "$plots/plot-impedance.png" \
    "$plots/plot-smith.png"
echo "Wrote $plots/plot-impedance.png and $plots/plot-smith.png"

# The worked example of finding a feed-line length: a 2 x 20 m doublet on 80, 40 and 20 m, a
# tuner's box of R from 10 to 2000 ohms and |X| up to 2000 ohms, and its fourth good run picked.
mkdir -p "$folder/tuner"
cp "$top/data/QARNITH_TL.TXT" "$folder/tuner/"
cp "$top/docs/examples/doublet/QARNITH.INI" "$folder/tuner/"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-plot-screenshot" --tuner 10 2000 2000 4 "$folder/tuner" \
    "$plots/plot-tuner.png"
echo "Wrote $plots/plot-tuner.png"

# The same with the velocity factor within 3 %: the runs that survive shaded strongly, the lengths
# good only for the catalogue's cable lightly, and the fourth surviving run picked.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-plot-screenshot" --vf-tolerance 3 --tuner 10 2000 2000 4 "$folder/tuner" \
    "$plots/plot-tolerance.png"
echo "Wrote $plots/plot-tolerance.png"

# The doublet through a T tuner at 1500 W: the panel's Tuner choice with its run picked, and the
# Along the line view at its best length.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-plot-screenshot" --station t 1500 1 "$folder/tuner" \
    "$plots/plot-station.png" "$plots/plot-along-line.png"
echo "Wrote $plots/plot-station.png and $plots/plot-along-line.png"

# The same in feet: the plot window reads its unit from the desktop settings, here a settings
# folder of this picture's own.
mkdir -p "$folder/feet-settings/Lumavex"
printf '[plot]\nlengthUnit=ft\n' >"$folder/feet-settings/Lumavex/Lumavex.conf"
XDG_CONFIG_HOME="$folder/feet-settings" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-plot-screenshot" --tuner 10 2000 2000 4 "$folder/tuner" \
    "$plots/plot-feet.png"
echo "Wrote $plots/plot-feet.png"

# The measurement view: the sample doublet measurement at the antenna, carried to the shack end of
# 20 m of Wireman 553, on the Smith chart, after "Use at the slots" (F4 lies outside the file).
mkdir -p "$folder/measurement"
cp "$top/data/QARNITH_TL.TXT" "$folder/measurement/"
cp "$top/docs/examples/measurement/QARNITH.INI" "$folder/measurement/"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-measurement-screenshot" "$folder/measurement" \
    "$top/data/doublet-feedpoint.s1p" "$plots/measurement-view.png"
echo "Wrote $plots/measurement-view.png"

# The same on its Impedance tab with the velocity factor within 3 %: the result as bands.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-measurement-screenshot" --tab impedance --vf-tolerance 3 \
    "$folder/measurement" "$top/data/doublet-feedpoint.s1p" "$plots/measurement-tolerance.png"
echo "Wrote $plots/measurement-tolerance.png"

# The plot window's Bands: the doublet's three bands of the sample measurement, judged over every
# point of the file in each, against the tuner box of the worked example, its fourth run picked.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-measurement-screenshot" --bands "3.5-3.8 7.0-7.2 14.0-14.35" 10 2000 2000 4 \
    "$folder/tuner" "$top/data/doublet-feedpoint.s1p" "$plots/plot-bands.png"
echo "Wrote $plots/plot-bands.png"

# The same three windows in a dark desktop's colours: the main window, the Impedance view of the
# four bands and the measurement view's Impedance tab.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-screenshot" "$folder" "$plots/screenshot-dark.png" --dark
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-plot-screenshot" --dark "$folder/plot" "$plots/plot-impedance-dark.png" \
    "$folder/plot-smith-dark.png"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/lumavex-measurement-screenshot" --dark --tab impedance "$folder/measurement" \
    "$top/data/doublet-feedpoint.s1p" "$plots/measurement-view-dark.png"
echo "Wrote $plots/screenshot-dark.png, plot-impedance-dark.png and measurement-view-dark.png"

# A small laptop's screen, 1366 x 768, under a window manager: the plot window opens beside the
# main window where the four bands' working set puts it, frames and all.
# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
    openbox >/dev/null 2>&1 &
    manager=$!
    sleep 1
    QT_QPA_PLATFORM=xcb "$1" --desktop "$2" "$3"
    status=$?
    kill "$manager"
    exit "$status"' desktop "$build/bin/lumavex-plot-screenshot" "$folder/plot" \
    "$plots/desktop-1366x768.png"
echo "Wrote $plots/desktop-1366x768.png"
