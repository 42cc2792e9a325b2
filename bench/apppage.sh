#!/usr/bin/env bash
# App page benchmark: runs bench_apppage.exe, which starts its own fake web service for the
# lists; Dovreler.exe's start runs against a fake web service with the sample site, so that
# the game page, the lists and the connectivity check never leave the machine.
#   bench/apppage.sh <bench_apppage.exe> <build folder>      (run by scripts/bench.sh apppage)
set -euo pipefail
exe=$1
build=$2
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work="$build/bench-apppage-run"
mkdir -p "$work/standin-state"
rm -f "$work/port"
export DOVRELER_STANDIN_STATE
DOVRELER_STANDIN_STATE=$(winepath -w "$work/standin-state" 2>/dev/null)

python3 -B "$src/tests/peers/fake_web.py" --ready "$work/port" --log "$work/fake_web.log" \
    --site "$src/tests/peers/sample-site" &
for _ in $(seq 150); do
    [ -s "$work/port" ] && break
    sleep 0.1
done
port=$(cat "$work/port")
# The service's lifeline: it ends with this script. No program started from here on may inherit it.
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /_fake/lifeline HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >&3

base="http://127.0.0.1:$port"
export DOVRELER_WEB_SITE=$base DOVRELER_DOWNLOAD_HOST=$base DOVRELER_CONNECTIVITY_HOST=$base
# The program's web service is the sample site; the lists' own service is set by the benchmark
# for its in-process part only.
export DOVRELER_WEB_SERVICE=$base
wine "$exe" 3>&- 2>&1 | tr -d '\r'
