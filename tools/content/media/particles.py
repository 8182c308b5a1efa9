"""Billboard sprites of the particle effects: a fire burst and a smoke puff.

Both fade to full transparency well before the picture's edge, so that the
square billboards never show their outline.
"""
import numpy as np
from PIL import Image

from .noise import ValueNoise, smoothstep, to_rgba8

SIZE = 128


def radial_grid():
    centres = (np.arange(SIZE) + 0.5) / SIZE * 2.0 - 1.0
    x = centres[None, :]
    y = centres[:, None]
    return x, y, np.sqrt(x * x + y * y)


def fire():
    """A hot core that cools from white through yellow to orange at its
    ragged, soft rim."""
    x, y, radius = radial_grid()
    noise = ValueNoise(31)
    flicker = noise.fractal(x * 3.0 + 5.0, y * 3.0, 0.0, 4)
    reach = radius * (0.85 + 0.3 * flicker)
    heat = np.clip(1.0 - reach, 0.0, 1.0)
    core = np.array([1.0, 0.97, 0.82])
    flame = np.array([1.0, 0.72, 0.25])
    ember = np.array([0.93, 0.32, 0.16])
    rgb = ember + (flame - ember) * smoothstep(0.0, 0.45, heat)[..., None]
    rgb = rgb + (core - rgb) * smoothstep(0.45, 0.85, heat)[..., None]
    alpha = smoothstep(0.0, 0.55, heat) * smoothstep(0.98, 0.8, radius)
    return Image.fromarray(to_rgba8(rgb, alpha))


def smoke():
    """A lavender-grey puff of billowing lumps, denser in the middle."""
    x, y, radius = radial_grid()
    noise = ValueNoise(47)
    billow = noise.fractal(x * 2.5 - 3.0, y * 2.5 + 1.0, 2.0, 5)
    light = np.array([0.78, 0.75, 0.84])
    shadow = np.array([0.46, 0.43, 0.54])
    rgb = shadow + (light - shadow) * smoothstep(0.3, 0.75, billow - 0.25 * y)[..., None]
    body = smoothstep(0.95, 0.35, radius * (0.8 + 0.4 * (1.0 - billow)))
    alpha = 0.85 * body * (0.55 + 0.45 * billow) * smoothstep(0.98, 0.85, radius)
    return Image.fromarray(to_rgba8(rgb, alpha))
