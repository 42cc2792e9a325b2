#!/usr/bin/env bash
# Responsiveness benchmark of the emulator page: runs bench_engine.exe against the fake web
# service on loopback, which announces emulator version 2.0 (no emulator is installed, so the
# install starts at once) and serves the test-signed installer slowly.
#   bench/engine.sh <bench_engine.exe> <build folder>      (run by scripts/bench.sh engine)
set -euo pipefail
exe=$1
build=$2
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work="$build/bench-engine-run"
folder="$build/bin/bench-engine"
signing="$build/bin/test-signing"
rm -rf "$work"
mkdir -p "$folder/data"
source "$src/bench/fake-web.sh"
use_standin_state "$work"
printf '[Trust]\r\nEmulatorInstaller=%s\r\n' "$(cat "$signing/signer.sha1")" >"$folder/data/VellConfig.ini"

start_fake_web "$work"  # port, base; the lifeline on descriptor 3

route() {
    python3 -B -c 'import sys, urllib.request
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
opener.open(urllib.request.Request(sys.argv[1], data=sys.argv[2].encode(), method="POST")).read()' \
        "http://127.0.0.1:$port/_fake/route" "$1" 3>&-
}
route '{"path": "/pc/updateSimulators", "answers": [{"body": "{\"version\":\"2.0\"}"}]}'
route "{\"path\": \"/upload/tovira.exe\", \"answers\": [{\"file\": \"$signing/installer-signed.exe\", \"rate_bps\": 4096}]}"

export DOVRELER_WEB_SERVICE=$base DOVRELER_WEB_SITE=$base DOVRELER_DOWNLOAD_HOST=$base \
       DOVRELER_CONNECTIVITY_HOST=$base
wine "$exe" 3>&- 2>&1 | tr -d '\r'
