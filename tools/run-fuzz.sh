#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for SECONDS (default 5) from its seed corpus, one after the other. Prints one
# TAP line per target ("ok N - fuzz <target>"), then "# pass" and "# fail" counts; exits 1 when any target
# found something. What a target finds is kept in build-fuzz/findings/<target>/ (rerun one input with
# build-fuzz/fuzz/<target> <file>); inputs that reached new code in build-fuzz/corpus/<target>/, which later
# runs start from. tools/fuzz-long.sh runs them longer.
# FUZZ_TIMEOUT (default 10) is how many seconds one input may take before it counts as a hang. libFuzzer counts
# them on the wall clock, so a run that other work starves of the processor (a long run at low priority beside
# builds) needs a longer one, or it reports inputs as hangs that take a fraction of a second alone.
#   bash tools/run-fuzz.sh [SECONDS] [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
shift || true
timeout=${FUZZ_TIMEOUT:-10}
build=build-fuzz

# shellcheck source=tools/compiler-cache.sh
source tools/compiler-cache.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -DHUB_FUZZ=ON -DHUB_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build "$build" -j2 --target hub_fuzz_targets || exit 1

if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(ls fuzz/corpus)
fi
echo "TAP version 13"
echo "1..${#targets[@]}"
number=0
pass=0
fail=0
for target in "${targets[@]}"; do
    number=$((number + 1))
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    log=$build/findings/$target.log
    # The first folder gets what the run learns; the seeds in git stay as they are. A single input taking
    # over the time-out is a hang; over 2 GiB of memory a finding too.
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1
    status=$?
    runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)$/\1/p' "$log")
    if [ "$status" -eq 0 ]; then
        pass=$((pass + 1))
        echo "ok $number - fuzz $target # ${runs:-0} inputs in ${seconds} s"
    else
        fail=$((fail + 1))
        echo "not ok $number - fuzz $target"
        echo "  ---"
        grep -E '^(property broken|==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 5 | sed 's/^/  # /'
        ls "$findings" | sed "s|^|  # kept: $findings/|"
        echo "  ..."
    fi
done
echo "# pass $pass"
echo "# fail $fail"
[ "$fail" -eq 0 ]
