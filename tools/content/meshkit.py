"""Low-poly mesh building for the game's models.

A Part is a closed (or open) triangle surface with shared positions. Parts are
built from lofts of rings (lathes, boxes, slabs, puffy outlines), moved into
place with 4x4 matrices, shaded (flat, smooth, or smooth up to a crease angle)
and painted (each corner gets a UV into the model's texture sheet). A Model is
a list of finished parts written as one mesh with one material.
"""
import math

import numpy as np


class Part:
    """Triangles over shared positions; faces wind counter-clockwise seen from outside."""

    def __init__(self, positions, faces):
        self.positions = np.asarray(positions, dtype=float).reshape(-1, 3)
        self.faces = np.asarray(faces, dtype=int).reshape(-1, 3)
        self.normals = None  # (F, 3, 3): one normal per face corner
        self.uvs = None  # (F, 3, 2): one UV per face corner
        self.skin = None  # per position: list of (bone index, weight)

    def corners(self):
        """Positions of every face corner, shape (F, 3, 3)."""
        return self.positions[self.faces]

    def face_normals(self):
        corner = self.corners()
        cross = np.cross(corner[:, 1] - corner[:, 0], corner[:, 2] - corner[:, 0])
        length = np.linalg.norm(cross, axis=1, keepdims=True)
        return cross / np.maximum(length, 1e-12), length[:, 0] * 0.5

    def face_centres(self):
        return self.corners().mean(axis=1)

    def transform(self, matrix):
        """Moves the part by a 4x4 matrix, carrying its normals along."""
        matrix = np.asarray(matrix, float)
        homogeneous = np.c_[self.positions, np.ones(len(self.positions))]
        self.positions = (homogeneous @ matrix.T)[:, :3]
        mirrored = np.linalg.det(matrix[:3, :3]) < 0
        if mirrored:
            self.faces = self.faces[:, ::-1].copy()
        if self.normals is not None:
            normals = self.normals @ np.linalg.inv(matrix[:3, :3])
            normals /= np.linalg.norm(normals, axis=2, keepdims=True)
            self.normals = normals[:, ::-1].copy() if mirrored else normals
        if mirrored and self.uvs is not None:
            self.uvs = self.uvs[:, ::-1].copy()
        return self

    def signed_volume(self):
        corner = self.corners()
        return float(np.einsum("ij,ij->i", corner[:, 0], np.cross(corner[:, 1], corner[:, 2])).sum() / 6.0)

    def orient_outward(self):
        """Flips every face when the closed surface winds inward."""
        if self.signed_volume() < 0:
            self.faces = self.faces[:, ::-1].copy()
        return self

    def shade(self, crease=180.0):
        """Corner normals: flat with crease 0, fully smooth with 180, else smooth across
        edges whose faces meet at less than the crease angle (in degrees)."""
        normals, areas = self.face_normals()
        self.normals = np.repeat(normals[:, None, :], 3, axis=1).copy()
        if crease <= 0:
            return self
        limit = math.cos(math.radians(crease)) - 1e-6
        incident = [[] for _ in range(len(self.positions))]
        for face, vertices in enumerate(self.faces):
            for vertex in vertices:
                incident[vertex].append(face)
        for face, vertices in enumerate(self.faces):
            for corner, vertex in enumerate(vertices):
                around = incident[vertex]
                close = [g for g in around if normals[g] @ normals[face] >= limit]
                summed = (normals[close] * areas[close, None]).sum(axis=0)
                length = np.linalg.norm(summed)
                if length > 1e-12:
                    self.normals[face, corner] = summed / length
        return self

    def paint(self, uv_of, where=None):
        """Sets the UV of the corners of the chosen faces.

        uv_of(positions (k, 3), normals (k, 3)) returns (k, 2); where(centres, normals)
        returns a boolean mask over faces (all faces when omitted)."""
        assert self.normals is not None and "shade a part before painting it"
        if self.uvs is None:
            self.uvs = np.zeros((len(self.faces), 3, 2))
        face_normal, _ = self.face_normals()
        chosen = np.ones(len(self.faces), bool) if where is None else where(self.face_centres(), face_normal)
        corner = self.corners()[chosen].reshape(-1, 3)
        normal = self.normals[chosen].reshape(-1, 3)
        self.uvs[chosen] = np.asarray(uv_of(corner, normal)).reshape(-1, 3, 2)
        return self


def merge(parts):
    """One part of several, keeping normals, UVs and skin."""
    positions, faces, normals, uvs, skin = [], [], [], [], []
    offset = 0
    for part in parts:
        positions.append(part.positions)
        faces.append(part.faces + offset)
        normals.append(part.normals)
        uvs.append(part.uvs)
        skin.extend(part.skin or [[] for _ in range(len(part.positions))])
        offset += len(part.positions)
    merged = Part(np.vstack(positions), np.vstack(faces))
    if all(n is not None for n in normals):
        merged.normals = np.vstack(normals)
    if all(u is not None for u in uvs):
        merged.uvs = np.vstack(uvs)
    merged.skin = skin
    return merged


