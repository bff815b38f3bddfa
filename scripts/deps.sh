#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs, when any of them is missing.
#   scripts/deps.sh run    - building and starting the program
#   scripts/deps.sh test   - building and running every test
#   scripts/deps.sh fuzz   - building and running the fuzz targets
#   scripts/deps.sh bench  - building and running the benchmarks
#   scripts/deps.sh x11    - a virtual X server (and a window manager) for the screenshots and
#                            the driven session
#   scripts/deps.sh package - the tools that make and check the Debian package (with run for
#                            the build), the icon renderer
#   scripts/deps.sh windows - the Windows cross-build with mingw-w64 and its tests under wine
set -euo pipefail

packages=(cmake g++ make pkg-config python3)
case "${1:-}" in
    run) packages+=(qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev) ;;
    test) packages+=(qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev locales python3-scikit-rf) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    bench) packages+=(libbenchmark-dev time util-linux python3-numpy qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev) ;;
    x11) packages+=(xvfb xauth xdotool openbox) ;;
    package) packages+=(dpkg-dev fakeroot file lintian desktop-file-utils appstream
                        librsvg2-bin) ;;
    windows) packages+=(g++-mingw-w64-x86-64-posix wine64 googletest) ;;
    *) echo "usage: scripts/deps.sh run|test|fuzz|bench|x11|package|windows" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}"
here="$(dirname "$0")"
"$here/as-root.sh" apt-get update -qq
"$here/as-root.sh" apt-get install -y -qq --no-install-recommends "${missing[@]}"
