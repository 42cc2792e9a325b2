#!/usr/bin/env bash
# Builds everything and runs all tests through Wine under a virtual display.
# Extra arguments go to ctest (for example -R zip).
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DOVRELER_BUILD_DIR:-$src/build}
export DOVRELER_BUILD_DIR=$build

"$src/scripts/build.sh"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$src/scripts/ctest-under-wine.sh" "$build" "$@"
