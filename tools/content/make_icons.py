#!/usr/bin/python3
"""Writes the application icon that the desktop menu shows for the installed
game, in the sizes the icon theme asks for and the Windows icon holds (16 to
256 pixels, each drawn at its own size): the title picture's happy brain on
its stack of books, over the same night sky and hills, in a rounded square.

Run from anywhere with Debian's python3; the output is the same on every run.
"""
import numpy as np
from PIL import Image

from media import drawings, screens
from media.canvas import Canvas, colour
from media.paths import ICONS, PROJECT_ROOT, prepared

SIZES = (16, 24, 32, 48, 64, 128, 256)
SEED = 7077
# Small icons are drawn at a higher multiple so that the brain's folds and
# face stay crisp after the box filter.
SUPERSAMPLING = 8


def backdrop(size):
    """The title picture's sky and hills, squeezed into a square."""
    pixels = size * SUPERSAMPLING
    sky = screens.backdrop(pixels, pixels, np.random.default_rng(SEED))
    return Image.fromarray(np.round(np.clip(sky, 0, 1) * 255).astype(np.uint8)).convert("RGBA")


def icon(size):
    canvas = Canvas(size, size, SUPERSAMPLING)
    canvas.image = backdrop(size)
    s = size
    scene = canvas.blank()
    stand_top = screens.book_pedestal(scene, (s / 2, 0.93 * s), 0.62 * s)
    drawings.brain(scene, (s / 2, stand_top - 0.2 * s), 0.62 * s, "happy")
    canvas.paste(scene, shadow_offset=(0, 0.02 * s), shadow_blur=0.015 * s)

    corners = canvas.blank()
    corners.rounded_rect((0, 0, s, s), 0.18 * s, fill=colour("ink"))
    canvas.clip_to(corners)
    return canvas.result()


if __name__ == "__main__":
    for size in SIZES:
        path = ICONS / f"{size}x{size}" / "quillmoor.png"
        icon(size).save(prepared(path), optimize=True)
        print("wrote", path.relative_to(PROJECT_ROOT))
