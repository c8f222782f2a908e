#!/usr/bin/env python3
"""Draws the program's icon: a white I-section on a blue rounded square with an orange
dimension line below it. Plain Python (zlib), 4x4 supersampling.

    python3 scripts/gen_icon.py src/shell/widgets/resources/varnek.png
    python3 scripts/gen_icon.py --size 48 packaging/icons/48x48/varnek.png
    python3 scripts/gen_icon.py --svg packaging/icons/scalable/varnek.svg

The shapes are drawn on a 256-unit square; --size renders them at another pixel size, --svg
writes the same shapes as a scalable picture (the icon theme's scalable entry).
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


def render(size=SIZE):
    k = SIZE / size
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = colour((px + (sx + 0.5) / SS) * k, (py + (sy + 0.5) / SS) * k)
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


def png(data, size=SIZE):
    def chunk(kind, payload):
        c = struct.pack(">I", len(payload)) + kind + payload
        return c + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9))
            + chunk(b"IEND", b""))


SVG = """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="bg" x1="0" y1="0" x2="256" y2="256" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#2e75b6"/>
      <stop offset="1" stop-color="#183e6e"/>
    </linearGradient>
  </defs>
  <rect x="8" y="8" width="240" height="240" rx="44" fill="url(#bg)"/>
  <path d="M67 45h132v26h-52v96h52v26h-132v-26h52v-96h-52z" fill="#142d50"/>
  <path d="M62 40h132v26h-52v96h52v26h-132v-26h52v-96h-52z" fill="#ffffff"/>
  <g fill="#ffaa28">
    <rect x="62" y="211" width="132" height="5"/>
    <rect x="59" y="200" width="6" height="28"/>
    <rect x="191" y="200" width="6" height="28"/>
    <path d="M66 213.5l16-8v16z"/>
    <path d="M190 213.5l-16-8v16z"/>
  </g>
</svg>
"""


if __name__ == "__main__":
    args = sys.argv[1:]
    if args[0] == "--svg":
        with open(args[1], "w", encoding="utf-8") as f:
            f.write(SVG)
        sys.exit(0)
    size = SIZE
    if args[0] == "--size":
        size = int(args[1])
        args = args[2:]
    with open(args[0], "wb") as f:
        f.write(png(render(size), size))
