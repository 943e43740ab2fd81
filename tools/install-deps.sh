#!/usr/bin/env bash
# Installs every Debian package the Hub needs to build, run and test, then the page-test npm packages.
# Safe to run again: apt and npm skip what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  cmake g++ pkg-config git
  # compiler cache: the sanitizer and Windows builds and later runs reuse what an earlier build compiled
  ccache
  libwebkit2gtk-4.1-dev libgtk-3-dev
  nlohmann-json3-dev libsimdjson-dev libbrotli-dev libssl-dev libidn2-dev libunistring-dev libcurl4-openssl-dev
  libsecret-1-dev
  googletest libgtest-dev libbenchmark-dev
  # the fuzz targets (tools/run-fuzz.sh): clang, and its runtime with libFuzzer and the sanitizers
  clang libclang-rt-dev
  # the C++ sources' formatting, checked by the tests (tools/check-format.sh)
  clang-format
  # the page's typeface: without it the first frame waits on a fallback search for each weight and size
  fonts-inter
  # window tests
  xvfb xauth webkit2gtk-driver xdotool imagemagick x11-utils
  # a window manager for the window tests: closing as a user does, maximising
  openbox wmctrl
  # the settings writer killed at each step of a write in tests
  strace
  # the account token's store in tests: a Secret Service (GNOME Keyring) on a D-Bus session bus of the
  # test's own, and secret-tool to look into it
  dbus-daemon gnome-keyring libsecret-tools
  # a stand-in file manager on the tests' own session bus (tests/cli/file-manager-standin.py)
  python3-gi
  # the account-site peer's own HTTPS certificate
  openssl
  # reading the X clipboard the About panel copies to
  xclip
  # page tests: node:test, and Playwright driving Debian's Chromium
  nodejs npm chromium
  # the desktop files and the Debian package: their validators; CPack finds the programs with file and
  # their dependencies with dpkg-shlibdeps (dpkg-dev)
  desktop-file-utils appstream lintian dpkg-dev file
  # redrawing the icons (tools/make-icons.sh, tools/make-app-icons.sh)
  librsvg2-bin
  # Windows cross-build, tested under Wine
  g++-mingw-w64-x86-64 wine wine64
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The machine image may carry a newer node/npm than Debian's; keep it.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]}"
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get -o DPkg::Lock::Timeout=600 update -q
  as_root apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

if [ -f package.json ]; then
  npm install --no-audit --no-fund --loglevel=error
fi
