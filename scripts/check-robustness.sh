#!/bin/sh
# Attacks lumavex-cli the way a hostile folder mate, a full disk or an impatient user would, and
# prints one line per check: PASS or FAIL and what was seen. What a unit test cannot do lives
# here: a second user planting links in a loop, resource limits (prlimit), signals during a long
# --output, /dev/full as standard output.
#
#   scripts/check-robustness.sh [LUMAVEX-CLI]     (default: build/bin/lumavex-cli)
#
# Run it as root to get the checks that need a second user (the link race, a link of another
# user, a file of another user in a shared group); as anyone else they are skipped. The prlimit
# checks need a build without AddressSanitizer, which reserves far more address space than the
# limit allows. Exit status: 0 when nothing failed.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
cli=$(cd "$(dirname "${1:-$here/build/bin/lumavex-cli}")" && pwd)/$(basename "${1:-lumavex-cli}")
[ -x "$cli" ] || { echo "no lumavex-cli at $cli" >&2; exit 2; }
work=$(mktemp -d)
chmod 1777 "$work"  # a shared sticky folder, as /tmp
trap 'rm -rf "$work"' EXIT
failures=0
pass() { echo "PASS  $*"; }
fail() { echo "FAIL  $*"; failures=$((failures + 1)); }
skip() { echo "SKIP  $*"; }
root=false
[ "$(id -u)" = 0 ] && root=true
other=nobody

# A folder with the sample catalogue and a sweep of `rows` thousand lengths.
folder() {
    d=$work/$1
    mkdir -p "$d"
    chmod 0777 "$d"
    cp "$here/data/QARNITH_TL.TXT" "$d/"
    printf 'Cable_Sel=1\r\nCable_Start=0\r\nCable_Step=0.001\r\nCable_Stop=%s\r\n' "$2" \
        >"$d/QARNITH.INI"
    echo "$d"
}

leftovers() { find "$1" -name '*.tmp*' | wc -l; }

# 1. Another user plants Z_QARNITH_RESULT.TXT -> the victim's notes in a loop while the report is
#    written 40 times; the notes never change.
if $root; then
    d=$(folder race 1)
    printf 'victim notes\n' >"$work/notes.txt"
    chmod 0666 "$work/notes.txt"
    su -s /bin/sh "$other" -c "while :; do ln -sfn '$work/notes.txt' '$d/Z_QARNITH_RESULT.TXT' 2>/dev/null; done" &
    planter=$!
    changed=0
    for i in $(seq 40); do
        "$cli" report --dir "$d" >/dev/null 2>&1
        [ "$(cat "$work/notes.txt")" = "victim notes" ] || changed=$((changed + 1))
    done
    kill "$planter"
    wait "$planter" 2>/dev/null
    [ "$changed" = 0 ] && pass "link race: 40 reports, decoy unchanged" ||
        fail "link race: decoy changed in $changed of 40 runs"
else
    skip "link race (needs root for a second user)"
fi

# 2. --output and QARNITH.INI through a link of another user are refused, naming link and owner.
if $root; then
    d=$(folder links 1)
    printf 'keep\n' >"$work/victim.csv"
    ln -s "$work/victim.csv" "$d/out.csv"
    chown -h "$other" "$d/out.csv"
    message=$("$cli" table --quiet --dir "$d" --output "$d/out.csv" 2>&1 >/dev/null)
    code=$?
    if [ "$code" = 1 ] && [ "$(cat "$work/victim.csv")" = keep ] &&
        [ "$message" = "ERROR: Link not followed: $d/out.csv belongs to $other" ]; then
        pass "--output through another user's link: exit 1, '$message'"
    else
        fail "--output through another user's link: exit $code, '$message'"
    fi
else
    skip "links of another user (needs root)"
fi

# 3. A file of another user in a shared group keeps its owner, group and mode when replaced.
if $root; then
    d=$(folder group 1)
    printf 'old\n' >"$d/t.csv"
    chown "$other:users" "$d/t.csv"
    chmod 664 "$d/t.csv"
    "$cli" table --dir "$d" --output "$d/t.csv" >/dev/null 2>&1
    seen=$(stat -c '%U:%G %a' "$d/t.csv")
    [ "$seen" = "$other:users 664" ] && pass "shared-group file keeps $seen" ||
        fail "shared-group file became $seen"
