#!/usr/bin/env bash
# with-window-manager.sh COMMAND [ARGS...]
#
# On the X display in DISPLAY: starts openbox, waits until it manages the screen, runs the command and
# stops openbox again. The command's exit status is the script's.
set -uo pipefail

wm_log=$(mktemp)
openbox --sm-disable >"$wm_log" 2>&1 &
wm_pid=$!
stop_wm() {
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
  rm -f "$wm_log"
}
trap stop_wm EXIT

for _ in $(seq 100); do
  wmctrl -m >/dev/null 2>&1 && break
  if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "with-window-manager.sh: openbox did not start on $DISPLAY:" >&2
    cat "$wm_log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! wmctrl -m >/dev/null 2>&1; then
  echo "with-window-manager.sh: openbox does not manage the screen on $DISPLAY:" >&2
  cat "$wm_log" >&2
  exit 1
fi

"$@"
