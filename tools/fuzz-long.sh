#!/usr/bin/env bash
# Runs every fuzz target for longer than the test command does: SECONDS each (default 600), one after the
# other, each starting from what earlier runs learnt (build-fuzz/corpus/). See tools/run-fuzz.sh.
#   bash tools/fuzz-long.sh [SECONDS] [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
exec bash tools/run-fuzz.sh "$seconds" "$@"