# ---- Matrices -------------------------------------------------------------

def translate(x, y, z):
    m = np.eye(4)
    m[:3, 3] = (x, y, z)
    return m


def scale(x, y=None, z=None):
    y = x if y is None else y
    z = x if z is None else z
    return np.diag([x, y, z, 1.0])


def rotate(degrees, axis):
    """Rotation about an axis through the origin, right-handed."""
    axis = np.asarray(axis, float) / np.linalg.norm(axis)
    x, y, z = axis
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    t = 1 - c
    m = np.eye(4)
    m[:3, :3] = [[t * x * x + c, t * x * y - s * z, t * x * z + s * y],
                 [t * x * y + s * z, t * y * y + c, t * y * z - s * x],
                 [t * x * z - s * y, t * y * z + s * x, t * z * z + c]]
    return m


def chain(*matrices):
    """Product of matrices; the last one applies first."""
    result = np.eye(4)
    for matrix in matrices:
        result = result @ matrix
    return result


def align_y(start, end):
    """Matrix taking the segment (0,0,0)-(0,1,0) onto start-end (length scales y only)."""
    start, end = np.asarray(start, float), np.asarray(end, float)
    direction = end - start
    length = np.linalg.norm(direction)
    up = direction / length
    helper = np.array([0.0, 0.0, 1.0]) if abs(up[2]) < 0.9 else np.array([1.0, 0.0, 0.0])
    side = np.cross(up, helper)
    side /= np.linalg.norm(side)
    front = np.cross(side, up)
    m = np.eye(4)
    m[:3, 0], m[:3, 1], m[:3, 2], m[:3, 3] = side, up * length, front, start
    return m


# ---- Surfaces -------------------------------------------------------------

def loft(rings, cap_start=True, cap_end=True, fan_from_centre=False):
    """Surface through rings of equal point count (a ring of one point is a pole).

    Open ends are closed by caps, fanned from the first point (convex rings) or
    from the ring's centre (star-shaped rings). The result winds outward."""
    rings = [np.asarray(ring, float).reshape(-1, 3) for ring in rings]
    count = max(len(ring) for ring in rings)
    positions, starts = [], []
    for ring in rings:
        starts.append(sum(len(p) for p in positions))
        positions.append(ring)
    faces = []
    for index in range(len(rings) - 1):
        a, b = starts[index], starts[index + 1]
        size_a, size_b = len(rings[index]), len(rings[index + 1])
        for k in range(count):
            k1 = (k + 1) % count
            if size_a == 1:
                faces.append((a, b + k, b + k1))
            elif size_b == 1:
                faces.append((a + k, b, a + k1))
            else:
                faces.append((a + k, b + k, b + k1))
                faces.append((a + k, b + k1, a + k1))
    extra = sum(len(p) for p in positions)
    for ring_index, at_start, wanted in ((0, True, cap_start), (len(rings) - 1, False, cap_end)):
        ring = rings[ring_index]
        if not wanted or len(ring) == 1:
            continue
        first = starts[ring_index]
        if fan_from_centre:
            positions.append(ring.mean(axis=0)[None, :])
            centre = extra
            extra += 1
            for k in range(len(ring)):
                pair = (first + k, first + (k + 1) % len(ring))
                faces.append((centre, pair[0], pair[1]) if at_start else (centre, pair[1], pair[0]))
        else:
            for k in range(1, len(ring) - 1):
                tri = (first, first + k, first + k + 1)
                faces.append(tri if at_start else tri[::-1])
    part = Part(np.vstack(positions), faces)
    if cap_start and cap_end:
        part.orient_outward()
    return part


def circle(radius, y, segments, phase=0.0):
    """Ring about the y axis; angle 0 lies on +z, growing towards +x."""
    if radius <= 0:
        return np.array([[0.0, y, 0.0]])
    angles = phase + np.arange(segments) * 2 * math.pi / segments
    return np.c_[radius * np.sin(angles), np.full(segments, y), radius * np.cos(angles)]


def lathe(profile, segments, phase=0.0):
    """Solid of revolution about y from a (radius, y) profile, bottom to top."""
    return loft([circle(r, y, segments, phase) for r, y in profile])


def sphere(radius, segments, rings):
    profile = [(0.0 if i in (0, rings) else radius * math.sin(math.pi * i / rings),
                -radius * math.cos(math.pi * i / rings)) for i in range(rings + 1)]
    return lathe(profile, segments)


def cylinder(radius, height, segments, phase=0.0):
    return lathe([(radius, 0.0), (radius, height)], segments, phase)


