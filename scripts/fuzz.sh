#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs every one of them for SECONDS (default 60), printing a line per target with its
# executions and findings. Exits with 1 when any target found a crash, a hang, a leak or a memory
# blow-up; the input that caused it is kept in build-fuzz/findings/.
#
#   scripts/fuzz.sh [SECONDS]
#
# FUZZ_JOBS sets how many targets run at once (default: the number of processors); FUZZ_TARGETS
# names the targets to run (default: all). What a run learns stays in build-fuzz/corpus/ and is
# the starting point of the next run; the seeds in fuzz/corpus/ are never changed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: scripts/fuzz.sh [SECONDS]" >&2
    exit 2
fi
jobs="${FUZZ_JOBS:-$(nproc)}"
build=build-fuzz

scripts/deps.sh fuzz

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DLUMAVEX_BUILD_FUZZ=ON -DLUMAVEX_SANITIZE=ON -DLUMAVEX_WERROR=ON -DLUMAVEX_BUILD_UI=OFF \
        -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" --target fuzz_targets -j"$(nproc)" >/dev/null

targets="${FUZZ_TARGETS:-$(cd fuzz && ls -- *_fuzz.cpp | sed 's/\.cpp$//')}"
mkdir -p "$build/logs" "$build/findings"

# The longest input each target is given: files get room for several long lines, a single field
# or number much less.
max_len() {
    case "$1" in
        format_fuzz) echo 16 ;;
        frequency_fuzz) echo 64 ;;
        impedance_fuzz) echo 128 ;;
        band_fuzz) echo 256 ;;
        *) echo 8192 ;;
    esac
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_target() {
    local target="$1"
    local options=(-max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10
                   -rss_limit_mb=2048 -print_final_stats=1
                   -artifact_prefix="$build/findings/$target-")
    [ "$target" != format_fuzz ] && options+=(-dict=fuzz/lumavex.dict)
    mkdir -p "$build/corpus/$target"
    local status=0
    "$build/bin/$target" "${options[@]}" "$build/corpus/$target" "fuzz/corpus/$target" \
        >"$build/logs/$target.log" 2>&1 || status=$?
    echo "$status" >"$build/logs/$target.status"
}

running=0
for target in $targets; do
    run_target "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

failed=0
for target in $targets; do
    log="$build/logs/$target.log"
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ -z "$executions" ]; then
        executions=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -n 1)
    fi
    findings=$(grep -c "Test unit written to" "$log" || true)
    status=$(cat "$build/logs/$target.status")
    printf '%-16s %10s executions in %ss, %s crashes\n' "$target" "${executions:-0}" \
        "$seconds" "$findings"
    if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
        failed=1
        echo "---- $target failed (exit $status); the end of $log:" >&2
        tail -n 40 "$log" >&2
    fi
done
exit "$failed"
