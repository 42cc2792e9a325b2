#!/usr/bin/env python3
"""Fails unless the page library exports new_CVellAppUI @1, new_CVellSearchUI @2 and
new_CTarnwickUI @3, with @3 at the same address as @1 (objdump -p of the DLL)."""
import os
import re
import subprocess
import sys


def main():
    objdump, dll = sys.argv[1], sys.argv[2]
    env = dict(os.environ, LC_ALL="C", LANG="C")  # the tests run under a Chinese locale
    text = subprocess.run([objdump, "-p", dll], check=True, capture_output=True, text=True, env=env).stdout
    base = re.search(r"Export Address Table -- Ordinal Base (\d+)", text)
    if not base:
        print("no export table in %s" % dll)
        return 1
    base = int(base.group(1))
    addresses = {int(o): rva for o, rva in re.findall(r"\[\s*\d+\] \+base\[\s*(\d+)\] ([0-9a-f]+) Export RVA", text)}
    names = text.split("[Ordinal/Name Pointer] Table", 1)[1].split("\n\n", 1)[0]
    ordinals = {name: int(index) + base for index, name in re.findall(r"\[\s*(\d+)\] (\S+)", names)}
    want = {"new_CVellAppUI": 1, "new_CVellSearchUI": 2, "new_CTarnwickUI": 3}
    ok = True
    for name, ordinal in want.items():
        if ordinals.get(name) != ordinal:
            print("%s: ordinal %s, expected %d" % (name, ordinals.get(name), ordinal))
            ok = False
    if set(ordinals) != set(want):
        print("exports %s, expected exactly %s" % (sorted(ordinals), sorted(want)))
        ok = False
    if addresses.get(3) is None or addresses.get(3) != addresses.get(1):
        print("@3 at %s, @1 at %s: not one entry" % (addresses.get(3), addresses.get(1)))
        ok = False
    if addresses.get(2) == addresses.get(1):
        print("@2 shares @1's entry")
        ok = False
    print("exports %s, addresses %s" % (ordinals, addresses))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
