#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything twice (under AddressSanitizer
# and UndefinedBehaviorSanitizer, and optimised), with warnings as errors, runs every test in
# both builds, and makes and checks the Debian package of the optimised build.
#
#   ./test.sh           the whole run, as CI runs it
#   ./test.sh --quick   a developer's loop: the sanitizer build brought up to date and every test
#                       but the desktop's, the fault runs and the install (their CTest labels)
set -euo pipefail
cd "$(dirname "$0")"

# Compiles are cached between runs and between checkouts of the same tree. The sloppiness lets
# ccache cache the files compiled with a precompiled header (every test file and the desktop
# program's): without it ccache passes them all to the compiler again.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

# Line tables only (-g1): the sanitizers' reports still name file and line, and a file compiles in
# about a quarter less time than with full debugging information, its object half the size. No
# optimisation: the sanitizers check as much at -O0, the warnings that need the optimiser come
# from the optimised build, and the engine compiles in about a third less time.
sanitized=(build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O0" -DCMAKE_CXX_FLAGS_DEBUG="-g1"
    -DTAVELUND_SANITIZE=ON)
optimised=(build/test-release -DCMAKE_BUILD_TYPE=Release)

build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DTAVELUND_WERROR=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
    cmake --build "$dir"
}

# Most tests wait on the sandbox's latency and time-outs rather than on a processor, so twice as
# many run at once as there are processors.
run_tests() {
    local dir=$1
    shift
    ctest --test-dir "$dir" --output-on-failure --parallel "$(($(nproc) * 2))" "$@"
}

if [ "${1:-}" = --quick ]; then
    build "${sanitized[@]}"
    run_tests build/test --label-exclude 'gui|faults|install'
    exit
fi

scripts/install-deps.sh
scripts/check-format.sh
build "${sanitized[@]}"
run_tests build/test
build "${optimised[@]}"
run_tests build/test-release
scripts/make-deb.sh build/test-release
