"""The level's plan: enemy routes, the floor's terraces and lanes, the wall ring.

The arena is a terraced moor that falls from the brain's plateau (y 0, south)
to three spawn gates in the far north. Enemies walk paved lanes: the centre
lane climbs out of a sunken gate pit, the cross lane joins it to the two outer
lanes, and the outer lanes climb to the plateau and turn in to the brain.
Grass terraces between the lanes step down with them and leave flat ground
beside every lane for traps. The plan is mirror-symmetric about x = 0.

Enemies are upright boxes pushed forward a step each frame, so on a slope
their front sinks a little into the floor. Where such a box meets a floor edge
across its way, Bullet can take the edge for a wall and hold the box there for
good. The steep centre lane therefore climbs in one plane, with no edge straight
across it, up past the fork where routes 0 and 3 turn off along its level
lines; every other lane is gentle (about 5 degrees), where edges do no harm.
"""

# The four enemy routes (x, y, z) as the game walks them.
ROUTES = [
    [(0, -7.82, -77.45), (0, -3.78, -23.0), (17.04, -3.78, -23.0), (17.04, 0.13, 1.1),
     (0, 2.0, 1.1)],
    [(-22.4, -3.0, -77.45), (-17.04, -5.0, -77.45), (-17.04, 0, 0), (0, 0, 0)],
    [(22.4, -3.0, -77.45), (17.04, -5.0, -77.45), (17.04, 0, 0), (0, 0, 0)],
    [(0, -7.82, -77.45), (0, -3.78, -23.0), (-17.04, -3.78, -23.0), (-17.04, 0.13, 1.1),
     (0, 2.0, 1.1)],
]

PLAYER_START = (0.0, 10.0, 0.0)
BRAIN_BASE = (-2.0, 2.0, -2.5, 2.5)  # x0, x1, z0, z1 at y 0

# Inner faces of the wall ring; the walls stand outside these lines.
ARENA_X = 26.5
ARENA_NORTH = -81.5
ARENA_SOUTH = 8.0
SIDE_WALL_OUTER_X = 28.0
NORTH_WALL_OUTER_Z = -83.5
SOUTH_WALL_OUTER_Z = 10.0

# Grid lines of the floor. Lanes are 8 units wide around their route lines.
GRID_X_EAST = [0.0, 4.0, 6.0, 13.0, 21.1, ARENA_X]
GRID_X = sorted({-x for x in GRID_X_EAST} | set(GRID_X_EAST))
# The lines at z -25, -23 and -21 cut the twisted cross lane into gentle strips.
LANE_TOE = -76.5       # the centre lane leaves the pit just ahead of a boss spawned at z -77.45
GRID_Z = [ARENA_NORTH, LANE_TOE, -73.4, -58.0, -43.0, -27.0, -25.0, -23.0, -21.0, -19.0, -6.0, -4.0, 5.1, 6.0,
          ARENA_SOUTH]

PIT = -11.05           # centre gate pit: 3.23 below the first waypoint of routes 0 and 3
GATE_LANDING = -6.6    # side gate landings: 3.6 below the first waypoint of routes 1 and 2
CORNER_LANDING = -0.6  # where the outer lanes turn in to the brain
FORK_Z = -23.0         # routes 0 and 3 turn off the centre lane here
TERRACES = {-58.0: -6.6, -43.0: -5.3, -27.0: -2.6}    # upper z edge -> height
LEDGES = {-58.0: -4.8, -43.0: -3.6, -19.0: -2.0}      # upper z edge -> height
WALL_HEIGHT = 7.0      # above the floor at the wall's foot


def linear(value, at0, height0, at1, height1):
    return height0 + (value - at0) * (height1 - height0) / (at1 - at0)


def outer_lane_height(z):
    """The outer lanes climb evenly from the gate landings to the corner landings."""
    return linear(z, -73.4, GATE_LANDING, -4.0, CORNER_LANDING)


