#!/usr/bin/env bash
# The recent-documents benchmark: installs what is needed, builds it in Release in build-bench/, runs it
# and prints Google Benchmark's table followed by a summary (the simdjson kernel in use, the list's CPU time
# against its baselines in both history shapes with the wall-clock times beside it, and how each grows with
# the number of lines). A run that fails its own check, or is missing, fails the script. Each figure is the median of five runs, taken in random order
# so that a change in the machine's load during the run falls on all of them alike. Arguments are passed on
# to the benchmark program after those defaults, for example --benchmark_repetitions=9 or
# --benchmark_filter=lines:140000.
# The header's "Library was built as DEBUG" concerns Debian's build of Google Benchmark itself, whose loop
# costs nothing next to calls of milliseconds; the code measured is built as the "build_type" line says.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench

bash tools/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DHUB_WERROR=ON -DHUB_WITH_BENCH=ON -DHUB_WITH_TESTS=OFF \
    -DHUB_WITH_SHELL=OFF >/dev/null
cmake --build "$build" -j2 --target hub-recent-bench

results=$build/recent-bench.json
"$build/bench/hub-recent-bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_display_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=json "$@"
node bench/summarize.mjs "$results"
