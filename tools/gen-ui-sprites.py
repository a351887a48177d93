#!/usr/bin/env python3
"""Writes the UI's generated sprite images to content/ui/sprites: white shapes, tinted by the images
that use them, and a coloured gem (texts draw it untinted). Standard library only; shapes are anti-aliased
by 4 x 4 supersampling."""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "ui", "sprites")
SS = 4
WHITE = (255, 255, 255)


def write_png(path, width, height, alpha_rows, rgb=(255, 255, 255)):
    raw = bytearray()
    for row in alpha_rows:  # top row first
        raw.append(0)
        for a in row:
            raw += bytes(rgb + (a,))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(size, inside):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    px = x + (sx + 0.5) / SS
                    py = size - (y + (sy + 0.5) / SS)  # y up
                    hits += 1 if inside(px, py) else 0
            row.append(round(255 * hits / (SS * SS)))
        rows.append(row)
    return rows


def rounded_rect(size, radius):
    def inside(x, y):
        cx = min(max(x, radius), size - radius)
        cy = min(max(y, radius), size - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def ring(size, outer, inner):
    c = size / 2

    def inside(x, y):
        d = math.hypot(x - c, y - c)
        return inner <= d <= outer
    return inside


def polygon(points):
    def inside(x, y):
        n = len(points)
        hit = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def star(size, points=5, outer=0.48, inner=0.2):
    c = size / 2
    pts = []
    for i in range(points * 2):
        r = (outer if i % 2 == 0 else inner) * size
        a = math.pi / 2 + i * math.pi / points
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    return polygon(pts)


def gem(size):
    s = size
    return polygon([(0.5 * s, 0.04 * s), (0.96 * s, 0.62 * s), (0.78 * s, 0.86 * s), (0.22 * s, 0.86 * s),
                    (0.04 * s, 0.62 * s)])


def gear(size, teeth=8):
    c = size / 2
    body = size * 0.34
    tooth_outer = size * 0.47
    hole = size * 0.15
    half_width = math.pi / teeth * 0.5

    def inside(x, y):
        d = math.hypot(x - c, y - c)
        if d < hole:
            return False
        if d <= body:
            return True
        if d > tooth_outer:
            return False
        a = math.atan2(y - c, x - c) % (2 * math.pi / teeth)
        return abs(a - math.pi / teeth) < half_width
    return inside


def play(size):
    s = size
    return polygon([(0.24 * s, 0.12 * s), (0.88 * s, 0.5 * s), (0.24 * s, 0.88 * s)])


def key(size):
    """A key lying diagonally: a ring head at the upper left, the shaft down to the right with two teeth."""
    s = size
    head_x, head_y, outer, inner = 0.3 * s, 0.3 * s, 0.22 * s, 0.11 * s
    half = 0.055 * s

    def inside(x, y):
        d = math.hypot(x - head_x, y - head_y)
        if inner <= d <= outer:
            return True
        # Coordinates along (u) and across (v) the shaft, which runs from the head at 45 degrees.
        u = ((x - head_x) + (y - head_y)) / math.sqrt(2)
        v = ((x - head_x) - (y - head_y)) / math.sqrt(2)
        if outer - 0.02 * s <= u <= 0.92 * s - 0.3 * s * math.sqrt(2) + 0.42 * s and abs(v) <= half:
            return True
        for start in (0.5 * s, 0.62 * s):
            if start <= u <= start + 0.07 * s and half <= v <= half + 0.13 * s:
                return True
        return False
    return inside


def world_icon(size, kind):
    """The environment icons of the menu's progression strip: rolling hills, a dune under the sun, a peak."""
    s = size

    def hills(x, y):
        return (math.hypot(x - 0.32 * s, y - 0.95 * s) < 0.42 * s or math.hypot(x - 0.74 * s, y - 1.0 * s) < 0.4 * s) \
            and y > 0.3 * s

    def dune(x, y):
        sun = math.hypot(x - 0.66 * s, y - 0.34 * s) < 0.16 * s
        sand = y > 0.62 * s + 0.12 * s * math.sin((x / s) * math.pi * 1.4)
        return sun or (sand and y < 0.94 * s)

    def peak(x, y):
        half_width = (y - 0.14 * s) * 0.62
        return 0.14 * s < y < 0.9 * s and abs(x - 0.5 * s) < half_width

    def wave(x, y):
        crest = 0.5 * s + 0.1 * s * math.sin((x / s) * math.pi * 3.0)
        return crest < y < 0.9 * s and not (crest + 0.1 * s < y < crest + 0.16 * s)

    def volcano(x, y):
        half_width = (y - 0.3 * s) * 0.7 + 0.08 * s
        cone = 0.3 * s < y < 0.9 * s and abs(x - 0.5 * s) < half_width
        crater = y < 0.38 * s and abs(x - 0.5 * s) < 0.06 * s
        smoke = math.hypot(x - 0.56 * s, y - 0.16 * s) < 0.08 * s
        return (cone and not crater) or smoke

    def blossom(x, y):
        for i in range(5):
            a = i * 2.0 * math.pi / 5.0 - math.pi / 2.0
            if math.hypot(x - (0.5 * s + 0.2 * s * math.cos(a)), y - (0.5 * s + 0.2 * s * math.sin(a))) < 0.15 * s:
                return True
        return False
    return {"hills": hills, "dune": dune, "peak": peak, "wave": wave, "volcano": volcano, "blossom": blossom}[kind]


def main():
    os.makedirs(OUT, exist_ok=True)
    shapes = {
        "RoundedRect.png": (128, rounded_rect(128, 48), WHITE),
        "Circle.png": (128, rounded_rect(128, 64), WHITE),
        "Ring.png": (128, ring(128, 62, 50), WHITE),
        "Star.png": (128, star(128), WHITE),
        "Gem.png": (128, gem(128), (96, 222, 255)),
        "Gear.png": (128, gear(128), WHITE),
        "Play.png": (128, play(128), WHITE),
        "Key.png": (128, key(128), (255, 214, 92)),
        "WorldMeadow.png": (128, world_icon(128, "hills"), (120, 214, 96)),
        "WorldDesert.png": (128, world_icon(128, "dune"), (255, 176, 72)),
        "WorldGlacier.png": (128, world_icon(128, "peak"), (176, 226, 255)),
        "WorldCoast.png": (128, world_icon(128, "wave"), (80, 190, 230)),
        "WorldVolcano.png": (128, world_icon(128, "volcano"), (240, 96, 60)),
        "WorldBlossom.png": (128, world_icon(128, "blossom"), (255, 160, 200)),
    }
    for name, (size, inside, rgb) in shapes.items():
        write_png(os.path.join(OUT, name), size, size, render(size, inside), rgb)
        print("wrote", name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
