#!/usr/bin/env bash
# Install benchmark: the updater's unpacking of a 200 MB, 5,000-entry package over a program
# folder whose every file it replaces and backs up, against extracting the same archive over
# the same folder with minizip's miniunz.exe, both under Wine; the best of three runs each and
# their ratio. The package and the folder are generated once into the build folder.
#   bench/install.sh <bench_install.exe> <build folder>      (run by scripts/bench.sh install)
set -euo pipefail
exe=$1
build=$2
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
miniunz="$("$src/scripts/deps.sh" --print)/bin/miniunz.exe"
data="$build/bench-install"
runs=3

python3 "$src/bench/install/make_package.py" "$data"
zip="$data/package.zip"
winzip=$(winepath -w "$zip" 2>/dev/null)
winout=$(winepath -w "$data/out" 2>/dev/null)

now() { date +%s.%N; }

# best_of <label> <command...>: the shortest wall time of $runs runs over a fresh copy of the
# installed folder (the copy is not timed)
best_of() {
    local label=$1 best="" t0 t1 t
    shift
    for _ in $(seq $runs); do
        rm -rf "$data/out"
        cp -r "$data/installed" "$data/out"
        sync
        t0=$(now)
        "$@" >"$data/$label.log" 2>&1 || { echo "$label failed:"; tail -5 "$data/$label.log"; return 1; }
        t1=$(now)
        t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$t
            cp "$data/$label.log" "$data/$label.best.log"
        fi
    done
    rm -rf "$data/out"
    echo "$best"
}

ours=$(best_of bench_install wine "$exe" "$winzip" "$winout")
inside=$(grep -o '[0-9.]* s inside' "$data/bench_install.best.log" | cut -d' ' -f1)
theirs=$(best_of miniunz wine "$miniunz" -x -o "$winzip" -d "$winout")
printf 'package.zip (%s MB, 5000 entries, over a folder holding every entry):\n' "$(( $(stat -c %s "$zip") / 1048576 ))"
printf '  UnzipAll with backup  %6.2f s  (%.2f s inside the program)\n' "$ours" "$inside"
printf '  miniunz -o            %6.2f s\n' "$theirs"
printf '  ratio                 %6.2fx (UnzipAll / miniunz; aim: at most 1.3x)\n' "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
