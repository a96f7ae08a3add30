#!/usr/bin/env bash
# The demo, headless: builds the command-line program and the sandbox marketplace, starts the
# sandbox on a free port, collects one of its shops into an item list and exports that list into
# a Taobao Assistant package with tavelund-cli, prints both results, and stops the sandbox.
# "./run.sh gui" opens the desktop program against the sandbox instead (scripts/gui-demo.sh).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = gui ]; then
    exec scripts/gui-demo.sh
fi
source scripts/sandbox.sh

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVELUND_BUILD_GUI=OFF \
    -DTAVELUND_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target tavelund-cli tavelund-sandbox

demo=$PWD/build/demo
rm -rf "$demo"
mkdir -p "$demo/package"
trap stop_sandbox EXIT
start_sandbox build/release/sandbox/tavelund-sandbox "$demo"
echo "sandbox marketplace on port $sandbox_port"

# Prices up 10 % to two decimal places, every SKU's stock 50, package for Taobao Assistant 5.x.
write_settings "$demo/options/options.ini" 5 \
    "$(printf '[PR_INFO]\np_type=真\nprice=110\nprice_num=2\nn_type=真\nnum=50')"

shop="http://normal.localhost:$sandbox_port/"
echo "collecting the whole shop $shop"
build/release/src/cli/tavelund-cli collect --mode shop --url "$shop" --out "$demo/list.txt" \
    --options "$demo/options/options.ini" >"$demo/collect.log"
tail -n 1 "$demo/collect.log"
echo "item list:     $demo/list.txt ($(wc -l <"$demo/list.txt") rows)"

package="$demo/package/宝贝包.csv"
status=0
build/release/src/cli/tavelund-cli export --list "$demo/list.txt" --out "$package" \
    --options "$demo/options/options.ini" >"$demo/export.log" || status=$?

echo
tail -n 3 "$demo/export.log"
echo
echo "operation log: $demo/export.log ($(wc -l <"$demo/export.log") lines)"
echo "package:       $package"
echo "pictures:      $demo/package/宝贝包/ ($(find "$demo/package/宝贝包" -name '*.tbi' | wc -l) .tbi files)"
totals=$(grep -o '成功： [0-9]* 失败：[0-9]*' "$demo/export.log" | tail -n 1 || true)
echo "totals:        ${totals:-none}"
exit "$status"
