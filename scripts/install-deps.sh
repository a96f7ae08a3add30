#!/usr/bin/env bash
# Installs with apt-get whatever the build, the tests and the demo need and this machine lacks.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config clang-format
    libssl-dev libcurl4-openssl-dev libboost-dev libboost-regex-dev libpcre2-dev libpugixml-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # The shop history and the pictures re-encoded to fit the listing tool; vipsthumbnail and cwebp
    # for the benchmark and the sandbox's pictures.
    libsqlite3-dev libvips-dev libvips-tools webp
    qt6-base-dev qt6-translations-l10n libxcb1-dev fonts-wqy-microhei xvfb xauth
    desktop-file-utils dpkg-dev ccache lld locales tzdata
    # Two readers of the spreadsheet that are not ours: xlrd and Gnumeric's ssconvert.
    python3-xlrd gnumeric
)

# The locales whose decimal comma the tests run the desktop program under (docs/testing.md).
test_locales=(de_DE.UTF-8 fr_FR.UTF-8)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
        "${missing[@]}"
fi

# Generated through /etc/locale.gen, so a later locale-gen (a glibc upgrade) keeps them.
generate=()
for name in "${test_locales[@]}"; do
    short=$(echo "$name" | sed 's/UTF-8$/utf8/')
    locale -a | grep -x "$short" >/dev/null || generate+=("$name")
done
if [ ${#generate[@]} -ne 0 ]; then
    echo "Generating locales: ${generate[*]}"
    for name in "${generate[@]}"; do
        if grep -qE "^# *$name UTF-8\$" /etc/locale.gen; then
            "${sudo[@]}" sed -i -E "s/^# *($name UTF-8)\$/\1/" /etc/locale.gen
        elif ! grep -qx "$name UTF-8" /etc/locale.gen; then
            echo "$name UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
        fi
    done
    "${sudo[@]}" locale-gen
fi
