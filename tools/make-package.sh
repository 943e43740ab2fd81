#!/usr/bin/env bash
# tools/make-package.sh [BUILD_DIR]
#
# Builds the Hub's Debian package and prints its path, its dependency line and its size. BUILD_DIR (default
# build-release) is configured as a Release build without tests when it has not been configured yet; an
# existing build folder is used as it is (the tests package the test build, build/). The package lands in
# BUILD_DIR/package/. Needs what tools/install-deps.sh installs (dpkg-dev computes the dependencies).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DHUB_WITH_TESTS=OFF >/dev/null
fi

rm -rf "$build/package"
# CPack brings the build up to date (the folder's whole default target), installs it into a staging folder
# of its own and packs that.
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >"$build/cpack.log" 2>&1 ||
  { cat "$build/cpack.log" >&2; echo "make-package.sh: cpack failed" >&2; exit 1; }

package=$(find "$build/package" -maxdepth 1 -name '*.deb' | head -n 1)
[ -n "$package" ] || { cat "$build/cpack.log" >&2; echo "make-package.sh: cpack made no package" >&2; exit 1; }
echo "package: $package"
echo "Depends: $(dpkg-deb --field "$package" Depends)"
echo "size: $(stat -c %s "$package") bytes, installed $(dpkg-deb --field "$package" Installed-Size) KiB"
