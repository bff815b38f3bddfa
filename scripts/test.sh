#!/usr/bin/env bash
# The test command: builds with warnings as errors and runs every check, stopping at the first
# failure.
#  1. everything in Debug with AddressSanitizer and UndefinedBehaviorSanitizer (build-test), and
#     every test;
#  2. everything in Release (build-run, the folder scripts/run.sh starts the program from), the
#     benchmarks included so that they keep compiling (scripts/bench.sh runs them), and every
#     test again: the optimiser brings its own warnings and faults;
#  3. the README's run command, scripts/run.sh, on Qt's offscreen platform (scripts/check-run.sh);
#  4. everything built once more with Debian 12's clang and ThreadSanitizer, and every test run
#     under it (scripts/tsan.sh, build-tsan): no report may have our code on both sides;
#  5. every fuzz target for a short while (clang, build-fuzz).
# Each build folder is kept and reused by the next run. It ends with one line per stage (its
# time and result) and the verdict: "all passed in N min", or the stage that failed; the exit
# status is non-zero when a stage failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
export QT_QPA_PLATFORM=offscreen

summary=()
started=$SECONDS
stage_name=""
stage_started=0

# Prints the summary: every stage so far, and the verdict.
finish() {
    local status=$?
    trap - EXIT
    if [[ -n $stage_name ]]; then
        summary+=("$(printf '%-50s %5ds  %s' "$stage_name" $((SECONDS - stage_started)) \
            "FAILED (exit $status)")")
    fi
    echo
    echo "== Summary"
    printf '%s\n' "${summary[@]}"
    local minutes
    minutes=$(awk -v s=$((SECONDS - started)) 'BEGIN { printf "%.1f", s / 60 }')
    if [[ $status -eq 0 ]]; then
        echo "all passed in $minutes min"
    else
        echo "FAILED at: $stage_name (after $minutes min)"
    fi
    exit "$status"
}
trap finish EXIT

# Starts a stage: closes the one before as passed.
stage() {
    if [[ -n $stage_name ]]; then
        summary+=("$(printf '%-50s %5ds  %s' "$stage_name" $((SECONDS - stage_started)) passed)")
    fi
    stage_name=$1
    stage_started=$SECONDS
    [[ -n $stage_name ]] && echo "== $stage_name"
    return 0
}

stage "Debug build with ASan and UBSan, and its tests"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DLUMAVEX_SANITIZE=ON -DLUMAVEX_WERROR=ON
cmake --build build-test -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-test --output-on-failure -j"$(nproc)"

stage "Release build with the tests"
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DLUMAVEX_WERROR=ON -DBUILD_TESTING=ON \
    -DLUMAVEX_BUILD_UI_TESTS=ON -DLUMAVEX_BUILD_BENCH=ON
cmake --build build-run -j"$(nproc)"
ctest --test-dir build-run --output-on-failure -j"$(nproc)"

stage "The run command"
BUILD=build-run scripts/check-run.sh

stage "Clang with ThreadSanitizer, and its tests"
scripts/tsan.sh

# Fuzzing the file readers and field rules, so that a regression there shows here too; longer
# runs: scripts/fuzz.sh SECONDS.
stage "Fuzz targets"
scripts/fuzz.sh "${LUMAVEX_FUZZ_SECONDS:-10}"

stage ""
