#!/usr/bin/env bash
# Builds the benchmarks in Release and prints one table: the hot operations, whole sweeps with
# their reports, the configuration file, and lumavex-cli as a whole process on a 1,000,000-row
# folder (report and table, lossless and lossy) beside the floor, the time one large write of
# the report's number of bytes takes; then one redraw of each plot view for a 1,000,000-row,
# 8-slot sweep (offscreen).
#   scripts/bench.sh [RUNS]     (RUNS whole-process runs each, median quoted; default 5)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"

"$top/scripts/deps.sh" bench
cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DLUMAVEX_BUILD_BENCH=ON \
    -DBUILD_TESTING=OFF -DLUMAVEX_BUILD_UI=ON >/dev/null
cmake --build "$top/build-bench" -j"$(nproc)" --target lumavex_bench plot_bench plot_first_frame lumavex-cli >/dev/null

# The machine and how busy it is: other work on it slows every figure below.
echo "machine: $(nproc) cores,$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$top/build-bench/bin/lumavex_bench" --benchmark_min_time=0.2
QT_QPA_PLATFORM=offscreen "$top/build-bench/bin/plot_bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cli="$top/build-bench/bin/lumavex-cli"

# Eight loaded slots and 1,000,000 lengths (0 to 99.9999 m in 0.1 mm steps), on a lossless
# ladder line and on a coax with loss data.
mkdir -p "$work/large" "$work/lossy" "$work/default"
printf '%s\r\n' "F1_IMP=10000+j10000" "F2_IMP=50-j25" "F3_IMP=75" "F4_IMP=100+j100" \
    "F5_IMP=200-j50" "F6_IMP=0+j99999" "F7_IMP=99999" "F8_IMP=12-j345" \
    "Cable_Start=0" "Cable_Stop=99.99985" "Cable_Step=0.0001" >"$work/large/QARNITH.INI"
cp "$work/large/QARNITH.INI" "$work/lossy/"
echo "Wireman Ladder Line 553;450;0.91" >"$work/large/QARNITH_TL.TXT"
echo "RG-213/U;50;0.66;0.5497;0.0074" >"$work/lossy/QARNITH_TL.TXT"
cp "$top/data/QARNITH_TL.TXT" "$work/default/"

# Wall time of one command in seconds, and its peak memory in kB (from /usr/bin/time).
measure() {
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null
    cat "$work/time.txt"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "n/a"), (b > 0 ? a / b : 0) }'; }

"$cli" report --dir "$work/large"
bytes=$(stat -c %s "$work/large/Z_QARNITH_RESULT.TXT")
rows=$(($(wc -l <"$work/large/Z_QARNITH_RESULT.TXT") - 8))

names=(report lossy table lossytable floor small)
for name in "${names[@]}"; do : >"$work/$name.txt"; : >"$work/$name.mem"; done
for _ in $(seq "$runs"); do
    # Side by side: the program, then the same bytes in one write, then the default sweep.
    for run in "report large" "lossy lossy" "table large" "lossytable lossy"; do
        read -r name folder <<<"$run"
        # The report goes to its own file in the folder; the table to standard output.
        command=report
        [[ $name == *table ]] && command=table
        read -r seconds kb < <(measure "$cli" "$command" --dir "$work/$folder")
        echo "$seconds" >>"$work/$name.txt"; echo "$kb" >>"$work/$name.mem"
    done
    rm -f "$work/floor.bin"
    read -r seconds _ < <(measure dd if=/dev/zero of="$work/floor.bin" bs="$bytes" count=1 status=none)
    echo "$seconds" >>"$work/floor.txt"
    rm -f "$work/floor.bin"
    start=$(date +%s%N)
    "$cli" report --dir "$work/default"
    echo "$((($(date +%s%N) - start) / 1000)) " >>"$work/small.txt"
done

declare -A time memory
for name in "${names[@]}"; do
    time[$name]=$(median <"$work/$name.txt")
    memory[$name]=$(median <"$work/$name.mem")
