#!/usr/bin/env bash
# The Windows build of the core and lumavex-cli, made here with Debian's mingw-w64 and checked
# under wine64:
#   1. cross-builds the core, lumavex-cli and the core's tests in build-win/ (the window is
#      off: Qt for Windows does not come from Debian), with GoogleTest built from Debian's
#      source package by the same compiler;
#   2. runs those tests under wine64 (the comma-locale test needs glibc's localedef and is not
#      built for Windows);
#   3. writes reports with the Windows lumavex-cli and with a Linux one (build-win-linux/) and
#      compares them byte for byte: the worked example and the sample catalogue's defaults.
# A check for people, not part of the test command. Prints PASS or FAIL per comparison.
#   scripts/cross-windows.sh
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build-win"
linux="$top/build-win-linux"
jobs="${JOBS:-$(nproc)}"

"$top/scripts/deps.sh" windows

cmake -S "$top" -B "$build" --toolchain "$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DLUMAVEX_BUILD_UI=OFF -DBUILD_TESTING=ON \
    -DLUMAVEX_GTEST_SOURCE_DIR=/usr/src/googletest >/dev/null
cmake -S "$top" -B "$linux" -DCMAKE_BUILD_TYPE=Release -DLUMAVEX_BUILD_UI=OFF \
    -DBUILD_TESTING=OFF >/dev/null

# wine keeps its Windows folder inside the build folder, away from the user's ~/.wine. The test
# discovery after each link runs the test programs under wine already.
export WINEPREFIX="$build/wine" WINEDEBUG=-all
[ -d "$WINEPREFIX" ] || /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
cmake --build "$build" -j"$jobs"
cmake --build "$linux" --target lumavex-cli -j"$jobs"

ctest --test-dir "$build" -j"$jobs" --output-on-failure

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0
compare() {
    local name="$1" folder="$2"
    /usr/lib/wine/wine64 "$build/bin/lumavex-cli.exe" report --dir "$folder" \
        --output "$scratch/$name-windows.txt"
    "$linux/bin/lumavex-cli" report --dir "$folder" --output "$scratch/$name-linux.txt"
    if cmp "$scratch/$name-windows.txt" "$scratch/$name-linux.txt" &&
        [ "$(grep -c $'\r$' "$scratch/$name-linux.txt")" -eq "$(wc -l <"$scratch/$name-linux.txt")" ]
    then
        echo "PASS $name: reports identical ($(wc -c <"$scratch/$name-linux.txt") bytes, CR LF)"
    else
        echo "FAIL $name: the Windows report differs from the Linux one"
        failed=1
    fi
}
mkdir -p "$scratch/worked" "$scratch/sample"
cp "$top/tests/data/worked-example/QARNITH.INI" "$top/tests/data/worked-example/QARNITH_TL.TXT" \
    "$scratch/worked/"
cp "$top/data/QARNITH_TL.TXT" "$scratch/sample/"
compare worked-example "$scratch/worked"
compare sample-defaults "$scratch/sample"
[ "$failed" -eq 0 ]
