"""Builds the level's two meshes from the plan in level_layout.

The floor is one flat-shaded tile per grid cell (a twisted cell as two
triangles), one strip per column of a joined region, plus earth banks wherever
two neighbouring cells meet at different heights. The walls mesh holds the wall
ring (inner faces, caps, battlements; the outer faces are left out so that the
third-person camera looks through a wall it has backed into, like into a
doll's house) and every solid decoration: gate frames, pilasters, banners,
giant books, inkpots with quills, lanterns, trees and rocks.
"""

import math
import random

import numpy as np

import level_layout as plan
from level_mesh import Mesh, icosahedron, normalized, planar_uvs, rect_uvs, rotation_y

UP = (0.0, 1.0, 0.0)
GRASS_SCALE = 8.0   # world units per repeat of a grass texture
PAVING_SCALE = 4.0  # world units per repeat of the paving and lane textures
EARTH_SCALE = 8.0   # world units per repeat of the bank texture
STONE_SCALE = 4.0   # world units per repeat of the wall and trim textures
LIP_SKIP = 0.1      # bank texture rows of grass lip, left out under paved edges

# Cells of the props atlas (props.png, a grid of 8 x 8 squares of 64 pixels), as
# (column, row, squares across) from the top left.
ATLAS_GRID = 8
ATLAS = {
    "spine_red": (0, 0, 2), "spine_blue": (2, 0, 2), "spine_mustard": (4, 0, 2), "spine_green": (6, 0, 2),
    "spine_plum": (0, 2, 2), "spine_teal": (2, 2, 2), "spine_rose": (4, 2, 2), "spine_slate": (6, 2, 2),
    "leaves": (0, 4, 2), "leaves_dark": (2, 4, 2), "pine": (4, 4, 2), "rock": (6, 4, 2),
    "portal": (0, 6, 2), "banner": (2, 6, 2),
    "bark": (4, 6, 1), "pages": (5, 6, 1), "ink": (6, 6, 1), "feather": (7, 6, 1),
    "lamp": (4, 7, 1), "iron": (5, 7, 1), "gold": (6, 7, 1), "shaft": (7, 7, 1),
}
SPINES = [name for name in ATLAS if name.startswith("spine_")]


def atlas_rect(name, inset=0.08):
    """UV rectangle of an atlas cell, kept clear of its neighbours for mip-mapping."""
    column, row, span = ATLAS[name]
    size = span / ATLAS_GRID
    u0, v1 = column / ATLAS_GRID, 1.0 - row / ATLAS_GRID
    pad = inset * size
    return (u0 + pad, v1 - size + pad, u0 + size - pad, v1 - pad)


# --- floor -------------------------------------------------------------------

def _cell_uvs(region, points):
    xs = [p[0] for p in points]
    zs = [p[2] for p in points]
    if region.uv == "plaza":
        return [((x + 6.0) / 12.0, (6.0 - z) / 12.0) for x, z in zip(xs, zs)]
    if region.uv in ("lane_z", "lane_x"):
        a0, a1 = region.across
        uvs = []
        for x, z in zip(xs, zs):
            if region.uv == "lane_z":
                across = x if a0 < 0 else abs(x)  # the centre lane spans both halves
                uvs.append(((across - a0) / (a1 - a0), -z / PAVING_SCALE))
            else:
                uvs.append(((z - a0) / (a1 - a0), x / PAVING_SCALE))
        return uvs
    scale = PAVING_SCALE if region.material == "path" else GRASS_SCALE
    return [(x / scale, -z / scale) for x, z in zip(xs, zs)]


def cells():
    """Every floor cell as (x0, x1, z0, z1, region)."""
    for x0, x1 in zip(plan.GRID_X, plan.GRID_X[1:]):
        for z0, z1 in zip(plan.GRID_Z, plan.GRID_Z[1:]):
            yield x0, x1, z0, z1, plan.region_at(abs((x0 + x1) / 2), (z0 + z1) / 2)


