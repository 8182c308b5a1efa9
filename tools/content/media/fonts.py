"""Glyph atlases for the HUD's bitmap text.

An atlas is a grid of 16 x 16 square cells on a transparent background; the
character with code c sits in column c mod 16 and row c / 16, row 0 at the
top. The game samples each cell shifted down by 0.09 of a cell, so every glyph
stays below a top margin of TOP_MARGIN (a little more than 0.09, so that the
coarser mip-map levels do not blur a glyph's top into the cell above it).
All glyphs of an atlas share one baseline and are centred in their cells;
the few that reach higher or lower than the letters (brackets, bars) are
shrunk into the cell, and wide ones are narrowed.
"""
import numpy as np
from PIL import Image, ImageDraw

from .canvas import colour, font

GRID = 16
CELL = 64
PRINTABLE = range(32, 127)
# The letters whose span from cap height to descender sets the glyph size.
REFERENCE = "Hgjpqy"
TOP_MARGIN = 0.14
BOTTOM_MARGIN = 0.03
SIDE_MARGIN = 0.06

# The HUD font is a monospaced sans in cream; the message font is a larger
# bold face in gold with a heavier outline, so that countdowns stand out.
# Glyphs are widened by `stretch`, since every character advances by a whole
# square cell and narrow glyphs would leave wide gaps.
STYLES = {
    "font1": {"face": "mono-bold", "height": 0.74, "stretch": 1.35, "outline": 3.0,
              "top": "cream", "bottom": "paper"},
    "font_message": {"face": "sans-bold", "height": 0.83, "stretch": 1.2, "outline": 5.0,
                     "top": "gold-light", "bottom": "gold"},
}


def ink_extent(face, size, outline):
    """Top and bottom of the reference letters relative to the baseline."""
    typeface = font(face, size)
    left, top, right, bottom = typeface.getbbox(REFERENCE, anchor="ls",
                                                stroke_width=round(outline))
    return top, bottom


def fitted_size(style):
    """The largest font size whose glyphs, outline included, span at most the
    style's share of the cell height; with the top of that span."""
    room = CELL * style["height"]
    size = CELL
    while True:
        top, bottom = ink_extent(style["face"], size, style["outline"])
        if bottom - top <= room:
            return size, top
        size -= 1


def baseline_row(style, top):
    """The baseline that centres the style's glyph span between the margins."""
    spare = 1.0 - TOP_MARGIN - BOTTOM_MARGIN - style["height"]
    return round(CELL * (TOP_MARGIN + spare / 2.0) - top) + 1


def glyph(character, style, size, baseline):
    """One glyph as an RGBA picture of a whole cell's height, cropped to its
    ink across: the fill shaded from top to bottom inside a dark outline."""
    typeface = font(style["face"], size)
    outline = round(style["outline"])
    canvas_size = (CELL * 3, CELL)
    origin = (CELL, baseline)
    shape = Image.new("L", canvas_size, 0)
    ImageDraw.Draw(shape).text(origin, character, font=typeface, fill=255, anchor="ls",
                               stroke_width=outline, stroke_fill=255)
    body = Image.new("L", canvas_size, 0)
    ImageDraw.Draw(body).text(origin, character, font=typeface, fill=255, anchor="ls")

    top = np.array(colour(style["top"])[:3], dtype=np.float64)
    bottom = np.array(colour(style["bottom"])[:3], dtype=np.float64)
    shade = np.linspace(0.0, 1.0, CELL)[:, None, None]
    fill_rgb = top + (bottom - top) * shade
    ink_rgb = np.array(colour("ink")[:3], dtype=np.float64)
    fill_share = (np.asarray(body, dtype=np.float64) / 255.0)[..., None]
    rgb = ink_rgb + (fill_rgb - ink_rgb) * fill_share
    alpha = np.asarray(shape, dtype=np.float64)[..., None]
    pixels = np.concatenate([rgb, alpha], axis=-1)
    picture = Image.fromarray(np.round(pixels).astype(np.uint8), "RGBA")
    bounds = shape.getbbox()
    if bounds is None:
        return None
    return fitted_into_cell(picture.crop(bounds), bounds[1], style["stretch"])


def fitted_into_cell(ink, top, stretch):
    """Places a glyph's ink box (whose top lies at row `top` on the shared
    baseline) into a cell-high picture: widened by the stretch, shrunk where
    it is too tall, narrowed where it is too wide."""
    highest = round(CELL * TOP_MARGIN) + 1
    lowest = CELL - round(CELL * BOTTOM_MARGIN)
    widest = round(CELL * (1.0 - 2.0 * SIDE_MARGIN))
    width, height = ink.size
    if height > lowest - highest:
        ratio = (lowest - highest) / height
        width, height = max(1, round(width * ratio)), lowest - highest
    width = min(round(width * stretch), widest)
    if (width, height) != ink.size:
        ink = ink.convert("RGBa").resize((width, height), Image.LANCZOS).convert("RGBA")
    top = min(max(top, highest), lowest - height)
    cell = Image.new("RGBA", (width, CELL), (0, 0, 0, 0))
    cell.paste(ink, (0, top))
    return cell


def atlas(name):
    """The whole atlas picture of one font style."""
    style = STYLES[name]
    size, top = fitted_size(style)
    baseline = baseline_row(style, top)
    picture = Image.new("RGBA", (CELL * GRID, CELL * GRID), (0, 0, 0, 0))
    for code in PRINTABLE:
        image = glyph(chr(code), style, size, baseline)
        if image is None:
            continue
        column, row = code % GRID, code // GRID
        left = column * CELL + (CELL - image.width) // 2
        picture.alpha_composite(image, (left, row * CELL))
    return picture
