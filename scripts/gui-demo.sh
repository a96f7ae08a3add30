#!/usr/bin/env bash
# "./run.sh gui": builds the desktop program and the sandbox marketplace, starts the sandbox on a
# free port, points the program's settings at it and opens the window. The sandbox stops when the
# program ends ("退出系统", then "确 定"; the close button only hides the window in the tray). The
# program lives in build/gui-demo/, with its settings file (kept between runs but for the
# sandbox's addresses), its packages and temp.xls.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sandbox.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "./run.sh gui needs a display (DISPLAY or WAYLAND_DISPLAY); ./run.sh runs the demo headless." >&2
    exit 1
fi

scripts/install-deps.sh
cmake -S . -B build/release-gui -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVELUND_BUILD_GUI=ON \
    -DTAVELUND_BUILD_TESTS=OFF >/dev/null
cmake --build build/release-gui --target tavelund tavelund-sandbox

demo=$PWD/build/gui-demo
mkdir -p "$demo"
cp build/release-gui/src/shell/tavelund "$demo/"
trap stop_sandbox EXIT
start_sandbox build/release-gui/sandbox/tavelund-sandbox "$demo"

settings="$demo/options/options.ini"
if [ -f "$settings" ]; then
    # The seller's settings stay; only the sandbox's port, its authority's file and the names
    # sent to it change.
    sed -i -E "s|^(gateway=https?://gw\.localhost:)[0-9]+|\1$sandbox_port|;
               s|^(config=https?://config\.localhost:)[0-9]+|\1$sandbox_port|;
               s|^(item_host=item\.localhost:)[0-9]+|\1$sandbox_port|;
               s|^(site=https?://static\.localhost:)[0-9]+|\1$sandbox_port|;
               /^ca_file=/d;
               /^connect_to=/d;
               s|^\[SERVICE\]\r$|[SERVICE]\r\nca_file=$sandbox_ca\r\nconnect_to=$(sandbox_connect_to)\r|" "$settings"
else
    write_settings "$settings" 5
fi

cat <<TEXT
sandbox marketplace on port $sandbox_port; try, with "店铺采集":
    http://normal.localhost:$sandbox_port/        (3 pages of 4 items)
    http://tmall.localhost:$sandbox_port/search.htm?scid=3
and with "单个采集": http://item.localhost:$sandbox_port/item.htm?id=11000101
then "生成数据包". A list of catalogue items to import ("导入列表"): $demo/catalogue.txt
TEXT
write_list "$demo/catalogue.txt" 20
"$demo/tavelund"
