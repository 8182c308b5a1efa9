"""The brain the player defends: two folded hemispheres and a cerebellum on a round
plinth, modelled in world place around the origin (x -2..2, y 0..2.5, z -2.5..2.5)."""
import math

import numpy as np
from PIL import Image

from meshkit import along, chain, icosphere, lathe, merge, rotate, scale, solid, sphere, translate
from texsheet import Sheet

RIDGE, GROOVE, HIGHLIGHT = np.array((240, 154, 168)), np.array((164, 72, 98)), np.array((252, 200, 204))
FOLDS_TOP = 32  # pixel row where the fold picture starts, below the flat colour swatches


def fold_pattern(height, width, seed=7, steps=5000):
    """Winding gyri grown by a Gray-Scott reaction-diffusion on a torus: 1 on a ridge,
    0 in a groove, seamless in both directions."""
    rng = np.random.default_rng(seed)
    u = np.ones((height, width), np.float32)
    v = np.zeros((height, width), np.float32)
    for _ in range(25):
        y, x = rng.integers(0, height), rng.integers(0, width)
        v[max(0, y - 3):y + 3, max(0, x - 3):x + 3] = 1.0
        u[max(0, y - 3):y + 3, max(0, x - 3):x + 3] = 0.5
    feed, kill = 0.037, 0.06
    def laplacian(a):
        return np.roll(a, 1, 0) + np.roll(a, -1, 0) + np.roll(a, 1, 1) + np.roll(a, -1, 1) - 4 * a
    for _ in range(steps):
        reaction = u * v * v
        u += 0.16 * laplacian(u) - reaction + feed * (1 - u)
        v += 0.08 * laplacian(v) + reaction - (feed + kill) * v
    return np.clip((v - v.min()) / (v.max() - v.min()), 0, 1)


def paint_folds(sheet, pattern):
    """Pink ridges, deep rose grooves and a soft highlight along each ridge's crest."""
    height = sheet.size - FOLDS_TOP
    big = np.asarray(Image.fromarray((pattern * 255).astype(np.uint8)).resize((sheet.size, height), Image.BICUBIC),
                     float) / 255
    ridge = np.clip((big - 0.25) / 0.4, 0, 1)[..., None]
    crest = np.clip((big - 0.75) / 0.25, 0, 1)[..., None]
    colours = GROOVE + (RIDGE - GROOVE) * ridge + (HIGHLIGHT - RIDGE) * crest * 0.6
    sheet.image.paste(Image.fromarray(colours.astype(np.uint8)), (0, FOLDS_TOP))
    return sheet.rect(0, FOLDS_TOP, sheet.size, height)


def sample(pattern, u, v):
    """Bilinear lookup in the periodic pattern at u, v in 0..1."""
    h, w = pattern.shape
    x, y = (u % 1.0) * w, (1 - v) * (h - 1)
    x0, y0 = np.floor(x).astype(int), np.clip(np.floor(y).astype(int), 0, h - 2)
    fx, fy = x - x0, y - y0
    x1 = (x0 + 1) % w
    x0 %= w
    top = pattern[y0, x0] * (1 - fx) + pattern[y0, x1] * fx
    bottom = pattern[y0 + 1, x0] * (1 - fx) + pattern[y0 + 1, x1] * fx
    return top * (1 - fy) + bottom * fy


def wrapped_angle(corners_u):
    """Per-face fix of a wrapping coordinate so no triangle spans the seam."""
    fixed = corners_u.copy()
    spans = fixed.max(axis=1) - fixed.min(axis=1) > 0.5
    fixed[spans] = np.where(fixed[spans] < 0.5, fixed[spans] + 1.0, fixed[spans])
    return fixed


def hemisphere(side, pattern, rect):
    """One half of the cerebrum: an egg flattened on its inner side and underneath,
    wrapped around its long axis by the fold picture, ridges raised where it is light."""
    part = icosphere(3)
    unit = part.positions.copy()
    around = (np.arctan2(unit[:, 1], unit[:, 0] * side) / (2 * math.pi)) % 1.0
    along_length = (unit[:, 2] + 1) / 2
    shaped = unit * np.array([1.35, 1.1, 2.1])
    shaped[:, 0] *= np.where(unit[:, 0] * side < 0, 0.4, 1.0)
    shaped[:, 1] *= np.where(unit[:, 1] < 0, 0.75, 1.0)
    shaped[:, 0] *= 1.0 - 0.1 * unit[:, 2]
    outward = shaped / np.linalg.norm(shaped, axis=1, keepdims=True)
    relief = sample(pattern, around, along_length) - 0.5
    part.positions = shaped + outward * (0.08 * relief)[:, None] + np.array([side * 0.55, 1.25, 0.05])
    part.shade(60)
    u0, v0, u1, v1 = rect
    u = wrapped_angle(around[part.faces])
    v = along_length[part.faces]
    part.uvs = np.stack([u0 + u * (u1 - u0), v0 + v * (v1 - v0)], axis=-1)
    return part


def brain():
    sheet = Sheet(512)
    base_colour, ring_colour, metal = (92, 104, 140), (110, 230, 240), (150, 160, 186)
    stripes = sheet.gradient(0, 16, 128, 16, [GROOVE, RIDGE, HIGHLIGHT])
    pattern = fold_pattern(150, 160)
    folds = paint_folds(sheet, pattern)
    parts = [hemisphere(side, pattern, folds) for side in (-1, 1)]
    cerebellum = sphere(1.0, 12, 7).transform(chain(translate(0, 0.72, -1.75), rotate(-15, (1, 0, 0)),
                                                    scale(1.2, 0.5, 0.6)))
    parts.append(cerebellum.shade(180).paint(lambda p, n: along(stripes, np.abs(np.sin(24 * p[:, 1] + 5 * p[:, 2])))))
    plinth = lathe([(0, 0), (1.85, 0), (1.95, 0.08), (1.95, 0.2), (1.85, 0.28), (1.5, 0.3), (1.3, 0.42),
                    (0, 0.42)], 20).transform(scale(1.0, 1.0, 1.25))
    plinth.shade(35).paint(solid(sheet.colour(base_colour)))
    plinth.paint(solid(sheet.colour(ring_colour)), where=lambda c, n: (np.abs(n[:, 1]) < 0.3) & (c[:, 1] > 0.08))
    plinth.paint(solid(sheet.colour(metal)), where=lambda c, n: c[:, 1] > 0.33)
    parts.append(plinth)
    return merge(parts), sheet
