#!/usr/bin/env bash
# Pictures made to fit the listing tool: fitPicture's rate beside vipsthumbnail's on the same
# large JPEG and WebP files in one run, then the peak memory of one 4000 x 4000 picture.
#   bench/picture_fit.sh [BUILD_DIR] [COUNT]   (default build/bench, 6 of each format)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
count=${2:-6}
program=$build/bench/picture_fit_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$program" make "$work" "$count"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$program" rate "$work"
/usr/bin/time -v "$program" one "$work/largest-4000.jpg" 2>"$work/time.txt"
grep -E 'Maximum resident set size|Elapsed' "$work/time.txt"
