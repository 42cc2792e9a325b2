#!/usr/bin/env python3
"""Packs the zip skin of the UiLib resource-skin test: the skin file and our own images, the
Chinese names stored as UTF-8 (the archive's UTF-8 name flag).

usage: make_test_zip_skin.py <Updater.xml> <out.zip>
"""
import os
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_test_images import write_png  # noqa: E402


def png_bytes(width, height, pixel):
    # write_png writes to a path: a temporary name beside the output.
    tmp = sys.argv[2] + ".tmp.png"
    write_png(tmp, width, height, pixel)
    with open(tmp, "rb") as f:
        data = f.read()
    os.remove(tmp)
    return data


def page(colour):
    return lambda x, y: colour + (255,)


def main():
    skin, out = sys.argv[1], sys.argv[2]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.write(skin, "Updater.xml")
        z.writestr("images/版本更新okcancel.png", png_bytes(602, 402, page((30, 110, 200))))
        z.writestr("images/版本更新ing.png", png_bytes(602, 305, page((40, 150, 90))))
        z.writestr("images/版本更新done.png", png_bytes(602, 259, page((200, 120, 40))))
        z.writestr("images/Progress_fore.png", png_bytes(557, 15, lambda x, y: (255, 210, 0, 255)))
        z.writestr("images/unused.png", png_bytes(4, 4, page((0, 0, 0))))


if __name__ == "__main__":
    main()
