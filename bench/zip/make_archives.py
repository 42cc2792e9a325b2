#!/usr/bin/env python3
"""Writes the zip benchmark's archives into a folder (made at run time, never committed):
mixed.zip, about 200 MB in thousands of entries (compressible and incompressible, stored and
deflated, in folders with and without folder entries), and large.zip, one large entry."""
import os
import random
import sys
import time
import zipfile

MIXED_BYTES = 200 * 1024 * 1024
LARGE_BYTES = 256 * 1024 * 1024
FILE_MODE = 0o100644 << 16
DIR_MODE = (0o40755 << 16) | 0x10


def corpus(rng, size):
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9)))
             for _ in range(2000)]
    out, length = [], 0
    while length < size:
        line = " ".join(rng.choice(words) for _ in range(12)) + "\n"
        out.append(line)
        length += len(line)
    return "".join(out).encode()[:size]


def info(name, stamp):
    entry = zipfile.ZipInfo(name, date_time=stamp)
    entry.external_attr = DIR_MODE if name.endswith("/") else FILE_MODE
    return entry


def mixed(path, rng, text):
    stamp = time.localtime()[:6]
    folders = ["res/drawable-%s/" % d for d in ("mdpi", "hdpi", "xhdpi", "xxhdpi")] + \
              ["assets/level%02d/" % i for i in range(24)] + ["lib/armeabi-v7a/", "META-INF/", ""]
    with zipfile.ZipFile(path + ".part", "w") as z:
        for i, folder in enumerate(folders):
            if folder and i % 2 == 0:
                z.writestr(info(folder, stamp), b"")
        written, n = 0, 0
        while written < MIXED_BYTES:
            roll = rng.random()
            size = int(rng.choice((rng.randint(200, 16384), rng.randint(16384, 262144),
                                   rng.randint(262144, 4 << 20) if rng.random() < 0.1 else 4096)))
            folder = rng.choice(folders)
            if roll < 0.5:
                at = rng.randrange(0, len(text) - size)
                data, method, name = text[at:at + size], zipfile.ZIP_DEFLATED, "%sfile%05d.xml" % (folder, n)
            else:
                data = os.urandom(size)
                method = zipfile.ZIP_STORED if roll < 0.7 else zipfile.ZIP_DEFLATED
                name = "%simage%05d.png" % (folder, n)
            entry = info(name, stamp)
            entry.compress_type = method
            z.writestr(entry, data)
            written += size if roll >= 0.5 else size * 2 // 5  # text deflates to about 40 %
            n += 1
    os.replace(path + ".part", path)


def large(path, rng, text):
    stamp = time.localtime()[:6]
    entry = info("payload/big.bin", stamp)
    entry.compress_type = zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(path + ".part", "w") as z, z.open(entry, "w", force_zip64=False) as out:
        chunk, written = 1 << 20, 0
        while written < LARGE_BYTES:
            if (written // chunk) % 3 == 2:
                out.write(os.urandom(chunk))
            else:
                at = rng.randrange(0, len(text) - chunk)
                out.write(text[at:at + chunk])
            written += chunk
    os.replace(path + ".part", path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(1234)
    text = corpus(rng, 8 << 20)
    for name, make in (("mixed.zip", mixed), ("large.zip", large)):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            make(path, rng, text)


if __name__ == "__main__":
    main()
