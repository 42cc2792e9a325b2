#!/bin/sh
# Test code-signing set-up: a throwaway certificate authority with one signer (the one the
# tests expect) and a second, unrelated authority with its signer (the "other publisher").
# Nothing it makes is committed; the build runs it into its own folder.
#
#   test-signing.sh init <dir>                  keys, certificates and thumbprints, once
#   test-signing.sh sign <dir> <in> <out> [other]  Authenticode-signs a PE file (osslsigncode)
#   test-signing.sh tamper <in> <out>           copies a file with one byte of its body changed
#   test-signing.sh cms <dir> <in> <out> [other]   a detached DER CMS signature of any file
#
# <dir> then holds signer.key, signer.crt, signer-chain.pem and signer.sha1 (the signer
# certificate's SHA-1 thumbprint, 40 upper-case hex digits), and the same for other.*.
set -eu

die() { echo "test-signing: $*" >&2; exit 1; }

make_signer() {  # <dir> <name> <authority common name>
    dir=$1; name=$2
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 -subj "/CN=$3" \
        -keyout "$dir/$name-ca.key" -out "$dir/$name-ca.crt" \
        -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
        2>/dev/null
    openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=$3 code signing" \
        -keyout "$dir/$name.key" -out "$dir/$name.csr" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
        >"$dir/$name.ext"
    openssl x509 -req -in "$dir/$name.csr" -CA "$dir/$name-ca.crt" -CAkey "$dir/$name-ca.key" \
        -CAcreateserial -days 3650 -sha256 -extfile "$dir/$name.ext" -out "$dir/$name.crt" 2>/dev/null
    cat "$dir/$name.crt" "$dir/$name-ca.crt" >"$dir/$name-chain.pem"
    openssl x509 -in "$dir/$name.crt" -noout -fingerprint -sha1 | sed 's/.*=//; s/://g' \
        | tr 'a-f' 'A-F' >"$dir/$name.sha1"
    rm -f "$dir/$name.csr" "$dir/$name.ext"
}

signer_name() {  # [other] -> signer | other
    case "${1:-}" in
        "") echo signer ;;
        other) echo other ;;
        *) die "unknown signer '$1'" ;;
    esac
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
    init)
        [ $# -eq 1 ] || die "usage: init <dir>"
        mkdir -p "$1"
        [ -s "$1/signer.sha1" ] && [ -s "$1/other.sha1" ] && exit 0
        make_signer "$1" signer "Dovreler Test Publisher"
        make_signer "$1" other "Unrelated Test Publisher"
        ;;
    sign)
        [ $# -ge 3 ] || die "usage: sign <dir> <in> <out> [other]"
        who=$(signer_name "${4:-}")
        rm -f "$3"
        osslsigncode sign -certs "$1/$who-chain.pem" -key "$1/$who.key" -h sha256 \
            -n "Dovreler test" -in "$2" -out "$3" >/dev/null
        ;;
    tamper)
        [ $# -eq 2 ] || die "usage: tamper <in> <out>"
        python3 - "$1" "$2" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
# A byte of the first section's body: covered by the signed hash, far from every header.
data[0x410] ^= 0xFF
open(sys.argv[2], "wb").write(data)
PY
        ;;
    cms)
        [ $# -ge 3 ] || die "usage: cms <dir> <in> <out> [other]"
        who=$(signer_name "${4:-}")
        openssl cms -sign -binary -noattr -outform DER -in "$2" -signer "$1/$who.crt" \
            -inkey "$1/$who.key" -certfile "$1/$who-ca.crt" -md sha256 -out "$3"
        ;;
    *)
        die "usage: init | sign | tamper | cms (see the head of this script)"
        ;;
esac
