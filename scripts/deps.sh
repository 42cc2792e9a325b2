#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12 and cross-builds the
# third-party libraries for i686 Windows into a prefix outside the source tree.
#
#   scripts/deps.sh            install packages (once), build the prefix (once per recipe)
#   scripts/deps.sh --print    print the prefix path and nothing else (after a build)
#
# The prefix is named by a hash of this script, so a changed recipe builds a new one and an
# unchanged one is reused: a second run only checks the packages and takes seconds.
# Environment: DOVRELER_DEPS_ROOT (default ~/.cache/dovreler-deps), DOVRELER_JOBS.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=${DOVRELER_DEPS_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/dovreler-deps}
recipe=$(cat "$here/deps.sh" "$here/../cmake/mingw-i686.cmake" | sha256sum | cut -c1-16)
prefix="$root/prefix-$recipe"
jobs=${DOVRELER_JOBS:-$(nproc)}

if [ "${1:-}" = "--print" ]; then
    echo "$prefix"
    exit 0
fi

say() { printf '[deps] %s\n' "$*" >&2; }

# ---------------------------------------------------------------------------------------------
# Packages
# ---------------------------------------------------------------------------------------------
packages=(
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
    wine wine32:i386 libwine:i386
    # GL stack for the emulator check under Xvfb; Recommends of libwine:i386, so named here
    libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
    xvfb xauth x11-apps x11-utils
    cmake ninja-build python3 dpkg-dev tcl8.6 make
    fonts-wqy-microhei imagemagick zbar-tools osslsigncode openssl locales
    rapidjson-dev libeasyloggingpp-dev libz-mingw-w64-dev googletest
    # a fast static server for the download benchmarks
    nginx-light
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${#missing[@]} packages: ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    say "all ${#packages[@]} packages present"
fi

# Wine's ANSI code page follows LANG; zh_CN.UTF-8 gives 936 only when the locale exists.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
    say "generating locale zh_CN.UTF-8"
    if ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'zh_CN.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${sudo[@]}" locale-gen >/dev/null
fi

# One build at a time per cache folder: runs from several checkouts share the prefix.
mkdir -p "$root"
exec 9>"$root/.lock"
if ! flock -n 9; then
    say "waiting for another build of the prefix to finish"
    flock 9
fi
if [ -f "$prefix/.complete" ]; then
    say "prefix up to date: $prefix"
    exit 0
fi

# ---------------------------------------------------------------------------------------------
# Sources
# ---------------------------------------------------------------------------------------------
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    say "adding a deb-src entry for Debian's archive"
    "${sudo[@]}" tee /etc/apt/sources.list.d/dovreler-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
fi

work="$root/work-$recipe"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/build" "$work/log" "$prefix"
cd "$work/src"

say "fetching Debian sources (curl sqlite3 zlib libjsoncpp freeglut qrencode)"
apt-get source --download-only curl sqlite3 zlib libjsoncpp freeglut >"$work/log/fetch.log" 2>&1 \
    || { cat "$work/log/fetch.log" >&2; exit 1; }
# Debian's qrencode .debian tarball is gone from the archive (404, exit 100) while the
# upstream tarball still arrives; take that and check it against the .dsc.
apt-get source --download-only qrencode >>"$work/log/fetch.log" 2>&1 || true
qr_tar=$(ls qrencode_*.orig.tar.* 2>/dev/null | head -n1)
[ -n "$qr_tar" ] || { say "qrencode source did not arrive"; exit 1; }
qr_sum=$(awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f && $3 ~ /orig\.tar/ {print $1}' qrencode_*.dsc)
echo "$qr_sum  $qr_tar" | sha256sum -c --quiet - || { say "qrencode checksum mismatch"; exit 1; }

say "extracting"
for dsc in curl_*.dsc sqlite3_*.dsc zlib_*.dsc libjsoncpp_*.dsc freeglut_*.dsc; do
    dpkg-source --no-check -x "$dsc" >>"$work/log/extract.log" 2>&1
done
tar xf "$qr_tar"

src_of() { find "$work/src" -maxdepth 1 -type d -name "$1" | head -n1; }
CURL_SRC=$(src_of 'curl-*')
SQLITE_SRC=$(src_of 'sqlite3-*')
ZLIB_SRC=$(src_of 'zlib-*')
JSONCPP_SRC=$(src_of 'libjsoncpp-*')
GLUT_SRC=$(src_of 'freeglut-*')
QR_SRC=$(src_of 'qrencode-*')

tc="$here/../cmake/mingw-i686.cmake"
cc=i686-w64-mingw32-gcc-posix
ar=i686-w64-mingw32-ar
cmake_common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
              -DCMAKE_INSTALL_LIBDIR=lib)

# ---------------------------------------------------------------------------------------------
# Recipes (each runs in the background with its own log)
# ---------------------------------------------------------------------------------------------
build_curl() {
    # One DLL for the program folder plus curl.exe from the same build for the benchmarks.
    # -static keeps libgcc and winpthread out of the DLL's imports.
    cmake -S "$CURL_SRC" -B "$work/build/curl" "${cmake_common[@]}" -DCMAKE_INSTALL_PREFIX="$prefix/curl" \
        -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=ON -DBUILD_TESTING=OFF -DHTTP_ONLY=ON \
        -DCURL_USE_SCHANNEL=ON -DCURL_ZLIB=OFF -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF \
        -DUSE_LIBIDN2=OFF -DENABLE_MANUAL=OFF -DCURL_DISABLE_LDAP=ON \
        -DCMAKE_SHARED_LINKER_FLAGS=-static -DCMAKE_EXE_LINKER_FLAGS=-static
    cmake --build "$work/build/curl" -j "$jobs"
    cmake --install "$work/build/curl"
}

build_sqlite() {
    # Debian ships the full tree without the amalgamation; make it with the native tools.
    mkdir -p "$work/build/sqlite-native" "$work/build/sqlite"
    (cd "$work/build/sqlite-native" && "$SQLITE_SRC/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c)
    cp "$work/build/sqlite-native/sqlite3.c" "$work/build/sqlite-native/sqlite3.h" "$work/build/sqlite"/
    (cd "$work/build/sqlite" && $cc -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o \
        && $ar rcs libsqlite3.a sqlite3.o)
    mkdir -p "$prefix/include" "$prefix/lib"
    cp "$work/build/sqlite/sqlite3.h" "$prefix/include/"
    cp "$work/build/sqlite/libsqlite3.a" "$prefix/lib/"
}

build_minizip() {
    # minizip from zlib's contrib against the packaged MinGW zlib; miniunz is the reference
    # extractor of the zip benchmark.
    local m="$ZLIB_SRC/contrib/minizip" b="$work/build/minizip"
    mkdir -p "$b" "$prefix/include/minizip" "$prefix/lib" "$prefix/bin"
    for f in ioapi unzip zip iowin32; do $cc -O2 -c "$m/$f.c" -o "$b/$f.o"; done
    $ar rcs "$b/libminizip.a" "$b"/ioapi.o "$b"/unzip.o "$b"/zip.o "$b"/iowin32.o
    cp "$b/libminizip.a" "$prefix/lib/"
    cp "$m"/{ioapi,unzip,zip,iowin32,crypt}.h "$prefix/include/minizip/"
    $cc -O2 -I"$m" "$m/miniunz.c" "$b/libminizip.a" -o "$prefix/bin/miniunz.exe" -static -Wl,-Bstatic -lz
}

build_jsoncpp() {
    cmake -S "$JSONCPP_SRC" -B "$work/build/jsoncpp" "${cmake_common[@]}" -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF -DJSONCPP_WITH_TESTS=OFF \
        -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF
    cmake --build "$work/build/jsoncpp" -j "$jobs"
    cmake --install "$work/build/jsoncpp"
}

build_freeglut() {
    cmake -S "$GLUT_SRC" -B "$work/build/freeglut" "${cmake_common[@]}" -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
        -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF
    cmake --build "$work/build/freeglut" -j "$jobs"
    cmake --install "$work/build/freeglut"
}

build_qrencode() {
    # Without the Threads switch it finds winpthreads and the library then needs its DLL.
    cmake -S "$QR_SRC" -B "$work/build/qrencode" "${cmake_common[@]}" -DWITH_TOOLS=NO -DWITH_TESTS=NO \
        -DWITHOUT_PNG=YES -DBUILD_SHARED_LIBS=NO -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON
    cmake --build "$work/build/qrencode" -j "$jobs"
    cmake --install "$work/build/qrencode"
}

build_googletest() {
    cmake -S /usr/src/googletest -B "$work/build/googletest" "${cmake_common[@]}" -DBUILD_GMOCK=ON \
        -DBUILD_SHARED_LIBS=OFF
    cmake --build "$work/build/googletest" -j "$jobs"
    cmake --install "$work/build/googletest"
}

copy_headers() {
    # Header-only packages: copied, since /usr/include itself holds glibc headers that must
    # never be on a MinGW include path. easylogging++.cc is compiled by the project with
    # its own ELPP_* flags, which must match every user of the header.
    mkdir -p "$prefix/include/easyloggingpp"
    cp -r /usr/include/rapidjson "$prefix/include/"
    cp /usr/include/easylogging++.h /usr/include/easylogging++.cc "$prefix/include/easyloggingpp/"
}

steps=(copy_headers build_minizip build_jsoncpp build_freeglut build_qrencode build_googletest build_sqlite build_curl)
declare -A pid_of
start=$(date +%s)
for s in "${steps[@]}"; do
    ( set -e; "$s" ) >"$work/log/$s.log" 2>&1 &
    pid_of[$s]=$!
    say "started ${s#build_} (log: $work/log/$s.log)"
done
failed=0
for s in "${steps[@]}"; do
    if wait "${pid_of[$s]}"; then
        say "done ${s#build_} after $(( $(date +%s) - start )) s"
    else
        say "FAILED ${s#build_}; last lines of its log:"
        tail -n 30 "$work/log/$s.log" >&2
        failed=1
    fi
done
[ $failed -eq 0 ] || exit 1

touch "$prefix/.complete"
rm -rf "$work"
say "prefix ready in $(( $(date +%s) - start )) s: $prefix"
