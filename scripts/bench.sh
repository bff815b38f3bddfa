#!/usr/bin/env bash
# Builds the benchmarks in Release and prints one table: the hot operations, whole sweeps with
# their reports, the configuration file, and lumavex-cli as a whole process on a 1,000,000-row
# folder: the report on 1, 2, 4 and all cores beside the floor (the same bytes written again the
# way the report writes them, bench/write_floor) and a numpy script writing the same report on
# one core (bench/report_numpy.py), the lossy report, the table, find --touchstone on a
# 1,000,000-point measurement, find --tuner, find with a VF tolerance on a 1,000,000-row doublet
# beside its report; then one redraw of each plot view for a
# 1,000,000-row, 8-slot
# sweep (offscreen) and the window's figures.
#   scripts/bench.sh [RUNS]     (RUNS whole-process runs each, fastest and median quoted;
#                                default 5; LUMAVEX_BENCH_FIND_POINTS sets the measurement's
#                                points, 1,000,000 unless set; LUMAVEX_BENCH_JOBS the build's
#                                jobs, one a core unless set)
# The machine may be shared: the load average is printed first, and the fastest run is the
# figure least disturbed by other work.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"

"$top/scripts/deps.sh" bench
cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DLUMAVEX_BUILD_BENCH=ON \
    -DBUILD_TESTING=OFF -DLUMAVEX_BUILD_UI=ON >/dev/null
cmake --build "$top/build-bench" -j"${LUMAVEX_BENCH_JOBS:-$(nproc)}" --target lumavex_bench plot_bench plot_first_frame \
    lumavex-cli write_floor >/dev/null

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
report="$work/large/Z_QARNITH_RESULT.TXT"
bytes=$(stat -c %s "$report")
rows=$(($(wc -l <"$report") - 8))

# Core counts: 1, 2, 4 and all, each pinned with taskset to the first cores of the machine.
cores=$(nproc)
counts=()
for count in 1 2 4; do ((count < cores)) && counts+=("$count"); done
counts+=("$cores")

# The numpy yardstick writes the same report (bench/report_numpy.py), checked byte for byte.
numpy=(/usr/bin/python3 "$top/bench/report_numpy.py" "$work/numpy-report.txt"
       "Wireman Ladder Line 553;450;0.91" 0 99.99985 0.0001
       3.700,7.100,10.120,14.250,18.120,21.275,24.930,28.500
       10000+j10000,50-j25,75,100+j100,200-j50,0+j99999,99999,12-j345)
"${numpy[@]}"
numpysame=no
cmp -s "$work/numpy-report.txt" "$report" && numpysame=yes
rm -f "$work/numpy-report.txt"

"$top/build-bench/bin/write_floor" "$report" "$work/floor.bin" >/dev/null
names=(floor dd lossy table tablefloor lossytable numpy small)
for count in "${counts[@]}"; do names+=("report$count"); done
for name in "${names[@]}"; do : >"$work/$name.txt"; : >"$work/$name.mem"; done
record() {
    local name=$1
    shift
    read -r seconds kb < <(measure "$@")
    echo "$seconds" >>"$work/$name.txt"
    echo "$kb" >>"$work/$name.mem"
}
for _ in $(seq "$runs"); do
    # Side by side: the program on each core count, then the same bytes written again the
    # program's way (write_floor) and in one write (dd), the lossy cable, the tables.
    for count in "${counts[@]}"; do
        record "report$count" taskset -c "0-$((count - 1))" "$cli" report --dir "$work/large"
    done
    # Like the report, the floor replaces its previous version (which costs the file system
    # more than writing a new file).
    floor=$("$top/build-bench/bin/write_floor" "$report" "$work/floor.bin")
    echo "$floor" >>"$work/floor.txt"
    read -r seconds _ < <(measure dd if=/dev/zero of="$work/dd.bin" bs="$bytes" count=1 status=none)
    echo "$seconds" >>"$work/dd.txt"
    rm -f "$work/dd.bin"
    record lossy "$cli" report --dir "$work/lossy"
    # The tables go to a file on the same file system, as the report does.
    record table sh -c '"$1" table --quiet --dir "$2" >"$3"' table "$cli" "$work/large" "$work/table.csv"
    # The table's own floor: its bytes written again the report's way.
    tablebytes=$(stat -c %s "$work/table.csv")
    "$top/build-bench/bin/write_floor" "$work/table.csv" "$work/tablefloor.bin" >>"$work/tablefloor.txt"
    rm -f "$work/tablefloor.bin"
    record lossytable sh -c '"$1" table --quiet --dir "$2" >"$3"' table "$cli" "$work/lossy" "$work/table.csv"
    rm -f "$work/table.csv"
    record numpy taskset -c 0 "${numpy[@]}"
    rm -f "$work/numpy-report.txt"
    start=$(date +%s%N)
    "$cli" report --dir "$work/default"
    echo "$((($(date +%s%N) - start) / 1000)) " >>"$work/small.txt"
done

