#!/usr/bin/env bash
# Writes a picture of the main window, as it opens on the sample catalogue and the built-in
# defaults, to docs/screenshot.png (or the file named). Runs under a virtual X server, so it
# works on a machine without a display; installs Xvfb when it is missing.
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
cmake --build "$top/build-run" -j"$(nproc)" --target lumavex-screenshot

folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cp "$top/data/QARNITH_TL.TXT" "$folder/"
mkdir -p "$(dirname "$output")"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$top/build-run/bin/lumavex-screenshot" "$folder" "$output" "$@"
echo "Wrote $output"
