#!/usr/bin/env bash
# Runs every test under ThreadSanitizer and says which of its reports are about our own code: a
# report whose two accesses (the one it caught and the one before it) both have a frame of ours
# is a race between our threads; one with Qt alone on a side is most often Qt's own hand-off
# through its uninstrumented mutexes, which the sanitizer cannot see. So is one with an access
# made inside Qt's libraries, though our frames call them: a worker's signal reaches the window
# as an event that Qt makes on the worker's thread and hands over through its event queue, under
# its own lock, beside the window's own events. (A race of ours on data that Qt's own code reads
# or writes on one side would go unsaid: our workers hand the window nothing of Qt's.) Prints the
# number of reports, each report of ours with its first frames, and the tests that failed under
# the sanitizer's slower threads.
#
#   scripts/tsan.sh [CTEST-ARGUMENTS...]      (for example -R LongWork)
#
# Builds everything in build-tsan (clang, RelWithDebInfo, -fsanitize=thread); the reports go to
# build-tsan/tsan-logs/. Exit status: 0 when no report has our code on both sides and every test
# passed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/deps.sh test
build=build-tsan
logs="$top/$build/tsan-logs"

# Everything, the benchmarks included: this is also the test command's build with Debian 12's
# clang.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMAVEX_TSAN=ON \
    -DLUMAVEX_WERROR=ON -DBUILD_TESTING=ON -DLUMAVEX_BUILD_UI_TESTS=ON -DLUMAVEX_BUILD_BENCH=ON \
    >/dev/null
rm -rf "$logs"
mkdir -p "$logs/listing"
# The window tests' programs list their cases once built; what the sanitizer says of that goes
# aside.
TSAN_OPTIONS="exitcode=0 log_path=$logs/listing/tsan" cmake --build "$build" -j"$(nproc)" >/dev/null
status=0
# The tests' own verdicts stay the tests'; the reports are counted below. Linux's address-space
# layout randomisation of newer kernels can leave no room for the sanitizer's shadow: setarch -R
# turns it off for the run where it is allowed.
run=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    run=(setarch "$(uname -m)" -R)
fi
TSAN_OPTIONS="log_path=$logs/tsan halt_on_error=0 exitcode=0 second_deadlock_stack=1 \
report_signal_unsafe=0 history_size=4" QT_QPA_PLATFORM=offscreen \
    "${run[@]}" ctest --test-dir "$build" -j"$(nproc)" --timeout 600 "$@" >"$logs/ctest.txt" 2>&1 ||
    status=1

python3 - "$logs" "$top" <<'PY' || status=1
import glob, os, re, sys

logs, top = sys.argv[1], sys.argv[2] + "/"
reports = []
for path in sorted(glob.glob(os.path.join(logs, "tsan.*"))):
    text = open(path, errors="replace").read()
    for block in text.split("==================")[1:]:
        if "WARNING: ThreadSanitizer" in block:
            reports.append(block)


def ours(frames):
    return any(top in frame and "/build-tsan/" not in frame for frame in frames)


# The sanitizer's own stand-ins for the allocator and the memory functions, on top of a stack.
interceptor = re.compile(r"#\d+ (memmove|memcpy|memset|malloc|calloc|realloc|free|operator new|"
                         r"operator delete)\b")


def insideQt(frames):
    made = next((frame for frame in frames if not interceptor.match(frame)), "")
    return re.search(r"\(libQt6\w*\.so", made) is not None


mine = []
for report in reports:
    # The stacks of the report, each a run of "#N ..." lines after a line naming the access.
    stacks, current = [], None
    for line in report.splitlines():
        if re.match(r"\s+#\d+ ", line):
            if current is not None:
                current.append(line.strip())
        else:
            if current:
                stacks.append(current)
            current = [] if re.search(r"(Write|Read|Atomic).* by (thread|main thread)|"
                                      r"(Previous|Location).*", line) else None
    if current:
        stacks.append(current)
    accesses = stacks[:2]
    if (len(accesses) == 2 and all(ours(stack) for stack in accesses)
            and not any(insideQt(stack) for stack in accesses)):
        mine.append(report)

print(f"ThreadSanitizer: {len(reports)} reports, {len(mine)} with our code on both sides")
for report in mine:
    lines = [line for line in report.strip().splitlines() if line.strip()]
    print("\n".join(lines[:14]))
    print("  ...")
sys.exit(1 if mine else 0)
PY
grep -E "tests passed|\*\*\*(Failed|Timeout|Exception)|^\s+[0-9]+ - " "$logs/ctest.txt" || true
exit "$status"