def floor_pieces():
    """The floor's tiles as (x0, x1, [z lines], region): a cell, or a joined region's run of cells."""
    pieces = []
    for x0, x1, z0, z1, region in cells():
        previous = pieces[-1] if pieces else None
        if (region.joined and previous and previous[0] == x0 and previous[2][-1] == z0
                and previous[3].joined and previous[3].name == region.name):
            previous[2].append(z1)
        else:
            pieces.append((x0, x1, [z0, z1], region))
    return pieces


def _height(region, x, z):
    return region.height(abs(x), z)


def _add_floor_triangle(mesh, region, corners):
    points = [(x, _height(region, x, z), z) for x, z in corners]
    mesh.polygon(region.material, points, _cell_uvs(region, points), UP)


def _add_tile(mesh, region, x0, x1, z0, z1):
    """A planar cell as one quad, a twisted one as two triangles."""
    corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
    heights = [_height(region, x, z) for x, z in corners]
    if abs(heights[0] + heights[2] - heights[1] - heights[3]) < 1e-6:
        _add_floor_triangle(mesh, region, corners)
        return
    _add_floor_triangle(mesh, region, corners[:3])
    _add_floor_triangle(mesh, region, [corners[0], corners[2], corners[3]])


def _add_strip(mesh, region, x0, x1, zs):
    """A joined region's column as one strip with a vertex on every grid line of both sides.

    The triangles zigzag so that each inner edge runs at least one grid line
    ahead on the far side: no edge lies straight across the strip.
    """
    left, right = [(x0, z) for z in zs], [(x1, z) for z in zs]
    i, j = 0, 0
    while i < len(zs) - 1 or j < len(zs) - 1:
        if j < len(zs) - 1 and (j - i < 2 or i == len(zs) - 1):
            _add_floor_triangle(mesh, region, [left[i], right[j], right[j + 1]])
            j += 1
        else:
            _add_floor_triangle(mesh, region, [left[i], right[j], left[i + 1]])
            i += 1


def _add_bank(mesh, edge_a, edge_b, region_a, region_b, facing_a, facing_b):
    """Earth bank between two cells along the edge from edge_a to edge_b (x, z points).

    The bank shows on the side of the lower cell; where the two heights cross,
    the edge is split so that each part faces its own lower side.
    """
    ea, eb = np.array(edge_a, float), np.array(edge_b, float)
    diff_a = _height(region_a, *ea) - _height(region_b, *ea)
    diff_b = _height(region_a, *eb) - _height(region_b, *eb)
    if abs(diff_a) < 1e-6 and abs(diff_b) < 1e-6:
        return
    pieces = [(ea, eb)]
    if diff_a * diff_b < 0:
        crossing = ea + (eb - ea) * (diff_a / (diff_a - diff_b))
        pieces = [(ea, crossing), (crossing, eb)]
    for start, end in pieces:
        middle = (start + end) / 2
        a_higher = _height(region_a, *middle) > _height(region_b, *middle)
        upper, lower = (region_a, region_b) if a_higher else (region_b, region_a)
        facing = facing_b if a_higher else facing_a
        lip = 1.0 if upper.material.startswith("grass") else 1.0 - LIP_SKIP
        along = lambda p: (p[0] + p[1]) / EARTH_SCALE
        points, uvs = [], []
        for corner, source in ((start, upper), (end, upper), (end, lower), (start, lower)):
            y = _height(source, *corner)
            top = _height(upper, *corner)
            points.append((corner[0], y, corner[1]))
            uvs.append((along(corner), lip - (top - y) / EARTH_SCALE))
        mesh.polygon("earth", points, uvs, facing)


# --- faces of the walls mesh ---------------------------------------------------

def _stone_face(mesh, material, points, facing):
    points = [np.asarray(p, float) for p in points]
    mesh.polygon(material, points, planar_uvs(points, facing, STONE_SCALE), facing)


def _atlas_face(mesh, cell, points, facing):
    points = [np.asarray(p, float) for p in points]
    mesh.polygon("props", points, rect_uvs(points, facing, atlas_rect(cell)), facing)


