#!/usr/bin/env python3
"""Packs the updater window's skin (Updater.xml and its images) into the zip that Renovel.exe
holds as resource ZIPRES 113. Names are stored as UTF-8 with the archive's UTF-8 flag.

usage: make_skin_zip.py <skin folder> <out.zip>
"""
import os
import sys
import zipfile


def main():
    skin, out = sys.argv[1], sys.argv[2]
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
        z.write(os.path.join(skin, "Updater.xml"), "Updater.xml")
        images = os.path.join(skin, "images")
        for name in sorted(os.listdir(images)):
            z.write(os.path.join(images, name), "images/" + name)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
