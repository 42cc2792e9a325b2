#!/usr/bin/env python3
"""Lists the files under some folders that hold any of some byte strings.

    find_bytes.py --exclude FOLDER ... -- HEX ... -- FOLDER ...

Prints one line per hit: the file's path, a tab and the hex of the bytes found. Symbolic links
are not followed (a Wine prefix links to the whole file system), unreadable files are skipped.
"""

import os
import sys


def main(argv):
    first = argv.index("--")
    second = argv.index("--", first + 1)
    excluded = [os.path.realpath(p) for p in argv[:first] if p != "--exclude"]
    needles = [bytes.fromhex(h) for h in argv[first + 1:second]]
    for root in argv[second + 1:]:
        for folder, dirs, files in os.walk(root, followlinks=False):
            dirs[:] = [d for d in dirs if os.path.realpath(os.path.join(folder, d)) not in excluded]
            for name in files:
                path = os.path.join(folder, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                try:
                    with open(path, "rb") as f:
                        data = f.read()
                except OSError:
                    continue
                for needle in needles:
                    if needle in data:
                        print("%s\t%s" % (path, needle.hex()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
