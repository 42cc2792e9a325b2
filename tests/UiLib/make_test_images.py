#!/usr/bin/env python3
"""Writes the PNG images of the UiLib window tests' skin (our own simple drawings).

usage: make_test_images.py <skin folder>   (the images go to <skin folder>/images)
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)"""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter: none
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rounded(width, height, radius, colour, inner=None):
    """A rounded rectangle with soft edges; inner(x, y) may paint over it."""
    def pixel(x, y):
        cx = min(max(x + 0.5, radius), width - radius)
        cy = min(max(y + 0.5, radius), height - radius)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        a = max(0.0, min(1.0, radius - d + 0.5))
        if a <= 0:
            return (0, 0, 0, 0)
        rgb = colour
        if inner is not None:
            rgb = inner(x, y) or colour
        return (rgb[0], rgb[1], rgb[2], int(255 * a))
    return pixel


def logo_inner(x, y):
    # A white triangle, like a play button, in the middle of the logo.
    if 26 <= x <= 54 and abs(y - 36) <= (54 - x) * 0.6:
        return (255, 255, 255)
    return None


def cross(size):
    def inner(x, y):
        if abs(x - y) <= 1 and 9 <= x <= size - 10:
            return (255, 255, 255)
        if abs(x - (size - 1 - y)) <= 1 and 9 <= x <= size - 10:
            return (255, 255, 255)
        return None
    return inner


def dash(size):
    def inner(x, y):
        if 9 <= x <= size - 10 and abs(y - size // 2) <= 1:
            return (255, 255, 255)
        return None
    return inner


def main():
    out = os.path.join(sys.argv[1], "images")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "logo.png"), 72, 72, rounded(72, 72, 16, (66, 199, 55), logo_inner))
    write_png(os.path.join(out, "close.png"), 30, 30, rounded(30, 30, 6, (217, 72, 64), cross(30)))
    write_png(os.path.join(out, "close_hot.png"), 30, 30, rounded(30, 30, 6, (240, 96, 88), cross(30)))
    write_png(os.path.join(out, "min.png"), 30, 30, rounded(30, 30, 6, (74, 120, 180), dash(30)))
    write_png(os.path.join(out, "thumb.png"), 10, 30, rounded(10, 30, 4, (144, 160, 180)))
    write_png(os.path.join(out, "track.png"), 10, 10, lambda x, y: (232, 236, 241, 255))
    palette = [(236, 94, 79), (244, 180, 0), (66, 133, 244), (52, 168, 83)]
    for i, colour in enumerate(palette):
        write_png(os.path.join(out, "icon%d.png" % i), 24, 24, rounded(24, 24, 12, colour))


if __name__ == "__main__":
    main()
