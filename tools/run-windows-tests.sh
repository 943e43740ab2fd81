#!/usr/bin/env bash
# Cross-builds the native core and its unit tests for Windows with mingw-w64 and runs them under Wine.
# Usage: tools/run-windows-tests.sh [--build-only] [extra ctest arguments]   (build folder: build-windows/)
# Exit status: CTest's (or the failing build step's).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
# shellcheck source=tools/compiler-cache.sh
source "$root/tools/compiler-cache.sh"

# The whole CTest run may take this long; each test program has its own, shorter limit.
ctest_limit=${HUB_WINDOWS_CTEST_TIMEOUT:-900}
test_limit=${HUB_WINDOWS_TEST_TIMEOUT:-120}

configure_args=(-S "$root" -B "$build" -DHUB_WERROR=ON)
# The toolchain is fixed when the folder is first configured; naming it again only draws a warning.
if ! grep -q '^CMAKE_TOOLCHAIN_FILE:' "$build/CMakeCache.txt" 2>/dev/null; then
  configure_args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake")
  command -v ninja >/dev/null && configure_args+=(-G Ninja)
fi
cmake "${configure_args[@]}"
cmake --build "$build" -j2
if [ "${1:-}" = --build-only ]; then exit 0; fi

# Wine: a private 64-bit prefix in the build folder, silent, headless, with no Mono or Gecko installers.
export WINEPREFIX=$build/wine-prefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

stop_wine() { timeout 30 wineserver -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# A server left behind by an interrupted run of this prefix would refuse a second one.
stop_wine

# Wine's background processes keep whatever output they inherit open: CTest would wait on them for ever.
# Started here first, with their output sent nowhere, every later Wine program talks to these instead.
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
timeout 120 wine wineboot --init >/dev/null 2>&1

# No graphics driver (windows work without a display) and no crash dialog (a crash ends the program).
settings=$build/wine-settings.reg
cat >"$settings" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="null"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
EOF
timeout 60 wine regedit /S "$(winepath -w "$settings" 2>/dev/null)" >/dev/null 2>&1
# Wine's desktop process picks its graphics driver when it starts, and wineboot above started it before a
# new prefix had the setting: without a restart, no test of a fresh prefix could create a window.
stop_wine
wineserver -p >/dev/null 2>&1
timeout 120 wine wineboot >/dev/null 2>&1

status=0
timeout "$ctest_limit" ctest --test-dir "$build" --output-on-failure --timeout "$test_limit" "$@" || status=$?
exit "$status"
