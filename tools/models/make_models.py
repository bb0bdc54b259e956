#!/usr/bin/env python3
"""Writes the demo book's 3D models as glTF 2.0 files with their buffers and pictures embedded.

    python3 tools/models/make_models.py [OUTPUT_DIR]     (default: books/demo/models)

Only the standard library is used and nothing is random without a fixed seed, so the same files come
out on every machine. Models (units are metres, +Y up, each centred on its node; glTF's right-handed
axes, which the app's loader turns into the scene's left-handed ones by negating X):
  prism_triangular.gltf, prism_square.gltf, prism_hexagonal.gltf  prisms 1 high, 1 across
  die.gltf   a unit die with pips; opposite faces add up to 7 (in the scene's axes once loaded:
             +Y 1, -Y 6, +X 2, -X 5, +Z 3, -Z 4, as the dice lesson's face markers expect; in the
             file's own axes 2 and 5 are on -X and +X)
  page.gltf  a textbook page as a thin upright slab (0.7 x 0.99, 2 cm thick: an A4 page at a third
             of the content's scale), the printed side facing -Z (towards a camera looking along +Z)
  screen.gltf  a flat 16:9 screen (1.6 x 0.9, 2 cm thick) for videos: a renderer on a node with a
             video player shows the video on its front (-Z) and back (+Z), each upright; unlit
             (KHR_materials_unlit), so the video shows in its own colours whatever the light
  arm.gltf, crate.gltf, pane.gltf, leaf.gltf  a skinned animated arm, a textured metallic-roughness
             crate with a normal map, a see-through pane and a double-sided leaf (content_models.py)
  hedgehog.gltf, stone.gltf  the tap game's targets (creature_models.py)
"""

import base64
import json
import math
import os
import random
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_models import content_models  # noqa: E402
from creature_models import creature_models  # noqa: E402


# --- pictures -------------------------------------------------------------------------------------