# find --touchstone once, on a measurement of LUMAVEX_BENCH_FIND_POINTS points (1,000,000
# unless set) from 3 to 30 MHz over 801 lengths (0 to 40 m in 5 cm steps).
points="${LUMAVEX_BENCH_FIND_POINTS:-1000000}"
mkdir -p "$work/measured"
cp "$work/large/QARNITH_TL.TXT" "$work/measured/"
printf '%s\r\n' "Cable_Start=0" "Cable_Stop=39.95" "Cable_Step=0.05" >"$work/measured/QARNITH.INI"
awk -v n="$points" 'BEGIN {
    print "# Hz S RI R 50"
    for (i = 0; i < n; i++) {
        a = i * 7e-4
        printf "%d %.9f %.9f\n", 3000000 + i * (27000000 / (n - 1)), 0.6 * cos(a), 0.6 * sin(a)
    }
}' >"$work/measured/measured.s1p"
# The default SWR limit of 10 ends most lengths at their first points outside it; at an SWR of
# at most 1000 every length is judged over every point of the band.
: >"$work/findtouchstone.txt"; : >"$work/findeverypoint.txt"; : >"$work/findtouchstone.mem"
for _ in $(seq "$runs"); do
    read -r seconds kb < <(measure "$cli" find --quiet --dir "$work/measured" \
        --touchstone "$work/measured/measured.s1p" --at antenna --band 3-30)
    echo "$seconds" >>"$work/findtouchstone.txt"
    echo "$kb" >>"$work/findtouchstone.mem"
    read -r seconds _ < <(measure "$cli" find --quiet --dir "$work/measured" \
        --touchstone "$work/measured/measured.s1p" --at antenna --band 3-30 --max-swr 1000)
    echo "$seconds" >>"$work/findeverypoint.txt"
done
findtouchstone="$(sort -n "$work/findtouchstone.txt" | head -n1) / $(median <"$work/findtouchstone.txt")"
findeverypoint="$(sort -n "$work/findeverypoint.txt" | head -n1) / $(median <"$work/findeverypoint.txt")"

# find --tuner once each on the 1,000,000-row folders: a T tuner judged at every length and slot,
# on the lossless line; and on the lossy one at 1.5 kW under a 5 kV limit, so that the voltages
# along the line and across the parts are worked out at every length that matches.
read -r findtuner _ < <(measure "$cli" find --quiet --dir "$work/large" --tuner t)
read -r findtunervolts _ < <(measure "$cli" find --quiet --dir "$work/lossy" --tuner t \
    --power 1500 --max-volts 5000)

# find with the velocity factor within 3 % on a 1,000,000-row, 8-band doublet on lossy ladder line
# (most of its lengths are good for the tuner's box, and each of them is judged on 11 cables),
# beside the same folder's report and find without the tolerance, each the fastest of RUNS.
mkdir -p "$work/doublet"
printf '%s\r\n' "F1=1.850" "F1_IMP=25-j450" "F2=3.700" "F2_IMP=70+j19" "F3=7.100" \
    "F3_IMP=7713+j11191" "F4=10.120" "F4_IMP=420-j900" "F5=14.200" "F5_IMP=2567+j4290" \
    "F6=18.120" "F6_IMP=150+j300" "F7=21.200" "F7_IMP=3500-j2500" "F8=28.500" "F8_IMP=300+j600" \
    "Cable_Start=0" "Cable_Stop=99.99985" "Cable_Step=0.0001" >"$work/doublet/QARNITH.INI"
echo "Wireman Ladder Line 553;395;0.902;0.1583;0;0.7416" >"$work/doublet/QARNITH_TL.TXT"
box=(--quiet --dir "$work/doublet" --r-min 10 --r-max 2000 --x-max 2000)
: >"$work/doubletreport.txt"; : >"$work/doubletfind.txt"; : >"$work/doublettolerance.txt"
for _ in $(seq "$runs"); do
    read -r seconds _ < <(measure "$cli" report --dir "$work/doublet")
    echo "$seconds" >>"$work/doubletreport.txt"
    read -r seconds _ < <(measure "$cli" find "${box[@]}")
    echo "$seconds" >>"$work/doubletfind.txt"
    read -r seconds _ < <(measure "$cli" find "${box[@]}" --vf-tolerance 3)
    echo "$seconds" >>"$work/doublettolerance.txt"
done
doubletreport=$(sort -n "$work/doubletreport.txt" | head -n1)
doubletfind=$(sort -n "$work/doubletfind.txt" | head -n1)
doublettolerance=$(sort -n "$work/doublettolerance.txt" | head -n1)

declare -A time fastest memory
for name in "${names[@]}"; do
    time[$name]=$(median <"$work/$name.txt")
    fastest[$name]=$(sort -n "$work/$name.txt" | head -n1)
    memory[$name]=$(median <"$work/$name.mem")
done
all="report${counts[-1]}"
echo
printf '%-64s %16s\n' "whole process ($runs runs: fastest / median)" "value"
for count in "${counts[@]}"; do
    printf '%-64s %16s\n' "lumavex-cli report, $rows x 8 lossless, $count core(s) [s]" \
        "${fastest[report$count]} / ${time[report$count]}"
