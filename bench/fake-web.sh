# Sourced by the benchmark scripts that run the program against the fake web service on
# loopback (with the sample site), so that nothing they start leaves the machine.
bench_src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# use_standin_state <work folder>: the stand-ins keep their state in <work folder>/standin-state.
use_standin_state() {
    mkdir -p "$1/standin-state"
    export DOVRELER_STANDIN_STATE
    DOVRELER_STANDIN_STATE=$(winepath -w "$1/standin-state" 2>/dev/null)
}

# start_fake_web <work folder>: starts the service (its port file and log in the folder) and
# sets port and base to where it listens.
start_fake_web() {
    rm -f "$1/port"
    python3 -B "$bench_src/tests/peers/fake_web.py" --ready "$1/port" --log "$1/fake_web.log" \
        --site "$bench_src/tests/peers/sample-site" &
    for _ in $(seq 150); do
        [ -s "$1/port" ] && break
        sleep 0.1
    done
    port=$(cat "$1/port")
    # The service's lifeline: it ends with the calling script. No program started from there on
    # may inherit it (close it with 3>&-).
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET /_fake/lifeline HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >&3
    base="http://127.0.0.1:$port"
}
