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
source "$src/bench/fake-web.sh"
use_standin_state "$work"
start_fake_web "$work"  # port, base; the lifeline on descriptor 3
export DOVRELER_WEB_SITE=$base DOVRELER_DOWNLOAD_HOST=$base DOVRELER_CONNECTIVITY_HOST=$base
# The program's web service is the sample site; the lists' own service is set by the benchmark
# for its in-process part only.
export DOVRELER_WEB_SERVICE=$base
wine "$exe" 3>&- 2>&1 | tr -d '\r'
