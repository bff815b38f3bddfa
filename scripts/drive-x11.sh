#!/usr/bin/env bash
# Drives the program as a person would, on a virtual X server without a window manager, and
# compares the files it leaves with texts written out here by hand. The session: type a
# frequency and a load in slot 2, Start 5.0, Step 0.5, Stop 6.0, press F9, then Tab to Exit and
# press Enter. Prints PASS or FAIL (with the differences) and exits 0 or 1. A check for people,
# not part of the test command: it needs X, xdotool and a few seconds.
#   scripts/drive-x11.sh
# BUILD names another build folder (default build-run, as scripts/run.sh uses).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$top/build-run}"

"$top/scripts/deps.sh" run
"$top/scripts/deps.sh" x11
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j1 --target lumavex >/dev/null

scratch="$(mktemp -d)"
folder="$scratch/folder"
xvfb=""
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$folder" "$scratch/bin"
# A catalogue of its own: the expected report below is worked out for this cable.
printf '%s\n' "Wireman Ladder Line 553;450;0.91" >"$folder/QARNITH_TL.TXT"

# The desktop's viewer: records what it was asked to open instead of showing it.
cat >"$scratch/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$scratch/viewed"
EOF
chmod +x "$scratch/bin/xdg-open"

display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
waitFor() {  # waitFor SECONDS COMMAND...: retries COMMAND until it succeeds
    local tries=$(($1 * 10))
    shift
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
waitFor 10 test -e "/tmp/.X11-unix/X$display"

(cd "$folder" && PATH="$scratch/bin:$PATH" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$scratch" \
    exec "$build/bin/lumavex" >"$scratch/program.log" 2>&1) &
program=$!
hasKeyboard() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }
waitFor 20 hasKeyboard "KELDRIX Transmission-Line-Calculator"

keys() { xdotool key --delay 60 "$@"; }
typed() { xdotool type --delay 60 "$1"; }
keys alt+2
typed "7.1"
keys Tab
typed "50-j25"
keys alt+8 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab  # past Clear all and the Info buttons
typed "5.0"
keys Tab
typed "0.5"
keys Tab
typed "6.0"
keys F9
waitFor 10 test -s "$scratch/viewed"
keys Tab Tab Return  # Calculate, then Exit: a focused button takes Enter itself
ended() { ! kill -0 "$program" 2>/dev/null; }
waitFor 10 ended || {
    echo "FAIL: the program did not end after Exit"
    exit 1
}
program=""

# What the files must hold, written from the rules rather than from the program.
crlf() { sed 's/$/\r/'; }
cell() { printf '%-13s' "$@"; }
{
    printf '%s\n' "[WINDOW*******************]" Win_X=660 Win_Y=191 Win_W=600 Win_H=646
    printf '%s\n' "[FREQS/IMPEDANCES*********]" "F1=  3.700" "F2=  7.100" "F3= 10.120" \
        "F4= 14.250" "F5= 18.120" "F6= 21.275" "F7= 24.930" "F8= 28.500" \
        F1_IMP=10000+j10000 F2_IMP=50-j25 F3_IMP=- F4_IMP=- F5_IMP=- F6_IMP=- F7_IMP=- F8_IMP=-
    printf '%s\n' "[CABLE********************]" Cable_Sel=0 Cable_Start=5.0 Cable_Stop=6.0 \
        Cable_Step=0.5 Dipole_F=143
} | crlf >"$scratch/expected.ini"
{
    printf '%s\n\n' "KELDRIX Transmission-Line-Calculator"
    printf '%s\n\n' "Cable : Wireman Ladder Line 553 / 450 Ohm / VF=0.91"
    printf 'Frequencies : %s\n' "$(cell 3.700 7.100 10.120 14.250 18.120 21.275 24.930 28.500)"
    printf 'Ant.-Imp.   : %s\n\n' "$(cell 10000+j10000 50-j25 - - - - - -)"
    printf '%s\n' "Cable-Length"
    empty="$(printf '%65s' '')"
    printf ' 5.000        %s%s\n' "$(cell 65-j1050 94+j418)" "$empty"
    printf ' 5.500        %s%s\n' "$(cell 54-j938 110+j491)" "$empty"
    printf ' 6.000        %s%s\n' "$(cell 45-j844 134+j577)" "$empty"
    printf ' 6.500        %s%s\n' "$(cell 39-j764 169+j681)" "$empty"
} | crlf >"$scratch/expected.txt"
echo "file://$folder/Z_QARNITH_RESULT.TXT" >"$scratch/expected.viewed"

failed=0
compare() {  # compare WHAT EXPECTED ACTUAL
    if cmp -s "$2" "$3"; then
        echo "  ok    $1"
    else
        echo "  FAIL  $1"
        diff <(cat -A "$2") <(cat -A "$3" 2>&1) | sed 's/^/        /' || true
        failed=1
    fi
}
compare "QARNITH.INI holds what was typed" "$scratch/expected.ini" "$folder/QARNITH.INI"
compare "the report of F9" "$scratch/expected.txt" "$folder/Z_QARNITH_RESULT.TXT"
compare "the viewer was asked to open the report once" "$scratch/expected.viewed" \
    "$scratch/viewed"
if [ "$failed" -eq 0 ]; then
    echo "PASS"
else
    echo "FAIL"
    exit 1
fi
