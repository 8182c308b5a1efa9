"""The night sky around the arena: six cube faces rendered from one function of
the view direction, so that the faces meet without seams.

The game reads each face with a lower-left image origin, so the bottom row of
a face file is the first row uploaded, that is cube-map coordinate t = 0.
Each pixel's direction follows the GL cube-map face table for that (s, t).
"""
import numpy as np

from .noise import ValueNoise, smoothstep

# Face order of the cube texture: positive X, negative X, positive Y,
# negative Y, positive Z, negative Z.
FACE_NAMES = ("posx", "negx", "posy", "negy", "posz", "negz")

# The moon stands in the direction of the light that casts the arena's shadows.
MOON_DIRECTION = np.array([-0.92, 0.34, -0.19])
MOON_RADIUS = np.radians(4.5)

ZENITH = np.array([0.055, 0.045, 0.15])
HIGH_SKY = np.array([0.12, 0.09, 0.27])
HORIZON = np.array([0.34, 0.27, 0.50])
BELOW = np.array([0.08, 0.06, 0.13])
MOON_GLOW = np.array([0.55, 0.50, 0.62])
CLOUD = np.array([0.42, 0.36, 0.58])
MILKY_WAY = np.array([0.30, 0.27, 0.45])
MOON_LIGHT = np.array([1.0, 0.96, 0.86])
MOON_SHADE = np.array([0.80, 0.76, 0.74])

STAR_COUNT = 3200
STAR_SIGMA = np.radians(0.07)
SEED = 20240611


def normalised(v):
    return v / np.linalg.norm(v, axis=-1, keepdims=True)


def face_directions(face, size):
    """Unit view direction of every pixel of a face, rows from the top of the
    file down, as an array of shape (size, size, 3)."""
    centres = (np.arange(size) + 0.5) / size
    s = centres[None, :]
    t = 1.0 - centres[:, None]
    sc = np.broadcast_to(2.0 * s - 1.0, (size, size))
    tc = np.broadcast_to(2.0 * t - 1.0, (size, size))
    one = np.ones((size, size))
    axes = {
        "posx": (one, -tc, -sc),
        "negx": (-one, -tc, sc),
        "posy": (sc, one, tc),
        "negy": (sc, -one, -tc),
        "posz": (sc, -tc, one),
        "negz": (-sc, -tc, -one),
    }[face]
    return normalised(np.stack(axes, axis=-1))


def face_coordinates(face, direction):
    """Inverse of face_directions for one direction: (column, row from the top)
    in units of the face width, or None where the face does not see it."""
    x, y, z = direction
    major, sc, tc = {
        "posx": (x, -z, -y),
        "negx": (-x, z, -y),
        "posy": (y, x, z),
        "negy": (-y, x, -z),
        "posz": (z, x, -y),
        "negz": (-z, -x, -y),
    }[face]
    if major <= 0.0:
        return None
    s = (sc / major + 1.0) / 2.0
    t = (tc / major + 1.0) / 2.0
    return s, 1.0 - t


def base_sky(d, noise):
    """Gradient, milky way, clouds and the moon's halo (stars and the moon's
    disc are added separately)."""
    height = d[..., 1:2]
    up = np.clip(height, 0.0, 1.0)
    colour = HORIZON + (HIGH_SKY - HORIZON) * smoothstep(0.0, 0.35, up)
    colour = colour + (ZENITH - colour) * smoothstep(0.3, 1.0, up)
    colour = colour + (BELOW - colour) * smoothstep(0.0, -0.25, height)

    band_normal = normalised(np.array([0.35, 0.55, 0.76]))
    band = np.exp(-((d @ band_normal) / 0.16) ** 2)[..., None]
    band_texture = noise.fractal(d[..., 0] * 5.0, d[..., 1] * 5.0, d[..., 2] * 5.0, 5)
    above = smoothstep(-0.15, 0.1, height)
    colour = colour + MILKY_WAY * band * above * (0.25 + 0.5 * band_texture[..., None]) * 0.5

    moon_cos = d @ normalised(MOON_DIRECTION)
    moon_angle = np.arccos(np.clip(moon_cos, -1.0, 1.0))[..., None]
    halo = 0.55 * np.exp(-moon_angle / 0.09) + 0.35 * np.exp(-moon_angle / 0.45)
    colour = colour + MOON_GLOW * halo

    wisps = noise.fractal(d[..., 0] * 2.2 + 40.0, d[..., 1] * 4.5, d[..., 2] * 2.2, 6)
    cover = smoothstep(0.5, 0.75, wisps)[..., None] * smoothstep(-0.05, 0.12, height)
    cover = cover * (1.0 - 0.6 * smoothstep(0.5, 0.95, height))
    lit_cloud = CLOUD * (1.0 + 1.6 * halo)
    colour = colour + (lit_cloud - colour) * cover * 0.55
    return colour, cover