class WallFrame:
    """Coordinates along one wall of the ring: `along` it, `into` it from the inner face, y up."""

    INWARD = {"north": (0, 0, 1), "south": (0, 0, -1), "east": (-1, 0, 0), "west": (1, 0, 0)}

    def __init__(self, side):
        self.side = side
        if side in ("north", "south"):
            self.inner = plan.ARENA_NORTH if side == "north" else plan.ARENA_SOUTH
            self.outer = plan.NORTH_WALL_OUTER_Z if side == "north" else plan.SOUTH_WALL_OUTER_Z
        else:
            sign = 1.0 if side == "east" else -1.0
            self.inner, self.outer = sign * plan.ARENA_X, sign * plan.SIDE_WALL_OUTER_X

    def point(self, along, into, y):
        """`into` is in units from the inner face towards the outside."""
        depth = self.inner + np.sign(self.outer - self.inner) * into
        if self.side in ("north", "south"):
            return (along, y, depth)
        return (depth, y, along)

    def thickness(self):
        return abs(self.outer - self.inner)

    def inward(self):
        return self.INWARD[self.side]

    def along_axis(self):
        return (1, 0, 0) if self.side in ("north", "south") else (0, 0, 1)

    def floor_at(self, along):
        """Floor height just inside this wall, `along` it (kept within the arena)."""
        if self.side in ("north", "south"):
            along = min(max(along, -plan.ARENA_X + 0.01), plan.ARENA_X - 0.01)
        else:
            along = min(max(along, plan.ARENA_NORTH + 0.01), plan.ARENA_SOUTH - 0.01)
        x, _, z = self.point(along, -0.01, 0.0)
        return plan.floor_height(x, z)

    def quad(self, a0, a1, into0, into1, y0, y1):
        """Corners of an axis-aligned rectangle in this frame (one of the ranges is empty)."""
        if into0 == into1:
            return [self.point(a0, into0, y0), self.point(a1, into0, y0),
                    self.point(a1, into0, y1), self.point(a0, into0, y1)]
        if a0 == a1:
            return [self.point(a0, into0, y0), self.point(a0, into1, y0),
                    self.point(a0, into1, y1), self.point(a0, into0, y1)]
        return [self.point(a0, into0, y0), self.point(a1, into0, y0),
                self.point(a1, into1, y0), self.point(a0, into1, y0)]

    def box(self, mesh, a0, a1, out, y0, y1, material_of):
        """A box standing against the inner face and reaching `out` units into the arena.

        Its bottom and its back against the wall are never seen and left out.
        material_of(face) gives ("stone" | "trim", None) or ("props", atlas cell) for
        the faces "front", "top" and "ends".
        """
        along = np.array(self.along_axis(), float)
        faces = [("front", self.quad(a0, a1, -out, -out, y0, y1), self.inward()),
                 ("top", self.quad(a0, a1, 0, -out, y1, y1), UP),
                 ("ends", self.quad(a0, a0, 0, -out, y0, y1), -along),
                 ("ends", self.quad(a1, a1, 0, -out, y0, y1), along)]
        for name, points, facing in faces:
            material, cell = material_of(name)
            if material == "props":
                _atlas_face(mesh, cell, points, facing)
            else:
                _stone_face(mesh, material, points, facing)


def _trim(face):
    return "trim", None


# --- wall ring ---------------------------------------------------------------

class WallSpan:
    """One straight stretch of wall with a level top."""

    def __init__(self, side, a0, a1, base, extra):
        self.frame = WallFrame(side)
        self.side, self.a0, self.a1 = side, a0, a1
        self.top = base + plan.WALL_HEIGHT + extra
        lowest = min(self.frame.floor_at(a) for a in np.linspace(a0, a1, 25))
        self.bottom = lowest - 0.5

    def inner_extent(self):
        """The part that faces the arena; side spans also cover the corners behind."""
        if self.side in ("north", "south"):
            return self.a0, self.a1
        return max(self.a0, plan.ARENA_NORTH), min(self.a1, plan.ARENA_SOUTH)


