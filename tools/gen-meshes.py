#!/usr/bin/env python3
"""Writes the low-poly models of the runner, the props and the effects to content/meshes as skystilt-mesh
documents (positions, normals, uvs, triangles). Flat shaded: each triangle has its own three vertices and
its face normal. Every model fits the box its built-in stand-in filled (a cube of 1, or a cylinder of
radius 0.5 and height 2) so a prefab swaps the mesh and keeps its transform. Standard library only."""
import json
import math
import os
import random

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "meshes")


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    m = math.sqrt(dot(a, a)) or 1.0
    return (a[0] / m, a[1] / m, a[2] / m)


class Model:
    def __init__(self):
        self.pos, self.nrm, self.uvs, self.tris = [], [], [], []

    def tri(self, a, b, c, outward=None, uv=None, smooth=None):
        """Adds a triangle facing `outward` (a direction or a point inside the body to face away from).
        uv: a function of the position; smooth: a function giving the vertex normal (else the face normal)."""
        face = cross(sub(b, a), sub(c, a))
        if dot(face, face) < 1e-14:
            return
        if outward is not None:
            want = outward(a, b, c) if callable(outward) else outward
            if dot(face, want) < 0:
                b, c = c, b
                face = cross(sub(b, a), sub(c, a))
        n = norm(face)
        for p in (a, b, c):
            self.tris.append(len(self.pos))
            self.pos.append(p)
            self.nrm.append(smooth(p) if smooth else n)
            self.uvs.append(uv(p) if uv else (p[0] + 0.5, p[2] + 0.5))

    def quad(self, a, b, c, d, **kw):
        self.tri(a, b, c, **kw)
        self.tri(a, c, d, **kw)

    def doc(self):
        r = lambda v: round(v, 4)
        return {
            "format": "skystilt-mesh", "version": 1,
            "positions": [r(v) for p in self.pos for v in p],
            "normals": [r(v) for p in self.nrm for v in p],
            "uvs": [r(v) for p in self.uvs for v in p],
            "triangles": self.tris,
        }


