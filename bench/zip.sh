#!/usr/bin/env bash
# Zip benchmark: extracts every entry of two archives with bench_zip.exe (UnzipEntry, file
# targets) and with minizip's miniunz.exe, both under Wine, and prints the best of three runs
# of each and their ratio. The archives are generated once into the build folder.
#   bench/zip.sh <bench_zip.exe> <build folder>      (run by scripts/bench.sh zip)
set -euo pipefail
exe=$1
build=$2
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
miniunz="$("$src/scripts/deps.sh" --print)/bin/miniunz.exe"
data="$build/bench-zip"
runs=3

python3 "$src/bench/zip/make_archives.py" "$data"

now() { date +%s.%N; }

# best_of <label> <command...>: the shortest wall time of $runs runs into a fresh folder
best_of() {
    local label=$1 best="" t0 t1 t
    shift
    for _ in $(seq $runs); do
        rm -rf "$data/out"
        mkdir -p "$data/out"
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

for archive in mixed large; do
    zip="$data/$archive.zip"
    winzip=$(winepath -w "$zip" 2>/dev/null)
    winout=$(winepath -w "$data/out" 2>/dev/null)
    entries=$(python3 -c "import sys, zipfile
entries = zipfile.ZipFile(sys.argv[1]).infolist()
print(len(entries), sum(i.file_size for i in entries))" "$zip")
    ours=$(best_of bench_zip wine "$exe" "$winzip" "$winout")
    inside=$(grep -o '[0-9.]* s inside' "$data/bench_zip.best.log" | cut -d' ' -f1)
    theirs=$(best_of miniunz wine "$miniunz" -x -o "$winzip" -d "$winout")
    printf '%s.zip (%s MB, %s entries, %s bytes uncompressed):\n' "$archive" \
        "$(( $(stat -c %s "$zip") / 1048576 ))" ${entries% *} ${entries#* }
    printf '  UnzipEntry  %6.2f s  (%.2f s inside the program)\n' "$ours" "$inside"
    printf '  miniunz     %6.2f s\n' "$theirs"
    printf '  ratio       %6.2fx (UnzipEntry / miniunz)\n' "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
done
