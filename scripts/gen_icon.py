#!/usr/bin/env python3
"""Draws the program's icon: a white I-section on a blue rounded square with an orange
dimension line below it. Plain Python (zlib), 4x4 supersampling.

    python3 scripts/gen_icon.py src/shell/widgets/resources/varnek.png
"""
import struct
import sys
import zlib

SIZE = 256
SS = 4  # samples per pixel and axis


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_rect(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def section(x, y):
    # I-section: two flanges and a web, with small fillets left out for a crisp shape.
    return (in_rect(x, y, 62, 40, 194, 66) or in_rect(x, y, 62, 162, 194, 188)
            or in_rect(x, y, 114, 66, 142, 162))


def dimension(x, y):
    # A dimension line under the section with end ticks and arrow heads.
    if in_rect(x, y, 62, 211, 194, 216):
        return True
    if in_rect(x, y, 59, 200, 65, 228) or in_rect(x, y, 191, 200, 197, 228):
        return True
    for tip, sign in ((66, 1), (190, -1)):
        dx = (x - tip) * sign
        if 0 <= dx <= 16 and abs(y - 213.5) <= 8 - dx * 0.5:
            return True
    return False


def colour(x, y):
    if not inside_round_rect(x, y, 8, 8, 248, 248, 44):
        return None
    if section(x, y):
        return (255, 255, 255)
    if section(x - 5, y - 5):
        return (20, 45, 80)  # shadow
    if dimension(x, y):
        return (255, 170, 40)
    t = (x + y) / 512.0
    top, bottom = (46, 117, 182), (24, 62, 110)
    return tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = colour(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = acc[3]
            if n:
                row += bytes((acc[0] // n, acc[1] // n, acc[2] // n, n * 255 // (SS * SS)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(data):
    def chunk(kind, payload):
        c = struct.pack(">I", len(payload)) + kind + payload
        return c + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(png(render()))
