"""The tap game's targets, built from ellipsoids and cones (glTF axes; the app negates X on loading):

  hedgehog.gltf  a hedgehog seen from the side, about 1.8 long and 1.2 high, centred on its node, its
                 snout towards the file's -X (the scene's +X, the way it walks), spines on its back
  stone.gltf     a lumpy grey stone about 1.5 across, centred on its node

Every part is a node of its own with one mesh and one material; nothing is random.
"""

import math

from content_models import Gltf


def matte(name, colour):
    return {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(colour), "metallicFactor": 0.0,
                                                   "roughnessFactor": 0.85}}


def ellipsoid_mesh(radii, rings=12, segments=20, bump=None):
    """A UV sphere scaled by `radii`; `bump(theta, phi)` scales the radius where given. Normals are
    averaged from the faces around each vertex, so a bumpy surface shades as it is shaped."""
    rx, ry, rz = radii
    positions, uvs = [], []
    for i in range(rings + 1):
        theta = math.pi * i / rings
        for j in range(segments + 1):
            phi = 2 * math.pi * (j % segments) / segments
            k = bump(theta, phi) if bump else 1.0
            positions.append((rx * k * math.sin(theta) * math.cos(phi), ry * k * math.cos(theta),
                              rz * k * math.sin(theta) * math.sin(phi)))
            uvs.append((j / segments, i / rings))
    indices = []
    for i in range(rings):
        for j in range(segments):
            a, b = i * (segments + 1) + j, (i + 1) * (segments + 1) + j
            indices += [a, a + 1, b + 1, a, b + 1, b]
    return positions, smooth_normals(positions, indices, segments), uvs, indices


