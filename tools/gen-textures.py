#!/usr/bin/env python3
"""Writes the world's generated textures to content/textures: greyscale detail that materials tint with
their "_Color". Standard library only; every texture tiles (wraps left to right and bottom to top) unless
noted. Run it again after editing; the PNGs are its output."""
import math
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")


def write_png(path, width, height, pixels):
    """pixels: rows top first, each a list of (r, g, b, a) tuples of 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw += bytes(p)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp(v, lo=0.0, hi=1.0):
    return max(lo, min(hi, v))


def grey(v, a=1.0):
    g = round(clamp(v) * 255)
    return (g, g, g, round(clamp(a) * 255))


def tiling_noise(size, cells, seed):
    """Smooth value noise that wraps at the texture's edges."""
    rnd = random.Random(seed)
    grid = [[rnd.random() for _ in range(cells)] for _ in range(cells)]

    def smooth(t):
        return t * t * (3 - 2 * t)

    def at(x, y):
        gx, gy = x / size * cells, y / size * cells
        x0, y0 = int(gx) % cells, int(gy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        fx, fy = smooth(gx - int(gx)), smooth(gy - int(gy))
        top = grid[y0][x0] * (1 - fx) + grid[y0][x1] * fx
        bottom = grid[y1][x0] * (1 - fx) + grid[y1][x1] * fx
        return top * (1 - fy) + bottom * fy

    return at


def fbm(size, seed, octaves=((4, 0.5), (8, 0.3), (16, 0.2))):
    layers = [(tiling_noise(size, cells, seed + i), w) for i, (cells, w) in enumerate(octaves)]
    return lambda x, y: sum(f(x, y) * w for f, w in layers)


def ground(size=64):
    """Track and ground surfaces: soft mottling around 0.9 so tinted colours keep their value."""
    n = fbm(size, 11)
    return [[grey(0.82 + 0.18 * n(x, y)) for x in range(size)] for y in range(size)]


def rock(size=64):
    n = fbm(size, 23, ((4, 0.4), (8, 0.3), (32, 0.3)))
    return [[grey(0.7 + 0.3 * n(x, y)) for x in range(size)] for y in range(size)]


def bark(size=64):
    n = tiling_noise(size, 16, 5)
    return [[grey(0.7 + 0.3 * (0.5 + 0.5 * math.sin(x / size * 2 * math.pi * 6 + 3 * n(x, y)))) for x in range(size)]
            for y in range(size)]


def water(size=64):
    """Ripples; scrolled along u by the material scroller."""
    n = fbm(size, 37)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            w = 0.5 + 0.5 * math.sin((x / size + 0.15 * n(x, y)) * 2 * math.pi * 3)
            row.append(grey(0.75 + 0.25 * w ** 4))
        rows.append(row)
    return rows


def conveyor(size=64):
    """Belt slats across u; scrolling u moves them along the belt."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            t = (x / size * 4) % 1.0
            slat = 0.55 if t < 0.12 else 1.0
            edge = 0.8 if y < 4 or y >= size - 4 else 1.0
            row.append(grey(slat * edge))
        rows.append(row)
    return rows


def boost(size=64):
    """Chevrons pointing along +u; bright on a dimmer base so the emission reads."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            v = abs(y / size - 0.5)
            t = (x / size * 2 - v * 1.2) % 1.0
            row.append(grey(1.0 if t < 0.35 else 0.55))
        rows.append(row)
    return rows


def rotor_blur(size=128):
    """The spinning pole seen as a blur: a faint disc, denser toward the rim, with a few soft streaks and a
    clear ring around the hub. Does not tile; alpha carries the shape."""
    rows = []
    c = size / 2
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = (x + 0.5 - c) / c, (y + 0.5 - c) / c
            r = math.hypot(dx, dy)
            if r > 1.0:
                row.append((255, 255, 255, 0))
                continue
            angle = math.atan2(dy, dx)
            streak = 0.5 + 0.5 * math.cos(angle * 2) ** 8
            rim = clamp((r - 0.25) / 0.75) ** 1.5
            edge = clamp((1.0 - r) / 0.06)
            rings = 0.85 + 0.15 * math.sin(r * 40)
            a = (0.08 + 0.55 * rim * streak) * rings * edge
            if r < 0.08:
                a = 0.6
            row.append(grey(1.0, a))
        rows.append(row)
    return rows


def blob_shadow(size=64):
    """Soft round shadow under a body, white so the material's colour gives its darkness; does not tile."""
    rows = []
    c = size / 2
    for y in range(size):
        row = []
        for x in range(size):
            r = math.hypot((x + 0.5 - c) / c, (y + 0.5 - c) / c)
            row.append(grey(1.0, clamp(1.0 - r) ** 1.5))
        rows.append(row)
    return rows


TEXTURES = {
    "Tex_BlobShadow": blob_shadow,
    "Tex_Ground": ground,
    "Tex_Rock": rock,
    "Tex_Bark": bark,
    "Tex_Water": water,
    "Tex_Conveyor": conveyor,
    "Tex_Boost": boost,
    "Tex_RotorBlur": rotor_blur,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in TEXTURES.items():
        pixels = make()
        write_png(os.path.join(OUT, name + ".png"), len(pixels[0]), len(pixels), pixels)
        print("wrote", name)


if __name__ == "__main__":
    main()
