#!/usr/bin/env bash
# tools/run-demo.sh
#
# Shows the Hub on a lived-in machine of its own: builds the Hub, makes a sandbox (build/demo/sandbox,
# made afresh on every run) where the suite-app simulator stands in for six of the suite's applications
# and their logs name seventeen documents opened over the last days, checks through hub-invoke that the
# Hub lists them, and opens the Hub there. The account-site peer (tools/account-site/) plays the suite's site
# on 127.0.0.1 for as long as the Hub runs, and the sandbox signs in there: "Sign in" opens its consent
# page in your own browser. The token goes to a keyring of the demo's own, on a session bus of its own. Without a display the window opens on a private X server; once the page has
# settled a screenshot is saved, its path printed, and the Hub stopped.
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

# The peer prints its address first; ACCOUNT_SITE_PORT picks its port (by default a free one).
node tools/account-site/account-site.js --consent --port "${ACCOUNT_SITE_PORT:-0}" \
  --record "$demo/account-site-requests.jsonl" >"$demo/account-site.out" 2>&1 &
peer_pid=$!
trap 'kill "$peer_pid" 2>/dev/null; wait "$peer_pid" 2>/dev/null || true' EXIT
account_site=
for _ in $(seq 100); do
  account_site=$(grep -m1 '^http' "$demo/account-site.out" || true)
  [ -n "$account_site" ] && break
  kill -0 "$peer_pid" 2>/dev/null || { cat "$demo/account-site.out" >&2; echo "run-demo.sh: the account-site peer did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$account_site" ] || { echo "run-demo.sh: the account-site peer printed no address" >&2; exit 1; }
echo "account site: $account_site (the peer; it signs you in as Ada Lovelace)"

site=$(sed -n 's/^ULVANOR_SITE:STRING=//p' build/CMakeCache.txt)
node tools/demo/make-sandbox.mjs "$sandbox" --simulator build/tools/suite-app-simulator/suite-app-simulator \
  --hub-invoke build/tools/hub-invoke/hub-invoke --account-site "$account_site" --site "${site:-https://ulvanor.example}" >/dev/null
echo "sandbox: $sandbox"
node tools/demo/verify-sandbox.mjs "$sandbox" build/tools/hub-invoke/hub-invoke

# A keyring of the demo's own, on a session bus of its own, unlocked with a password of its own: the demo
# never reads or writes your keyring. The keyring daemon leaves when its bus does.
keyring=$demo/keyring
rm -rf "$keyring"
mkdir -p "$keyring/home" && mkdir -m 700 "$keyring/runtime"
keyring_environment=(HOME="$keyring/home" XDG_RUNTIME_DIR="$keyring/runtime" XDG_DATA_HOME="$keyring/home/data" PATH=/usr/bin:/bin)
env -i "${keyring_environment[@]}" dbus-daemon --session --fork --print-address=3 --print-pid=4 \
  3>"$keyring/bus-address" 4>"$keyring/bus-pid"
trap 'kill "$peer_pid" "$(cat "$keyring/bus-pid")" 2>/dev/null; wait "$peer_pid" 2>/dev/null || true' EXIT
bus_address=$(head -n1 "$keyring/bus-address")
printf %s demo-keyring | env -i "${keyring_environment[@]}" DBUS_SESSION_BUS_ADDRESS="$bus_address" \
  gnome-keyring-daemon --unlock --components=secrets >/dev/null
echo "keyring: the demo's own, on $bus_address"

mapfile -t sandbox_environment <"$sandbox/environment"
sandbox_environment+=("DBUS_SESSION_BUS_ADDRESS=$bus_address")
if [ -n "${DISPLAY:-}" ]; then
  # Not exec: the peer is stopped once the Hub exits.
  env "${sandbox_environment[@]}" "$hub"
  exit
fi

screenshot=${HUB_SCREENSHOT:-$demo/hub-demo.png}
# xvfb-run's own search for a free display is not atomic; starting at a random number keeps two runs apart.
xvfb-run -a -n $((100 + RANDOM % 900)) -s "-screen 0 1920x1080x24" \
  env "${sandbox_environment[@]}" bash tools/screenshot-hub.sh "$hub" "$screenshot"
echo "screenshot: $screenshot"
