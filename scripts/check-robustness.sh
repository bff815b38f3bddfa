#!/bin/sh
# Attacks lumavex-cli the way a hostile folder mate, a full disk or an impatient user would, and
# prints one line per check: PASS or FAIL and what was seen. What a unit test cannot do lives
# here: a second user planting links in a loop, resource limits (prlimit), signals during a long
# --output and during a long find on a terminal, /dev/full as standard output.
#
#   scripts/check-robustness.sh [LUMAVEX-CLI]     (default: build/bin/lumavex-cli)
#
# Run it as root to get the checks that need a second user (the link race, a link of another
# user, a file of another user in a shared group, process limits); as anyone else they are
# skipped. The prlimit checks need a build without AddressSanitizer, which reserves far more
# address space than the limit allows (build-run's Release, with -DLUMAVEX_BUILD_BENCH=ON for the
# window's checks); the interrupted saves need strace. Exit status: 0 when nothing failed.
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
#    With strace the signal comes at the tenth write of the new file, wherever the machine's speed
#    puts it; without, a second after the start (an optimised build may be done by then).
for signal in INT TERM KILL; do
    d=$(folder "signal$signal" 999)
    printf 'previous\n' >"$d/big.csv"
    slots="--slot 1=1.8,50+j50 --slot 2=3.7,70+j19 --slot 3=7.1,300-j200 --slot 4=10.1,12-j345 \
        --slot 5=14.2,2567+j4290 --slot 6=18.1,75+j0 --slot 7=21.2,600+j600 --slot 8=28.5,100+j100"
    if command -v strace >/dev/null; then
        # shellcheck disable=SC2086
        strace -f -qq -o /dev/null -e trace=write -e inject=write:signal=SIG$signal:when=10 \
            "$cli" table --dir "$d" --output "$d/big.csv" $slots 2>/dev/null
        code=$?
    else
        # shellcheck disable=SC2086
        "$cli" table --dir "$d" --output "$d/big.csv" $slots 2>/dev/null &
        pid=$!
        sleep 1
        kill -s "$signal" "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        code=$?
    fi
    if [ "$(cat "$d/big.csv")" = previous ] && [ "$(leftovers "$d")" = 0 ]; then
        pass "SIG$signal during --output (exit $code): previous file kept, no temporary file"
    else
        fail "SIG$signal during --output (exit $code): $(leftovers "$d") temporary files"
    fi
done

# 4b. Ctrl+C and SIGTERM while find --touchstone judges a large measurement on a terminal: the
#     process ends as the signal ends it, writes nothing to standard output and leaves no half
#     progress line on the terminal (the last bytes space it over and return to its start).
d=$(folder findsignal 0.8)
awk 'BEGIN { print "# HZ S RI R 50"; for (i = 0; i < 200000; ++i) {
    a = i * 0.001; printf "%d %.9f %.9f\n", 3000000 + i * 135, 0.6 * cos(a), 0.6 * sin(a) } }' \
    >"$d/measured.s1p"
for signal in INT TERM; do
    seen=$(python3 - "$cli" "$d" "$signal" <<'PY'
import os, pty, re, signal, sys
cli, folder, name = sys.argv[1:4]
out = os.open(os.path.join(folder, "find.out"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
pid, terminal = pty.fork()
if pid == 0:
    os.dup2(out, 1)
    os.execv(cli, [cli, "find", "--quiet", "--dir", folder, "--touchstone",
                   os.path.join(folder, "measured.s1p"), "--at", "antenna", "--band", "3-29.9",
                   "--max-swr", "1000"])
seen, sent = b"", False
while True:
    try:
        piece = os.read(terminal, 4096)
    except OSError:
        break  # the program has ended and closed its side
    if not piece:
        break
    seen += piece
    # The second line of progress: the judging is under way.
    if not sent and seen.count(b"\rprogress: ") >= 2:
        os.kill(pid, getattr(signal, "SIG" + name))
        sent = True
status = os.waitpid(pid, 0)[1]
cleared = re.search(rb"\r(progress: [^\r]*)\r( +)\r$", seen)
ok = (sent and os.WIFSIGNALED(status) and os.WTERMSIG(status) == getattr(signal, "SIG" + name)
      and cleared is not None and len(cleared.group(2)) >= len(cleared.group(1))
      and os.path.getsize(os.path.join(folder, "find.out")) == 0)
ending = "signal %d" % os.WTERMSIG(status) if os.WIFSIGNALED(status) else \
    "exit %d" % os.WEXITSTATUS(status)
# The terminal's last bytes, its carriage returns as ^M (the shell's echo would take a \r).
tail = seen[-48:].decode(errors="replace").replace("\r", "^M").replace("\n", "^J")
print(("yes " if ok else "no ") + ending + ", the terminal ends '" + tail + "'")
PY
)
    case "$seen" in
        yes*) pass "SIG$signal during find --touchstone on a terminal: ${seen#yes }" ;;
        *) fail "SIG$signal during find --touchstone on a terminal: ${seen#no }" ;;
    esac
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

