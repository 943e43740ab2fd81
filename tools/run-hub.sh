#!/usr/bin/env bash
# tools/run-hub.sh
#
# Builds the Hub and opens its window. On a machine without a display the window opens on a private
# X server instead; once the page had time to show, a screenshot of the screen is saved and its path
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
export HUB_BINARY=$hub HUB_SCREENSHOT=$screenshot NO_AT_BRIDGE=1  # no accessibility bus on Xvfb
xvfb-run -a -n $((100 + RANDOM % 900)) -s "-screen 0 1920x1080x24" bash -c '
  set -euo pipefail
  "$HUB_BINARY" &
  hub_pid=$!
  trap "kill $hub_pid 2>/dev/null; wait $hub_pid 2>/dev/null || true" EXIT
  for _ in $(seq 200); do
    xdotool search --onlyvisible --pid "$hub_pid" --name . >/dev/null 2>&1 && break
    kill -0 "$hub_pid" 2>/dev/null || { echo "run-hub.sh: the Hub exited before showing its window" >&2; exit 1; }
    sleep 0.1
  done
  xdotool search --onlyvisible --pid "$hub_pid" --name . >/dev/null 2>&1 ||
    { echo "run-hub.sh: no Hub window appeared" >&2; exit 1; }
  # The page paints some time after the window maps, later on a busy machine. Done once the screen
  # shows more than a plain background (text brings many colours) and has stopped changing; 60 s at most.
  previous=
  for _ in $(seq 120); do
    sleep 0.5
    import -window root "$HUB_SCREENSHOT"
    pixels=$(identify -format %# "$HUB_SCREENSHOT")
    if [ "$(identify -format %k "$HUB_SCREENSHOT")" -gt 16 ] && [ "$pixels" = "$previous" ]; then break; fi
    previous=$pixels
  done
'
echo "screenshot: $screenshot"
