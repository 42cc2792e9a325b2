#!/usr/bin/env bash
# Serves a 1 GB file with nginx on a free loopback port and measures, under Wine,
# DownloadToFile and the engine stand-in (bench_download.exe) against curl.exe built from the
# same curl source; native curl's figure is shown for reference. Each figure is the best of
# $runs downloads, since the machine may be busy with other work.
#   usage: bench/download.sh <bench_download.exe> <build folder>   (Wine environment set up)
set -euo pipefail
exe=$1
build=$2
work="$build/bench-download"
size=$((1024 * 1024 * 1024))
runs=3
rm -rf "$work/state"
mkdir -p "$work/www" "$work/out" "$work/state"

source "$build/bench/download/tools.sh"  # curl_exe

file="$work/www/data.bin"
if [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -ne "$size" ]; then
    echo "making a 1 GB file in $work/www"
    head -c "$size" /dev/urandom >"$file.tmp" && mv "$file.tmp" "$file"
fi

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 64; }
http {
    access_log off;
    sendfile on;
    tcp_nopush on;
    client_body_temp_path $work/tmp-body;
    proxy_temp_path $work/tmp-proxy;
    fastcgi_temp_path $work/tmp-fastcgi;
    uwsgi_temp_path $work/tmp-uwsgi;
    scgi_temp_path $work/tmp-scgi;
    server {
        listen 127.0.0.1:$port;
        root $work/www;
    }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
nginx_pid=$!
trap 'kill $nginx_pid 2>/dev/null; wait $nginx_pid 2>/dev/null; rm -f "$work"/out/*' EXIT
url="http://127.0.0.1:$port/data.bin"
for _ in $(seq 100); do
    curl -sfI "$url" >/dev/null 2>&1 && break
    sleep 0.05
done

out_win=$(winepath -w "$work/out")
export DOVRELER_STANDIN_STATE
DOVRELER_STANDIN_STATE=$(winepath -w "$work/state")

# MB/s of one line "... : <n> MB/s" printed by bench_download.exe.
figure() { sed -n "s/^$1 .*: \([0-9.]*\) MB\/s.*/\1/p"; }

ours=$(wine "$exe" "$url" "$out_win" "$size" "$runs" 2>&1 | tr -d '\r')
echo "$ours"

# curl reports its own transfer speed (bytes/s), so Wine's start-up is not counted.
best_of() {
    local best=0 speed
    for _ in $(seq "$runs"); do
        speed=$("$@" | tr -d '\r')
        best=$(awk -v a="$best" -v b="$speed" 'BEGIN { print (b > a ? b : a) }')
    done
    awk -v b="$best" 'BEGIN { printf "%.1f", b / 1e6 }'
}
curl_dir=$(dirname "$curl_exe")
reference=$(WINEPATH="$(winepath -w "$curl_dir")" best_of wine "$curl_exe" -s -o "$out_win\\curl-exe.bin" \
    -w '%{speed_download}' "$url")
printf '%-16s %s MB/s\n' "curl.exe (Wine)" "$reference"
if [ -x /usr/bin/curl ]; then
    native=$(best_of /usr/bin/curl -s -o "$work/out/native.bin" -w '%{speed_download}' "$url")
    printf '%-16s %s MB/s (reference only)\n' "curl (native)" "$native"
fi
rm -f "$work"/out/*

helper=$(echo "$ours" | figure DownloadToFile)
engine=$(echo "$ours" | figure 'engine (xldl)')
awk -v h="$helper" -v e="$engine" -v r="$reference" 'BEGIN {
    if (h == "" || e == "" || r == 0) { print "ratio: missing figures"; exit 1 }
    printf "ratio DownloadToFile / curl.exe: %.2fx\nratio engine / curl.exe:         %.2fx\n", h / r, e / r
}'
