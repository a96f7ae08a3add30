#!/usr/bin/env bash
# End-to-end throughput of tavelund-cli export against the sandbox with a latency of L ms on every
# request. With R requests per item (the gateway call plus the pictures), five workers that each
# make their requests one after another cannot beat 5 / (R × L) items per second; this prints the
# measured rate as a share of that bound (goal: at least 90 % at L = 20 ms over 200 items).
#
#     bench/export_throughput.sh [ITEMS] [LATENCY_MS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sandbox.sh

items=${1:-200}
latency_ms=${2:-20}
service_scheme=http
build=build/bench
build_bench_programs

work=$(mktemp -d)
trap 'stop_sandbox; rm -rf "$work"' EXIT
start_sandbox "$build/sandbox/tavelund-sandbox" "$work" --latency-ms "$latency_ms" \
    --log "$work/requests.log"
write_settings "$work/options.ini" 5
write_list "$work/list.txt" "$items"
mkdir -p "$work/out"
: >"$work/requests.log"  # count the export's requests only

start=$(date +%s%N)
"$build/src/cli/tavelund-cli" export --list "$work/list.txt" --out "$work/out/package.csv" \
    --options "$work/options.ini" >"$work/export.log"
end=$(date +%s%N)

requests=$(grep -c '^#request ' "$work/requests.log")
config_requests=$(grep -c '^GET /zandle_api' "$work/requests.log" || true)
totals=$(grep -o '成功： [0-9]* 失败：[0-9]*' "$work/export.log" | tail -n 1)
awk -v items="$items" -v latency="$latency_ms" -v requests="$requests" \
    -v config="$config_requests" -v ns="$((end - start))" -v totals="$totals" 'BEGIN {
    seconds = ns / 1e9
    r = (requests - config) / items
    bound = 5 / (r * latency / 1000)
    rate = items / seconds
    printf "items %d (%s), latency %d ms, %d item requests (R = %.2f per item)\n", items, totals, latency, requests - config, r
    printf "elapsed %.2f s: %.1f items/s; bound 5 / (R x L) = %.1f items/s; ratio %.1f %%\n", seconds, rate, bound, 100 * rate / bound
}'
