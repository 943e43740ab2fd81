#!/usr/bin/env bash
# tools/bench-startup.sh [ROUNDS] [BUILD_DIR]
#
# The start-up benchmark: how long the Hub takes to show its page, and how much memory it holds, against a
# bare WebKitGTK window of the same size showing one page with one script (bench/startup/). On a private X
# server it alternates ROUNDS runs (15 by default) of each: the Hub on the demo's sandbox (six installed
# applications, seventeen recent documents, signed in at the account-site peer, a keyring and session bus
# of its own, as tools/run-demo.sh makes them) and the bare window. It prints medians and the Hub's
# figures as ratios of the bare window's (bench/startup/rounds.mjs says what each figure is). Builds in
# BUILD_DIR (build/ by default, configured as the test script does). Each round starts both programs and
# waits for them to settle; on a busy machine the figures scatter, so give it many rounds and read the
# median of the rounds' own ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
build=${2:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHUB_WITH_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target hub-startup-probe hub-bare-webview hub-invoke suite-app-simulator

work=$(mktemp -d --tmpdir hub-bench-startup-XXXXXX)
cleanup() {
  [ -n "${peer_pid:-}" ] && kill "$peer_pid" 2>/dev/null && wait "$peer_pid" 2>/dev/null
  [ -s "$work/keyring/bus-pid" ] && kill "$(cat "$work/keyring/bus-pid")" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

node tools/account-site/account-site.js --consent --port 0 --record "$work/account-site-requests.jsonl" \
  >"$work/account-site.out" 2>&1 &
peer_pid=$!
account_site=
for _ in $(seq 100); do
  account_site=$(grep -m1 '^http' "$work/account-site.out" || true)
  [ -n "$account_site" ] && break
  kill -0 "$peer_pid" 2>/dev/null || { cat "$work/account-site.out" >&2; exit 1; }
  sleep 0.1
done
[ -n "$account_site" ] || { echo "bench-startup.sh: the account-site peer printed no address" >&2; exit 1; }

site=$(sed -n 's/^ULVANOR_SITE:STRING=//p' "$build/CMakeCache.txt")
node tools/demo/make-sandbox.mjs "$work/sandbox" --simulator "$build/tools/suite-app-simulator/suite-app-simulator" \
  --hub-invoke "$build/tools/hub-invoke/hub-invoke" --account-site "$account_site" \
  --site "${site:-https://ulvanor.example}" >/dev/null
node tools/demo/verify-sandbox.mjs "$work/sandbox" "$build/tools/hub-invoke/hub-invoke" >/dev/null

# The sandbox's own keyring on its own session bus, as the demo has it: the Hub reads its token there.
keyring=$work/keyring
mkdir -p "$keyring/home" && mkdir -m 700 "$keyring/runtime"
keyring_environment=(HOME="$keyring/home" XDG_RUNTIME_DIR="$keyring/runtime" XDG_DATA_HOME="$keyring/home/data" PATH=/usr/bin:/bin)
env -i "${keyring_environment[@]}" dbus-daemon --session --fork --print-address=3 --print-pid=4 \
  3>"$keyring/bus-address" 4>"$keyring/bus-pid"
bus_address=$(head -n1 "$keyring/bus-address")
printf %s bench-keyring | env -i "${keyring_environment[@]}" DBUS_SESSION_BUS_ADDRESS="$bus_address" \
  gnome-keyring-daemon --unlock --components=secrets >/dev/null
cp "$work/sandbox/environment" "$work/hub-environment"
echo "DBUS_SESSION_BUS_ADDRESS=$bus_address" >>"$work/hub-environment"

mkdir -p "$work/bare"
xvfb-run -a -n $((100 + RANDOM % 900)) -s "-screen 0 1920x1080x24" \
  node bench/startup/rounds.mjs --rounds "$rounds" --hub "$build/bench/hub-startup-probe" \
  --hub-env "$work/hub-environment" --bare "$build/bench/hub-bare-webview" --bare-home "$work/bare"
