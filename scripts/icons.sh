#!/usr/bin/env bash
# Renders the program icon data/icons/lumavex.svg into the PNGs of the hicolor theme,
# data/icons/SIZE/lumavex.png. The PNGs are kept in git, so a build needs no SVG renderer; run
# this after changing the SVG.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" package
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$top/data/icons/$size"
    rsvg-convert -w "$size" -h "$size" "$top/data/icons/lumavex.svg" \
        -o "$top/data/icons/$size/lumavex.png"
done
