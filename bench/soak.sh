#!/usr/bin/env bash
# The soak: tavelund-cli export (Release) of ITEMS sandbox items with their pictures, every request
# LATENCY_MS late, the gateway and the credential download over SCHEME (http or https). The list
# cycles through the sandbox's catalogue, so every line of the package is an item of its own with
# pictures of its own. Reports the rate against the old bound 5 / (R × L) (R requests per item,
# five workers, each request after the other) and the new one 5 / ((1 + ⌈P/K⌉) × L) (P pictures
# of an item, K of them downloaded at once: PICTURES_AT_ONCE, default 4, the settings'
# "pictures_at_once"; ⌈P/K⌉ is averaged over the package's items), the client's CPU time per item, the sockets of the run left in TIME_WAIT, the peak
# memory of the export (/usr/bin/time -v) against 1.5 × the package file's size + 100 MB, and the
# package's count of item lines. Goals: at least 95 % of the bound over http, 90 % over https;
# fewer than 100 sockets in TIME_WAIT; memory under its bound; ITEMS lines.
#
#     [PICTURES_AT_ONCE=K] [PICTURE_LATENCY_MS=LP] bench/soak.sh [ITEMS=10000] [LATENCY_MS=5] [SCHEME=http]
#
# PICTURE_LATENCY_MS gives the pictures a latency of their own (the sandbox's
# --picture-latency-ms); the bounds then take L for the gateway call and LP for each picture round.
#
# TAVELUND_CLI=<path> runs another build's tavelund-cli against the same sandbox, for a figure
# before a change beside one after it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sandbox.sh

items=${1:-10000}
latency_ms=${2:-5}
service_scheme=${3:-http}
if [ ! -x /usr/bin/time ]; then
    echo "needs GNU time: apt-get install time" >&2
    exit 1
fi
build=build/bench
build_bench_programs
cli=${TAVELUND_CLI:-$build/src/cli/tavelund-cli}

work=$(mktemp -d)
trap 'stop_sandbox; rm -rf "$work"' EXIT
# No request log: writing and flushing it for every request would load the sandbox, whose cost the
# bound leaves out. Without refusals or description pictures the requests are one gateway call
# per item and one download per picture file.
pictures_at_once=${PICTURES_AT_ONCE:-4}
picture_latency_ms=${PICTURE_LATENCY_MS:-$latency_ms}
start_sandbox "$build/sandbox/tavelund-sandbox" "$work" --latency-ms "$latency_ms" \
    --picture-latency-ms "$picture_latency_ms"
write_settings "$work/options.ini" 5
# Into the SERVICE section, the file's first.
sed -i "1a pictures_at_once=$pictures_at_once\r" "$work/options.ini"
write_list "$work/list.txt" "$items"
mkdir -p "$work/out"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s%N)
# The list names each catalogue item many times, which the package check reports (the same item
# twice in a package), so the export's status is printed, not acted on.
export_status=0
/usr/bin/time -v -o "$work/time.txt" "$cli" export \
    --list "$work/list.txt" --out "$work/out/package.csv" --options "$work/options.ini" \
    >"$work/export.log" || export_status=$?
end=$(date +%s%N)
echo "export exit status: $export_status"
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
# The sandbox's CPU time (user + system clock ticks of /proc/PID/stat): the other process on the
# same processors, whose work the bound leaves out.
sandbox_ticks=$(awk '{ print $14 + $15 }' "/proc/$sandbox_pid/stat")
# Both ends' sockets of the run: the sandbox listens on a port of its own.
time_wait=$(ss -Htan state time-wait "( sport = :$sandbox_port or dport = :$sandbox_port )" | wc -l)

totals=$(grep -o '成功： [0-9]* 失败：[0-9]*' "$work/export.log" | tail -n 1)
peak_kb=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time.txt")
user_s=$(sed -n 's/^\s*User time (seconds): //p' "$work/time.txt")
system_s=$(sed -n 's/^\s*System time (seconds): //p' "$work/time.txt")
package_bytes=$(stat -c %s "$work/out/package.csv")
pictures=$(find "$work/out/package" -name '*.tbi' | wc -l)
requests=$((items + pictures))
# Item lines: records of the CSV (descriptions hold line breaks inside quotes) after the header.
# Item lines, and ⌈P/K⌉ averaged over them (P: the entries of the line's picture column).
read -r lines rounds < <(python3 -c 'import csv, sys
with open(sys.argv[1], encoding="gbk", newline="") as f:
    rows = list(csv.reader(f))
column, k = rows[1].index("picture"), int(sys.argv[2])
items = rows[3:]
rounds = sum(-(-row[column].count("|;") // k) for row in items)
print(len(items), rounds / max(len(items), 1))' "$work/out/package.csv" "$pictures_at_once")
awk -v items="$items" -v latency="$latency_ms" -v picture_latency="$picture_latency_ms" \
    -v k="$pictures_at_once" -v rounds="$rounds" -v requests="$requests" -v ns="$((end - start))" -v totals="$totals" \
    -v peak_kb="$peak_kb" -v package="$package_bytes" -v lines="$lines" -v pictures="$pictures" \
    -v scheme="$service_scheme" -v user_cpu="$user_s" -v system_cpu="$system_s" -v time_wait="$time_wait" \
    -v sandbox_s="$(awk -v t="$sandbox_ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { print t / hz }')" '
BEGIN {
    seconds = ns / 1e9
    r = requests / items
    p = pictures / items
    bound = 5 / ((latency + p * picture_latency) / 1000)
    new_bound = 5 / ((latency + rounds * picture_latency) / 1000)
    rate = items / seconds
    peak = peak_kb * 1024 / 1e6
    memory_bound = (1.5 * package + 100e6) / 1e6
    printf "items %d (%s), latency %d ms (pictures %d ms), gateway over %s, %d requests (R = %.2f per item), %d picture files, K = %d\n", items, totals, latency, picture_latency, scheme, requests, r, pictures, k
    printf "elapsed %.1f s: %.1f items/s\n", seconds, rate
    printf "old bound 5 / (R x L) = %.1f items/s: %.2f x the old bound\n", bound, rate / bound
    printf "new bound 5 / ((1 + ceil(P/K)) x L) = %.1f items/s (ceil(P/K) %.2f on average): %.1f %% of it\n", new_bound, rounds, 100 * rate / new_bound
    printf "client CPU %.1f s (user %.1f, system %.1f): %.0f us per item\n", user_cpu + system_cpu, user_cpu, system_cpu, 1e6 * (user_cpu + system_cpu) / items
    printf "sandbox CPU %.1f s: %.0f us per request\n", sandbox_s, 1e6 * sandbox_s / requests
    printf "sockets in TIME_WAIT after the run: %d (goal under 100)\n", time_wait
    printf "peak memory %.1f MB; package file %.1f MB; bound 1.5 x package + 100 MB = %.1f MB (%s)\n", peak, package / 1e6, memory_bound, peak < memory_bound ? "met" : "missed"
    printf "package item lines: %d of %d\n", lines, items
}'
