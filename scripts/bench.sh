#!/usr/bin/env bash
# Builds the benchmarks in Release and prints one table: the hot operations, whole sweeps with
# their reports, the configuration file, and lumavex-cli as a whole process on a 1,000,000-row
# folder beside the floor, the time one large write of the same number of bytes takes; then one
# redraw of each plot view for a 1,000,000-row, 8-slot sweep (offscreen).
#   scripts/bench.sh [RUNS]     (RUNS whole-process runs each, median quoted; default 5)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"

"$top/scripts/deps.sh" bench
cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DLUMAVEX_BUILD_BENCH=ON \
    -DLUMAVEX_BUILD_TESTS=OFF -DLUMAVEX_BUILD_UI=ON >/dev/null
cmake --build "$top/build-bench" -j"$(nproc)" --target lumavex_bench plot_bench lumavex-cli >/dev/null

"$top/build-bench/bench/lumavex_bench" --benchmark_min_time=0.2
QT_QPA_PLATFORM=offscreen "$top/build-bench/bench/plot_bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cli="$top/build-bench/lumavex-cli"

# Eight loaded slots and 1,000,000 lengths (0 to 99.9999 m in 0.1 mm steps).
mkdir -p "$work/large" "$work/default"
printf '%s\r\n' "F1_IMP=10000+j10000" "F2_IMP=50-j25" "F3_IMP=75" "F4_IMP=100+j100" \
    "F5_IMP=200-j50" "F6_IMP=0+j99999" "F7_IMP=99999" "F8_IMP=12-j345" \
    "Cable_Start=0" "Cable_Stop=99.99985" "Cable_Step=0.0001" >"$work/large/QARNITH.INI"
cp "$top/data/QARNITH_TL.TXT" "$work/large/"
cp "$top/data/QARNITH_TL.TXT" "$work/default/"

# Wall time of one command in seconds, and its peak memory in kB (from /usr/bin/time).
measure() {
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null
    cat "$work/time.txt"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

"$cli" report --dir "$work/large"
bytes=$(stat -c %s "$work/large/Z_QARNITH_RESULT.TXT")
rows=$(($(wc -l <"$work/large/Z_QARNITH_RESULT.TXT") - 8))

: >"$work/cli.txt"; : >"$work/floor.txt"; : >"$work/mem.txt"; : >"$work/small.txt"
for _ in $(seq "$runs"); do
    # Side by side: the program, then the same bytes in one write, then the default sweep.
    read -r seconds kb < <(measure "$cli" report --dir "$work/large")
    echo "$seconds" >>"$work/cli.txt"; echo "$kb" >>"$work/mem.txt"
    rm -f "$work/floor.bin"
    read -r seconds _ < <(measure dd if=/dev/zero of="$work/floor.bin" bs="$bytes" count=1 status=none)
    echo "$seconds" >>"$work/floor.txt"
    start=$(date +%s%N)
    "$cli" report --dir "$work/default"
    echo "$((($(date +%s%N) - start) / 1000)) " >>"$work/small.txt"
done

cliMedian=$(median <"$work/cli.txt")
floorMedian=$(median <"$work/floor.txt")
memMedian=$(median <"$work/mem.txt")
smallMedian=$(median <"$work/small.txt")
echo
printf '%-52s %12s\n' "whole process (median of $runs runs)" "value"
printf '%-52s %12s\n' "lumavex-cli report, $rows rows x 8 slots [s]" "$cliMedian"
printf '%-52s %12s\n' "floor: one write of the same $bytes bytes [s]" "$floorMedian"
printf '%-52s %12s\n' "ratio program / floor" "$(awk -v a="$cliMedian" -v b="$floorMedian" 'BEGIN { printf (b > 0 ? "%.2f" : "n/a"), (b > 0 ? a / b : 0) }')"
printf '%-52s %12s\n' "peak memory of that run [MB]" "$(awk -v k="$memMedian" 'BEGIN { printf "%.1f", k / 1024 }')"
printf '%-52s %12s\n' "lumavex-cli report, default 281 rows [ms]" "$(awk -v u="$smallMedian" 'BEGIN { printf "%.1f", u / 1000 }')"
