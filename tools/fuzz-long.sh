#!/usr/bin/env bash
# Runs every fuzz target for longer than the test command does: SECONDS each (default 600), one after the
# other, each starting from what earlier runs learnt (build-fuzz/corpus/). See tools/run-fuzz.sh.
# At low priority beside other work, give inputs longer before they count as hangs, e.g.
#   FUZZ_TIMEOUT=60 nice -n 19 bash tools/fuzz-long.sh 360
#   bash tools/fuzz-long.sh [SECONDS] [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
exec bash tools/run-fuzz.sh "$seconds" "$@"