def wall_spans():
    spans = []
    for side in ("east", "west"):
        spans += [WallSpan(side, *row) for row in plan.SIDE_WALL_SPANS]
    spans += [WallSpan("north", *row) for row in plan.NORTH_WALL_SPANS]
    spans += [WallSpan("south", *row) for row in plan.SOUTH_WALL_SPANS]
    return spans


class Gate:
    """A spawn gate: an opening in a wall with a recess behind it."""

    def __init__(self, side, centre, half_width, floor, height, depth):
        self.frame = WallFrame(side)
        self.side = side
        self.a0, self.a1 = centre - half_width, centre + half_width
        self.floor, self.top, self.depth = floor, floor + height, depth


def gates():
    return [Gate(*row) for row in plan.GATES]


def _split(low, high, cuts):
    values = sorted({low, high} | {c for c in cuts if low < c < high})
    return list(zip(values, values[1:]))


def _add_inner_face(mesh, span, openings):
    """The span's face towards the arena, cut into a grid around any gate opening."""
    a0, a1 = span.inner_extent()
    openings = [g for g in openings if g.side == span.side and a0 < g.a0 and g.a1 < a1]
    for b0, b1 in _split(a0, a1, [c for g in openings for c in (g.a0, g.a1)]):
        for y0, y1 in _split(span.bottom, span.top, [c for g in openings for c in (g.floor, g.top)]):
            if any(g.a0 <= b0 and b1 <= g.a1 and g.floor <= y0 and y1 <= g.top for g in openings):
                continue
            _stone_face(mesh, "stone", span.frame.quad(b0, b1, 0, 0, y0, y1), span.frame.inward())