def smooth_normals(positions, indices, segments):
    sums = [[0.0, 0.0, 0.0] for _ in positions]
    for t in range(0, len(indices), 3):
        a, b, c = (positions[indices[t + k]] for k in range(3))
        u = [b[k] - a[k] for k in range(3)]
        v = [c[k] - a[k] for k in range(3)]
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        for k in range(3):
            for m in range(3):
                sums[indices[t + k]][m] += n[m]
    # The seam's two copies of a vertex share one normal, as do the copies at each pole.
    columns = segments + 1
    for row in range(len(positions) // columns):
        first, last = row * columns, row * columns + segments
        both = [sums[first][m] + sums[last][m] for m in range(3)]
        sums[first], sums[last] = list(both), list(both)
    normals = []
    for s in sums:
        length = math.sqrt(sum(x * x for x in s)) or 1.0
        normals.append(tuple(x / length for x in s))
    return normals


def placed(mesh, offset):
    positions, normals, uvs, indices = mesh
    return [tuple(p[k] + offset[k] for k in range(3)) for p in positions], normals, uvs, indices


def cones(bases, length, radius, sides=6):
    """One cone per (centre, direction) base: a ring of `sides` corners around the centre and a tip
    `length` along the direction; flat-shaded sides."""
    positions, normals, uvs, indices = [], [], [], []
    for centre, direction in bases:
        d = unit(direction)
        helper = (0.0, 0.0, 1.0) if abs(d[2]) < 0.9 else (1.0, 0.0, 0.0)
        e1 = unit(cross(d, helper))
        e2 = cross(d, e1)
        tip = tuple(centre[k] + d[k] * length for k in range(3))
        ring = [tuple(centre[k] + radius * (math.cos(a) * e1[k] + math.sin(a) * e2[k]) for k in range(3))
                for a in (2 * math.pi * s / sides for s in range(sides))]
        for s in range(sides):
            p, q = ring[s], ring[(s + 1) % sides]
            n = unit(cross([q[k] - p[k] for k in range(3)], [tip[k] - p[k] for k in range(3)]))
            base = len(positions)
            positions += [p, q, tip]
            normals += [n] * 3
            uvs += [(0, 1), (1, 1), (0.5, 0)]
            indices += [base, base + 1, base + 2]
    return positions, normals, uvs, indices


def unit(v):
    length = math.sqrt(sum(x * x for x in v))
    return tuple(x / length for x in v)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def hedgehog():
    g = Gltf("Hedgehog")
    body_centre, body_radii = (0.05, 0.62, 0.0), (0.85, 0.55, 0.6)
    parts = [
        ("Body", placed(ellipsoid_mesh(body_radii), body_centre), matte("Fur", (0.62, 0.45, 0.28, 1))),
        ("Snout", placed(ellipsoid_mesh((0.32, 0.22, 0.24)), (-0.78, 0.48, 0.0)), matte("Face", (0.88, 0.74, 0.55, 1))),
        ("Nose", placed(ellipsoid_mesh((0.08, 0.08, 0.08), 6, 10), (-1.09, 0.5, 0.0)), matte("Nose", (0.08, 0.06, 0.05, 1))),
    ]
    for side in (-1, 1):  # an eye on each flank
        parts.append(("Eye", placed(ellipsoid_mesh((0.06, 0.07, 0.05), 6, 10), (-0.66, 0.66, 0.3 * side)),
                      matte("Eye", (0.05, 0.04, 0.04, 1))))
    for x in (-0.45, 0.45):
        for z in (-0.3, 0.3):
            parts.append(("Foot", placed(ellipsoid_mesh((0.14, 0.1, 0.12), 6, 10), (x, 0.1, z)),
                          matte("Foot", (0.35, 0.24, 0.15, 1))))
    # Spines over the back half of the body and its top, pointing out of the surface and backwards.
    bases = []
    for row in range(6):
        theta = math.radians(12 + row * 15)  # from the top of the back down the flanks
        for col in range(11):
            phi = math.radians(-8 + col * 17.5)  # around the body, from the rump (+X) towards the head
            s = (math.sin(theta) * math.cos(phi), math.cos(theta), math.sin(theta) * math.sin(phi))
            for side in (-1, 1):
                p = (body_radii[0] * s[0], body_radii[1] * s[1], body_radii[2] * s[2] * side)
                if p[0] < -0.35:  # the face stays bare
                    continue
                centre = tuple(body_centre[k] + p[k] * 0.92 for k in range(3))
                out = unit((p[0] / body_radii[0] ** 2 + 0.6, p[1] / body_radii[1] ** 2, p[2] / body_radii[2] ** 2))
                bases.append((centre, out))
    parts.append(("Spines", cones(bases, 0.32, 0.06), matte("Spines", (0.27, 0.19, 0.12, 1))))
    # Built standing on y = 0; moved so that the node is at the middle of its box and shrunk to lie
    # within a unit of it, as every model of the book does.
    points = [q for _, mesh, _ in parts for q in mesh[0]]
    middle = [(min(q[k] for q in points) + max(q[k] for q in points)) / 2 for k in range(3)]
    reach = max(math.sqrt(sum((q[k] - middle[k]) ** 2 for k in range(3))) for q in points)
    shrink = 0.98 / reach
    for name, (positions, normals, uvs, indices), material in parts:
        fitted = [tuple(round((q[k] - middle[k]) * shrink, 6) for k in range(3)) for q in positions]
        g.node({"name": name, "mesh": g.mesh(fitted, normals, uvs, indices, material)})
    return g.text()


def stone():
    g = Gltf("Stone")

    def lumps(theta, phi):
        return 1.0 + 0.08 * math.sin(3 * phi + 1.0) * math.sin(2 * theta) + 0.06 * math.cos(5 * phi) * math.sin(
            3 * theta + 0.5) + 0.05 * math.cos(2 * theta)

    mesh = ellipsoid_mesh((0.78, 0.6, 0.68), 16, 24, lumps)
    g.node({"name": "Stone", "mesh": g.mesh(*mesh, matte("Rock", (0.55, 0.55, 0.53, 1)))})
    return g.text()


def creature_models():
    return {"hedgehog.gltf": hedgehog(), "stone.gltf": stone()}
