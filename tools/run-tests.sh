#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test:
#   C++ unit tests (also under AddressSanitizer + UndefinedBehaviorSanitizer), hub-invoke against the real
#   command table, the page-shell modules' node:test tests, the real window end to end under Xvfb, the
#   installed files and the Debian package, and the Windows build of the core under Wine.
# Every suite runs even when an earlier one failed; the exit status says whether all passed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
logs=$root/build/test-logs

bash tools/install-deps.sh || exit 1
# shellcheck source=tools/compiler-cache.sh
source tools/compiler-cache.sh
mkdir -p "$logs"

passed=0
failed=0
skipped=0
todo=0
skipped_names=()
todo_names=()
failed_suites=()

# Adds a suite's counts from its log: ctest's summary line (its skipped tests listed as "(Skipped)"), or
# node's "# pass / # fail / # skipped / # todo" lines (each skipped or todo test marked "# SKIP" or "# TODO").
count() {
    local log=$1 p f s t name
    if grep -q 'tests passed, .* tests failed out of' "$log"; then
        local line total
        line=$(grep 'tests failed out of' "$log" | tail -n 1)
        f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
        total=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$line")
        s=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" || true)
        t=0
        p=$((total - f - s))
        while IFS= read -r name; do skipped_names+=("$name"); done < <(
            grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" | sed -E 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/')
    else
        p=$(grep -E '^# pass [0-9]+' "$log" | awk '{s += $3} END {print s + 0}')
        # A cancelled test (one that ran out of time) failed too.
        f=$(grep -E '^# (fail|cancelled) [0-9]+' "$log" | awk '{s += $3} END {print s + 0}')
        s=$(grep -E '^# skipped [0-9]+' "$log" | awk '{s += $3} END {print s + 0}')
        t=$(grep -E '^# todo [0-9]+' "$log" | awk '{s += $3} END {print s + 0}')
        while IFS= read -r name; do skipped_names+=("$name"); done < <(
            grep -E '^[[:space:]]*(not )?ok [0-9]+ - .* # SKIP' "$log" | sed -E 's/^[[:space:]]*(not )?ok [0-9]+ - (.*) # SKIP.*/\2/')
        while IFS= read -r name; do todo_names+=("$name"); done < <(
            grep -E '^[[:space:]]*(not )?ok [0-9]+ - .* # TODO' "$log" | sed -E 's/^[[:space:]]*(not )?ok [0-9]+ - (.*) # TODO.*/\2/')
    fi
    passed=$((passed + p))
    failed=$((failed + f))
    skipped=$((skipped + s))
    todo=$((todo + t))
}

suite() {
    local name=$1
    shift
    local log="$logs/$name.log"
    echo "=== $name"
    local start=$SECONDS
    "$@" 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    count "$log"
    echo "=== $name: exit $status after $((SECONDS - start)) s"
    if [ "$status" -ne 0 ]; then failed_suites+=("$name"); fi
}

# configure_and_build FOLDER [CMAKE-OPTIONS...] [-- TARGETS...]
configure_and_build() {
    local folder=$1 options=() targets=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift && targets=(--target "$@")
    cmake -S . -B "$folder" -DHUB_WERROR=ON "${options[@]}" >/dev/null && cmake --build "$folder" -j2 "${targets[@]}"
}

suite format bash tools/check-format.sh

# The benchmark is built too (not run), so that a change cannot break it unnoticed.
suite build configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHUB_WITH_BENCH=ON
suite unit ctest --test-dir build --output-on-failure -L unit
suite hub-invoke env HUB_BUILD_DIR=build node --test tests/cli/
suite page-shell node --test src/shell/
suite page env HUB_BUILD_DIR=build node --test tests/page/
suite window bash tests/e2e/run.sh build
# The install rules and the Debian package; installs it on this machine (as root) and removes it again.
suite package bash tests/package/run.sh build

# The C++ unit tests only: the programs above already ran their tests in the first build.
suite sanitize-build configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DHUB_SANITIZE=ON \
    -DHUB_WITH_SHELL=OFF -- hub_core_tests hub_host_tests
suite sanitize ctest --test-dir build-sanitize --output-on-failure -L unit

suite windows bash tools/run-windows-tests.sh

echo
if [ "${#failed_suites[@]}" -gt 0 ]; then
    echo "failed suites: ${failed_suites[*]}"
    [ "$failed" -gt 0 ] || failed=${#failed_suites[@]}
fi
[ "${#skipped_names[@]}" -eq 0 ] || printf 'skipped: %s\n' "${skipped_names[@]}"
[ "${#todo_names[@]}" -eq 0 ] || printf 'todo: %s\n' "${todo_names[@]}"
summary="$((passed + failed + skipped + todo)) tests: $passed passed, $failed failed, $skipped skipped, $todo todo"
names=()
[ "${#skipped_names[@]}" -eq 0 ] || names+=("skipped: $(IFS=';'; echo "${skipped_names[*]}" | sed 's/;/, /g')")
[ "${#todo_names[@]}" -eq 0 ] || names+=("todo: $(IFS=';'; echo "${todo_names[*]}" | sed 's/;/, /g')")
[ "${#names[@]}" -eq 0 ] || summary+=" ($(IFS=';'; echo "${names[*]}" | sed 's/;/; /g'))"
echo "$summary"
[ "${#failed_suites[@]}" -eq 0 ]
