#!/usr/bin/env bash
# tools/make-package.sh [BUILD_DIR]
#
# Builds the Hub's Debian package and prints its path, its dependency line and its size. BUILD_DIR (default
# build-release) is configured as a Release build without tests, with the flags Debian builds its own
# packages with, when it has not been configured yet; an existing build folder is used as it is (the tests
# package the test build, build/). The package lands in BUILD_DIR/package/. Needs what
# tools/install-deps.sh installs (dpkg-dev works out the dependencies).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/compiler-cache.sh
source tools/compiler-cache.sh

build=${1:-build-release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  # With the flags Debian builds its own packages with, every hardening option included.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DHUB_WITH_TESTS=OFF >/dev/null
fi

# CPack would bring the folder's whole default target up to date itself, but silently: built here, the
# progress shows.
cmake --build "$build" -j2

rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >"$build/cpack.log" 2>&1 ||
  { cat "$build/cpack.log" >&2; echo "make-package.sh: cpack failed" >&2; exit 1; }

package=$(find "$build/package" -maxdepth 1 -name '*.deb' | head -n 1)
[ -n "$package" ] || { cat "$build/cpack.log" >&2; echo "make-package.sh: cpack made no package" >&2; exit 1; }
echo "package: $package"
echo "Depends: $(dpkg-deb --field "$package" Depends)"
echo "size: $(stat -c %s "$package") bytes, installed $(dpkg-deb --field "$package" Installed-Size) KiB"
