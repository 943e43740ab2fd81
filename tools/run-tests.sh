#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test:
#   C++ unit tests, hub-invoke against the real command table, the page-shell modules' node:test tests, the
#   real window end to end under Xvfb, the installed files and the Debian package; the unit tests and
#   hub-invoke again under AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer; every
#   fuzz target for a few seconds; and the Windows build of the core under Wine. The closing lines give each
#   suite's time.
# Every suite runs even when an earlier one failed; the exit status says whether all passed.
#
# Most of a fresh machine's time goes into compiling four more variants (sanitizers, fuzzing, Windows), and
# most of the first build's suites leave a core idle (a browser, a window, programs waiting on each other).
# So those four build one after the other in the background, at low priority so that the tests keep the
# processor they need, while the first build's suites run; each build's suite then only waits for it.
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
failed_names=()
skipped_names=()
todo_names=()
failed_suites=()
timings=()

# The tests ctest lists under "The following tests FAILED:", one "  N - name (why)" line each.
ctest_failed_names() {
    awk '/^The following tests FAILED:$/ { listing = 1; next }
         listing && /^[[:space:]]*[0-9]+ - .* \([^()]*\)$/ {
             sub(/^[[:space:]]*[0-9]+ - /, ""); sub(/ \([^()]*\)$/, ""); print; next }
         { listing = 0 }' "$1"
}

# The tests node's TAP marks "not ok", as node counts them under "# fail" and "# cancelled": not a suite
# (its YAML block says "type: 'suite'"), whose own tests are named, nor a todo test, which may fail.
node_failed_names() {
    awk 'function flush() { if (pending != "") print pending; pending = "" }
         /^[[:space:]]*(not )?ok [0-9]+ - / { flush() }
         /^[[:space:]]*not ok [0-9]+ - / && !/ # (TODO|SKIP)/ {
             pending = $0; sub(/^[[:space:]]*not ok [0-9]+ - /, "", pending); next }
         pending != "" && /^[[:space:]]*type: .suite.$/ { pending = "" }
         /^[[:space:]]*\.\.\.$/ { flush() }
         END { flush() }' "$1"
}

