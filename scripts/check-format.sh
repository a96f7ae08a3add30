#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the project is not formatted as .clang-format says.
# "scripts/check-format.sh --fix" formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
# Many files to a clang-format, on every processor; each names the files that differ. xargs says
# 123 when one of them found such a file; anything else but 0 is a failure of its own.
status=0
report=$(printf '%s\0' "${files[@]}" |
    xargs -0 -n 40 -P "$(nproc)" clang-format --dry-run --Werror 2>&1) || status=$?
mapfile -t unformatted < <(sed -n \
    's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ "$status" -ne 0 ] && { [ "$status" -ne 123 ] || [ ${#unformatted[@]} -eq 0 ]; }; then
    printf 'clang-format failed (%s):\n%s\n' "$status" "$report" >&2
    exit 1
fi
if [ ${#unformatted[@]} -ne 0 ]; then
    echo "not formatted (scripts/check-format.sh --fix formats them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "formatting: ${#files[@]} files as .clang-format says"
