#!/usr/bin/env bash
# The reach of the machine itself: what a client that only downloads gets of the soak's bound.
# An export of ITEMS sandbox items (no latency) records its requests in the sandbox's log; the
# sandbox is then started again on the same port, every answer LATENCY_MS late, and five curl
# processes send those same requests, the rows shared out as among the export's five workers,
# one after another on a kept connection each, writing nothing to disk. Their share of the bound
# 5 / L requests a second is the most any client can get from this sandbox on this machine at
# that latency: what is left is the sandbox's time and the wake-ups of both processes.
#
#     bench/soak_reference.sh [ITEMS=3000] [LATENCY_MS=5]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sandbox.sh

items=${1:-3000}
latency_ms=${2:-5}
service_scheme=http
if ! command -v curl >/dev/null; then
    echo "needs curl: apt-get install curl" >&2
    exit 1
fi
build=build/bench
build_bench_programs
sandbox=$build/sandbox/tavelund-sandbox

work=$(mktemp -d)
trap 'stop_sandbox; rm -rf "$work"' EXIT
start_sandbox "$sandbox" "$work" --log "$work/requests.log"
write_settings "$work/options.ini" 5
write_list "$work/list.txt" "$items"
mkdir -p "$work/out"
# A list longer than the catalogue names its items twice, which the package check reports with
# status 3; the requests are what this needs, so only another status stops it.
export_status=0
"$build/src/cli/tavelund-cli" export --list "$work/list.txt" --out "$work/out/package.csv" \
    --options "$work/options.ini" >/dev/null || export_status=$?
if [ "$export_status" -ne 0 ] && [ "$export_status" -ne 3 ]; then
    echo "the export failed with status $export_status" >&2
    exit 1
fi
port=$sandbox_port
stop_sandbox

# The export's requests after its first two (the sandbox's item list and the credentials), as
# curl configuration, dealt out to five files in turn.
awk -v folder="$work" '
    /^#request / { expect_line = 1; next }
    expect_line { target = $2; expect_line = 0; expect_host = 1; next }
    expect_host && tolower($1) == "host:" {
        host = $2; sub(/\r$/, "", host); expect_host = 0
        if (++seen > 2) {
            printf "url = \"http://%s%s\"\noutput = \"/dev/null\"\n", host, target > (folder "/urls" (n++ % 5) ".txt")
        }
    }' "$work/requests.log"
requests=$(cat "$work"/urls?.txt | grep -c '^url')

start_sandbox "$sandbox" "$work" --port "$port" --latency-ms "$latency_ms"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s%N)
pids=()
for i in 0 1 2 3 4; do
    curl --silent --show-error --fail -K "$work/urls$i.txt" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done
end=$(date +%s%N)
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v requests="$requests" -v latency="$latency_ms" -v ns="$((end - start))" 'BEGIN {
    seconds = ns / 1e9
    rate = requests / seconds
    bound = 5 / (latency / 1000)
    printf "%d requests of an export of '"$items"' items, latency %d ms, five curl processes\n", requests, latency
    printf "elapsed %.2f s: %.1f requests/s; bound 5 / L = %.1f requests/s; ratio %.1f %%\n", seconds, rate, bound, 100 * rate / bound
    printf "time a request takes beyond the latency: %.0f us\n", 1e6 * (5 * seconds / requests) - 1000 * latency
}'