# Adds a suite's counts from its log: ctest's summary line (its failed tests listed under "The following
# tests FAILED:", its skipped ones as "(Skipped)"), or node's "# pass / # fail / # skipped / # todo" lines
# (each failed test marked "not ok", each skipped or todo test "# SKIP" or "# TODO").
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
        while IFS= read -r name; do failed_names+=("$name"); done < <(ctest_failed_names "$log")
        while IFS= read -r name; do skipped_names+=("$name"); done < <(
            grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" | sed -E 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/')
    else
        p=$(grep -E '^# pass [0-9]+' "$log" | awk '{s += $3} END {print s + 0}')
        # A cancelled test (one that ran out of time) failed too.
        f=$(grep -E '^# (fail|cancelled) [0-9]+' "$log" | awk '{s += $3} END {print s + 0}')
        s=$(grep -E '^# skipped [0-9]+' "$log" | awk '{s += $3} END {print s + 0}')
        t=$(grep -E '^# todo [0-9]+' "$log" | awk '{s += $3} END {print s + 0}')
        while IFS= read -r name; do failed_names+=("$name"); done < <(node_failed_names "$log")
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
    local named_before=${#failed_names[@]}
    count "$log"
    echo "=== $name: exit $status after $((SECONDS - start)) s"
    timings+=("$name $((SECONDS - start)) s")
    if [ "$status" -ne 0 ]; then
        failed_suites+=("$name")
        # A suite that failed with no test failing (a build, the format check) counts, and is named, itself.
        if [ "${#failed_names[@]}" -eq "$named_before" ]; then
            failed_names+=("the $name suite")
            failed=$((failed + 1))
        fi
    fi
}

# joined SEPARATOR WORDS...: the words with the separator between them.
joined() {
    local separator=$1 out=$2 word
    shift 2
    for word in "$@"; do out+="$separator$word"; done
    echo "$out"
}

# In the test build, line tables instead of full debug information: enough for a backtrace or a sanitizer
# report, and a third less to compile.
line_tables=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

# configure_and_build FOLDER [CMAKE-OPTIONS...] [-- TARGETS...]
configure_and_build() {
    local folder=$1 options=() targets=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift && targets=(--target "$@")
    cmake -S . -B "$folder" -DHUB_WERROR=ON "${options[@]}" >/dev/null && cmake --build "$folder" -j2 "${targets[@]}"
}

# The sanitizer builds make only what their suites run (no window, no benchmark).
sanitizer_build() {
    local folder=$1 options=()
    shift
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    configure_and_build "$folder" "${options[@]}" -DHUB_WITH_SHELL=OFF "$@"
}

# AddressSanitizer and UndefinedBehaviorSanitizer: the unit tests (the programs above ran theirs already).
build_sanitize() {
    sanitizer_build build-sanitize -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" \
        -DHUB_SANITIZE=ON -- hub_core_tests hub_host_tests hub_account_client_tests
}
# ThreadSanitizer, optimised a little (it slows every memory access) and with only the line tables a report
# needs: the unit tests, and hub-invoke with the other programs its tests start.
build_threads() {
    sanitizer_build build-threads -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
        -DHUB_SANITIZE_THREADS=ON -- hub_core_tests hub_account_client_tests hub-invoke suite-app-simulator url-parse
}

background_builds=(sanitize-build threads-build fuzz-build windows-build)
builder=

# Runs the background builds one after the other; each leaves its output in build/test-logs/NAME.log, then
# its exit status in NAME.status and its time in NAME.seconds.
start_background_builds() {
    local name
    for name in "${background_builds[@]}"; do rm -f "$logs/$name.status" "$logs/$name.seconds"; done
    (
        renice -n 10 "$BASHPID" >/dev/null
        background_build() {
            local name=$1 start=$SECONDS status
            shift
            "$@" >"$logs/$name.log" 2>&1
            status=$?
            echo $((SECONDS - start)) >"$logs/$name.seconds"
            echo "$status" >"$logs/$name.status"
        }
        background_build sanitize-build build_sanitize
        background_build threads-build build_threads
        background_build fuzz-build bash tools/run-fuzz.sh --build-only
        background_build windows-build bash tools/run-windows-tests.sh --build-only
    ) &
    builder=$!
}
# Ends a process and everything it started (the builder's compilers, when the run is cut short).
end_tree() {
    local child
    for child in $(pgrep -P "$1"); do end_tree "$child"; done
    kill "$1" 2>/dev/null
}
trap '[ -z "$builder" ] || end_tree "$builder"' EXIT

# The suite of a background build: waits for it to end, shows its output, and answers its exit status.
finish_background_build() {
    local name=$1
    while [ ! -e "$logs/$name.status" ]; do
        if ! kill -0 "$builder" 2>/dev/null && [ ! -e "$logs/$name.status" ]; then
            echo "the background builds ended before $name"
            return 1
        fi
        sleep 1
    done
    cat "$logs/$name.log"
    echo "(built in the background in $(cat "$logs/$name.seconds") s)"
    return "$(cat "$logs/$name.status")"
}

suite format bash tools/check-format.sh

# The benchmark is built too (not run), so that a change cannot break it unnoticed.
suite build configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${line_tables[@]}" -DHUB_WITH_BENCH=ON
start_background_builds
suite unit ctest --test-dir build --output-on-failure -L unit
suite hub-invoke env HUB_BUILD_DIR=build node --test tests/cli/
suite page-shell node --test src/shell/
suite page env HUB_BUILD_DIR=build node --test tests/page/
suite window bash tests/e2e/run.sh build
# The install rules and the Debian package; installs it on this machine (as root) and removes it again.
suite package bash tests/package/run.sh build

# Runs a test command against a sanitizer build and fails when any of its programs left a report: the
# programs write them to FOLDER/sanitizer-reports (tools/sanitizer-options), and a program a test started
# and killed, or whose status the test did not look at, is found there too.
# with_sanitizer_reports FOLDER COMMAND...
with_sanitizer_reports() {
    local reports=$1/sanitizer-reports status
    shift
    rm -rf "$reports" && mkdir -p "$reports"
    "$@"
    status=$?
    local found=("$reports"/*)
    if [ -e "${found[0]}" ]; then
        echo "sanitizer reports in $reports:"
        cat "${found[@]}"
        [ "$status" -ne 0 ] || status=1
    fi
    return "$status"
}

suite sanitize-build finish_background_build sanitize-build
# The layering's probes check what compiles, which the first build did already.
suite sanitize with_sanitizer_reports build-sanitize \
    ctest --test-dir build-sanitize --output-on-failure -L unit -E '^layers[.]'

# hub-invoke's tests once more against its ThreadSanitizer build, which runs calls side by side on its
# workers (--session), waits on the secret store and the sign-in listener, and starts the other programs
# those tests use.
suite threads-build finish_background_build threads-build
suite threads with_sanitizer_reports build-threads \
    ctest --test-dir build-threads --output-on-failure -L unit -E '^layers[.]'
suite threads-hub-invoke with_sanitizer_reports build-threads env HUB_BUILD_DIR=build-threads node --test tests/cli/

# Every fuzz target for a few seconds from its seeds (one test each), built with clang in the background.
# tools/fuzz-long.sh runs them for longer.
suite fuzz-build finish_background_build fuzz-build
suite fuzz bash tools/run-fuzz.sh 5

suite windows-build finish_background_build windows-build
suite windows bash tools/run-windows-tests.sh

echo
echo "time per suite: $(joined ', ' "${timings[@]}"); in all $((SECONDS / 60)) min $((SECONDS % 60)) s"
if [ "${#failed_suites[@]}" -gt 0 ]; then
    echo "failed suites: ${failed_suites[*]}"
fi
[ "${#failed_names[@]}" -eq 0 ] || printf 'failed: %s\n' "${failed_names[@]}"
[ "${#skipped_names[@]}" -eq 0 ] || printf 'skipped: %s\n' "${skipped_names[@]}"
[ "${#todo_names[@]}" -eq 0 ] || printf 'todo: %s\n' "${todo_names[@]}"
summary="$((passed + failed + skipped + todo)) tests: $passed passed, $failed failed, $skipped skipped, $todo todo"
names=()
[ "${#failed_names[@]}" -eq 0 ] || names+=("failed: $(joined ', ' "${failed_names[@]}")")
[ "${#skipped_names[@]}" -eq 0 ] || names+=("skipped: $(joined ', ' "${skipped_names[@]}")")
[ "${#todo_names[@]}" -eq 0 ] || names+=("todo: $(joined ', ' "${todo_names[@]}")")
[ "${#names[@]}" -eq 0 ] || summary+=" ($(joined '; ' "${names[@]}"))"
echo "$summary"
[ "${#failed_suites[@]}" -eq 0 ]