def away_from(center):
    return lambda a, b, c: sub(((a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3), center)


def cyl_uv(p):
    return (math.atan2(p[2], p[0]) / (2 * math.pi) + 0.5, p[1])


def lathe(m, profile, segments, uv=cyl_uv, twist=0.0, smooth=False):
    """Revolves a profile [(radius, y), ...] (bottom to top) about the y axis; closes flat ends where the
    radius is not 0."""
    rings = []
    for j, (r, y) in enumerate(profile):
        ring = []
        for i in range(segments):
            a = 2 * math.pi * i / segments + twist * j
            ring.append((r * math.cos(a), y, r * math.sin(a)))
        rings.append(ring)
    for j in range(len(rings) - 1):
        ymid = (profile[j][1] + profile[j + 1][1]) / 2
        for i in range(segments):
            a, b = rings[j][i], rings[j][(i + 1) % segments]
            c, d = rings[j + 1][(i + 1) % segments], rings[j + 1][i]
            out = away_from((0, ymid, 0))
            sm = (lambda p: norm((p[0], 0.25 * (p[1] - ymid), p[2]))) if smooth else None
            m.quad(a, b, c, d, outward=out, uv=uv, smooth=sm)
    for j, down in ((0, -1), (len(rings) - 1, 1)):
        if profile[j][0] > 1e-6:
            y = profile[j][1]
            for i in range(segments):
                m.tri((0, y, 0), rings[j][i], rings[j][(i + 1) % segments], outward=(0, down, 0))


def icosphere(subdivisions):
    t = (1 + math.sqrt(5)) / 2
    verts = [norm(v) for v in [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t),
                               (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
             (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(subdivisions):
        cache, nf = {}, []

        def mid(i, j):
            key = (min(i, j), max(i, j))
            if key not in cache:
                a, b = verts[i], verts[j]
                verts.append(norm(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2)))
                cache[key] = len(verts) - 1
            return cache[key]
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            nf += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = nf
    return verts, faces


def blob(m, center, radius, scale, seed, jitter, subdivisions=1):
    rnd = random.Random(seed)
    verts, faces = icosphere(subdivisions)
    moved = []
    for v in verts:
        k = 1 + rnd.uniform(-jitter, jitter)
        moved.append((center[0] + v[0] * radius * scale[0] * k, center[1] + v[1] * radius * scale[1] * k,
                      center[2] + v[2] * radius * scale[2] * k))
    for a, b, c in faces:
        m.tri(moved[a], moved[b], moved[c], outward=away_from(center),
              uv=lambda p: (p[0] + p[2] + 0.5, p[1] + 0.5))


def rotor_disc():
    """Both faces of a flat disc of radius 0.5; uv maps the disc onto the whole texture."""
    m = Model()
    n = 40
    rim = [(0.5 * math.cos(2 * math.pi * i / n), 0.0, 0.5 * math.sin(2 * math.pi * i / n)) for i in range(n)]
    for up in (1, -1):
        for i in range(n):
            m.tri((0, 0, 0), rim[i], rim[(i + 1) % n], outward=(0, up, 0))
    return m


def runner_torso():
    """A rounded, tapered chest: wide shoulders, narrow waist; fills the unit cube."""
    m = Model()
    profile = [(0.30, -0.5), (0.38, -0.38), (0.40, -0.1), (0.47, 0.25), (0.44, 0.42), (0.25, 0.5)]
    lathe(m, profile, 10, smooth=True)
    # Flatten front to back: a chest, not a barrel.
    m.pos = [(p[0] * 1.0, p[1], p[2] * 1.0) for p in m.pos]
    return m


def runner_foot():
    """A trainer: rounded toe at +z, flat sole; fills the unit cube."""
    m = Model()
    blob(m, (0, 0.05, 0.05), 0.5, (1.0, 0.9, 1.0), 3, 0.0, 1)
    m.pos = [(x, max(y, -0.5), z) for x, y, z in m.pos]
    return m


def trunk():
    """Tapered, slightly twisted trunk in the cylinder's box (radius 0.5, y -1..1)."""
    m = Model()
    lathe(m, [(0.5, -1.0), (0.42, 0.0), (0.3, 1.0)], 7, twist=0.2)
    return m


def pine_canopy():
    """Three stacked cones in the unit cube."""
    m = Model()
    for base, top, r in ((-0.5, 0.05, 0.5), (-0.15, 0.3, 0.4), (0.15, 0.5, 0.3)):
        lathe(m, [(r, base), (0.0, top)], 8, twist=0.0)
    return m


def round_canopy():
    m = Model()
    blob(m, (0, 0.02, 0), 0.48, (1, 0.95, 1), 7, 0.08, 1)
    blob(m, (0.18, 0.22, -0.1), 0.25, (1, 1, 1), 8, 0.1, 1)
    return m


def rock(seed=17):
    m = Model()
    blob(m, (0, -0.05, 0), 0.5, (1, 0.9, 1), seed, 0.18, 1)
    m.pos = [(x, max(y, -0.5), z) for x, y, z in m.pos]
    return m


def round_canopy_far():
    """The canopy for far away: one coarse blob."""
    m = Model()
    blob(m, (0, 0.02, 0), 0.48, (1, 0.95, 1), 7, 0.08, 0)
    return m


def bush():
    m = Model()
    for i, (c, r) in enumerate((((0, -0.1, 0), 0.42), ((-0.25, -0.15, 0.1), 0.28), ((0.25, -0.12, -0.08), 0.3),
                                ((0.05, 0.15, 0.05), 0.3))):
        blob(m, c, r, (1, 1, 1), 30 + i, 0.12, 1)
    m.pos = [(x, max(y, -0.5), z) for x, y, z in m.pos]
    return m


def pillar():
    """Chamfered octagonal column in the unit cube, with a wider base and cap."""
    m = Model()
    lathe(m, [(0.5, -0.5), (0.5, -0.42), (0.4, -0.36), (0.4, 0.36), (0.5, 0.42), (0.5, 0.5)], 8,
          uv=lambda p: (math.atan2(p[2], p[0]) / math.pi, p[1] * 2))
    return m


MESHES = {
    "Mesh_RotorDisc": rotor_disc,
    "Mesh_RunnerTorso": runner_torso,
    "Mesh_RunnerFoot": runner_foot,
    "Mesh_Trunk": trunk,
    "Mesh_PineCanopy": pine_canopy,
    "Mesh_RoundCanopy": round_canopy,
    "Mesh_RoundCanopyFar": round_canopy_far,
    "Mesh_Rock": rock,
    "Mesh_Rock2": lambda: rock(29),
    "Mesh_Rock3": lambda: rock(41),
    "Mesh_Bush": bush,
    "Mesh_Pillar": pillar,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in MESHES.items():
        with open(os.path.join(OUT, name + ".mesh.json"), "w") as f:
            json.dump(make().doc(), f, separators=(",", ":"))
            f.write("\n")
        print("wrote", name)


if __name__ == "__main__":
    main()
