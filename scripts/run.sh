#!/usr/bin/env bash
# Builds the program and starts it in a working folder (by default work-folder/ in this
# checkout, which git ignores). Every file the program uses lives in that folder: QARNITH.INI,
# the cable catalogue QARNITH_TL.TXT (the sample catalogue is copied there when it has none) and
# the report Z_QARNITH_RESULT.TXT.
#   scripts/run.sh [FOLDER]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$top/work-folder}"

"$top/scripts/deps.sh" run
cmake -S "$top" -B "$top/build-run" -DCMAKE_BUILD_TYPE=Release -DLUMAVEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build-run" -j"$(nproc)"

mkdir -p "$folder"
[ -e "$folder/QARNITH_TL.TXT" ] || cp "$top/data/QARNITH_TL.TXT" "$folder/"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: this desktop program needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
    echo "On a machine without a screen, start it under a virtual X server:" >&2
    echo "    apt-get install xvfb && xvfb-run -a scripts/run.sh" >&2
    exit 1
fi
cd "$folder"
exec "$top/build-run/lumavex"
