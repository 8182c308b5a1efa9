"""Paints the level's textures: soft, nearly flat colours with a little hand-made grain.

Every picture tiles seamlessly (all patterns are periodic in the picture size)
and is a power of two. Colours are sRGB.
"""

import math

import numpy as np
from PIL import Image, ImageDraw

from level_geometry import ATLAS


def _periodic_noise(rng, size, cells):
    """Smooth value noise that wraps around at the picture's edges."""
    grid = rng.random((cells, cells))
    coordinate = np.arange(size) * cells / size
    index = np.floor(coordinate).astype(int)
    fraction = coordinate - index
    fraction = fraction * fraction * (3 - 2 * fraction)
    rows0, rows1 = grid[index % cells], grid[(index + 1) % cells]
    rows = rows0 + (rows1 - rows0) * fraction[:, None]
    cols0, cols1 = rows[:, index % cells], rows[:, (index + 1) % cells]
    return cols0 + (cols1 - cols0) * fraction[None, :]


def _grain(rng, size, octaves=((4, 0.5), (8, 0.3), (32, 0.2))):
    """Layered periodic noise in -1..1."""
    total = sum(weight * _periodic_noise(rng, size, cells) for cells, weight in octaves)
    return (total / sum(weight for _, weight in octaves)) * 2 - 1


def _shade(colour, amount):
    """The colour as an (h, w, 3) array, lightened (>0) or darkened (<0) per pixel."""
    colour = np.asarray(colour, float)
    amount = np.asarray(amount, float)[..., None]
    return np.where(amount > 0, colour + (255 - colour) * amount, colour * (1 + amount))


def _to_image(pixels):
    return Image.fromarray(np.clip(np.round(pixels), 0, 255).astype(np.uint8), "RGB")


def _stone_pattern(rng, size, rows, stones_per_row, joint, colour, joint_colour, tint=0.06,
                   bevel=0.08, grain=0.04, stagger=0.5):
    """Rectangular stones in running bond, each with its own tint and a soft bevel."""
    pixels = np.zeros((size, size, 3))
    y, x = np.mgrid[0:size, 0:size].astype(float)
    row_height = size / rows
    row = np.floor(y / row_height).astype(int)
    stone_width = size / stones_per_row
    shifted = (x + (row % 2) * stone_width * stagger) % size
    column = np.floor(shifted / stone_width).astype(int)
    local_x = shifted - column * stone_width
    local_y = y - row * row_height
    tints = rng.uniform(-tint, tint, (rows, stones_per_row))
    edge = np.minimum.reduce([local_x, stone_width - local_x, local_y, row_height - local_y])
    light = (np.clip(1 - local_y / (row_height * 0.25), 0, 1) * bevel
             - np.clip(1 - (row_height - local_y) / (row_height * 0.25), 0, 1) * bevel)
    amount = tints[row, column] + light + _grain(rng, size) * grain
    pixels[:] = _shade(colour, amount)
    mortar = edge < joint
    pixels[mortar] = _shade(joint_colour, _grain(rng, size)[mortar] * 0.05)
    return pixels


def grass(seed, colour, flowers):
    rng = np.random.default_rng(seed)
    size = 256
    pixels = _shade(colour, _grain(rng, size) * 0.07)
    image = _to_image(pixels)
    draw = ImageDraw.Draw(image)
    darker = tuple(int(c * 0.82) for c in colour)
    lighter = tuple(int(c + (255 - c) * 0.25) for c in colour)
    for _ in range(220):
        x, y = rng.integers(0, size, 2)
        tone = darker if rng.random() < 0.6 else lighter
        for dx in (-2, 0, 2):
            for ox in (-size, 0, size):
                for oy in (-size, 0, size):
                    draw.line([(x + ox + dx, y + oy), (x + ox + dx * 1.5, y + oy - 5)], fill=tone)
    palette = [(250, 244, 222), (244, 196, 206), (214, 200, 240), (252, 226, 150)]
    for _ in range(flowers):
        x, y = rng.integers(0, size, 2)
        tone = palette[rng.integers(len(palette))]
        for ox in (-size, 0, size):
            for oy in (-size, 0, size):
                draw.ellipse([x + ox - 1.5, y + oy - 1.5, x + ox + 1.5, y + oy + 1.5], fill=tone)
    return image