def _add_cap_and_battlements(mesh, span):
    """The walk on top of the wall and its merlons (their outer side is never seen)."""
    frame, thickness = span.frame, span.frame.thickness()
    _stone_face(mesh, "trim", frame.quad(span.a0, span.a1, 0, thickness, span.top, span.top), UP)
    length, gap, height = 1.4, 1.1, 1.1
    count = int((span.a1 - span.a0 - gap) // (length + gap))
    start = span.a0 + (span.a1 - span.a0 - count * (length + gap) + gap) / 2
    along = np.array(frame.along_axis(), float)
    y0, y1 = span.top, span.top + height
    for index in range(count):
        m0 = start + index * (length + gap)
        m1 = m0 + length
        _stone_face(mesh, "trim", frame.quad(m0, m1, 0, thickness, y1, y1), UP)
        _stone_face(mesh, "stone", frame.quad(m0, m1, 0, 0, y0, y1), frame.inward())
        _stone_face(mesh, "stone", frame.quad(m0, m0, 0, thickness, y0, y1), -along)
        _stone_face(mesh, "stone", frame.quad(m1, m1, 0, thickness, y0, y1), along)


def _add_step(mesh, frame, at, top_before, top_after):
    """Closes the wall top where it changes height at `at` along the wall."""
    if abs(top_before - top_after) < 1e-6:
        return
    along = np.array(frame.along_axis(), float)
    facing = -along if top_after > top_before else along
    low, high = sorted((top_before, top_after))
    _stone_face(mesh, "stone", frame.quad(at, at, 0, frame.thickness(), low, high), facing)


def _add_steps(mesh, spans):
    for side in ("east", "west", "north", "south"):
        ordered = sorted((s for s in spans if s.side == side), key=lambda s: s.a0)
        for first, second in zip(ordered, ordered[1:]):
            _add_step(mesh, first.frame, second.a0, first.top, second.top)
        if side in ("north", "south"):
            corner_z = plan.ARENA_NORTH if side == "north" else plan.ARENA_SOUTH
            west, east = (next(s for s in spans if s.side == corner and s.a0 <= corner_z <= s.a1)
                          for corner in ("west", "east"))
            _add_step(mesh, ordered[0].frame, ordered[0].a0, west.top, ordered[0].top)
            _add_step(mesh, ordered[-1].frame, ordered[-1].a1, ordered[-1].top, east.top)


def _add_gate(mesh, gate):
    """The recess behind a gate opening, the portal at its back and a stone frame."""
    frame = gate.frame
    along = np.array(frame.along_axis(), float)
    _atlas_face(mesh, "portal", frame.quad(gate.a0, gate.a1, gate.depth, gate.depth, gate.floor, gate.top),
                frame.inward())
    _stone_face(mesh, "stone", frame.quad(gate.a0, gate.a0, 0, gate.depth, gate.floor, gate.top), along)
    _stone_face(mesh, "stone", frame.quad(gate.a1, gate.a1, 0, gate.depth, gate.floor, gate.top), -along)
    _stone_face(mesh, "stone", frame.quad(gate.a0, gate.a1, 0, gate.depth, gate.top, gate.top), (0, -1, 0))
    for edge in (gate.a0 - 0.8, gate.a1):
        frame.box(mesh, edge, edge + 0.8, 0.4, gate.floor - 0.2, gate.top + 1.2, _trim)
    frame.box(mesh, gate.a0, gate.a1, 0.3, gate.top, gate.top + 1.0, _trim)


def _add_gate_floor(mesh, gate):
    points = gate.frame.quad(gate.a0, gate.a1, 0, gate.depth, gate.floor, gate.floor)
    mesh.polygon("path", points, [(p[0] / PAVING_SCALE, -p[2] / PAVING_SCALE) for p in points], UP)


def _add_pilasters(mesh, spans):
    for side, centres in plan.PILASTERS.items():
        frame = WallFrame(side)
        for centre in centres:
            touching = [s for s in spans if s.side == side and s.a0 <= centre + 0.5 and centre - 0.5 <= s.a1]
            top = max(s.top for s in touching) + 0.5
            bottom = min(s.bottom for s in touching)
            frame.box(mesh, centre - 0.5, centre + 0.5, 0.6, bottom, top, _trim)


# --- decoration ----------------------------------------------------------------

def _add_book_rows(mesh, rng):
    """Giant books stand in the bays between pilasters, spines to the arena."""
    for side, start, end in plan.BOOK_BAYS:
        frame = WallFrame(side)
        along = start
        while True:
            width = rng.uniform(0.7, 1.3)
            if along + width > end:
                break
            height = rng.uniform(2.6, 4.4)
            depth = rng.uniform(1.4, 2.0)
            spine = rng.choice(SPINES)
            cells = {"front": spine, "top": "pages", "ends": spine}
            base = frame.floor_at(along + width / 2)
            frame.box(mesh, along, along + width, depth, base - 0.1, base + height,
                      lambda face: ("props", cells[face]))
            along += width + rng.choice([0.0, 0.0, 0.1, 0.4])


def _prism(mesh, centre, radius_bottom, radius_top, y0, y1, sides, cell, turn):
    """An upright prism or frustum without its bottom; a top radius of 0 makes a cone."""
    ring = [(math.cos(turn + 2 * math.pi * k / sides), math.sin(turn + 2 * math.pi * k / sides))
            for k in range(sides)]
    u0, v0, u1, v1 = atlas_rect(cell)
    for k in range(sides):
        (c0, s0), (c1, s1) = ring[k], ring[(k + 1) % sides]
        points = [(centre[0] + radius_bottom * c0, y0, centre[2] + radius_bottom * s0),
                  (centre[0] + radius_bottom * c1, y0, centre[2] + radius_bottom * s1),
                  (centre[0] + radius_top * c1, y1, centre[2] + radius_top * s1),
                  (centre[0] + radius_top * c0, y1, centre[2] + radius_top * s0)]
        mesh.polygon("props", points, [(u0, v0), (u1, v0), (u1, v1), (u0, v1)],
                     ((c0 + c1) / 2, 0.0, (s0 + s1) / 2))
    if radius_top > 0:
        _atlas_face(mesh, cell, [(centre[0] + radius_top * c, y1, centre[2] + radius_top * s)
                                 for c, s in ring], UP)
    return ring


def _blob(mesh, rng, centre, scale, cell, turn=0.0, cut_below=None):
    """A jittered icosahedron: a tree crown or a rock; faces wholly below `cut_below` are left out."""
    vertices, faces = icosahedron()
    rotation = rotation_y(turn)
    points_all = [rotation @ (v * scale * rng.uniform(0.85, 1.12)) + centre for v in vertices]
    u0, v0, u1, v1 = atlas_rect(cell)
    uvs = [(u0 + 0.2 * (u1 - u0), v0 + 0.2 * (v1 - v0)), (u0 + 0.8 * (u1 - u0), v0 + 0.2 * (v1 - v0)),
           (u0 + 0.5 * (u1 - u0), v0 + 0.8 * (v1 - v0))]
    for face in faces:
        points = [points_all[i] for i in face]
        if cut_below is not None and max(p[1] for p in points) < cut_below:
            continue
        mesh.polygon("props", points, uvs, np.mean(points, axis=0) - centre)


def _tree(mesh, rng, x, z, kind):
    base = plan.floor_height(x, z)
    centre = np.array([x, base, z])
    turn = rng.uniform(0, 2 * math.pi)
    if kind == "round":
        _prism(mesh, centre, 0.35, 0.25, base - 0.2, base + 2.2, 6, "bark", turn)
        radius = rng.uniform(1.4, 1.7)
        _blob(mesh, rng, centre + (0, 2.2 + radius * 0.7, 0), np.array([radius, radius * 0.9, radius]),
              rng.choice(["leaves", "leaves_dark"]), turn)
        return
    _prism(mesh, centre, 0.3, 0.2, base - 0.2, base + 1.2, 6, "bark", turn)
    ring = _prism(mesh, centre, 1.7, 0.0, base + 1.0, base + 4.0, 7, "pine", turn)
    _prism(mesh, centre, 1.25, 0.0, base + 2.8, base + 5.6, 7, "pine", turn + 0.45)
    _atlas_face(mesh, "pine", [(x + 1.7 * c, base + 1.0, z + 1.7 * s) for c, s in ring], (0, -1, 0))


def _rock(mesh, rng, x, z, size):
    base = plan.floor_height(x, z)
    scale = np.array([size, size * 0.65, size * rng.uniform(0.7, 1.0)])
    _blob(mesh, rng, np.array([x, base + size * 0.25, z]), scale, "rock",
          rng.uniform(0, math.pi), cut_below=base)


def _tube(mesh, start, end, radius, sides, cell):
    """A thin closed-ended shaft between two points."""
    start, end = np.asarray(start, float), np.asarray(end, float)
    axis = normalized(end - start)
    side = normalized(np.cross(axis, (0.0, 1.0, 0.0) if abs(axis[1]) < 0.9 else (1.0, 0.0, 0.0)))
    other = np.cross(axis, side)
    ring = [side * math.cos(2 * math.pi * k / sides) + other * math.sin(2 * math.pi * k / sides)
            for k in range(sides)]
    u0, v0, u1, v1 = atlas_rect(cell)
    for k in range(sides):
        r0, r1 = ring[k] * radius, ring[(k + 1) % sides] * radius
        mesh.polygon("props", [start + r0, start + r1, end + r1, end + r0],
                     [(u0, v0), (u1, v0), (u1, v1), (u0, v1)], (ring[k] + ring[(k + 1) % sides]) / 2)
    _atlas_face(mesh, cell, [end + r * radius for r in ring], axis)


def _vane(mesh, start, end, width):
    """A quill's feather along the top of its shaft, seen from both sides."""
    start, end = np.asarray(start, float), np.asarray(end, float)
    axis = end - start
    side = normalized(np.cross(axis, (0.0, 1.0, 0.0)))
    facing = np.cross(side, axis)
    u0, v0, u1, v1 = atlas_rect("feather")
    steps = 8
    for k in range(steps):
        t0, t1 = 0.35 + 0.65 * k / steps, 0.35 + 0.65 * (k + 1) / steps
        w0, w1 = (width * math.sin(math.pi * (t - 0.35) / 0.65) ** 0.6 for t in (t0, t1))
        points = [start + axis * t0 - side * w0 * 0.7, start + axis * t1 - side * w1 * 0.7,
                  start + axis * t1 + side * w1, start + axis * t0 + side * w0]
        uvs = [(u0, v0 + (v1 - v0) * k / steps), (u0, v0 + (v1 - v0) * (k + 1) / steps),
               (u1, v0 + (v1 - v0) * (k + 1) / steps), (u1, v0 + (v1 - v0) * k / steps)]
        mesh.polygon("props", points, uvs, facing)
        mesh.polygon("props", points, uvs, -facing)


def _inkpot(mesh, x, z, lean):
    """A giant glass inkpot with a quill standing in it."""
    base = plan.floor_height(x, z)
    centre = np.array([x, base, z])
    _prism(mesh, centre, 1.5, 1.3, base - 0.1, base + 1.8, 8, "ink", 0.2)
    _prism(mesh, centre, 1.3, 0.65, base + 1.8, base + 2.3, 8, "ink", 0.2)
    _prism(mesh, centre, 0.7, 0.7, base + 2.3, base + 2.7, 8, "gold", 0.2)
    tip = centre + np.array([lean[0] * 7.0, 9.0, lean[1] * 7.0])
    foot = centre + np.array([0.0, 2.2, 0.0])
    _tube(mesh, foot, tip, 0.1, 5, "shaft")
    _vane(mesh, foot, tip, 0.9)


def _lantern(mesh, x, z):
    """A lantern on an iron post beside a lane."""
    base = plan.floor_height(x, z)
    centre = np.array([x, base, z])
    _prism(mesh, centre, 0.14, 0.1, base - 0.1, base + 2.4, 5, "iron", 0.3)
    _prism(mesh, centre, 0.32, 0.32, base + 2.4, base + 3.0, 4, "lamp", math.pi / 4)
    _prism(mesh, centre, 0.5, 0.0, base + 3.0, base + 3.45, 4, "iron", math.pi / 4)
    _atlas_face(mesh, "iron", [(x + 0.5 * math.cos(math.pi / 4 + k * math.pi / 2), base + 3.0,
                                z + 0.5 * math.sin(math.pi / 4 + k * math.pi / 2)) for k in range(4)], (0, -1, 0))


def _banner(mesh, side, along, width, top, length):
    """A banner hung flat against a wall's inner face."""
    frame = WallFrame(side)
    _atlas_face(mesh, "banner", frame.quad(along - width / 2, along + width / 2, -0.05, -0.05,
                                           top - length, top), frame.inward())


# --- the two meshes -------------------------------------------------------------

def build_floor():
    mesh = Mesh()
    for x0, x1, zs, region in floor_pieces():
        if len(zs) > 2:
            _add_strip(mesh, region, x0, x1, zs)
        else:
            _add_tile(mesh, region, x0, x1, *zs)
    grid = {(x0, z0): (x1, z1, region) for x0, x1, z0, z1, region in cells()}
    for (x0, z0), (x1, z1, region) in grid.items():
        east = grid.get((x1, z0))
        if east:
            _add_bank(mesh, (x1, z0), (x1, z1), region, east[2], (-1, 0, 0), (1, 0, 0))
        south = grid.get((x0, z1))
        if south:
            _add_bank(mesh, (x0, z1), (x1, z1), region, south[2], (0, 0, -1), (0, 0, 1))
    for gate in gates():
        _add_gate_floor(mesh, gate)
    return mesh


def build_walls():
    rng = random.Random(4127)
    mesh = Mesh()
    spans = wall_spans()
    openings = gates()
    for span in spans:
        _add_inner_face(mesh, span, openings)
        _add_cap_and_battlements(mesh, span)
    _add_steps(mesh, spans)
    for gate in openings:
        _add_gate(mesh, gate)
    _add_pilasters(mesh, spans)
    _add_book_rows(mesh, rng)
    for x, z, kind in plan.TREES:
        _tree(mesh, rng, x, z, kind)
    for x, z, size in plan.ROCKS:
        _rock(mesh, rng, x, z, size)
    for x, z, lean in plan.INKPOTS:
        _inkpot(mesh, x, z, lean)
    for x, z in plan.LANTERNS:
        _lantern(mesh, x, z)
    for row in plan.BANNERS:
        _banner(mesh, *row)
    return mesh
