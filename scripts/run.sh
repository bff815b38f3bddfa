#!/usr/bin/env bash
# Builds the program and starts it in a working folder (by default work-folder/ in this
# checkout, which git ignores). Every file the program uses lives in that folder: QARNITH.INI,
# the cable catalogue QARNITH_TL.TXT (the sample catalogue is copied there when it has none) and
# the report Z_QARNITH_RESULT.TXT.
#   scripts/run.sh [FOLDER]
# BUILD names another build folder (default build-run). A new one is set up for Release without
# the tests; one that exists keeps its settings, such as those the test command gives build-run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$top/work-folder}"
build="$(realpath -m "${BUILD:-$top/build-run}")"

# Said before anything is built: without a display the program could not show its window.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: this desktop program needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
    echo "On a machine without a screen, start it under a virtual X server:" >&2
    echo "    scripts/deps.sh x11 && xvfb-run -a scripts/run.sh" >&2
    exit 1
fi

"$top/scripts/deps.sh" run
options=()
[ -f "$build/CMakeCache.txt" ] || options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF)
cmake -S "$top" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target lumavex lumavex-cli

mkdir -p "$folder"
[ -e "$folder/QARNITH_TL.TXT" ] || cp "$top/data/QARNITH_TL.TXT" "$folder/"

cd "$folder"
exec "$build/bin/lumavex"
