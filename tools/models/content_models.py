"""Models written the way content makers' tools export them, for the demo book and the renderer's
screenshot tests (make_models.py writes them with the others). Axes are glTF's own (the app's reader
turns them into the scene's by negating X):

  arm.gltf     a skinned arm 1 high along +Y, centred on its node: two joints (Shoulder at its foot,
               Elbow at the centre); its animation "Bend" turns the elbow 90 degrees about +Z over 1 s
               and back by 2 s (the forearm then points along the file's -X, the scene's +X)
  crate.gltf   a unit crate with a metallic-roughness material: base colour, metallic-roughness,
               occlusion and emissive pictures and a normal map whose left half (as seen from -Z)
               is flat and whose right half tilts its normals 45 degrees towards +Y
  pane.gltf    a see-through blue pane 1.4 x 1.4 in the plane z = 0 (alpha mode BLEND, alpha 0.5)
  leaf.gltf    a double-sided green leaf 1.4 x 1.4 in the plane z = 0, its shape cut from a square
               picture by alpha (alpha mode MASK, cutoff 0.5: the picture's corners are cut away)
"""

import base64
import json
import math
import struct


class Gltf:
    """A glTF 2.0 document with one embedded buffer."""

    def __init__(self, name):
        self.name = name
        self.buffer = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "arbook tools/models/make_models.py"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [],
                    "accessors": [], "bufferViews": []}

    def view(self, data, target=None):
        while len(self.buffer) % 4:
            self.buffer.append(0)
        v = {"buffer": 0, "byteOffset": len(self.buffer), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.buffer.extend(data)
        self.doc["bufferViews"].append(v)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, items, kind, component=5126, target=34962, bounds=False):
        fmt = {5126: "f", 5121: "B", 5123: "H"}[component]
        flat = [x for item in items for x in (item if isinstance(item, (tuple, list)) else (item,))]
        a = {"bufferView": self.view(struct.pack("<%d%s" % (len(flat), fmt), *flat), target),
             "componentType": component, "count": len(items), "type": kind}
        if bounds:
            a["min"] = [min(p[i] for p in items) for i in range(len(items[0]))]
            a["max"] = [max(p[i] for p in items) for i in range(len(items[0]))]
        self.doc["accessors"].append(a)
        return len(self.doc["accessors"]) - 1

    def image(self, png_bytes):
        doc = self.doc
        doc.setdefault("samplers", [{"magFilter": 9729, "minFilter": 9729, "wrapS": 33071, "wrapT": 33071}])
        doc.setdefault("images", []).append({"uri": "data:image/png;base64," + base64.b64encode(png_bytes).decode()})
        doc.setdefault("textures", []).append({"sampler": 0, "source": len(doc["images"]) - 1})
        return len(doc["textures"]) - 1

    def mesh(self, positions, normals, uvs, indices, material, extra=None):
        attributes = {"POSITION": self.accessor(positions, "VEC3", bounds=True),
                      "NORMAL": self.accessor(normals, "VEC3"),
                      "TEXCOORD_0": self.accessor(uvs, "VEC2")}
        attributes.update(extra or {})
        ind = self.accessor(indices, "SCALAR", 5123, 34963)
        self.doc["materials"].append(material)
        self.doc["meshes"].append({"name": self.name, "primitives": [
            {"attributes": attributes, "indices": ind, "material": len(self.doc["materials"]) - 1}]})
        return len(self.doc["meshes"]) - 1

    def node(self, node, root=True):
        self.doc["nodes"].append(node)
        index = len(self.doc["nodes"]) - 1
        if root:
            self.doc["scenes"][0]["nodes"].append(index)
        return index

    def text(self):
        self.doc["buffers"] = [{"byteLength": len(self.buffer),
                                "uri": "data:application/octet-stream;base64," +
                                       base64.b64encode(bytes(self.buffer)).decode()}]
        return json.dumps(self.doc, indent=1) + "\n"


def quad_mesh(half):
    """A square of side 2*half in the plane z = 0, front towards -Z, counter-clockwise seen from -Z;
    u runs from +X to -X (left to right as seen from -Z), v from top to bottom."""
    positions = [(half, half, 0), (-half, half, 0), (-half, -half, 0), (half, -half, 0)]
    normals = [(0, 0, -1)] * 4
    uvs = [(0, 0), (1, 0), (1, 1), (0, 1)]
    return positions, normals, uvs, [0, 2, 1, 0, 3, 2]


