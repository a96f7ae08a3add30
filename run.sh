#!/usr/bin/env bash
# The demo. "./run.sh" builds the program and runs what exists headless;
# "./run.sh gui" opens the desktop program.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release

echo
echo "Built so far: the GBK text layer, the settings store, the item list, the export job engine,"
echo "the network layer and the sandbox marketplace (build/release/sandbox/tavelund-sandbox --port 0)."
echo "Not built yet: the gateway client, collection, the export stages and the windows."
