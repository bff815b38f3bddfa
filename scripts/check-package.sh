#!/usr/bin/env bash
# Installs the Debian package that scripts/package.sh made, as a user would, checks it and
# removes it again: a check for people (it changes the machine's /usr for a few seconds and
# needs root), not part of the test command.
#   - apt installs ./build-package/lumavex_*.deb with its dependencies;
#   - the menu entry's command, started with a scratch HOME on Qt's offscreen platform, creates
#     ~/Lumavex with the sample catalogue and keeps running (the window is open) until stopped;
#   - a second start leaves a catalogue the user changed as it is;
#   - lumavex-cli from the PATH prints its version and makes a report in that folder;
#   - apt remove takes every file of the package away.
# Prints PASS or FAIL lines and exits 1 when one failed.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
deb="$(ls "$top"/build-package/lumavex_*.deb)"

failed=0
check() {
    local what="$1"
    shift
    if "$@"; then
        echo "PASS $what"
    else
        echo "FAIL $what"
        failed=1
    fi
}

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

"$top/scripts/as-root.sh" apt-get install -y -qq "$deb" >/dev/null
dpkg-query -L lumavex >"$scratch/files"

entry=/usr/share/applications/lumavex.desktop
command="$(sed -n 's/^Exec=//p' "$entry")"
echo "menu entry's command: $command"

# The window program waits for the user, so a start that is still running after a few seconds
# is a good start: timeout then ends it with status 124. While it runs, its program file and
# current folder are read from /proc.
start_from_menu() {
    local watcher program running status=0
    HOME="$scratch/home" QT_QPA_PLATFORM=offscreen timeout 6 $command >"$scratch/out" 2>&1 &
    watcher=$!
    sleep 3
    program="$(pgrep -P "$watcher" || true)"
    running="$(readlink "/proc/$program/exe" || true) in $(readlink "/proc/$program/cwd" || true)"
    wait "$watcher" || status=$?
    echo "  ran: $running"
    [ "$status" -eq 124 ] || { cat "$scratch/out"; return 1; }
    [ "$running" = "/usr/bin/lumavex in $folder" ]
}
folder="$scratch/home/Lumavex"
mkdir -p "$scratch/home"
check "start from the menu entry keeps running" start_from_menu
check "working folder ~/Lumavex created" test -d "$folder"
check "sample catalogue copied in" cmp -s /usr/share/lumavex/QARNITH_TL.TXT \
    "$folder/QARNITH_TL.TXT"

printf 'My cable;50;0.66\n' >"$folder/QARNITH_TL.TXT"
check "second start from the menu entry" start_from_menu
check "the user's catalogue is kept" grep -qx 'My cable;50;0.66' "$folder/QARNITH_TL.TXT"

cli_version() { env -i PATH=/usr/bin:/bin lumavex-cli --version | tee "$scratch/version"; }
check "lumavex-cli --version from the PATH" cli_version
check "lumavex-cli report in the working folder" \
    lumavex-cli report --dir "$folder" --output "$scratch/report.txt"
check "man pages" test -s /usr/share/man/man1/lumavex.1.gz -a -s /usr/share/man/man1/lumavex-cli.1.gz

"$top/scripts/as-root.sh" apt-get remove -y -qq lumavex >/dev/null
left_over() {
    local path status=0
    while read -r path; do
        if [ -f "$path" ] || [ -L "$path" ]; then
            echo "left: $path"
            status=1
        fi
    done <"$scratch/files"
    for path in /usr/share/lumavex /usr/libexec/lumavex /usr/share/doc/lumavex; do
        [ -e "$path" ] && { echo "left: $path"; status=1; }
    done
    return "$status"
}
check "apt remove leaves no file of the package" left_over
check "package no longer known to dpkg" \
    bash -c '! dpkg-query -W -f="\${Status}" lumavex 2>/dev/null | grep -q "ok installed"'

[ "$failed" -eq 0 ]
