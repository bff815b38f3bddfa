#!/usr/bin/env bash
# Checks the README's run command as a new user meets it, for the test command:
#  - without a display, scripts/run.sh says so and stops before it builds anything;
#  - on Qt's offscreen platform, scripts/run.sh FOLDER builds, seeds FOLDER with the sample
#    catalogue and starts the program, which is still running a few seconds later.
# The program is ended afterwards. Prints what failed and exits with 1 on any failure.
#   scripts/check-run.sh
# BUILD is passed on to scripts/run.sh (default build-run).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

scratch="$(mktemp -d)"
started=""
cleanup() {
    if [ -n "$started" ]; then
        kill "$started" 2>/dev/null || true
        wait "$started" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $1" >&2
    if [ -s "$scratch/run.log" ]; then
        echo "---- the end of what scripts/run.sh printed:" >&2
        tail -n 30 "$scratch/run.log" >&2
    fi
    exit 1
}

# Without a display: refused at once, with the build folder it would use never made.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM BUILD="$scratch/no-build" \
    "$top/scripts/run.sh" "$scratch/no-folder" >"$scratch/run.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "without a display scripts/run.sh ended with $status, not 1"
grep -q "No display" "$scratch/run.log" || fail "without a display scripts/run.sh did not say so"
[ ! -e "$scratch/no-build" ] || fail "without a display scripts/run.sh set up a build first"
: >"$scratch/run.log"

# With one: run.sh replaces itself with the program once it has built it, so the same process
# is watched until it is the program.
folder="$scratch/work folder"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch" "$top/scripts/run.sh" "$folder" \
    >"$scratch/run.log" 2>&1 &
started=$!
isProgram() { [ "$(basename "$(readlink "/proc/$started/exe" 2>/dev/null)")" = lumavex ]; }
until isProgram; do
    kill -0 "$started" 2>/dev/null || fail "scripts/run.sh ended before it started the program"
    sleep 0.5
done
sleep 3
kill -0 "$started" 2>/dev/null || fail "the program ended within 3 seconds of its start"
[ -f "$folder/QARNITH_TL.TXT" ] || fail "the work folder holds no QARNITH_TL.TXT"
cmp -s "$top/data/QARNITH_TL.TXT" "$folder/QARNITH_TL.TXT" ||
    fail "the work folder's QARNITH_TL.TXT is not the sample catalogue"
echo "scripts/run.sh started the program in a fresh work folder, seeded with the sample catalogue"
