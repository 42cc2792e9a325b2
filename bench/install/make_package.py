#!/usr/bin/env python3
"""Makes the install benchmark's package once: about 200 MB in 5,000 entries below a few dozen
folders (many small files, some large ones; half of the bytes compress well), and the program
folder it is installed over, holding an older file at every entry's place.

usage: make_package.py <folder>   (writes package.zip and installed/)
"""
import os
import random
import sys
import zipfile

ENTRIES = 5000
TOTAL = 200 * 1024 * 1024


def sizes(rng):
    # 4,900 small files (1-24 KiB) and 100 large ones sharing the rest.
    small = [rng.randint(1024, 24 * 1024) for _ in range(ENTRIES - 100)]
    rest = TOTAL - sum(small)
    large = [rest // 100] * 100
    return small + large


def content(rng, size, i):
    if i % 2:
        return rng.randbytes(size)
    line = ("entry %d of the benchmark package; " % i).encode() * 4
    return (line * (size // len(line) + 1))[:size]


def main():
    out = sys.argv[1]
    package = os.path.join(out, "package.zip")
    installed = os.path.join(out, "installed")
    if os.path.exists(package) and os.path.isdir(installed):
        return
    os.makedirs(installed, exist_ok=True)
    rng = random.Random(13)
    with zipfile.ZipFile(package + ".tmp", "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        for i, size in enumerate(sizes(rng)):
            name = "skin/part%02d/sub%d/file%04d.bin" % (i % 40, i % 3, i)
            z.writestr(name, content(rng, size, i))
            old = os.path.join(installed, *name.split("/"))
            os.makedirs(os.path.dirname(old), exist_ok=True)
            with open(old, "wb") as f:
                f.write(b"older %d\n" % i)
    os.replace(package + ".tmp", package)


if __name__ == "__main__":
    main()
