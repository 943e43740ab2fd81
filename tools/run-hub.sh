#!/usr/bin/env bash
# tools/run-hub.sh
#
# Builds the Hub and opens its window. On a machine without a display the window opens on a private
# X server instead; once the page has settled, a screenshot of the window is saved and its path
# printed, and the script exits 0. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build
cmake --build build -j2
hub=build/hub/ulvanor-hub

if [ -n "${DISPLAY:-}" ]; then
  exec "$hub"
fi

screenshot=${HUB_SCREENSHOT:-$(mktemp --tmpdir ulvanor-hub-XXXXXX.png)}
NO_AT_BRIDGE=1 xvfb-run -a -n $((100 + RANDOM % 900)) -s "-screen 0 1920x1080x24" \
  bash tools/screenshot-hub.sh "$hub" "$screenshot"  # no accessibility bus on Xvfb
echo "screenshot: $screenshot"