def paving(seed):
    rng = np.random.default_rng(seed)
    return _to_image(_stone_pattern(rng, 256, 4, 3, 3.0, (233, 214, 178), (196, 174, 140),
                                    stagger=0.5))


def lane(seed):
    """Across the lane (u): kerb stones at both edges, brick rows between them."""
    rng = np.random.default_rng(seed)
    size = 256
    bricks = _stone_pattern(rng, size, 8, 6, 2.5, (236, 212, 170), (198, 172, 136), tint=0.05)
    kerb = _stone_pattern(rng, size, 2, 1, 3.0, (196, 182, 170), (150, 138, 128), tint=0.05,
                          bevel=0.0).transpose(1, 0, 2)
    pixels = bricks.copy()
    width = 22
    pixels[:, :width] = kerb[:, :width]
    pixels[:, size - width:] = kerb[:, :width][:, ::-1]
    return _to_image(pixels)


def plaza(seed):
    """One mosaic over the plaza around the brain: rings and rays of soft stone."""
    rng = np.random.default_rng(seed)
    size = 512
    units = 12.0
    y, x = np.mgrid[0:size, 0:size].astype(float)
    px = (x + 0.5) / size * units - units / 2
    pz = (y + 0.5) / size * units - units / 2
    radius = np.hypot(px, pz)
    angle = np.arctan2(pz, px)
    cream, rose, lilac, sage = (238, 226, 204), (222, 160, 140), (196, 186, 222), (168, 204, 180)
    pixels = _shade(cream, _grain(rng, size) * 0.04)
    sector = np.floor((angle + math.pi) / (2 * math.pi) * 16).astype(int)
    ring_band = (radius > 3.1) & (radius < 4.7)
    pixels[ring_band & (sector % 2 == 0)] = _shade(cream, -0.05)
    star = np.abs(((angle + math.pi) / (2 * math.pi) * 8) % 1 - 0.5) * 2
    pixels[ring_band & (radius < 3.1 + 1.6 * (1 - star))] = _shade(lilac, 0.0)
    pixels[(radius > 2.6) & (radius < 3.1)] = _shade(rose, 0.0)
    pixels[(radius > 4.7) & (radius < 5.2)] = _shade(sage, 0.0)
    pixels[radius <= 2.6] = _shade((214, 206, 226), 0.0)
    joints = (np.abs(((angle + math.pi) / (2 * math.pi) * 16) % 1 - 0.5) > 0.49) & (radius > 3.1)
    joints |= np.isin(np.round(radius * 40), [124, 188, 208]) | (np.abs(radius - 5.2) < 0.025)
    pixels[joints] = _shade((200, 186, 166), 0.0)
    corner = (np.maximum(np.abs(px), np.abs(pz)) > 5.85)
    pixels[corner] = _shade((214, 196, 166), 0.0)
    return _to_image(pixels + _grain(rng, size)[..., None] * 4)


def earth(seed):
    """Bank faces: layered soil under a lip of grass at the top rows."""
    rng = np.random.default_rng(seed)
    size = 256
    y, x = np.mgrid[0:size, 0:size].astype(float)
    wave = 3.0 * np.sin(x / size * 2 * math.pi * 3) + 2.0 * np.sin(x / size * 2 * math.pi * 7 + 1.3)
    band = np.floor((y + wave) / 22).astype(int)
    colours = np.array([(188, 146, 112), (172, 130, 100), (196, 158, 120), (164, 124, 98)], float)
    pixels = colours[band % len(colours)]
    pixels = pixels * (1 + _grain(rng, size)[..., None] * 0.05)
    lip = 10 + 4 * np.abs(np.sin(x / size * 2 * math.pi * 12)) + 2 * np.sin(x / size * 2 * math.pi * 5)
    pixels[y < lip] = _shade((140, 190, 118), _grain(rng, size)[y < lip] * 0.05)
    pixels[(y >= lip) & (y < lip + 2)] = (112, 150, 96)
    return _to_image(pixels)