done
echo
printf '%-60s %12s\n' "whole process (median of $runs runs)" "value"
printf '%-60s %12s\n' "lumavex-cli report, $rows rows x 8 slots, lossless [s]" "${time[report]}"
printf '%-60s %12s\n' "floor: one write of the same $bytes bytes [s]" "${time[floor]}"
printf '%-60s %12s\n' "ratio lossless report / floor (target <= 3)" "$(ratio "${time[report]}" "${time[floor]}")"
printf '%-60s %12s\n' "lumavex-cli report, same sweep on a lossy cable [s]" "${time[lossy]}"
printf '%-60s %12s\n' "ratio lossy / lossless report (target <= 1.5)" "$(ratio "${time[lossy]}" "${time[report]}")"
printf '%-60s %12s\n' "lumavex-cli table, lossless / lossy [s]" "${time[table]} / ${time[lossytable]}"
printf '%-60s %12s\n' "peak memory report lossless / lossy [MB] (target <= 100)" "$(mb "${memory[report]}") / $(mb "${memory[lossy]}")"
printf '%-60s %12s\n' "peak memory table lossless / lossy [MB] (target <= 100)" "$(mb "${memory[table]}") / $(mb "${memory[lossytable]}")"
printf '%-60s %12s\n' "lumavex-cli report, default 281 rows [ms]" "$(awk -v u="${time[small]}" 'BEGIN { printf "%.1f", u / 1000 }')"

# The window on the same 1,000,000 x 8 folder, against the report of that folder: from a press of
# Plot to the plot window's first drawn frame (sweep included), the switch of the reference, Save
# Table (its start: until the window is free again; and the whole table), and
# the peak memory of the whole program over Plot and three recalculations with the plot open.
frame="$top/build-bench/bin/plot_first_frame"
: >"$work/plot.txt"; : >"$work/reference.txt"; : >"$work/find.txt"
: >"$work/tablestart.txt"; : >"$work/tablesave.txt"
for _ in $(seq "$runs"); do
    QT_QPA_PLATFORM=offscreen "$frame" "$work/large" >"$work/frame.txt"
    awk '$1 == "plot" { print $2 }' "$work/frame.txt" >>"$work/plot.txt"
    awk '$1 == "reference" { print $2 }' "$work/frame.txt" >>"$work/reference.txt"
    awk '$1 == "table-start" { print $2 }' "$work/frame.txt" >>"$work/tablestart.txt"
    awk '$1 == "table" { print $2 }' "$work/frame.txt" >>"$work/tablesave.txt"
    read -r seconds _ < <(measure "$cli" find --dir "$work/large")
    echo "$seconds" >>"$work/find.txt"
done
read -r _ plotkb < <(QT_QPA_PLATFORM=offscreen measure "$frame" "$work/large" 3)
plot=$(median <"$work/plot.txt")
reference=$(median <"$work/reference.txt")
find=$(median <"$work/find.txt")
tablestart=$(median <"$work/tablestart.txt")
tablesave=$(median <"$work/tablesave.txt")
printf '%-60s %12s\n' "window: Plot to first drawn frame, $rows x 8 [s]" "$plot"
printf '%-60s %12s\n' "ratio Plot / lossless report (target <= 2)" "$(ratio "$plot" "${time[report]}")"
printf '%-60s %12s\n' "window: switch of the SWR reference, until drawn [s]" "$reference"
printf '%-60s %12s\n' "ratio reference switch / report (target <= 0.25)" "$(ratio "$reference" "${time[report]}")"
printf '%-60s %12s\n' "window: Save Table, its start / the whole table [s]" "$tablestart / $tablesave"
printf '%-60s %12s\n' "ratio Save Table's start / report (target <= 0.25)" "$(ratio "$tablestart" "${time[report]}")"
printf '%-60s %12s\n' "ratio lumavex-cli find / report (target <= 2)" "$(ratio "$find" "${time[report]}")"
printf '%-60s %12s\n' "peak memory, Plot and 3 recalculations [MB] (target <= 250)" "$(mb "$plotkb")"
