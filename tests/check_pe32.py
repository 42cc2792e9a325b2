#!/usr/bin/env python3
"""Fails unless every .exe and .dll in the given folder is a PE32 file for i386."""
import os
import pathlib
import struct
import sys

IMAGE_FILE_MACHINE_I386 = 0x14C
PE32_MAGIC = 0x10B


def check(path):
    try:
        data = path.read_bytes()[:4096]
    except FileNotFoundError:
        return None  # a test's temporary copy, gone since the folder was listed
    if data[:2] != b"MZ":
        return "no MZ header"
    (pe_offset,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe_offset:pe_offset + 4] != b"PE\0\0":
        return "no PE signature"
    (machine,) = struct.unpack_from("<H", data, pe_offset + 4)
    (magic,) = struct.unpack_from("<H", data, pe_offset + 24)
    if machine != IMAGE_FILE_MACHINE_I386:
        return "machine 0x%x, not i386" % machine
    if magic != PE32_MAGIC:
        return "optional header magic 0x%x, not PE32" % magic
    return None


def main():
    folder = pathlib.Path(sys.argv[1])
    # os.walk passes over folders that vanish while it reads (tests' temporary folders).
    modules = sorted(pathlib.Path(top) / name
                     for top, _, names in os.walk(folder)
                     for name in names if name.lower().endswith((".exe", ".dll")))
    if not modules:
        print("no modules in %s" % folder)
        return 1
    bad = 0
    for p in modules:
        problem = check(p)
        if problem:
            print("%s: %s" % (p, problem))
            bad += 1
    print("%d modules checked, %d not PE32 i386" % (len(modules), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
