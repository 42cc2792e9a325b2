#!/usr/bin/env python3
"""Draws the tray notifier's three animation icons (32 x 32, 32 bits): a blue disc with a white
down arrow and a ring of dots whose bright dot moves on by one third per frame.

usage: make_tray_icons.py <out folder>   (writes tray1.ico, tray2.ico, tray3.ico)
"""
import math
import os
import struct
import sys

SIZE = 32


def pixel(frame, x, y):
    cx = cy = (SIZE - 1) / 2
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    if r > 15.5:
        return (0, 0, 0, 0)
    # three dots on a ring; the frame's own is bright
    for i in range(3):
        a = math.radians(-90 + 120 * i)
        px, py = cx + 10.5 * math.cos(a), cy + 10.5 * math.sin(a)
        if math.hypot(x - px, y - py) <= 2.6:
            return (255, 210, 0, 255) if i == frame else (170, 200, 235, 255)
    # a down arrow in the middle
    if abs(dx) <= 1.6 and -6 <= dy <= 3:
        return (255, 255, 255, 255)
    if 1 <= dy <= 6 and abs(dx) <= 6 - dy:
        return (255, 255, 255, 255)
    return (21, 101, 168, 255)


def ico(frame):
    rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom-up
        for x in range(SIZE):
            r, g, b, a = pixel(frame, x, y)
            rows.append(struct.pack("BBBB", b, g, r, a))
    xor = b"".join(rows)
    mask = b"\0" * (SIZE * SIZE // 8)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22) + image


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for frame in range(3):
        with open(os.path.join(out, "tray%d.ico" % (frame + 1)), "wb") as f:
            f.write(ico(frame))


if __name__ == "__main__":
    main()