def png(width, height, pixels):
    """PNG bytes of RGBA `pixels` (a bytearray of rows from the top)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(colour) * (width * height))

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                i = (y * self.width + x) * 4
                self.pixels[i:i + 4] = bytes(colour)

    def disc(self, cx, cy, r, colour):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if 0 <= x < self.width and 0 <= y < self.height and (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    i = (y * self.width + x) * 4
                    self.pixels[i:i + 4] = bytes(colour)

    def png(self):
        return png(self.width, self.height, self.pixels)


# Where the pips of each number lie on a face, in thirds of its side.
PIPS = {
    1: [(1, 1)],
    2: [(0, 0), (2, 2)],
    3: [(0, 0), (1, 1), (2, 2)],
    4: [(0, 0), (2, 0), (0, 2), (2, 2)],
    5: [(0, 0), (2, 0), (1, 1), (0, 2), (2, 2)],
    6: [(0, 0), (2, 0), (0, 1), (2, 1), (0, 2), (2, 2)],
}
CELL = 64  # pixels per die face; the picture holds the faces 1-3 above 4-6


def die_picture():
    c = Canvas(CELL * 3, CELL * 2, (250, 248, 240, 255))
    for n, pips in PIPS.items():
        ox, oy = ((n - 1) % 3) * CELL, ((n - 1) // 3) * CELL
        c.rect(ox, oy, ox + CELL, oy + 2, (200, 196, 186, 255))  # a seam between faces
        c.rect(ox, oy, ox + 2, oy + CELL, (200, 196, 186, 255))
        colour = (200, 30, 40, 255) if n == 1 else (30, 30, 35, 255)
        for px, py in pips:
            c.disc(ox + CELL * (px + 1) / 4, oy + CELL * (py + 1) / 4, CELL / 10 if n != 1 else CELL / 7, colour)
    return c.png()


def page_picture():
    w, h = 105, 148  # half a millimetre per pixel
    c = Canvas(w, h, (252, 250, 244, 255))
    rng = random.Random(7)
    c.rect(8, 8, w - 8, 20, (40, 90, 160, 255))  # heading
    c.rect(8, 28, 60, 72, (120, 170, 90, 255))   # a picture
    y = 28
    while y < h - 10:
        x0 = 66 if y < 74 else 8
        c.rect(x0, y, x0 + rng.randint(20, w - 16 - x0), y + 3, (90, 90, 95, 255))
        y += 7
    return c.png()


# --- geometry -------------------------------------------------------------------------------------

class Mesh:
    """Triangles with flat faces: every face brings its own vertices, so that its normal is its own."""

    def __init__(self):
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []

    def polygon(self, corners, normal, uvs):
        """A convex face, corners counter-clockwise as seen from outside."""
        base = len(self.positions)
        self.positions += corners
        self.normals += [normal] * len(corners)
        self.uvs += uvs
        for i in range(1, len(corners) - 1):
            self.indices += [base, base + i, base + i + 1]

    def quad(self, tl, tr, br, bl, normal, uv=(0, 0, 1, 1)):
        """A face given by its corners as seen from outside with its picture upright."""
        u0, v0, u1, v1 = uv
        self.polygon([tl, bl, br, tr], normal, [(u0, v0), (u0, v1), (u1, v1), (u1, v0)])


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(a):
    n = math.sqrt(sum(x * x for x in a))
    return tuple(round(x / n, 6) for x in a)


def facing(m, corners, outward, uvs):
    """A face whose corners are put counter-clockwise as seen from the `outward` side."""
    n = cross(sub(corners[1], corners[0]), sub(corners[2], corners[0]))
    if sum(a * b for a, b in zip(n, outward)) < 0:
        corners, uvs = corners[::-1], uvs[::-1]
    m.polygon(corners, unit(outward), uvs)


def prism(sides):
    m = Mesh()
    r, h = 0.5, 0.5
    ring = [(round(r * math.sin(2 * math.pi * i / sides), 6), round(r * math.cos(2 * math.pi * i / sides), 6))
            for i in range(sides)]
    for i in range(sides):
        (x0, z0), (x1, z1) = ring[i], ring[(i + 1) % sides]
        facing(m, [(x0, h, z0), (x0, -h, z0), (x1, -h, z1), (x1, h, z1)], (x0 + x1, 0, z0 + z1),
               [(0, 0), (0, 1), (1, 1), (1, 0)])
    cap_uv = [(0.5 + x, 0.5 - z) for x, z in ring]
    facing(m, [(x, h, z) for x, z in ring], (0, 1, 0), cap_uv)
    facing(m, [(x, -h, z) for x, z in ring], (0, -1, 0), cap_uv)
    return m


def box_faces(m, hx, hy, hz, uv_of):
    """The six faces of a box of half sizes hx, hy, hz; uv_of(name) gives each face's picture part."""
    m.quad((hx, hy, -hz), (-hx, hy, -hz), (-hx, -hy, -hz), (hx, -hy, -hz), (0, 0, -1), uv_of("-z"))
    m.quad((-hx, hy, hz), (hx, hy, hz), (hx, -hy, hz), (-hx, -hy, hz), (0, 0, 1), uv_of("+z"))
    m.quad((-hx, hy, -hz), (-hx, hy, hz), (-hx, -hy, hz), (-hx, -hy, -hz), (-1, 0, 0), uv_of("-x"))
    m.quad((hx, hy, hz), (hx, hy, -hz), (hx, -hy, -hz), (hx, -hy, hz), (1, 0, 0), uv_of("+x"))
    m.quad((hx, hy, hz), (-hx, hy, hz), (-hx, hy, -hz), (hx, hy, -hz), (0, 1, 0), uv_of("+y"))
    m.quad((hx, -hy, -hz), (-hx, -hy, -hz), (-hx, -hy, hz), (hx, -hy, hz), (0, -1, 0), uv_of("-y"))


def die():
    # The loader negates X: the file's -X face is the scene's +X face.
    faces = {"+y": 1, "-y": 6, "+x": 5, "-x": 2, "+z": 3, "-z": 4}
    m = Mesh()

    def cell(name):
        n = faces[name]
        col, row = (n - 1) % 3, (n - 1) // 3
        return (col / 3, row / 2, (col + 1) / 3, (row + 1) / 2)
    box_faces(m, 0.5, 0.5, 0.5, cell)
    return m


