#!/usr/bin/env python3
"""Test signing of APK files with the JAR scheme (v1), as jarsigner and apksigner write it: a
manifest of entry digests, a signature file of manifest digests, and a detached PKCS#7
signature over the signature file (openssl cms). Keys are made here, never committed.

    apk-signing.py init DIR
        makes DIR/expected.{key,crt,sha1} and DIR/other.{key,crt,sha1} once (self-signed RSA
        certificates; .sha1 holds the certificate's SHA-1 thumbprint, 40 upper-case hex digits)
    apk-signing.py sign DIR IN OUT [--signer expected|other] [--digest sha256|sha1]
                                 [--signed-attributes]
        OUT: IN's entries (without an older signature) plus META-INF/MANIFEST.MF,
        META-INF/CERT.SF and META-INF/CERT.RSA
    apk-signing.py tamper IN OUT (--change NAME | --add NAME | --manifest-entry NAME
                                  | --signature-file-byte)
        a copy of a signed APK changed after signing: one entry's bytes; one entry added; one
        entry's bytes and its manifest digest changed together (so the signature file no longer
        matches the manifest); one byte of the signature file
"""

import argparse
import base64
import hashlib
import os
import subprocess
import sys
import tempfile
import zipfile


def is_signature_entry(name):
    upper = name.upper()
    if not upper.startswith("META-INF/") or "/" in upper[9:]:
        return False
    return upper == "META-INF/MANIFEST.MF" or upper.endswith((".SF", ".RSA", ".DSA", ".EC"))


def init(folder):
    os.makedirs(folder, exist_ok=True)
    for who in ("expected", "other"):
        crt = os.path.join(folder, who + ".crt")
        if os.path.exists(os.path.join(folder, who + ".sha1")):
            continue
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650", "-sha256",
                        "-subj", "/CN=Dovreler test %s signer" % who, "-keyout", os.path.join(folder, who + ".key"),
                        "-out", crt], check=True, capture_output=True)
        out = subprocess.run(["openssl", "x509", "-in", crt, "-noout", "-fingerprint", "-sha1"], check=True,
                             capture_output=True, text=True).stdout
        thumb = out.strip().split("=", 1)[1].replace(":", "").upper()
        with open(os.path.join(folder, who + ".sha1"), "w") as f:
            f.write(thumb)


def b64(data):
    return base64.b64encode(data).decode("ascii")


def digest(name, data):
    return hashlib.new(name, data).digest()


def read_entries(path):
    with zipfile.ZipFile(path) as z:
        return [(info, z.read(info.filename)) for info in z.infolist()]


def write_entries(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in entries:
            z.writestr(info, data, compress_type=info.compress_type)


def section(name, algorithm, data):
    return ("Name: %s\r\n%s-Digest: %s\r\n\r\n" % (name, algorithm, b64(data))).encode("utf-8")


def sign(folder, source, target, signer, algorithm, signed_attributes):
    hash_name, label = {"sha256": ("sha256", "SHA-256"), "sha1": ("sha1", "SHA1")}[algorithm]
    entries = [(i, d) for i, d in read_entries(source) if not is_signature_entry(i.filename)]
    manifest = b"Manifest-Version: 1.0\r\nCreated-By: 1.0 (Dovreler tests)\r\n\r\n"
    sections = []
    for info, data in entries:
        if info.filename.endswith("/"):
            continue
        s = section(info.filename, label, digest(hash_name, data))
        manifest += s
        sections.append((info.filename, s))
    sf = ("Signature-Version: 1.0\r\n%s-Digest-Manifest: %s\r\nCreated-By: 1.0 (Dovreler tests)\r\n\r\n"
          % (label, b64(digest(hash_name, manifest)))).encode("ascii")
    for name, s in sections:
        sf += section(name, label, digest(hash_name, s))
    with tempfile.TemporaryDirectory() as scratch:
        sf_path = os.path.join(scratch, "CERT.SF")
        block_path = os.path.join(scratch, "CERT.RSA")
        with open(sf_path, "wb") as f:
            f.write(sf)
        command = ["openssl", "cms", "-sign", "-binary", "-outform", "DER", "-in", sf_path,
                   "-signer", os.path.join(folder, signer + ".crt"), "-inkey", os.path.join(folder, signer + ".key"),
                   "-md", hash_name, "-out", block_path]
        if not signed_attributes:
            command.insert(3, "-noattr")
        subprocess.run(command, check=True, capture_output=True)
        with open(block_path, "rb") as f:
            block = f.read()
    meta = [(zipfile.ZipInfo("META-INF/MANIFEST.MF", (2020, 1, 1, 0, 0, 0)), manifest),
            (zipfile.ZipInfo("META-INF/CERT.SF", (2020, 1, 1, 0, 0, 0)), sf),
            (zipfile.ZipInfo("META-INF/CERT.RSA", (2020, 1, 1, 0, 0, 0)), block)]
    for info, _ in meta:
        info.compress_type = zipfile.ZIP_DEFLATED
    write_entries(target, meta + entries)


def tamper(source, target, change=None, add=None, manifest_entry=None, signature_file_byte=False):
    entries = read_entries(source)
    result = []
    for info, data in entries:
        if info.filename in (change, manifest_entry):
            data = data + b"changed"
        result.append((info, data))
    if manifest_entry:
        changed = dict((i.filename, d) for i, d in result)[manifest_entry]
        fixed = []
        for info, data in result:
            if info.filename == "META-INF/MANIFEST.MF":
                text = data.decode("utf-8")
                head = "Name: %s\r\n" % manifest_entry
                at = text.index(head) + len(head)
                end = text.index("\r\n", at)
                label = text[at:text.index("-Digest: ", at)]
                hash_name = "sha256" if label == "SHA-256" else "sha1"
                text = text[:at] + "%s-Digest: %s" % (label, b64(digest(hash_name, changed))) + text[end:]
                data = text.encode("utf-8")
            fixed.append((info, data))
        result = fixed
    if signature_file_byte:
        result = [(i, (d[:-3] + bytes([d[-3] ^ 1]) + d[-2:]) if i.filename.upper().endswith(".SF") else d)
                  for i, d in result]
    if add:
        info = zipfile.ZipInfo(add, (2020, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        result.append((info, b"added after signing"))
    write_entries(target, result)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("init")
    p.add_argument("dir")
    p = sub.add_parser("sign")
    p.add_argument("dir")
    p.add_argument("source")
    p.add_argument("target")
    p.add_argument("--signer", default="expected", choices=("expected", "other"))
    p.add_argument("--digest", default="sha256", choices=("sha256", "sha1"))
    p.add_argument("--signed-attributes", action="store_true")
    p = sub.add_parser("tamper")
    p.add_argument("source")
    p.add_argument("target")
    group = p.add_mutually_exclusive_group(required=True)
    group.add_argument("--change")
    group.add_argument("--add")
    group.add_argument("--manifest-entry")
    group.add_argument("--signature-file-byte", action="store_true")
    opts = parser.parse_args()
    if opts.command == "init":
        init(opts.dir)
    elif opts.command == "sign":
        init(opts.dir)
        sign(opts.dir, opts.source, opts.target, opts.signer, opts.digest, opts.signed_attributes)
    else:
        tamper(opts.source, opts.target, opts.change, opts.add, opts.manifest_entry, opts.signature_file_byte)
    return 0


if __name__ == "__main__":
    sys.exit(main())