# The centre lane's one plane meets the outer lanes' height at the fork, so
# that the cross lane is level along the route line.
CENTRE_GRADE = (outer_lane_height(FORK_Z) - PIT) / (FORK_Z - LANE_TOE)


def centre_lane_height(z):
    return PIT + (z - LANE_TOE) * CENTRE_GRADE


class Region:
    """A part of the floor: its height as a function of (|x|, z), material and UV style.

    `uv` is "world" (planar tiling), "lane_x" / "lane_z" (the lane texture runs
    across x or z between `across`), or "plaza" (one mosaic over the plaza square).
    A `joined` region is one plane that the floor lays as a single strip along
    z, with no edge straight across it.
    """

    def __init__(self, name, height, material, uv="world", across=(0.0, 1.0), joined=False):
        self.name = name
        self.height = height
        self.material = material
        self.uv = uv
        self.across = across
        self.joined = joined


def _flat(value):
    return lambda ax, z: value


def _banded(bands, z):
    for upper_edge in sorted(bands):
        if z <= upper_edge:
            return bands[upper_edge]
    raise ValueError(z)


def region_at(ax, z):
    """The region that holds the point (±ax, z); ax is |x|."""
    if ax < 4 and LANE_TOE <= z < -19:
        return Region("centre lane", lambda ax, z: centre_lane_height(z), "lane", "lane_z", (-4.0, 4.0),
                      joined=True)
    if z < -73.4:
        if ax < 4:
            return Region("gate pit", _flat(PIT), "path")
        if ax < 13:
            return Region("north meadow", _flat(GATE_LANDING), "grass_light")
        return Region("side gate landing", _flat(GATE_LANDING), "path")
    if z < -27:
        if ax < 13:
            height = _banded(TERRACES, z)
            grass = "grass_dark" if height == TERRACES[-43.0] else "grass_light"
            return Region("terrace", _flat(height), grass)
        if ax < 21.1:
            return Region("outer lane south", lambda ax, z: outer_lane_height(z), "lane", "lane_z", (13.0, 21.1))
        return Region("ledge", _flat(_banded(LEDGES, z)), "grass_dark")
    if z < -19:
        if ax < 13:
            # Twisted between the steep centre lane and the gentle outer lane,
            # level along the route line at the fork.
            return Region("cross lane",
                          lambda ax, z: linear(ax, 4, centre_lane_height(z), 13, outer_lane_height(z)),
                          "lane", "lane_x", (-27.0, -19.0))
        if ax < 21.1:
            return Region("side junction", lambda ax, z: outer_lane_height(z), "path")
        return Region("ledge", _flat(LEDGES[-19.0]), "grass_dark")
    if ax < 6 and -6 < z < 6:
        return Region("plaza", _flat(0.0), "plaza", "plaza")
    if z < -4:
        if ax < 13:
            return Region("plateau", _flat(0.0), "grass_light")
        if ax < 21.1:
            return Region("outer lane north", lambda ax, z: outer_lane_height(z), "lane", "lane_z", (13.0, 21.1))
        return Region("ledge", _flat(0.0), "grass_dark")
    if z < 5.1:
        if ax < 13:
            return Region("brain lane", lambda ax, z: linear(ax, 6, 0.0, 13, CORNER_LANDING),
                          "lane", "lane_x", (-4.0, 5.1))
        if ax < 21.1:
            return Region("corner landing", _flat(CORNER_LANDING), "path")
        return Region("ledge", _flat(0.0), "grass_dark")
    return Region("back garden", _flat(0.0), "grass_dark")


def floor_height(x, z):
    return region_at(abs(x), z).height(abs(x), z)


