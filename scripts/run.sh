#!/usr/bin/env bash
# Builds everything and starts the program under Wine.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DOVRELER_BUILD_DIR:-$src/build}
export DOVRELER_BUILD_DIR=$build

"$src/scripts/build.sh"
if [ ! -f "$build/bin/Dovreler.exe" ]; then
    echo "[run] Dovreler.exe is not built yet; the binaries built so far are in $build/bin:"
    ls "$build/bin"
    exit 0
fi