def wall_stone(seed):
    rng = np.random.default_rng(seed)
    return _to_image(_stone_pattern(rng, 256, 4, 2, 4.0, (186, 180, 204), (150, 144, 170),
                                    tint=0.05, bevel=0.1))


def trim(seed):
    rng = np.random.default_rng(seed)
    return _to_image(_stone_pattern(rng, 256, 1, 2, 2.0, (238, 230, 212), (206, 196, 178),
                                    tint=0.03, bevel=0.0, grain=0.03))


SPINE_COLOURS = {
    "spine_red": (214, 104, 100), "spine_blue": (104, 140, 206), "spine_mustard": (226, 186, 90),
    "spine_green": (110, 176, 128), "spine_plum": (156, 108, 170), "spine_teal": (84, 170, 170),
    "spine_rose": (232, 150, 170), "spine_slate": (112, 124, 150),
}


ATLAS_SQUARE = 64  # pixels of one atlas grid square


def _cell(name):
    """Pixel box (left, top, size) of an atlas cell."""
    column, row, span = ATLAS[name]
    return column * ATLAS_SQUARE, row * ATLAS_SQUARE, span * ATLAS_SQUARE


def _paint_spine(pixels, left, top, cell, colour, rng):
    x = np.arange(cell)
    roundness = 0.18 * (np.abs(x - cell / 2) / (cell / 2)) ** 2
    pixels[top:top + cell, left:left + cell] = _shade(colour, -roundness[None, :].repeat(cell, 0))
    gold = (240, 214, 140)
    for band in (12, 19, cell - 23, cell - 16):
        pixels[top + band:top + band + 4, left:left + cell] = gold
    label_top = top + int(cell * 0.3)
    pixels[label_top:label_top + int(cell * 0.22), left + 30:left + cell - 30] = (246, 236, 214)
    for line in range(3):
        row = label_top + 8 + line * 8
        length = int(rng.integers(24, cell - 72))
        pixels[row:row + 3, left + 36:left + 36 + length] = _shade(colour, -0.3)


def _fill(pixels, name, colour, grain=None, amount=0.0):
    left, top, size = _cell(name)
    box = (slice(top, top + size), slice(left, left + size))
    pixels[box] = _shade(colour, 0.0 if grain is None else grain[box] * amount)
    return box


def props(seed):
    """The decoration atlas (see level_geometry.ATLAS for its cells)."""
    rng = np.random.default_rng(seed)
    size = 512
    pixels = np.zeros((size, size, 3))
    grain = _grain(rng, size)
    for name, colour in SPINE_COLOURS.items():
        left, top, cell = _cell(name)
        _paint_spine(pixels, left, top, cell, colour, rng)
    for name, colour, amount in (("leaves", (150, 204, 128), 0.08), ("leaves_dark", (104, 170, 120), 0.08),
                                 ("pine", (92, 150, 124), 0.07), ("rock", (170, 174, 190), 0.1),
                                 ("iron", (84, 92, 100), 0.05),
                                 ("gold", (236, 200, 118), 0.05), ("shaft", (226, 214, 188), 0.04)):
        _fill(pixels, name, colour, grain, amount)
    rows, columns = _fill(pixels, "bark", (150, 112, 88), grain, 0.08)
    pixels[rows, columns.start:columns.stop:9] = (126, 92, 72)
    rows, columns = _fill(pixels, "pages", (246, 240, 224))
    pixels[rows.start:rows.stop:5, columns] = (222, 212, 192)
    _paint_ink(pixels, *_cell("ink"))
    _paint_feather(pixels, *_cell("feather"))
    _paint_lamp(pixels, *_cell("lamp"))
    _paint_portal(pixels, *_cell("portal"))
    _paint_banner(pixels, *_cell("banner"))
    return _to_image(pixels)


