#!/usr/bin/env bash
# Start benchmark: runs bench_startup.exe against the fake web service on loopback (sample
# site), so that the game page and the connectivity check never leave the machine.
#   bench/startup.sh <bench_startup.exe> <build folder>      (run by scripts/bench.sh startup)
set -euo pipefail
exe=$1
build=$2
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work="$build/bench-startup-run"
source "$src/bench/fake-web.sh"
use_standin_state "$work"
start_fake_web "$work"  # port, base; the lifeline on descriptor 3
export DOVRELER_WEB_SERVICE=$base DOVRELER_WEB_SITE=$base DOVRELER_DOWNLOAD_HOST=$base \
       DOVRELER_CONNECTIVITY_HOST=$base
wine "$exe" 3>&- 2>&1 | tr -d '\r'
