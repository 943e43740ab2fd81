#!/usr/bin/env bash
# tools/screenshot-hub.sh HUB SCREENSHOT
#
# Runs on an X display (a private Xvfb from run-demo.sh): starts the Hub with the environment it was given,
# waits for its window and for the page to settle, saves a screenshot of the Hub's window and stops the Hub.
set -euo pipefail
hub=${1:?usage: screenshot-hub.sh HUB SCREENSHOT}
screenshot=${2:?usage: screenshot-hub.sh HUB SCREENSHOT}

"$hub" &
hub_pid=$!
trap 'kill "$hub_pid" 2>/dev/null; wait "$hub_pid" 2>/dev/null || true' EXIT

for _ in $(seq 200); do
  xdotool search --onlyvisible --pid "$hub_pid" --name . >/dev/null 2>&1 && break
  kill -0 "$hub_pid" 2>/dev/null || { echo "screenshot-hub.sh: the Hub exited before showing its window" >&2; exit 1; }
  sleep 0.1
done
xdotool search --onlyvisible --pid "$hub_pid" --name . >/dev/null 2>&1 ||
  { echo "screenshot-hub.sh: no Hub window appeared" >&2; exit 1; }

# The page paints some time after the window maps, and the recent documents arrive after the first paint.
# Done once the screen shows more than a plain background (text brings many colours) and has not changed
# for two looks in a row; 60 s at most.
previous=
steady=0
for _ in $(seq 120); do
  sleep 0.5
  import -window root "$screenshot"
  pixels=$(identify -format %# "$screenshot")
  if [ "$(identify -format %k "$screenshot")" -gt 16 ] && [ "$pixels" = "$previous" ]; then
    steady=$((steady + 1))
    [ "$steady" -ge 2 ] && break
  else
    steady=0
  fi
  previous=$pixels
done

# The settled screen, cut down to the Hub's own window.
window=$(xdotool search --onlyvisible --pid "$hub_pid" --name . | head -n 1)
import -window "$window" "$screenshot"
