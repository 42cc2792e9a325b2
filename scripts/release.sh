#!/usr/bin/env bash
# The release step: lays out the program folder a user gets from a build (the three
# deliverables, their DLLs, the skins, data\ and autoupdate\curjson; no test programs), signs
# every .exe and .dll in it with the given code-signing certificate, and packs the update
# package from it.
#
#   scripts/release.sh --version X.Y.Z --cert <chain.pem> --key <key.pem> [--out <dir>]
#
# <chain.pem> holds the signer's certificate first, then its issuers. The build folder is
# DOVRELER_BUILD_DIR (default build/); nothing is built here. Writes <out>/Dovreler/ (the program
# folder; its data\VellConfig.ini expects this signer for update packages) and <out>/Update.zip
# (entries relative to the program folder, Renovel.exe, UiLib_u.dll and libcurl.dll at its root,
# the version record as autoupdate/curjson; the user's settings file is left out). Default <out>:
# <build>/release-<version>.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DOVRELER_BUILD_DIR:-$src/build}
version= cert= key= out=
while [ $# -gt 0 ]; do
    case "$1" in
        --version) version=$2; shift 2 ;;
        --cert) cert=$2; shift 2 ;;
        --key) key=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        *) echo "release: unknown argument $1" >&2; exit 2 ;;
    esac
done
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "release: --version X.Y.Z is needed" >&2; exit 2; }
[ -f "$cert" ] && [ -f "$key" ] || { echo "release: --cert and --key must name files" >&2; exit 2; }
out=${out:-$build/release-$version}
bin=$build/bin
folder=$out/Dovreler

# What a user's program folder holds, by name: the deliverables, the libraries they load, the
# skins and the data files.
files=(Dovreler.exe VellAppUI.dll Renovel.exe UiLib_u.dll wke.dll libcurl.dll xldl.dll Downloader/xldl.dll
       HarloMgr.dll Quenby.dll Glyphmint.dll)
folders=(skin data)
[ -f "$bin/Dovreler.exe" ] && [ -f "$bin/Renovel.exe" ] || { echo "release: build first ($bin)" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$folder/autoupdate"
for f in "${files[@]}"; do
    [ -f "$bin/$f" ] || continue  # a deliverable this build does not make yet
    mkdir -p "$folder/$(dirname "$f")"
    osslsigncode sign -certs "$cert" -key "$key" -h sha256 -n "Dovreler" -in "$bin/$f" -out "$folder/$f" >/dev/null
done
for d in "${folders[@]}"; do
    [ -d "$bin/$d" ] && cp -r "$bin/$d" "$folder/"
done
# The main program reads the version from the first line holding "versionName", which must be
# followed directly by "description", written without blanks.
printf '{"versionName":"%s","description":"Dovreler %s"}\n' "$version" "$version" >"$folder/autoupdate/curjson"
# The settings pin this release's signer for later update packages.
thumbprint=$(openssl x509 -in "$cert" -noout -fingerprint -sha1 | sed 's/.*=//; s/://g' | tr 'a-f' 'A-F')
python3 - "$folder/data/VellConfig.ini" "$thumbprint" <<'PY'
import configparser, os, sys
path, thumbprint = sys.argv[1], sys.argv[2]
os.makedirs(os.path.dirname(path), exist_ok=True)
ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
if os.path.exists(path):
    ini.read(path, encoding="utf-8")
if not ini.has_section("Trust"):
    ini.add_section("Trust")
ini.set("Trust", "UpdatePackage", thumbprint)
with open(path, "w", encoding="utf-8", newline="\r\n") as f:
    ini.write(f, space_around_delimiters=False)
PY

python3 - "$folder" "$out/Update.zip" <<'PY'
import os, sys, zipfile
folder, target = sys.argv[1], sys.argv[2]
root_first = ["Renovel.exe", "UiLib_u.dll", "libcurl.dll"]
names = []
for base, dirs, files in os.walk(folder):
    dirs.sort()
    for name in sorted(files):
        rel = os.path.relpath(os.path.join(base, name), folder).replace(os.sep, "/")
        if rel == "data/VellConfig.ini":  # the user's settings stay the user's
            continue
        names.append(rel)
names.sort(key=lambda n: (n not in root_first, n))
with zipfile.ZipFile(target + ".tmp", "w", zipfile.ZIP_DEFLATED) as z:
    for rel in names:
        z.write(os.path.join(folder, rel), rel)
os.replace(target + ".tmp", target)
PY
echo "release: $folder and $out/Update.zip ($version)"