else
    skip "shared-group owner (needs root)"
fi

# 4. Ctrl+C, SIGTERM and kill -9 during a large --output: the previous file stays, no temporary.
for signal in INT TERM KILL; do
    d=$(folder "signal$signal" 999)
    printf 'previous\n' >"$d/big.csv"
    # Eight loaded slots, so that even an optimised build is still writing after a second.
    "$cli" table --dir "$d" --output "$d/big.csv" --slot 1=1.8,50+j50 --slot 2=3.7,70+j19 \
        --slot 3=7.1,300-j200 --slot 4=10.1,12-j345 --slot 5=14.2,2567+j4290 \
        --slot 6=18.1,75+j0 --slot 7=21.2,600+j600 --slot 8=28.5,100+j100 2>/dev/null &
    pid=$!
    sleep 1
    kill -s "$signal" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    code=$?
    if [ "$(cat "$d/big.csv")" = previous ] && [ "$(leftovers "$d")" = 0 ]; then
        pass "SIG$signal during --output (exit $code): previous file kept, no temporary file"
    else
        fail "SIG$signal during --output (exit $code): $(leftovers "$d") temporary files"
    fi
done

# 5. Standard output on a full device: every command, --help and --version say so and exit 1.
d=$(folder full 1)
for command in "info 14.2" "find" "table" "report --output -" "--help" "--version"; do
    # shellcheck disable=SC2086
    message=$("$cli" $command --dir "$d" 2>&1 >/dev/full)
    code=$?
    case "$message" in
        *"ERROR: File write: standard output: "*) ok=true ;;
        *) ok=false ;;
    esac
    $ok && [ "$code" = 1 ] && pass "$command >/dev/full: exit 1, '$message'" ||
        fail "$command >/dev/full: exit $code, '$message'"
done

# 5b. --output /dev/full: the write error with the device and the reason.
message=$("$cli" table --quiet --dir "$d" --output /dev/full 2>&1 >/dev/null)
code=$?
case "$message" in
    "ERROR: File write: /dev/full: "?*) ok=true ;;
    *) ok=false ;;
esac
$ok && [ "$code" = 1 ] && pass "--output /dev/full: exit 1, '$message'" ||
    fail "--output /dev/full: exit $code, '$message'"

# 6. A named pipe or a device as QARNITH.INI is refused at once.
for kind in pipe device; do
    d=$(folder "$kind" 1)
    rm "$d/QARNITH.INI"
    if [ "$kind" = pipe ]; then mkfifo "$d/QARNITH.INI"; else ln -s /dev/zero "$d/QARNITH.INI"; fi
    message=$(timeout 10 "$cli" report --dir "$d" 2>&1)
    code=$?
    [ "$code" = 1 ] && pass "QARNITH.INI as a $kind: exit 1, '$message'" ||
        fail "QARNITH.INI as a $kind: exit $code (124 is a hang), '$message'"
done

# 7. Out of memory and threads: exit 1 with a message (or 0 when the work fits after all), never
#    an abort (134), and no temporary file.
for limit in "--as=60000000" "--as=400000000" "--nproc=2"; do
    d=$(folder "limit${limit#--}" 999)
    if $root && [ "$limit" = "--nproc=2" ]; then
        runner="su -s /bin/sh $other -c"  # the administrator is not held to --nproc
        chown "$other" "$d"
    else
        runner="sh -c"
    fi
    message=$($runner "prlimit $limit '$cli' table --dir '$d' --output '$d/t.csv'" 2>&1 >/dev/null)
    code=$?
    [ "$code" = 1 ] || [ "$code" = 0 ] && [ "$(leftovers "$d")" = 0 ] &&
        pass "prlimit $limit table --output: exit $code '$(echo "$message" | tail -1)'" ||
        fail "prlimit $limit table --output: exit $code '$(echo "$message" | tail -1)', $(leftovers "$d") temporary files"
done