def rectangle(width, depth, y, chamfer=0.0):
    """Ring of a rectangle in the xz plane centred on the y axis, optionally chamfered."""
    hx, hz = width / 2, depth / 2
    if chamfer <= 0:
        return np.array([[-hx, y, -hz], [hx, y, -hz], [hx, y, hz], [-hx, y, hz]])
    c = chamfer
    return np.array([[-hx + c, y, -hz], [hx - c, y, -hz], [hx, y, -hz + c], [hx, y, hz - c],
                     [hx - c, y, hz], [-hx + c, y, hz], [-hx, y, hz - c], [-hx, y, -hz + c]])


def box(size, centre=(0, 0, 0), bevel=0.0):
    """Axis-aligned box; a bevel cuts every edge and corner by that width."""
    w, h, d = size
    if bevel <= 0:
        part = loft([rectangle(w, d, -h / 2), rectangle(w, d, h / 2)])
    else:
        b = bevel
        assert 3 * b < min(w, d) and 2 * b < h and "a bevel this wide folds the box onto itself"
        part = loft([rectangle(w - 2 * b, d - 2 * b, -h / 2, b / 2),
                     rectangle(w, d, -h / 2 + b, b),
                     rectangle(w, d, h / 2 - b, b),
                     rectangle(w - 2 * b, d - 2 * b, h / 2, b / 2)])
    return part.transform(translate(*centre))


def rounded_outline(width, height, radius, steps):
    """Closed outline (x, y) of a rounded rectangle, counter-clockwise."""
    points = []
    hx, hy = width / 2 - radius, height / 2 - radius
    for corner, (cx, cy) in enumerate(((hx, -hy), (hx, hy), (-hx, hy), (-hx, -hy))):
        for step in range(steps + 1):
            angle = math.pi * (-0.5 + corner * 0.5) + step * (math.pi / 2) / steps
            points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return np.array(points)


def slab(outline_of, thickness, bevel):
    """Flat solid facing +z from outlines in the xy plane: outline_of(inset) gives the
    outline shrunk by inset; the rim is bevelled by `bevel`."""
    half = thickness / 2
    def ring(inset, z):
        outline = outline_of(inset)
        return np.c_[outline, np.full(len(outline), z)]
    return loft([ring(bevel, -half), ring(0.0, -half + bevel), ring(0.0, half - bevel), ring(bevel, half)],
                fan_from_centre=True)


# ---- Painting helpers -----------------------------------------------------

def finished(part, crease, uv):
    """Shades a part with the given crease angle and paints it one flat colour."""
    return part.shade(crease).paint(solid(uv))


def solid(uv):
    """Paints every chosen corner with one texel (a flat colour of the sheet)."""
    return lambda positions, normals: np.tile(uv, (len(positions), 1))


def planar(rect, origin, u_axis, v_axis, width, height):
    """Projects corners onto a plane: origin maps to the rect's lower-left corner,
    width along u_axis and height along v_axis fill the rect (u0, v0, u1, v1)."""
    u0, v0, u1, v1 = rect
    origin, u_axis, v_axis = (np.asarray(a, float) for a in (origin, u_axis, v_axis))
    def uv_of(positions, normals):
        relative = positions - origin
        s = np.clip(relative @ u_axis / width, 0, 1)
        t = np.clip(relative @ v_axis / height, 0, 1)
        return np.c_[u0 + s * (u1 - u0), v0 + t * (v1 - v0)]
    return uv_of


def along(rect, t):
    """UVs along the middle row of a ramp's rect for parameters t in 0..1 (clamped)."""
    u0, v0, u1, v1 = rect
    t = np.clip(t, 0, 1)
    return np.c_[u0 + t * (u1 - u0), np.full(len(t), (v0 + v1) / 2)]


def facing(direction, limit=0.5):
    """Face filter: faces whose normal points along `direction` (cosine above limit)."""
    direction = np.asarray(direction, float) / np.linalg.norm(direction)
    return lambda centres, normals: normals @ direction > limit


def icosphere(subdivisions):
    """Unit sphere of evenly spread triangles (20 x 4^n), for surfaces that get displaced."""
    t = (1 + math.sqrt(5)) / 2
    vertices = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
                (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    vertices = [np.array(v, float) / np.linalg.norm(v) for v in vertices]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
             (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(subdivisions):
        midpoints = {}
        def middle(a, b):
            key = (min(a, b), max(a, b))
            if key not in midpoints:
                point = vertices[a] + vertices[b]
                vertices.append(point / np.linalg.norm(point))
                midpoints[key] = len(vertices) - 1
            return midpoints[key]
        refined = []
        for a, b, c in faces:
            ab, bc, ca = middle(a, b), middle(b, c), middle(c, a)
            refined += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = refined
    return Part(np.array(vertices), faces).orient_outward()
