#!/usr/bin/env bash
# Runs CTest in a fresh Wine prefix with one kept wineserver; called by scripts/test.sh
# inside xvfb-run.
set -uo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1; shift
source "$src/scripts/wine-env.sh" "$build"
wine_env_begin
trap wine_env_end EXIT

log="$build/ctest.log"
ctest --test-dir "$build" -j "${DOVRELER_JOBS:-$(nproc)}" --output-on-failure "$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
echo
grep -E '^[0-9]+% tests passed' "$log" || echo "ctest printed no summary (exit $rc)"
exit "$rc"