def box_mesh(hx, hy, hz):
    """A box's six faces, each with its own vertices, counter-clockwise seen from outside; each face's
    picture upright (v = 0 at its top), seen from outside."""
    positions, normals, uvs, indices = [], [], [], []
    faces = [  # outward normal, then the top-left, top-right, bottom-right, bottom-left corners
        ((0, 0, -1), (hx, hy, -hz), (-hx, hy, -hz), (-hx, -hy, -hz), (hx, -hy, -hz)),
        ((0, 0, 1), (-hx, hy, hz), (hx, hy, hz), (hx, -hy, hz), (-hx, -hy, hz)),
        ((-1, 0, 0), (-hx, hy, -hz), (-hx, hy, hz), (-hx, -hy, hz), (-hx, -hy, -hz)),
        ((1, 0, 0), (hx, hy, hz), (hx, hy, -hz), (hx, -hy, -hz), (hx, -hy, hz)),
        ((0, 1, 0), (hx, hy, hz), (-hx, hy, hz), (-hx, hy, -hz), (hx, hy, -hz)),
        ((0, -1, 0), (hx, -hy, -hz), (-hx, -hy, -hz), (-hx, -hy, hz), (hx, -hy, hz)),
    ]
    for n, tl, tr, br, bl in faces:
        base = len(positions)
        positions += [tl, tr, br, bl]
        normals += [n] * 4
        uvs += [(0, 0), (1, 0), (1, 1), (0, 1)]
        indices += [base, base + 3, base + 2, base, base + 2, base + 1]
    return positions, normals, uvs, indices


def solid_png(png, width, height, colour_at):
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels += bytes(colour_at(x, y))
    return png(width, height, pixels)


def arm():
    g = Gltf("Arm")
    half, rings = 0.15, [-0.5, -0.25, 0.0, 0.25, 0.5]
    positions, normals, uvs, indices, joints, weights = [], [], [], [], [], []

    def skin_of(y):
        if y < 0:
            return (0, 0, 0, 0), (1, 0, 0, 0)
        if y > 0:
            return (1, 0, 0, 0), (1, 0, 0, 0)
        return (0, 1, 0, 0), (0.5, 0.5, 0, 0)

    sides = [((0, 0, -1), (half, -half)), ((-1, 0, 0), (-half, -half)), ((0, 0, 1), (-half, half)),
             ((1, 0, 0), (half, half))]
    for i in range(len(rings) - 1):
        y0, y1 = rings[i], rings[i + 1]
        for s, (n, (x0, z0)) in enumerate(sides):
            x1, z1 = sides[(s + 1) % 4][1]
            base = len(positions)
            # Seen from outside: top-left, top-right, bottom-right, bottom-left.
            quad = [(x0, y1, z0), (x1, y1, z1), (x1, y0, z1), (x0, y0, z0)]
            positions += quad
            normals += [n] * 4
            uvs += [(0, 0), (1, 0), (1, 1), (0, 1)]
            for p in quad:
                j, w = skin_of(p[1])
                joints.append(j)
                weights.append(w)
            indices += [base, base + 3, base + 2, base, base + 2, base + 1]
    for y, n in ((0.5, (0, 1, 0)), (-0.5, (0, -1, 0))):
        base = len(positions)
        corners = [(half, y, -half), (-half, y, -half), (-half, y, half), (half, y, half)]
        positions += corners
        normals += [n] * 4
        uvs += [(0, 0), (1, 0), (1, 1), (0, 1)]
        for p in corners:
            j, w = skin_of(p[1])
            joints.append(j)
            weights.append(w)
        indices += [base, base + 1, base + 2, base, base + 2, base + 3] if n[1] > 0 else \
                   [base, base + 2, base + 1, base, base + 3, base + 2]
    extra = {"JOINTS_0": g.accessor(joints, "VEC4", 5121), "WEIGHTS_0": g.accessor(weights, "VEC4")}
    material = {"name": "Arm", "pbrMetallicRoughness": {"baseColorFactor": [0.95, 0.6, 0.2, 1], "metallicFactor": 0.0,
                                                          "roughnessFactor": 0.6}}
    mesh = g.mesh(positions, normals, uvs, indices, material, extra)
    g.node({"name": "Arm", "mesh": mesh, "skin": 0})
    elbow_index = 2
    g.node({"name": "Shoulder", "translation": [0, -0.5, 0], "children": [elbow_index]})
    g.node({"name": "Elbow", "translation": [0, 0.5, 0]}, root=False)
    shoulder_inverse = (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.5, 0, 1)
    identity = (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)
    ibm = g.accessor([shoulder_inverse, identity], "MAT4", target=None)
    g.doc["skins"] = [{"name": "ArmSkin", "joints": [1, 2], "skeleton": 1, "inverseBindMatrices": ibm}]
    bent = (0, 0, round(math.sin(math.pi / 4), 6), round(math.cos(math.pi / 4), 6))
    times = g.accessor([0.0, 1.0, 2.0], "SCALAR", target=None, bounds=False)
    g.doc["accessors"][times]["min"], g.doc["accessors"][times]["max"] = [0.0], [2.0]
    turns = g.accessor([(0, 0, 0, 1), bent, (0, 0, 0, 1)], "VEC4", target=None)
    g.doc["animations"] = [{"name": "Bend", "samplers": [{"input": times, "output": turns, "interpolation": "LINEAR"}],
                            "channels": [{"sampler": 0, "target": {"node": elbow_index, "path": "rotation"}}]}]
    return g.text()