# 8. A save cut short while it copies over a file in place (the file has a second hard link):
#    kill -9, SIGTERM and SIGINT at the first, second and last block written over it, found by
#    system-call injection, 30 times each. Each try leaves the old file whole or the new one whole,
#    and at most the kept copy, which then holds the old file whole.
if command -v strace >/dev/null; then
    d=$(folder inplace 30)
    "$cli" table --dir "$d" --output "$d/new.csv" --stop 30 2>/dev/null
    "$cli" table --dir "$d" --output "$d/old.csv" --stop 20 2>/dev/null
    cp "$d/old.csv" "$d/t.csv"
    ln "$d/t.csv" "$d/second.csv"
    # The blocks: first those of the kept copy (the old file), then those over the file.
    writes=$(strace -f -qq -e trace=pwrite64 "$cli" table --dir "$d" --output "$d/t.csv" \
        --stop 30 2>&1 >/dev/null | grep -c '^.*pwrite64(')
    copied=$(( ($(stat -c %s "$d/old.csv") + 65535) / 65536 ))
    for signal in KILL TERM INT; do
        for at in $((copied + 1)) $((copied + 2)) "$writes"; do
            losses=0
            for try in $(seq 30); do
                cp "$d/old.csv" "$d/t.csv"  # the same file, so both names see it
                rm -f "$d/t.csv.lumavex-old"
                strace -f -qq -o /dev/null -e trace=pwrite64 \
                    -e inject=pwrite64:signal=SIG$signal:when=$at \
                    "$cli" table --dir "$d" --output "$d/t.csv" --stop 30 >/dev/null 2>&1
                if cmp -s "$d/t.csv" "$d/old.csv" || cmp -s "$d/t.csv" "$d/new.csv"; then
                    whole=true
                elif [ -e "$d/t.csv.lumavex-old" ] && cmp -s "$d/t.csv.lumavex-old" "$d/old.csv"; then
                    whole=true
                else
                    whole=false
                fi
                extra=$(ls "$d" | grep -cv '^\(QARNITH.INI\|QARNITH_TL.TXT\|old.csv\|new.csv\|t.csv\|second.csv\|t.csv.lumavex-old\)$')
                $whole && [ "$extra" = 0 ] || losses=$((losses + 1))
            done
            kept=$([ -e "$d/t.csv.lumavex-old" ] && echo "the kept copy" || echo "no copy")
            [ "$losses" = 0 ] &&
                pass "SIG$signal at block $at of $writes written in place: 0 losses in 30, $kept" ||
                fail "SIG$signal at block $at of $writes written in place: $losses losses in 30"
        done
    done
    # The next write names the kept copy and leaves it for the user.
    cp "$d/old.csv" "$d/t.csv"
    strace -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=SIGKILL:when=$((copied + 2)) \
        "$cli" table --dir "$d" --output "$d/t.csv" --stop 30 >/dev/null 2>&1
    message=$("$cli" table --quiet --dir "$d" --output "$d/t.csv" --stop 30 2>&1 >/dev/null)
    if [ -e "$d/t.csv.lumavex-old" ] && cmp -s "$d/t.csv" "$d/new.csv" &&
        [ "$message" = "warning: $d/t.csv.lumavex-old holds $d/t.csv as it was before a save that was cut short" ]; then
        pass "the next write is whole and names the kept copy: '$message'"
    else
        fail "the next write after a cut-short one: '$message'"
    fi
    # kill -9 between the temporary file's name and the rename: the next write removes it.
    rm -f "$d/second.csv" "$d/t.csv.lumavex-old"
    strace -f -qq -o /dev/null -e inject=rename,renameat,renameat2:signal=SIGKILL:when=1 \
        "$cli" table --dir "$d" --output "$d/t.csv" >/dev/null 2>&1
    left=$(leftovers "$d")
    "$cli" table --dir "$d" --output "$d/t.csv" >/dev/null 2>&1
    [ "$left" = 1 ] && [ "$(leftovers "$d")" = 0 ] &&
        pass "kill -9 before the rename leaves one temporary file, the next write removes it" ||
        fail "kill -9 before the rename: $left temporary files, then $(leftovers "$d")"
else
    skip "interrupted in-place saves (needs strace)"
fi

echo "$failures failed"
[ "$failures" = 0 ]
