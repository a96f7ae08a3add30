#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything twice (under AddressSanitizer
# and UndefinedBehaviorSanitizer, and optimised), with warnings as errors, runs every test in
# both builds, and makes and checks the Debian package of the optimised build.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
scripts/check-format.sh

run_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DTAVELUND_WERROR=ON "$@"
    cmake --build "$dir"
    ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)"
}

run_build build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" -DTAVELUND_SANITIZE=ON
run_build build/test-release -DCMAKE_BUILD_TYPE=Release
scripts/make-deb.sh build/test-release