def page():
    m = Mesh()
    # The printed side in front, upright; plain paper (a corner of the picture) on the edges and back.
    box_faces(m, 0.35, 0.495, 0.01, lambda name: (0, 0, 1, 1) if name == "-z" else (0.02, 0.98, 0.03, 0.99))
    return m


def screen():
    m = Mesh()
    box_faces(m, 0.8, 0.45, 0.01, lambda name: (0, 0, 1, 1) if name in ("-z", "+z") else (0, 0, 0.01, 0.01))
    return m


# --- glTF -----------------------------------------------------------------------------------------

def gltf(mesh, colour, picture=None, name="model", unlit=False):
    buffer = bytearray()
    views, accessors = [], []

    def add(data, target, accessor):
        while len(buffer) % 4:
            buffer.append(0)
        views.append({"buffer": 0, "byteOffset": len(buffer), "byteLength": len(data), "target": target})
        buffer.extend(data)
        accessor["bufferView"] = len(views) - 1
        accessors.append(accessor)
        return len(accessors) - 1

    def floats(items, kind):
        return b"".join(struct.pack("<%df" % len(v), *v) for v in items), kind

    pos = add(*floats(mesh.positions, None)[:1], 34962, {
        "componentType": 5126, "count": len(mesh.positions), "type": "VEC3",
        "min": [min(p[i] for p in mesh.positions) for i in range(3)],
        "max": [max(p[i] for p in mesh.positions) for i in range(3)]})
    nor = add(floats(mesh.normals, None)[0], 34962, {"componentType": 5126, "count": len(mesh.normals), "type": "VEC3"})
    tex = add(floats(mesh.uvs, None)[0], 34962, {"componentType": 5126, "count": len(mesh.uvs), "type": "VEC2"})
    ind = add(struct.pack("<%dH" % len(mesh.indices), *mesh.indices), 34963,
              {"componentType": 5123, "count": len(mesh.indices), "type": "SCALAR"})
    material = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(colour), "metallicFactor": 0.0,
                                                         "roughnessFactor": 0.8}}
    doc = {
        "asset": {"version": "2.0", "generator": "arbook tools/models/make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": [{"attributes": {"POSITION": pos, "NORMAL": nor, "TEXCOORD_0": tex},
                                                  "indices": ind, "material": 0}]}],
        "materials": [material],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(buffer),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(buffer)).decode()}],
    }
    if unlit:
        material["extensions"] = {"KHR_materials_unlit": {}}
        doc["extensionsUsed"] = ["KHR_materials_unlit"]
    if picture:
        material["pbrMetallicRoughness"]["baseColorTexture"] = {"index": 0}
        doc["samplers"] = [{"magFilter": 9729, "minFilter": 9729, "wrapS": 33071, "wrapT": 33071}]
        doc["textures"] = [{"sampler": 0, "source": 0}]
        doc["images"] = [{"uri": "data:image/png;base64," + base64.b64encode(picture).decode()}]
    return json.dumps(doc, indent=1) + "\n"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "books", "demo",
                                                             "models")
    os.makedirs(out, exist_ok=True)
    models = {
        "prism_triangular.gltf": gltf(prism(3), (0.95, 0.55, 0.15, 1), name="TriangularPrism"),
        "prism_square.gltf": gltf(prism(4), (0.3, 0.7, 0.35, 1), name="SquarePrism"),
        "prism_hexagonal.gltf": gltf(prism(6), (0.25, 0.5, 0.9, 1), name="HexagonalPrism"),
        "die.gltf": gltf(die(), (1, 1, 1, 1), die_picture(), name="Die"),
        "page.gltf": gltf(page(), (1, 1, 1, 1), page_picture(), name="Page"),
        "screen.gltf": gltf(screen(), (1, 1, 1, 1), name="Screen", unlit=True),
    }
    models.update(content_models(png))
    models.update(creature_models())
    for name, text in models.items():
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        print(os.path.join(out, name), len(text), "bytes")


if __name__ == "__main__":
    main()