done
printf '%-64s %16s\n' "floor: its $bytes bytes written the report's way [s]" \
    "${fastest[floor]} / ${time[floor]}"
printf '%-64s %16s\n' "as many bytes in one write of dd [s]" "${fastest[dd]} / ${time[dd]}"
for count in "${counts[@]}"; do
    target="n/a"
    ((count == 2)) && target="<= 3"
    ((count >= 4)) && target="<= 1.5"
    printf '%-64s %16s\n' "ratio report on $count core(s) / floor (target $target)" \
        "$(ratio "${fastest[report$count]}" "${fastest[floor]}")"
done
printf '%-64s %16s\n' "numpy script, same report, 1 core, same bytes: $numpysame [s]" \
    "${fastest[numpy]} / ${time[numpy]}"
printf '%-64s %16s\n' "ratio numpy / report, 1 core (target >= 3)" \
    "$(ratio "${fastest[numpy]}" "${fastest[report${counts[0]}]}")"
printf '%-64s %16s\n' "lumavex-cli report, same sweep on a lossy cable [s]" \
    "${fastest[lossy]} / ${time[lossy]}"
printf '%-64s %16s\n' "ratio lossy / lossless report (target <= 1.5)" \
    "$(ratio "${fastest[lossy]}" "${fastest[$all]}")"
printf '%-64s %16s\n' "lumavex-cli table to a file, lossless / lossy [s]" \
    "${fastest[table]} / ${fastest[lossytable]}"
printf '%-64s %16s\n' "ratio table / report (target <= 2)" \
    "$(ratio "${fastest[table]}" "${fastest[$all]}")"
printf '%-64s %16s\n' "the table's $tablebytes bytes written the report's way [s]" \
    "${fastest[tablefloor]} / ${time[tablefloor]}"
printf '%-64s %16s\n' "ratio table / its own floor" \
    "$(ratio "${fastest[table]}" "${fastest[tablefloor]}")"
printf '%-64s %16s\n' "lumavex-cli find --touchstone, $points points x 801 [s]" \
    "$findtouchstone"
printf '%-64s %16s\n' "ratio find --touchstone / report (target <= 20)" \
    "$(ratio "${findtouchstone%% *}" "${fastest[$all]}")"
printf '%-64s %16s\n' "the same at SWR <= 1000: every length over every point [s]" \
    "$findeverypoint"
printf '%-64s %16s\n' "ratio find --touchstone at SWR <= 1000 / report" \
    "$(ratio "${findeverypoint%% *}" "${fastest[$all]}")"
printf '%-64s %16s\n' "peak memory find --touchstone [MB]" \
    "$(mb "$(median <"$work/findtouchstone.mem")")"
printf '%-64s %16s\n' "lumavex-cli find --tuner t, $rows x 8 lossless [s]" "$findtuner"
printf '%-64s %16s\n' "ratio find --tuner / report" "$(ratio "$findtuner" "${fastest[$all]}")"
printf '%-64s %16s\n' "the same, lossy, at 1500 W under 5000 V [s]" "$findtunervolts"
printf '%-64s %16s\n' "ratio find --tuner at a power / lossy report" \
    "$(ratio "$findtunervolts" "${fastest[lossy]}")"
printf '%-64s %16s\n' "doublet, 8 bands, lossy: report / find / find --vf-tolerance 3 [s]" \
    "$doubletreport / $doubletfind / $doublettolerance"
printf '%-64s %16s\n' "ratio find --vf-tolerance 3 / report (target <= 5)" \
    "$(ratio "$doublettolerance" "$doubletreport")"
printf '%-64s %16s\n' "peak memory report lossless / lossy [MB] (target <= 40)" \
    "$(mb "${memory[$all]}") / $(mb "${memory[lossy]}")"
printf '%-64s %16s\n' "peak memory table lossless / lossy [MB] (target <= 100)" \
    "$(mb "${memory[table]}") / $(mb "${memory[lossytable]}")"
printf '%-64s %16s\n' "lumavex-cli report, default 281 rows [ms]" \
    "$(awk -v u="${time[small]}" 'BEGIN { printf "%.1f", u / 1000 }')"
time[report]=${time[$all]}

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
printf '%-64s %16s\n' "window: Plot to first drawn frame, $rows x 8 [s]" "$plot"
printf '%-64s %16s\n' "ratio Plot / lossless report (target <= 2)" "$(ratio "$plot" "${time[report]}")"
printf '%-64s %16s\n' "window: switch of the SWR reference, until drawn [s]" "$reference"
printf '%-64s %16s\n' "ratio reference switch / report (target <= 0.25)" "$(ratio "$reference" "${time[report]}")"
printf '%-64s %16s\n' "window: Save Table, its start / the whole table [s]" "$tablestart / $tablesave"
printf '%-64s %16s\n' "ratio Save Table's start / report (target <= 0.25)" "$(ratio "$tablestart" "${time[report]}")"
printf '%-64s %16s\n' "ratio lumavex-cli find / report (target <= 2)" "$(ratio "$find" "${time[report]}")"
printf '%-64s %16s\n' "peak memory, Plot and 3 recalculations [MB] (target <= 250)" "$(mb "$plotkb")"
