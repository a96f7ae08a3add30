#!/usr/bin/env bash
# Makes the Debian package of the two programs and checks it: its metadata declares the libraries
# (dpkg-shlibdeps) and what the program loads without linking it, its files lie where the install
# puts them, its desktop entry is valid, and apt can install it on this machine.
#
#     scripts/make-deb.sh [BUILD]      # default: an optimised build in build/deb
#
# With BUILD, an already configured and built tree is packaged as it is (./test.sh packages its
# Release build so). The package lands in the build folder: tavelund_<version>-1_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-}
if [ -z "$build" ]; then
    build=build/deb
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVELUND_WERROR=ON \
        -DTAVELUND_BUILD_TESTS=OFF \
        "${launcher[@]}"
    cmake --build "$build"
fi

rm -f "$build"/tavelund_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tavelund_*.deb)

fail() {
    echo "make-deb: $deb: $*" >&2
    exit 1
}

depends=$(dpkg-deb --field "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libcurl4 libpcre2-8-0 libpugixml1v5 fonts-wqy-microhei; do
    grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/tavelund ./usr/bin/tavelund-cli ./usr/libexec/tavelund/tavelund \
    ./usr/libexec/tavelund/tavelund-cli ./usr/share/applications/tavelund.desktop \
    ./usr/share/icons/hicolor/16x16/apps/tavelund.png \
    ./usr/share/icons/hicolor/256x256/apps/tavelund.png; do
    grep -qx "$path" <<<"$contents" || fail "no $path"
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/tavelund.desktop" ||
    fail "the desktop entry is not valid"

# Resolves the dependencies against this machine's packages without installing anything.
apt-get install --simulate --no-install-recommends "./$deb" >/dev/null ||
    fail "apt-get cannot install it"

dpkg-deb --field "$deb" Package Version Architecture Installed-Size Depends Recommends
echo "$deb"
