#!/usr/bin/env bash
# Builds everything and prints the benchmark figures. Each benchmark is a program
# bench_<name>.exe in the program folder; when bench/<name>.sh exists it runs the program
# (with the program's path and the build folder as arguments, for benchmarks that need a
# server or a reference tool), otherwise the program runs alone under Wine.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DOVRELER_BUILD_DIR:-$src/build}
export DOVRELER_BUILD_DIR=$build

"$src/scripts/build.sh" >/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$src/scripts/bench-under-wine.sh" "$build" "$@"
