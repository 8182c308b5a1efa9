#!/usr/bin/python3
"""Builds the level: Quillmoor/Content/Models/Map/map_bottom.obj (the floor) and
map_walls.obj (the wall ring and its decoration) with their materials and
textures, and the top-down map docs/level-map.png.

Run from the project root: /usr/bin/python3 tools/content/make_level.py
The output is the same on every run. Before writing anything the script checks
the level against the rules the game's enemies and player rely on and stops
with a message when the design breaks one of them.
"""

import math
import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))

import level_layout as plan  # noqa: E402
from level_geometry import build_floor, build_walls  # noqa: E402
from level_map import draw_map  # noqa: E402
from level_mesh import write_obj  # noqa: E402
from level_textures import FLOOR_TEXTURES, WALL_TEXTURES  # noqa: E402

MAP_FOLDER = Path("Quillmoor/Content/Models/Map")
MAP_PICTURE = Path("docs/level-map.png")
TRIANGLE_BUDGET = 8000
MAX_ROUTE_SLOPE = 10.0     # degrees; the game copes with 12
WALL_CLEARANCE = 3.75      # units from any route segment; a boss needs 3.5
BOSS_HALF_WIDTH = 2.5
FIRST_WAYPOINT_CLEARANCE = 3.2
PLAY_AREA = ((-45.0, 28.0), (-84.0, 10.0))   # x and z ranges the shadow light covers
LOWEST_FLOOR = -14.0


def route_segments():
    for number, route in enumerate(plan.ROUTES):
        for start, end in zip(route, route[1:]):
            yield number, np.array([start[0], start[2]]), np.array([end[0], end[2]])


def _point_segment_distance(point, a, b):
    ab = b - a
    t = np.clip(np.dot(point - a, ab) / max(np.dot(ab, ab), 1e-12), 0.0, 1.0)
    return np.linalg.norm(point - (a + t * ab))


def _segments_cross(a, b, c, d):
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    return (side(a, b, c) * side(a, b, d) < 0) and (side(c, d, a) * side(c, d, b) < 0)


def _inside_triangle(point, corners):
    signs = [(corners[(k + 1) % 3][0] - corners[k][0]) * (point[1] - corners[k][1])
             - (corners[(k + 1) % 3][1] - corners[k][1]) * (point[0] - corners[k][0]) for k in range(3)]
    return all(s >= 0 for s in signs) or all(s <= 0 for s in signs)


def triangle_segment_distance(corners, a, b):
    """Distance in the ground plane between a triangle (x, z corners) and a segment."""
    if _inside_triangle(a, corners) or _inside_triangle(b, corners):
        return 0.0
    distances = []
    for k in range(3):
        c, d = corners[k], corners[(k + 1) % 3]
        if _segments_cross(a, b, c, d):
            return 0.0
        distances += [_point_segment_distance(c, a, b), _point_segment_distance(a, c, d),
                      _point_segment_distance(b, c, d)]
    return min(distances)


def check_wall_clearance(walls):
    segments = list(route_segments())
    for _, corners, _ in walls.triangles():
        flat = [np.array([c[0], c[2]]) for c in corners]
        low, high = np.min(flat, axis=0), np.max(flat, axis=0)
        for number, a, b in segments:
            if (np.maximum(low - np.maximum(a, b), np.minimum(a, b) - high) > WALL_CLEARANCE).any():
                continue
            distance = triangle_segment_distance(flat, a, b)
            if distance < WALL_CLEARANCE:
                return f"a wall triangle at {corners[0]} is {distance:.2f} from route {number}"
    return None


def check_route_floor():
    """The floor under a boss walking each segment is continuous and gently sloped."""
    limit = math.tan(math.radians(MAX_ROUTE_SLOPE))
    for number, a, b in route_segments():
        direction = (b - a) / np.linalg.norm(b - a)
        across = np.array([-direction[1], direction[0]])
        steps = np.arange(0.0, np.linalg.norm(b - a) + 1e-9, 0.25)
        for offset in np.arange(-BOSS_HALF_WIDTH, BOSS_HALF_WIDTH + 1e-9, 0.5):
            points = [a + direction * s + across * offset for s in steps]
            heights = [plan.floor_height(*p) for p in points]
            for (h0, h1) in zip(heights, heights[1:]):
                if abs(h1 - h0) > limit * 0.25 + 1e-6:
                    return f"route {number}: the floor jumps from {h0:.2f} to {h1:.2f}"
    for number, route in enumerate(plan.ROUTES):
        x, y, z = route[0]
        if plan.floor_height(x, z) > y - FIRST_WAYPOINT_CLEARANCE:
            return f"route {number}: the floor is too close below the first waypoint"
    return None


def check_meshes(floor, walls):
    total = floor.triangle_count() + walls.triangle_count()
    if total > TRIANGLE_BUDGET:
        return f"{total} triangles are more than the budget of {TRIANGLE_BUDGET}"
    (x_low, x_high), (z_low, z_high) = PLAY_AREA
    for mesh in (floor, walls):
        for _, corners, _ in mesh.triangles():
            for x, y, z in corners:
                if not (x_low <= x <= x_high and z_low <= z <= z_high):
                    return f"({x}, {y}, {z}) lies outside the play area"
    for _, corners, _ in floor.triangles():
        if min(c[1] for c in corners) < LOWEST_FLOOR:
            return "the floor reaches below y -14, where the game respawns the player"
    return None


def write_textures(textures):
    paths = {}
    for material, (file_name, paint) in textures.items():
        path = MAP_FOLDER / file_name
        paint().save(path, optimize=True)
        paths[material] = path.as_posix()
    return paths


def main():
    floor, walls = build_floor(), build_walls()
    for problem in (check_meshes(floor, walls), check_route_floor(), check_wall_clearance(walls)):
        if problem:
            sys.exit(f"make_level: {problem}")
    MAP_FOLDER.mkdir(parents=True, exist_ok=True)
    write_obj(floor, MAP_FOLDER / "map_bottom.obj", write_textures(FLOOR_TEXTURES),
              "Quillmoor level floor: terraces, lanes and banks")
    write_obj(walls, MAP_FOLDER / "map_walls.obj", write_textures(WALL_TEXTURES),
              "Quillmoor level walls: wall ring, gates and decoration")
    MAP_PICTURE.parent.mkdir(parents=True, exist_ok=True)
    draw_map(floor, walls, MAP_PICTURE)
    print(f"make_level: floor {floor.triangle_count()} triangles, walls {walls.triangle_count()} triangles")


if __name__ == "__main__":
    main()
