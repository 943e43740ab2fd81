#!/usr/bin/env bash
# tests/package/run.sh BUILD_DIR
#
# Tests what a person installs: BUILD_DIR's install rules (the launcher entry, the icons and the metainfo
# checked with desktop-file-validate and appstreamcli) and the Debian package made from them (lintian; then
# installed on this machine, ulvanor-hub started from /usr/bin on a private X server, and removed again).
# Installing needs root, as CI has; without it those tests fail and say so. The package is always removed
# at the end if the tests installed it, even when they failed or ran out of time; a copy installed before
# the tests is never touched (the install tests refuse to run instead).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build_dir=$(realpath "${1:?usage: tests/package/run.sh BUILD_DIR}")

bash "$root/tools/make-package.sh" "$build_dir"
HUB_PACKAGE=$(find "$build_dir/package" -maxdepth 1 -name '*.deb' | head -n 1)
export HUB_PACKAGE HUB_BUILD_DIR="$build_dir"

package_name=$(dpkg-deb --field "$HUB_PACKAGE" Package)
installed() { dpkg-query -W -f='${Status}' "$package_name" 2>/dev/null | grep -q 'install ok'; }
if ! installed; then
  remove_if_installed() {
    if installed && [ "$(id -u)" -eq 0 ]; then
      echo "run.sh: removing $package_name, which the tests left installed" >&2
      DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge -y -q "$package_name" >&2 || true
    fi
  }
  trap remove_if_installed EXIT
fi

# Each test has its own deadline; this one catches a hang outside any test.
timeout --kill-after=30 900 xvfb-run -a -n $((100 + RANDOM % 900)) -s "-screen 0 1920x1080x24" \
  node --test --test-concurrency=1 "$here"/*.test.js
