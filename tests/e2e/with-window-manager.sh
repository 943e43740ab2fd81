#!/usr/bin/env bash
# with-window-manager.sh COMMAND [ARGS...]
#
# On the X display in DISPLAY: starts openbox, waits until it manages the screen, runs the command and
# stops openbox again. The command's exit status is the script's.
set -uo pipefail

wm_log=$(mktemp)
wm_pid=
stop_wm() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  rm -f "$wm_log"
}
trap stop_wm EXIT

# Answers once the X server takes connections (xvfb-run can hand over a moment before, and a server that
# resets after its last client refuses them for a moment too), or fails after ten seconds.
wait_for_display() {
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Starts openbox and answers 0 once it manages the screen, 1 when it exited, 2 when it runs without
# managing the screen after ten seconds.
start_wm() {
  openbox --sm-disable >"$wm_log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    wmctrl -m >/dev/null 2>&1 && return 0
    kill -0 "$wm_pid" 2>/dev/null || { wm_pid=; return 1; }
    sleep 0.1
  done
  return 2
}

for attempt in 1 2 3; do
  if ! wait_for_display; then
    echo "with-window-manager.sh: the X display $DISPLAY takes no connections" >&2
    exit 1
  fi
  start_wm
  status=$?
  [ "$status" -eq 0 ] && break
  if [ "$status" -eq 2 ]; then
    echo "with-window-manager.sh: openbox does not manage the screen on $DISPLAY:" >&2
    cat "$wm_log" >&2
    exit 1
  fi
  if [ "$attempt" -eq 3 ]; then
    echo "with-window-manager.sh: openbox did not start on $DISPLAY:" >&2
    cat "$wm_log" >&2
    exit 1
  fi
done

"$@"