# 9. Measurements that are no file, or never end: a named pipe, a device, a file still being
#    written and a 2 GB file, for transform and find --touchstone: a refusal (exit 1) within a
#    second, never a wait.
d=$(folder measured 1)
mkfifo "$d/pipe.s1p"
truncate -s 2G "$d/huge.s1p"
printf '# MHz Z RI R 50\n' >"$d/growing.s1p"
yes '1 1 0' >>"$d/growing.s1p" 2>/dev/null &
grower=$!
sleep 0.2
# An endless stream: a pipe that never ends, given as /dev/stdin.
for file in pipe.s1p /dev/zero growing.s1p huge.s1p /dev/stdin; do
    case "$file" in /*) path=$file ;; *) path=$d/$file ;; esac
    for command in "transform --at antenna --length 1" "find --at antenna --band 1-2"; do
        # shellcheck disable=SC2086
        started=$(date +%s%N)
        message=$(yes '1 1 0' 2>/dev/null |
            timeout 10 "$cli" $command --dir "$d" --touchstone "$path" 2>&1 >/dev/null)
        code=$?
        took=$((($(date +%s%N) - started) / 1000000))
        if [ "$code" = 1 ] && [ "$took" -lt 1500 ]; then
            pass "${command%% *} of $file: refused in $took ms, '$(echo "$message" | tail -1)'"
        else
            fail "${command%% *} of $file: exit $code after $took ms (124 is a hang), '$message'"
        fi
    done
done
kill "$grower" 2>/dev/null
wait "$grower" 2>/dev/null
rm -f "$d/growing.s1p"

# 10. Impedances up to the largest numbers (|Z|^2 overflows past about 1e154 ohm), and a Y file of
#     1e-300: numbers at the other end of the line, never nan, and not an open circuit written for
#     them.
d=$(folder edges 1)
printf '# MHz Z RI R 50\n7.0 2e152 0\n7.1 1e306 3e305\n' >"$d/huge.s1p"
printf '# MHz Y RI R 50\n7.0 1e-300 0\n' >"$d/tiny.s1p"
for file in huge.s1p tiny.s1p; do
    table=$("$cli" transform --dir "$d" --touchstone "$d/$file" --at antenna --length 10 2>&1)
    written=$("$cli" transform --dir "$d" --touchstone "$d/$file" --at antenna --length 10 \
        --format s1p 2>&1 | grep -v '^[!#]')
    if ! echo "$table" | tail -n +2 | cut -d, -f4,5,8 | grep -qi 'nan\|inf' &&
        ! echo "$written" | grep -q '^[0-9.]* 1 0$'; then
        pass "transform of $file: finite results and loss, S11 written as it is"
    else
        fail "transform of $file: '$table' / '$written'"
    fi
done

# 11. A sweep that reaches below 0 m: table and find refuse it, the report takes it.
d=$(folder negative 1)
printf 'Cable_Start=-5\r\nCable_Stop=3\r\nCable_Step=1\r\n' >"$d/QARNITH.INI"
for command in "table" "find --sort loss"; do
    # shellcheck disable=SC2086
    message=$("$cli" $command --dir "$d" 2>&1 >/dev/null)
    code=$?
    [ "$code" = 1 ] && [ "$message" = "ERROR: Cable length below 0 m: the sweep starts at -5 m" ] &&
        pass "$command from -5 m: refused, '$message'" ||
        fail "$command from -5 m: exit $code, '$message'"
done
"$cli" report --dir "$d" >/dev/null 2>&1 && pass "report from -5 m: written as always" ||
    fail "report from -5 m: refused"

# 12. Address-space limits from 100 MB to 3 GB: table, transform and find never abort (134) nor
#     hang. With the window's benchmark program beside lumavex-cli (a build with
#     -DLUMAVEX_BUILD_BENCH=ON), the window too: Plot of 1,000,000 x 8, a new reference, Save
#     Table and a recalculation under each limit.
d=$(folder memory 999)
python3 -c "
import math
with open('$d/big.s1p', 'w') as f:
    f.write('# MHz Z RI R 50\n')
    for i in range(300000):
        f.write('%.6f %.4f %.4f\n' % (1 + i * 0.0001, 50 + 10 * math.sin(i / 1000), 20 * math.cos(i / 700)))
"
frame=$(dirname "$cli")/plot_first_frame
w=$work/window
if [ -x "$frame" ]; then
    mkdir -p "$w"
    printf '%s\r\n' "F1_IMP=10000+j10000" "F2_IMP=50-j25" "F3_IMP=75" "F4_IMP=100+j100" \
        "F5_IMP=200-j50" "F6_IMP=0+j99999" "F7_IMP=99999" "F8_IMP=12-j345" \
        "Cable_Start=0" "Cable_Stop=99.99985" "Cable_Step=0.0001" >"$w/ini"
    echo "Wireman Ladder Line 553;450;0.91" >"$w/QARNITH_TL.TXT"
fi
for megabytes in 100 200 400 800 1200 1600 2000 2500 3000; do
    limit=$((megabytes * 1000000))
    worst=0
    seen=""
    for command in "table --output $d/t.csv --slot 1=1.8,50+j50 --slot 2=3.7,70+j19" \
        "transform --touchstone $d/big.s1p --at antenna --length 10" \
        "find --touchstone $d/big.s1p --at antenna --band 1-1.001"; do
        # shellcheck disable=SC2086
        timeout 300 prlimit --as="$limit" "$cli" $command --dir "$d" >/dev/null 2>&1
        code=$?
        seen="$seen ${command%% *}:$code"
        [ "$code" = 134 ] || [ "$code" = 124 ] && worst=$code
    done
    if [ -x "$frame" ]; then
        cp "$w/ini" "$w/QARNITH.INI"
        QT_QPA_PLATFORM=offscreen timeout 300 prlimit --as="$limit" "$frame" "$w" 1 >/dev/null 2>&1
        code=$?
        seen="$seen window:$code"
        [ "$code" = 134 ] || [ "$code" = 124 ] && worst=$code
    fi
    [ "$worst" = 0 ] && pass "prlimit --as ${megabytes} MB: exits$seen" ||
        fail "prlimit --as ${megabytes} MB: exits$seen (134 an abort, 124 a hang)"
done

# 13. Process limits for the window (root only: the administrator is not held to --nproc): Plot,
#     Save Table and a recalculation never wait for good on a thread the system cannot give.
if $root && [ -x "$frame" ]; then
    chown -R "$other" "$w"
    for processes in 4 5 6 8 10 15 30; do
        cp "$w/ini" "$w/QARNITH.INI"
        su -s /bin/sh "$other" -c "HOME='$w' QT_QPA_PLATFORM=offscreen timeout 300 prlimit --nproc=$processes '$frame' '$w' 1 >/dev/null 2>&1"
        code=$?
        [ "$code" != 124 ] && [ "$code" != 134 ] && pass "window under --nproc=$processes: exit $code" ||
            fail "window under --nproc=$processes: exit $code (124 a hang)"
    done
else
    skip "the window under process limits (needs root and plot_first_frame beside lumavex-cli)"
fi

echo "$failures failed"
[ "$failures" = 0 ]
