#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# (build/fuzz) and runs each for a bounded time.
#
#   fuzz/run.sh [--seconds N] [TARGET...]      (default: 60 s for every target)
#
# Each target starts from its seeds in fuzz/corpus/<target>/ and keeps what it finds new in
# build/fuzz/corpus/<target>/ (the repository's corpus stays as it is). A finding is written to
# build/fuzz/findings/; mend it, then copy the input into fuzz/corpus/<target>/ so that ./test.sh
# replays it from then on. Prints one summary line per target; exits 1 when any target found a
# fault.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
targets=()
while (($#)); do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
        *) targets+=("$1"); shift ;;
    esac
done
if ((${#targets[@]} == 0)); then
    targets=(xml_document item_list_file ini_file image_type result_page description_stage
             package_check export_journal)
fi

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-O1 -g" -DTAVELUND_SANITIZE=ON -DTAVELUND_FUZZ=ON \
    -DTAVELUND_BUILD_TESTS=OFF -DTAVELUND_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/findings" "$build/logs"
found=0
summary=()
for target in "${targets[@]}"; do
    work="$build/corpus/$target"
    mkdir -p "$work"
    dict=()
    [[ -f "fuzz/dict/$target.dict" ]] && dict=(-dict="fuzz/dict/$target.dict")
    log="$build/logs/$target.log"
    status=0
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "${dict[@]}" "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    if ((status != 0)); then
        found=1
        summary+=("$target: FINDING after ${runs:-?} executions, see $log and $build/findings/")
    else
        summary+=("$target: $seconds s, ${runs:-?} executions, no finding")
    fi
done
printf '%s\n' "${summary[@]}"
exit "$found"
