# Cross-building the native core for 64-bit Windows with Debian's mingw-w64, tests run through Wine.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HUB_MINGW_TRIPLE x86_64-w64-mingw32)
# The -posix variants: the default compilers use win32 threads, without std::thread or std::mutex.
set(CMAKE_C_COMPILER ${HUB_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HUB_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HUB_MINGW_TRIPLE}-windres)

# Programs and libraries come from the target's tree only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HUB_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Fully static programs: no libstdc++, libgcc or winpthread DLL has to sit beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# JSON is header-only and Debian installs it for the build machine alone. This stand-in package exposes
# just its headers: the host's /usr/include as a whole must never reach the Windows compiler.
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-packages/nlohmann_json CACHE PATH
    "JSON headers for the Windows build")
