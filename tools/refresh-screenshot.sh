#!/usr/bin/env bash
# tools/refresh-screenshot.sh
#
# Takes the screenshot software centres show for the Hub (the metainfo's screenshot) afresh: runs the demo
# (tools/run-demo.sh) on a private X server, so the picture is the populated sandbox and never the
# person's own desktop, and keeps its screenshot as hub/desktop/screenshots/main-window.png, stripped of
# the metadata that would change it on every run. Run it when the window's look changed, and commit the
# picture; the next configure writes its size into the metainfo.
set -euo pipefail
cd "$(dirname "$0")/.."

target=hub/desktop/screenshots/main-window.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY HUB_SCREENSHOT="$work/demo.png" bash tools/run-demo.sh
[ -s "$work/demo.png" ] || { echo "refresh-screenshot.sh: the demo saved no screenshot" >&2; exit 1; }

mkdir -p "$(dirname "$target")"
convert "$work/demo.png" -strip -define png:exclude-chunks=date,time "$target"
echo "screenshot: $target ($(identify -format '%w x %h' "$target"), $(stat -c %s "$target") bytes)"
