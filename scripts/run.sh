#!/usr/bin/env bash
# Builds everything and starts Dovreler.exe under Wine, against the fake web service of
# tests/peers on loopback with its sample site, so the program works without any outside
# service: its web service, web site, download host and connectivity check all point there
# (the DOVRELER_* overrides). The stand-ins' state lives in build/run/standin-state, the Wine
# prefix in build/wineprefix-run (kept between runs). Closing the program ends the service.
# Without a display the program runs on a virtual one (xvfb-run), out of sight.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DOVRELER_BUILD_DIR:-$src/build}
export DOVRELER_BUILD_DIR=$build

[ -n "${DOVRELER_RUN_BUILT:-}" ] || "$src/scripts/build.sh"
exe="$build/bin/Dovreler.exe"

# Without a display everything Wine starts (its server and desktop too) must see the virtual
# one, or no window can be made: the rest of the script runs under xvfb-run.
if [ -z "${DISPLAY:-}" ]; then
    echo "[run] no DISPLAY: running on a virtual display (stop with Ctrl-C)"
    DOVRELER_RUN_BUILT=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

source "$src/scripts/wine-env.sh" "$build" wineprefix-run
wine_env_keep

run="$build/run"
mkdir -p "$run/standin-state"
rm -f "$run/port"
export DOVRELER_STANDIN_STATE
DOVRELER_STANDIN_STATE=$(winepath -w "$run/standin-state" 2>/dev/null)
service_pid=
phone_pid=
cleanup() {
    exec 3>&- 4>&-  # the peers' lifelines: they end when these close
    for pid in $service_pid $phone_pid; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
    done
    wine_env_end
}
trap cleanup EXIT

python3 -B "$src/tests/peers/fake_web.py" --ready "$run/port" --log "$run/fake_web.log" \
    --site "$src/tests/peers/sample-site" --max-seconds 604800 &
service_pid=$!
for _ in $(seq 150); do
    [ -s "$run/port" ] && break
    if ! kill -0 "$service_pid" 2>/dev/null; then
        echo "[run] the fake web service did not start:"
        cat "$run/fake_web.log"
        exit 1
    fi
    sleep 0.1
done
port=$(cat "$run/port")
# From here on every program that is started must not inherit this connection.
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /_fake/lifeline HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >&3

# A sample phone on USB: the fake companion app and the device helper stand-in's phone with
# twenty apps (tests/peers/sample_phone.py), present at start, so the program connects it.
rm -f "$run/phone-ports"
python3 -B "$src/tests/peers/fake_phone.py" --ready "$run/phone-ports" --log "$run/fake_phone.log" \
    --max-seconds 604800 3>&- &
phone_pid=$!
for _ in $(seq 150); do
    [ -s "$run/phone-ports" ] && break
    sleep 0.1
done
if [ -s "$run/phone-ports" ]; then
    exec 4<>"/dev/tcp/127.0.0.1/$(cut -d' ' -f1 "$run/phone-ports")"
    printf 'GET /_fake/lifeline HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >&4
    python3 -B "$src/tests/peers/sample_phone.py" --phone-ready "$run/phone-ports" \
        --state "$run/standin-state" --program "$build/bin" 3>&- 4>&- || echo "[run] the sample phone was not seeded"
else
    echo "[run] the fake companion app did not start (see $run/fake_phone.log); no sample phone"
fi

base="http://127.0.0.1:$port"
export DOVRELER_WEB_SERVICE=$base DOVRELER_WEB_SITE=$base DOVRELER_DOWNLOAD_HOST=$base \
       DOVRELER_CONNECTIVITY_HOST=$base
# The emulator page's sample: the service announces emulator version 1.0 and serves the build's
# test-signed installer slowly enough to watch, and the run's settings trust its signer. With no
# emulator in the stand-in state yet (the first run), the program installs it at start.
signing="$build/bin/test-signing"
if [ -s "$signing/signer.sha1" ]; then
    python3 -B "$src/tests/support/set-trust.py" "$build/bin/data/VellConfig.ini" EmulatorInstaller \
        "$(cat "$signing/signer.sha1")"
    for route in '{"path": "/pc/updateSimulators", "answers": [{"body": "{\"version\":\"1.0\"}"}]}' \
                 "{\"path\": \"/upload/tovira.exe\", \"answers\": [{\"file\": \"$signing/installer-signed.exe\", \"rate_bps\": 20000}]}"; do
        python3 -B -c 'import sys, urllib.request
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
opener.open(urllib.request.Request(sys.argv[1], data=sys.argv[2].encode(), method="POST")).read()' \
            "$base/_fake/route" "$route" 3>&-
    done
fi
echo "[run] web service $base (sample site), stand-in state $run/standin-state"
echo "[run] starting $exe; close its window to end"

status=0
wine "$exe" >"$run/wine.log" 2>&1 3>&- 4>&- || status=$?
# Dovreler.exe ends a normal run with 1 (also when it only showed the window already running).
if [ "$status" -eq 1 ]; then
    echo "[run] Dovreler.exe closed; the web service stops"
    exit 0
fi
echo "[run] Dovreler.exe ended with exit code $status, not as a normal close (Wine's output: $run/wine.log)"
exit "$status"