def _paint_ink(pixels, left, top, cell):
    """Dark blue glass with a soft highlight."""
    y, x = np.mgrid[0:cell, 0:cell].astype(float) / cell
    highlight = np.clip(1 - np.hypot(x - 0.3, y - 0.3) * 3, 0, 1) * 0.35
    pixels[top:top + cell, left:left + cell] = _shade((52, 70, 128), highlight)


def _paint_feather(pixels, left, top, cell):
    """A quill's vane: white barbs slanting off a central shaft."""
    y, x = np.mgrid[0:cell, 0:cell].astype(float)
    barbs = (np.abs(((y + np.abs(x - cell / 2) * 0.8) / 6) % 1 - 0.5) < 0.12)
    pixels[top:top + cell, left:left + cell] = np.where(barbs[..., None], (226, 222, 236), (250, 248, 252))
    pixels[top:top + cell, left + cell // 2 - 1:left + cell // 2 + 1] = (200, 186, 160)


def _paint_lamp(pixels, left, top, cell):
    """Warm lantern glass in a dark frame."""
    y, x = np.mgrid[0:cell, 0:cell].astype(float) / cell
    glow = np.clip(1 - np.hypot(x - 0.5, y - 0.5) * 1.6, 0, 1)
    pixels[top:top + cell, left:left + cell] = _shade((246, 208, 120), glow * 0.6)
    frame = (np.minimum.reduce([x, 1 - x, y, 1 - y]) < 0.1) | (np.abs(x - 0.5) < 0.04)
    pixels[top:top + cell, left:left + cell][frame] = (84, 92, 100)


def _paint_portal(pixels, left, top, cell):
    y, x = np.mgrid[0:cell, 0:cell].astype(float)
    dx, dy = (x - cell / 2) / (cell / 2), (y - cell * 0.58) / (cell / 2)
    radius = np.hypot(dx, dy)
    swirl = 0.5 + 0.5 * np.sin(np.arctan2(dy, dx) * 3 + radius * 9)
    glow = np.clip(1 - radius, 0, 1) ** 1.5
    deep, bright = np.array((58, 40, 92), float), np.array((206, 150, 236), float)
    mix = np.clip(glow * (0.7 + 0.3 * swirl), 0, 1)[..., None]
    pixels[top:top + cell, left:left + cell] = deep + (bright - deep) * mix


def _paint_banner(pixels, left, top, cell):
    """Wine-red cloth with a gold border, an open book and a quill."""
    image = Image.new("RGB", (cell, cell), (168, 66, 82))
    draw = ImageDraw.Draw(image)
    gold = (238, 204, 120)
    draw.rectangle([12, 12, cell - 13, cell - 13], outline=gold, width=4)
    draw.polygon([(22, 78), (62, 70), (64, 100), (24, 104)], fill=(246, 236, 214))
    draw.polygon([(106, 78), (66, 70), (64, 100), (104, 104)], fill=(246, 236, 214))
    draw.line([(64, 70), (64, 100)], fill=gold, width=2)
    draw.polygon([(82, 20), (92, 16), (60, 64), (56, 62)], fill=gold)
    draw.line([(58, 63), (52, 74)], fill=(90, 40, 50), width=2)
    for x in range(20, cell - 20, 10):
        draw.rectangle([x, cell - 26, x + 4, cell - 20], fill=gold)
    pixels[top:top + cell, left:left + cell] = np.asarray(image, float)


# Material name -> (file name, painter). Seeds are fixed so that every run paints the same pictures.
FLOOR_TEXTURES = {
    "grass_light": ("grass_light.png", lambda: grass(11, (164, 204, 132), 60)),
    "grass_dark": ("grass_dark.png", lambda: grass(12, (128, 180, 116), 18)),
    "path": ("paving.png", lambda: paving(13)),
    "lane": ("lane.png", lambda: lane(14)),
    "plaza": ("plaza.png", lambda: plaza(15)),
    "earth": ("earth.png", lambda: earth(16)),
}
WALL_TEXTURES = {
    "stone": ("stone.png", lambda: wall_stone(21)),
    "trim": ("trim.png", lambda: trim(22)),
    "props": ("props.png", lambda: props(23)),
}
