#!/usr/bin/env bash
# Installs the dependencies (scripts/deps.sh) and builds everything into the build folder.
#   DOVRELER_BUILD_DIR  build folder (default: build/ in the source tree)
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DOVRELER_BUILD_DIR:-$src/build}

"$src/scripts/deps.sh"
prefix=$("$src/scripts/deps.sh" --print)

if [ ! -f "$build/build.ninja" ] || ! grep -qs "DEPS_PREFIX:PATH=$prefix\$" "$build/CMakeCache.txt"; then
    echo "[build] configuring $build"
    # A new dependency prefix invalidates every cached path: configure from scratch.
    fresh=(); [ -f "$build/CMakeCache.txt" ] && fresh=(--fresh)
    cmake "${fresh[@]}" -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-i686.cmake" \
        -DDEPS_PREFIX:PATH="$prefix" >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
fi
echo "[build] building in $build"
cmake --build "$build" -j "${DOVRELER_JOBS:-$(nproc)}"
