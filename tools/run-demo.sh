#!/usr/bin/env bash
# tools/run-demo.sh
#
# Shows the Hub on a lived-in machine of its own: builds the Hub, makes a sandbox (build/demo/sandbox,
# made afresh on every run) where the suite-app simulator stands in for six of the suite's applications
# and their logs name seventeen documents opened over the last days, checks through hub-invoke that the
# Hub lists them, and opens the Hub there. Without a display the window opens on a private X server; once
# the page has settled a screenshot is saved, its path printed, and the Hub stopped.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build
cmake --build build -j2 --target ulvanor-hub hub-invoke suite-app-simulator
hub=$PWD/build/hub/ulvanor-hub

demo=$PWD/build/demo
sandbox=$demo/sandbox
rm -rf "$sandbox"
mkdir -p "$demo"
node tools/demo/make-sandbox.mjs "$sandbox" --simulator build/tools/suite-app-simulator/suite-app-simulator >/dev/null
echo "sandbox: $sandbox"
node tools/demo/verify-sandbox.mjs "$sandbox" build/tools/hub-invoke/hub-invoke

mapfile -t sandbox_environment <"$sandbox/environment"
if [ -n "${DISPLAY:-}" ]; then
  exec env "${sandbox_environment[@]}" "$hub"
fi

screenshot=${HUB_SCREENSHOT:-$demo/hub-demo.png}
# xvfb-run's own search for a free display is not atomic; starting at a random number keeps two runs apart.
xvfb-run -a -n $((100 + RANDOM % 900)) -s "-screen 0 1920x1080x24" \
  env "${sandbox_environment[@]}" bash tools/screenshot-hub.sh "$hub" "$screenshot"
echo "screenshot: $screenshot"