def crate(png):
    g = Gltf("Crate")
    size = 32

    def base(x, y):  # planks: a light wood with darker seams
        return (150, 110, 70, 255) if x % 16 < 2 or y % 16 < 2 else (200, 160, 110, 255)

    def metal_rough(x, y):  # green: roughness, blue: metalness; the seams are bare metal
        return (0, 90, 255, 255) if x % 16 < 2 or y % 16 < 2 else (0, 200, 0, 255)

    def normal(x, y):  # flat on the left half of each face; the right half leans 45 degrees
        if x < size // 2:
            return (128, 128, 255, 255)
        return (128, 219, 219, 255)

    def occlusion(x, y):
        return (180, 180, 180, 255) if x % 16 < 2 or y % 16 < 2 else (255, 255, 255, 255)

    def emissive(x, y):  # a small glowing mark in the top-left corner
        return (255, 255, 255, 255) if x < 4 and y < 4 else (0, 0, 0, 255)

    t = [g.image(solid_png(png, size, size, f)) for f in (base, metal_rough, normal, occlusion, emissive)]
    material = {"name": "Crate",
                "pbrMetallicRoughness": {"baseColorTexture": {"index": t[0]}, "metallicRoughnessTexture": {"index": t[1]},
                                         "metallicFactor": 1.0, "roughnessFactor": 1.0},
                "normalTexture": {"index": t[2], "scale": 1.0},
                "occlusionTexture": {"index": t[3], "strength": 1.0},
                "emissiveTexture": {"index": t[4]}, "emissiveFactor": [1.0, 0.8, 0.3]}
    mesh = g.mesh(*box_mesh(0.5, 0.5, 0.5), material)
    g.node({"name": "Crate", "mesh": mesh})
    return g.text()


def pane():
    g = Gltf("Pane")
    material = {"name": "Glass", "alphaMode": "BLEND", "doubleSided": True,
                "pbrMetallicRoughness": {"baseColorFactor": [0.2, 0.4, 1.0, 0.5], "metallicFactor": 0.0,
                                         "roughnessFactor": 0.2}}
    mesh = g.mesh(*quad_mesh(0.7), material)
    g.node({"name": "Pane", "mesh": mesh})
    return g.text()


def leaf(png):
    g = Gltf("Leaf")
    size = 32

    def shape(x, y):  # a leaf-shaped disc (a lens between two arcs), transparent outside it
        u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        inside = (u - 0.3) ** 2 + (v + 0.3) ** 2 < 0.5 and (u + 0.3) ** 2 + (v - 0.3) ** 2 < 0.5
        return (60, 170, 60, 255) if inside else (60, 170, 60, 0)

    texture = g.image(solid_png(png, size, size, shape))
    material = {"name": "Leaf", "alphaMode": "MASK", "alphaCutoff": 0.5, "doubleSided": True,
                "pbrMetallicRoughness": {"baseColorTexture": {"index": texture}, "metallicFactor": 0.0,
                                         "roughnessFactor": 0.7}}
    mesh = g.mesh(*quad_mesh(0.7), material)
    g.node({"name": "Leaf", "mesh": mesh})
    return g.text()


def content_models(png):
    """The files of this module by name; `png(width, height, pixels)` encodes a picture."""
    return {"arm.gltf": arm(), "crate.gltf": crate(png), "pane.gltf": pane(), "leaf.gltf": leaf(png)}