# Wall ring: spans along each wall with the floor height at their foot.
# East and west walls run along z; their spans reach the corners.
SIDE_WALL_SPANS = [  # (z0, z1, floor at the foot, extra height of a gate tower)
    (NORTH_WALL_OUTER_Z, -72.0, GATE_LANDING, 2.6),
    (-72.0, -58.0, LEDGES[-58.0], 0.0),
    (-58.0, -43.0, LEDGES[-43.0], 0.0),
    (-43.0, -19.0, LEDGES[-19.0], 0.0),
    (-19.0, SOUTH_WALL_OUTER_Z, 0.0, 0.0),
]
NORTH_WALL_SPANS = [  # (x0, x1, floor at the foot, extra height)
    (-ARENA_X, -6.0, GATE_LANDING, 1.1),
    (-6.0, 6.0, PIT, 7.5),
    (6.0, ARENA_X, GATE_LANDING, 1.1),
]
SOUTH_WALL_SPANS = [
    (-ARENA_X, -7.0, 0.0, 0.0),
    (-7.0, 7.0, 0.0, 2.0),
    (7.0, ARENA_X, 0.0, 0.0),
]

# Spawn gates: recesses in the wall behind each first waypoint.
# (wall, centre along the wall, half width, floor, opening height, depth)
GATES = [
    ("north", 0.0, 3.6, PIT, 6.6, 1.5),
    ("east", -77.45, 3.0, GATE_LANDING, 6.4, 1.2),
    ("west", -77.45, 3.0, GATE_LANDING, 6.4, 1.2),
]

# Pilasters (centre along the wall) and the bays filled with giant books.
PILASTERS = {
    "east": [-72.0, -65.0, -58.0, -50.5, -43.0, -35.0, -27.0, -19.0, -11.0, -3.5, 3.5],
    "west": [-72.0, -65.0, -58.0, -50.5, -43.0, -35.0, -27.0, -19.0, -11.0, -3.5, 3.5],
    "north": [-12.0, -6.0, 6.0, 12.0],
    "south": [-21.0, -14.0, -7.0, 7.0, 14.0, 21.0],
}
BOOK_BAYS = [("east", -71.2, -65.8), ("east", -42.2, -35.8), ("east", -18.2, -11.8),
             ("west", -64.2, -58.8), ("west", -49.7, -43.8), ("west", -26.2, -19.8),
             ("west", -10.2, -4.3), ("south", -20.2, -14.8), ("south", 14.8, 20.2)]

TREES = [  # (x, z, kind)
    (-8.5, -38.0, "round"), (8.8, -31.5, "pine"), (-8.0, -55.5, "pine"), (8.6, -52.0, "round"),
    (-9.0, -69.0, "round"), (9.5, -66.5, "pine"), (-24.0, -33.0, "pine"), (24.2, -50.0, "round"),
    (-24.1, -70.5, "round"), (24.0, -27.5, "pine"), (23.9, 0.5, "round"), (-24.0, 1.5, "pine"),
]
# Giant inkpots with a quill, the moor's landmarks: (x, z, where the quill leans (x, z)).
INKPOTS = [(-10.0, -13.0, (-0.45, -0.35)), (10.0, -13.5, (0.35, -0.45))]
# Lanterns beside the lanes, 4.7 units from the route lines.
LANTERNS = [(side * x, z) for side in (-1, 1) for x, z in
            ((4.7, -33.0), (4.7, -49.0), (4.7, -64.0), (12.34, -38.0), (12.34, -53.0), (12.34, -68.0),
             (8.5, -18.3), (11.0, -4.7))]
ROCKS = [  # (x, z, size)
    (-9.0, -78.5, 1.3), (-11.0, -76.0, 0.8), (9.5, -78.0, 1.1), (6.5, -46.0, 0.7),
    (-6.8, -29.5, 0.6), (11.0, -61.0, 0.9), (-10.5, -45.5, 0.8), (11.5, -17.0, 0.7),
    (-23.5, -55.0, 0.9), (23.8, -66.0, 0.8),
]
BANNERS = [  # (wall, along, width, top y, length)
    ("north", 0.0, 3.0, 2.4, 4.6), ("east", -77.45, 2.0, 2.8, 1.9), ("west", -77.45, 2.0, 2.8, 1.9),
    ("south", 0.0, 3.2, 8.4, 5.0), ("south", -10.5, 1.6, 6.5, 3.0), ("south", 10.5, 1.6, 6.5, 3.0),
]
