"""Flat-shaded triangle meshes for the level and their Wavefront OBJ/MTL files.

Every face is stored with its own normal, so the game's importer keeps the
facets we model instead of smoothing them. Faces are oriented by the side
they are meant to be seen from: the game culls back faces and takes
counter-clockwise winding as the front.
"""

import math

import numpy as np


def normalized(vector):
    vector = np.asarray(vector, dtype=float)
    length = np.linalg.norm(vector)
    return vector / length if length > 0 else vector


def newell_normal(points):
    """Area-weighted normal of a planar polygon, following its winding."""
    normal = np.zeros(3)
    for index, current in enumerate(points):
        following = points[(index + 1) % len(points)]
        normal[0] += (current[1] - following[1]) * (current[2] + following[2])
        normal[1] += (current[2] - following[2]) * (current[0] + following[0])
        normal[2] += (current[0] - following[0]) * (current[1] + following[1])
    return normal


class Mesh:
    """Triangles grouped by material, each with three UVs and one face normal."""

    def __init__(self):
        self.faces = {}

    def polygon(self, material, points, uvs, facing):
        """Adds a convex planar polygon, wound so that its front looks along `facing`."""
        points = [np.asarray(point, dtype=float) for point in points]
        uvs = list(uvs)
        normal = newell_normal(points)
        if np.linalg.norm(normal) < 1e-9:
            return
        if np.dot(normal, facing) < 0:
            points.reverse()
            uvs.reverse()
            normal = -normal
        normal = normalized(normal)
        for index in range(1, len(points) - 1):
            corners = (points[0], points[index], points[index + 1])
            area = np.linalg.norm(np.cross(corners[1] - corners[0], corners[2] - corners[0]))
            if area > 1e-7:
                self.faces.setdefault(material, []).append(
                    (corners, (uvs[0], uvs[index], uvs[index + 1]), normal))

    def triangle_count(self):
        return sum(len(faces) for faces in self.faces.values())

    def triangles(self):
        """(material, corners, normal) of every triangle, in material order."""
        for material, faces in self.faces.items():
            for corners, _, normal in faces:
                yield material, corners, normal


def _number(value):
    text = f"{value:.4f}"
    return "0.0000" if text == "-0.0000" else text


class _Table:
    """Numbers the distinct entries of one OBJ element list (v, vt or vn) from 1."""

    def __init__(self):
        self.index = {}

    def number(self, key):
        return self.index.setdefault(key, len(self.index) + 1)


def write_obj(mesh, obj_path, materials, title):
    """Writes `mesh` as OBJ with its MTL beside it.

    `materials` maps each material name to the texture path stored in the MTL,
    relative to the project root as the game opens it.
    """
    positions, uvs, normals = _Table(), _Table(), _Table()
    face_lines = []
    for material, faces in mesh.faces.items():
        face_lines.append(f"usemtl {material}")
        for corners, corner_uvs, normal in faces:
            normal_key = tuple(_number(value) for value in normal)
            indices = []
            for corner, uv in zip(corners, corner_uvs):
                position_key = tuple(_number(value) for value in corner)
                uv_key = tuple(_number(value) for value in uv)
                indices.append(f"{positions.number(position_key)}/{uvs.number(uv_key)}"
                               f"/{normals.number(normal_key)}")
            face_lines.append("f " + " ".join(indices))

    mtl_path = obj_path.with_suffix(".mtl")
    lines = [f"# {title}", "# Written by tools/content/make_level.py; do not edit by hand.",
             f"mtllib {mtl_path.name}", f"o {obj_path.stem}"]
    lines += ["v " + " ".join(key) for key in positions.index]
    lines += ["vt " + " ".join(key) for key in uvs.index]
    lines += ["vn " + " ".join(key) for key in normals.index]
    obj_path.write_text("\n".join(lines + face_lines) + "\n")

    mtl_lines = [f"# Materials of {obj_path.name}"]
    for material in mesh.faces:
        mtl_lines += ["", f"newmtl {material}", "Ka 1.0000 1.0000 1.0000",
                      "Kd 1.0000 1.0000 1.0000", "Ks 0.0500 0.0500 0.0500", "Ns 8.0000",
                      "d 1.0000", "illum 2", f"map_Kd {materials[material]}"]
    mtl_path.write_text("\n".join(mtl_lines) + "\n")


def planar_uvs(points, normal, scale):
    """World-planar texture coordinates: one repeat every `scale` units."""
    axis = int(np.argmax(np.abs(normal)))
    if axis == 1:
        return [(p[0] / scale, -p[2] / scale) for p in points]
    if axis == 0:
        return [(-p[2] / scale, p[1] / scale) for p in points]
    return [(p[0] / scale, p[1] / scale) for p in points]


def rect_uvs(points, normal, rect):
    """Maps a face's own extent onto an atlas rectangle (u0, v0, u1, v1)."""
    normal = normalized(normal)
    up = np.array([0.0, 1.0, 0.0]) if abs(normal[1]) < 0.9 else np.array([0.0, 0.0, -1.0])
    across = normalized(np.cross(up, normal))
    up = np.cross(normal, across)
    local = [(np.dot(p, across), np.dot(p, up)) for p in points]
    low = np.min(local, axis=0)
    span = np.maximum(np.max(local, axis=0) - low, 1e-9)
    u0, v0, u1, v1 = rect
    return [(u0 + (a - low[0]) / span[0] * (u1 - u0), v0 + (b - low[1]) / span[1] * (v1 - v0))
            for a, b in local]


def rotation_y(angle):
    c, s = math.cos(angle), math.sin(angle)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def icosahedron():
    """Unit icosahedron: 12 vertices and 20 triangles."""
    t = (1 + math.sqrt(5)) / 2
    vertices = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
                (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
             (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
             (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    return [normalized(v) for v in vertices], faces
