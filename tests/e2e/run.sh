#!/usr/bin/env bash
# tests/e2e/run.sh BUILD_DIR
#
# Runs the end-to-end tests of the real Hub window: a private X server (Xvfb) with a window manager
# (openbox), WebKitWebDriver driving BUILD_DIR/hub/hub-automation, and BUILD_DIR/hub/ulvanor-hub for
# closing; the suite-app simulator stands in for the suite's applications and hub-invoke answers as the
# Hub's command table does. Exits non-zero when a test fails. The test files run one after the other:
# each opens its own window, and two cores are better spent on one WebKit at a time.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(realpath "${1:?usage: tests/e2e/run.sh BUILD_DIR}")
for binary in hub/hub-automation hub/ulvanor-hub tools/hub-invoke/hub-invoke tools/suite-app-simulator/suite-app-simulator; do
  if [ ! -x "$build_dir/$binary" ]; then
    echo "run.sh: $build_dir/$binary is missing; build first" >&2
    exit 2
  fi
done
export HUB_BUILD_DIR="$build_dir"

# Each test has its own deadline; this one catches a hang outside any test (X server, window manager).
# The search for a free display starts at a random number: xvfb-run's own search is not atomic, and
# two runs starting together at :99 can end up sharing one server.
exec timeout --kill-after=30 1200 xvfb-run -a -n $((100 + RANDOM % 900)) -s "-screen 0 1920x1080x24 -noreset" \
  "$here/with-window-manager.sh" node --test --test-concurrency=1 "$here"/*.test.js
