#!/usr/bin/env python3
"""Writes data/demo.obj, the bundled demo scene: a bumpy UV sphere of quads with triangle fans at the
poles, a UV seam along one meridian (the seam's points are shared, their UVs are not) and a polygon
group "cap" around the north pole. The output is committed; run this only to change the scene."""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "demo.obj")
SEGMENTS, RINGS = 96, 48


def radius(theta, phi):
    # Deterministic bumps so that the reduction has detail to keep and detail to drop.
    return 1.0 + 0.06 * math.sin(7 * phi) * math.sin(5 * theta) + 0.02 * math.cos(23 * phi + 11 * theta)


def main():
    lines = ["# Vesmora demo scene", "o demo"]
    index = {}
    points = []

    def point(ring, seg):
        if ring == 0 or ring == RINGS:
            seg = 0
        seg %= SEGMENTS
        key = (ring, seg)
        if key not in index:
            theta = math.pi * ring / RINGS
            phi = 2 * math.pi * seg / SEGMENTS
            r = radius(theta, phi)
            points.append((r * math.sin(theta) * math.cos(phi), r * math.cos(theta), r * math.sin(theta) * math.sin(phi)))
            index[key] = len(points)
        return index[key]

    faces = []  # (group, [(point, uv)])
    uvs = []
    uv_index = {}

    def uv(ring, seg):
        key = (ring, seg)  # seg runs to SEGMENTS inclusive: the seam gets its own UVs
        if key not in uv_index:
            uvs.append((seg / SEGMENTS, 1.0 - ring / RINGS))
            uv_index[key] = len(uvs)
        return uv_index[key]

    for ring in range(RINGS):
        for seg in range(SEGMENTS):
            corners = [(ring, seg), (ring + 1, seg), (ring + 1, seg + 1), (ring, seg + 1)]
            if ring == 0:
                corners = [(0, seg), (1, seg), (1, seg + 1)]
            elif ring == RINGS - 1:
                corners = [(ring, seg), (RINGS, seg), (ring, seg + 1)]
            group = "cap" if ring < RINGS // 6 else "body"
            # Counter-clockwise seen from outside, as OBJ readers expect.
            faces.append((group, [(point(r, s), uv(r, s)) for r, s in reversed(corners)]))

    for p in points:
        lines.append("v %.6f %.6f %.6f" % p)
    for t in uvs:
        lines.append("vt %.6f %.6f" % t)
    current = None
    for group, corners in faces:
        if group != current:
            lines.append("g " + group)
            current = group
        lines.append("f " + " ".join("%d/%d" % c for c in corners))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
