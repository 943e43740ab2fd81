#!/usr/bin/env bash
# Checks that every C++ source of the project is formatted as .clang-format says; lists the files that are not.
# With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.hpp')
if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi

# Two at a time: one per core.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P 2 sh -c '
    for file; do clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || echo "$file"; done' sh)
if [ "${#unformatted[@]}" -gt 0 ]; then
    printf 'not formatted (bash tools/check-format.sh --fix):\n' >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "${#files[@]} files formatted"
