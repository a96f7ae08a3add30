#!/usr/bin/env bash
# Installs with apt-get whatever the build, the tests and the demo need and this machine lacks.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config clang-format
    libssl-dev libcurl4-openssl-dev libboost-dev libboost-regex-dev libpcre2-dev libpugixml-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-translations-l10n libxcb1-dev fonts-wqy-microhei xvfb xauth
    python3-xlrd
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
