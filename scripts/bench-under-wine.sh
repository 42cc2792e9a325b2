#!/usr/bin/env bash
# Runs the benchmark programs in a fresh Wine prefix; called by scripts/bench.sh.
set -uo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1; shift
source "$src/scripts/wine-env.sh" "$build"
wine_env_begin
trap wine_env_end EXIT

rc=0
for exe in "$build"/bin/bench_*.exe; do
    [ -e "$exe" ] || { echo "no benchmarks built"; break; }
    name=$(basename "$exe" .exe); name=${name#bench_}
    # An argument names a benchmark, or a group of them by the part before "_" (parsers:
    # parsers_toolkit, parsers_ui, ...).
    if [ $# -gt 0 ]; then
        wanted=false
        for arg in "$@"; do
            [[ $name == "$arg" || $name == "$arg"_* ]] && wanted=true
        done
        $wanted || continue
    fi
    echo "== $name"
    if [ -f "$src/bench/$name.sh" ]; then
        bash "$src/bench/$name.sh" "$exe" "$build" || rc=1
    else
        wine "$exe" 2>&1 | tr -d '\r' || rc=1
    fi
done
exit $rc
