# Sourced by the build scripts: compile through ccache when it is installed, so that a second build folder
# (the sanitizer build, a fresh clone of the same sources) reuses every object whose inputs did not change.
# Paths are hashed relative to the repository, so clones in other folders share the cache.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}" CCACHE_NOHASHDIR=1
fi
