#!/usr/bin/env python3
"""Draws the program's icon (a sheet with lines and a tick on the main window's navy) as a PNG.
   make_icon.py <out.png> [size]"""
import struct
import sys
import zlib


def draw(size):
    s = size / 64.0
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def inside_round(x, y, x0, y0, x1, y1, r):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1

    for j in range(size):
        for i in range(size):
            x, y = (i + 0.5) / s, (j + 0.5) / s
            c = (0, 0, 0, 0)
            if inside_round(x, y, 2, 2, 62, 62, 10):
                c = (0, 64, 128, 255)  # the main window's colour
            if inside_round(x, y, 14, 8, 46, 56, 3):
                c = (255, 255, 255, 255)
                for line in (16, 23, 30, 37):
                    if line <= y <= line + 3 and 19 <= x <= 41:
                        c = (0, 64, 128, 255)
            # a green tick over the sheet's lower right corner
            d1 = abs((y - 48) - (x - 34)) / 1.414 if 30 <= x <= 40 else 99
            d2 = abs((y - 48) + (x - 40) * 1.6) / 1.89 if 38 <= x <= 56 else 99
            if d1 <= 3.2 and 40 <= y <= 53 or d2 <= 3.2 and 26 <= y <= 53:
                c = (0, 160, 60, 255)
            px[j][i] = c
    return px


def png(px):
    h, w = len(px), len(px[0])
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 64
    with open(sys.argv[1], "wb") as f:
        f.write(png(draw(size)))