def star_catalogue(rng):
    """Random star directions with brightness and tint; faint stars far
    outnumber bright ones."""
    directions = normalised(rng.normal(size=(STAR_COUNT, 3)))
    directions[:, 1] = np.abs(directions[:, 1]) * np.where(rng.random(STAR_COUNT) < 0.85, 1, -1)
    directions = normalised(directions)
    brightness = 0.25 + 0.75 * rng.random(STAR_COUNT) ** 6
    warm = np.array([1.0, 0.85, 0.7])
    cool = np.array([0.75, 0.85, 1.0])
    tint_mix = rng.random(STAR_COUNT)[:, None]
    tints = warm * tint_mix + cool * (1.0 - tint_mix)
    return directions, brightness, tints


def add_stars(colour, cover, face, directions_of_pixels, catalogue):
    """Adds every star that lands on (or just beside) the face as a small
    gaussian in angle, so that a star on an edge lights both faces alike."""
    size = colour.shape[0]
    directions, brightness, tints = catalogue
    reach = 3
    for direction, strength, tint in zip(directions, brightness, tints):
        place = face_coordinates(face, direction)
        if place is None:
            continue
        column = int(place[0] * size)
        row = int(place[1] * size)
        if not (-reach <= column < size + reach and -reach <= row < size + reach):
            continue
        rows = slice(max(0, row - reach), min(size, row + reach + 1))
        columns = slice(max(0, column - reach), min(size, column + reach + 1))
        window = directions_of_pixels[rows, columns]
        angle = np.arccos(np.clip(window @ direction, -1.0, 1.0))
        spot = strength * np.exp(-0.5 * (angle / STAR_SIGMA) ** 2)
        hidden = 1.0 - 0.8 * cover[rows, columns, 0]
        colour[rows, columns] += (spot * hidden)[..., None] * tint


def add_moon(colour, d, noise):
    """The moon's disc with soft shaded craters and a darkened rim."""
    axis = normalised(MOON_DIRECTION)
    angle = np.arccos(np.clip(d @ axis, -1.0, 1.0))
    inside = smoothstep(MOON_RADIUS, MOON_RADIUS * 0.93, angle)[..., None]
    if not inside.any():
        return
    east = normalised(np.cross([0.0, 1.0, 0.0], axis))
    north = np.cross(axis, east)
    u = (d @ east) / np.sin(MOON_RADIUS)
    v = (d @ north) / np.sin(MOON_RADIUS)
    craters = noise.fractal(u * 2.5 + 9.0, v * 2.5, 3.0, 4)
    rim = np.clip(1.0 - (u * u + v * v), 0.0, 1.0) ** 0.25
    shade = smoothstep(0.45, 0.7, craters)[..., None]
    disc = (MOON_LIGHT + (MOON_SHADE - MOON_LIGHT) * shade) * (0.82 + 0.18 * rim[..., None])
    colour += (disc - colour) * inside


def render_faces(size):
    """The six faces as float RGB arrays in face order."""
    noise = ValueNoise(SEED)
    catalogue = star_catalogue(np.random.default_rng(SEED + 1))
    faces = []
    for face in FACE_NAMES:
        d = face_directions(face, size)
        colour, cover = base_sky(d, noise)
        add_stars(colour, cover, face, d, catalogue)
        add_moon(colour, d, noise)
        faces.append(np.clip(colour, 0.0, 1.0))
    return faces
