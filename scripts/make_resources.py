#!/usr/bin/env python3
"""Draws the module's bitmaps into res/: the 33 thumb-wheel frames, the three feature icons and the
icon strip of the baking dialog. Run from anywhere; the output is committed, so this is needed only to
change the pictures. Writes baseline uncompressed RGB TIFF files with no dependencies."""
import math
import os
import struct

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")

WHEEL_W, WHEEL_H = 120, 12
RIDGE_SPACING = 6.0


def write_tiff(path, width, height, pixels):
    """pixels: rows top to bottom of (r, g, b) bytes tuples. One strip per row, little-endian."""
    data = bytearray()
    for row in pixels:
        for r, g, b in row:
            data += bytes((r, g, b))
    row_bytes = width * 3
    entries = []
    header_size = 8
    image_offset = header_size
    strip_offsets_pos = image_offset + len(data)
    strip_counts_pos = strip_offsets_pos + 4 * height
    bits_pos = strip_counts_pos + 4 * height
    res_pos = bits_pos + 6
    ifd_pos = res_pos + 16
    if ifd_pos % 2:
        ifd_pos += 1

    def entry(tag, typ, count, value):
        entries.append(struct.pack("<HHII", tag, typ, count, value))

    short, long_, rational = 3, 4, 5
    entry(256, long_, 1, width)
    entry(257, long_, 1, height)
    entry(258, short, 3, bits_pos)
    entry(259, short, 1, 1)  # no compression
    entry(262, short, 1, 2)  # RGB
    entry(273, long_, height, strip_offsets_pos)
    entry(274, short, 1, 1)  # top-left
    entry(277, short, 1, 3)
    entry(278, long_, 1, 1)
    entry(279, long_, height, strip_counts_pos)
    entry(282, rational, 1, res_pos)
    entry(283, rational, 1, res_pos + 8)
    entry(284, short, 1, 1)  # chunky
    entry(296, short, 1, 2)  # inches
    out = bytearray(b"II*\x00" + struct.pack("<I", ifd_pos))
    out += data
    out += b"".join(struct.pack("<I", image_offset + y * row_bytes) for y in range(height))
    out += b"".join(struct.pack("<I", row_bytes) for _ in range(height))
    out += struct.pack("<HHH", 8, 8, 8)
    out += struct.pack("<IIII", 72, 1, 72, 1)
    while len(out) < ifd_pos:
        out += b"\x00"
    out += struct.pack("<H", len(entries)) + b"".join(entries) + struct.pack("<I", 0)
    with open(path, "wb") as f:
        f.write(out)


def clamp(v):
    return max(0, min(255, int(round(v))))


def wheel_frame(row, frame):
    """A cylinder seen from the front, lit from above, with ridges that advance by 1/(row+3) of the
    ridge spacing per frame, so stepping through the frames turns the wheel."""
    frames = row + 3
    phase = RIDGE_SPACING * frame / frames
    pixels = []
    for y in range(WHEEL_H):
        # Shading across the cylinder's height.
        t = (y + 0.5) / WHEEL_H * 2 - 1
        shade = math.sqrt(max(0.0, 1 - t * t)) * 0.8 + 0.2 - 0.15 * t
        line = []
        for x in range(WHEEL_W):
            # Ridges crowd towards both ends as the wheel curves away.
            a = (x + 0.5) / WHEEL_W * 2 - 1
            arc = math.asin(max(-1.0, min(1.0, a * 0.98))) * WHEEL_W / 2.2
            ridge = math.cos(2 * math.pi * (arc + phase) / RIDGE_SPACING)
            edge = math.cos(a * math.pi / 2) ** 0.5
            level = (0.55 + 0.25 * ridge) * shade * edge
            line.append((clamp(level * 235), clamp(level * 240), clamp(level * 250)))
        pixels.append(line)
    return pixels


def icon(size, draw):
    return [[draw(x, y) for x in range(size)] for y in range(size)]


def dr_icon(x, y):
    # Reduction: a coarse triangle fan over a light square.
    cx, cy = x - 15.5, y - 15.5
    on_edge = min(abs(cx - cy), abs(cx + cy), abs(cx), abs(cy)) < 1.0 and max(abs(cx), abs(cy)) < 13
    if on_edge:
        return (30, 60, 140)
    if max(abs(cx), abs(cy)) < 13:
        return (190, 210, 240)
    return (0, 0, 0)


def qln_icon(x, y):
    # Baking: the colours of a tangent-space normal map on a disc.
    cx, cy = (x - 15.5) / 14, (y - 15.5) / 14
    r2 = cx * cx + cy * cy
    if r2 > 1:
        return (0, 0, 0)
    z = math.sqrt(1 - r2)
    return (clamp(cx * 127.5 + 127.5), clamp(-cy * 127.5 + 127.5), clamp(z * 127.5 + 127.5))


def daubel_icon(x, y):
    # Brush: a round brush tip over a grid.
    cx, cy = x - 15.5, y - 15.5
    if cx * cx + cy * cy < 64:
        return (220, 120, 40)
    if x % 8 == 0 or y % 8 == 0:
        return (90, 90, 90)
    return (200, 200, 200)


def icon_strip():
    """Two 24x24 cells: an object (a cube) and a tag (a label)."""
    pixels = []
    for y in range(24):
        line = []
        for x in range(48):
            if x < 24:
                inside = 5 <= x <= 18 and 5 <= y <= 18
                c = (120, 170, 230) if inside else (60, 60, 60)
                if inside and (x in (5, 18) or y in (5, 18)):
                    c = (20, 40, 90)
            else:
                u = x - 24
                inside = 4 <= u <= 19 and 8 <= y <= 15 and not (u > 15 and abs(y - 11.5) > (19 - u))
                c = (240, 200, 80) if inside else (60, 60, 60)
            line.append(c)
        pixels.append(line)
    return pixels


def main():
    regler = os.path.join(RES, "Regler")
    os.makedirs(regler, exist_ok=True)
    for row in range(6):
        for frame in range(row + 3):
            name = "Regler%d_%d.tif" % (row + 1, frame + 1)
            write_tiff(os.path.join(regler, name), WHEEL_W, WHEEL_H, wheel_frame(row, frame))
    write_tiff(os.path.join(RES, "DRIcon.tif"), 32, 32, icon(32, dr_icon))
    write_tiff(os.path.join(RES, "QLNIcon.tif"), 32, 32, icon(32, qln_icon))
    write_tiff(os.path.join(RES, "DaubelIcon.tif"), 32, 32, icon(32, daubel_icon))
    write_tiff(os.path.join(RES, "pic.tif"), 48, 24, icon_strip())


if __name__ == "__main__":
    main()
