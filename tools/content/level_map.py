"""Draws the top-down map of the level: floor heights, walls and decoration,
the four enemy routes, the brain, the player's start and where the fixed
light's shadow box does not reach."""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import level_layout as plan

SCALE = 9.0                      # pixels per world unit
X_RANGE = (-31.0, 31.0)
Z_RANGE = (-87.0, 12.0)          # north (-z) at the top of the picture
MARGIN_LEFT, MARGIN_TOP, PANEL = 44, 56, 250
ROUTE_COLOURS = [(214, 60, 60), (40, 110, 210), (236, 140, 20), (140, 60, 190)]
ROUTE_OFFSETS = [(2, 0), (0, -2), (0, 2), (-2, 0)]    # keep shared stretches apart, in pixels
HEIGHT_STOPS = [(-12.0, (58, 84, 140)), (-8.0, (84, 146, 170)), (-4.0, (150, 196, 146)),
                (0.0, (238, 222, 160)), (2.0, (250, 240, 214))]
PLAYER_HEIGHT = 2.0             # a player standing on hatched ground is not wholly in the light's box
AREA_LABELS = [  # (x, z, text) written on the floor, beside the route lines
    (-2.2, -69.0, f"gate\npit\n{plan.PIT:g}"), (21.2, -74.8, "gate landing -6.6"), (-21.2, -74.8, "gate landing -6.6"),
    (-8.5, -47.0, "terraces"), (8.5, -47.0, "terraces"), (-2.2, -45.0, "centre\nlane"),
    (-24.0, -46.0, "ledge"), (24.0, -46.0, "ledge"), (-8.0, -25.0, "cross lane"),
    (0.0, -12.0, "plateau 0"), (-19.2, -40.0, "outer\nlane"), (14.9, -40.0, "outer\nlane"),
    (-11.0, -10.0, "inkpot"), (11.0, -10.5, "inkpot"), (0.0, 5.5, "plaza"),
]
FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# The fixed light and its orthographic box, as the shadow map sets them up.
LIGHT_EYE = np.array([-256.0, 80.0, -89.0])
LIGHT_CENTRE = np.array([0.0, -3.0, -23.0])
LIGHT_BOX = ((-65.0, 35.0), (-17.0, 10.0), (220.0, 310.0))


def _font(size):
    return ImageFont.truetype(FONT_PATH, size)


def to_pixel(x, z):
    return (MARGIN_LEFT + (x - X_RANGE[0]) * SCALE, MARGIN_TOP + (z - Z_RANGE[0]) * SCALE)


def _pixel_grid():
    width = int((X_RANGE[1] - X_RANGE[0]) * SCALE)
    height = int((Z_RANGE[1] - Z_RANGE[0]) * SCALE)
    column, row = np.meshgrid(np.arange(width), np.arange(height))
    return X_RANGE[0] + (column + 0.5) / SCALE, Z_RANGE[0] + (row + 0.5) / SCALE


def top_heights(mesh, xs, zs):
    """Height of the highest upward face above every pixel; NaN where there is none."""
    heights = np.full(xs.shape, np.nan)
    for _, corners, normal in mesh.triangles():
        if normal[1] < 0.2:
            continue
        (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = corners
        c0, c1 = np.floor((np.array([min(x0, x1, x2), max(x0, x1, x2)]) - X_RANGE[0]) * SCALE).astype(int)
        r0, r1 = np.floor((np.array([min(z0, z1, z2), max(z0, z1, z2)]) - Z_RANGE[0]) * SCALE).astype(int)
        c0, r0 = max(c0, 0), max(r0, 0)
        window = (slice(r0, r1 + 1), slice(c0, c1 + 1))
        px, pz = xs[window], zs[window]
        denominator = (z1 - z2) * (x0 - x2) + (x2 - x1) * (z0 - z2)
        if abs(denominator) < 1e-12:
            continue
        w0 = ((z1 - z2) * (px - x2) + (x2 - x1) * (pz - z2)) / denominator
        w1 = ((z2 - z0) * (px - x2) + (x0 - x2) * (pz - z2)) / denominator
        w2 = 1 - w0 - w1
        inside = (w0 >= -1e-9) & (w1 >= -1e-9) & (w2 >= -1e-9)
        y = w0 * y0 + w1 * y1 + w2 * y2
        current = heights[window]
        better = inside & (np.isnan(current) | (y > current))
        current[better] = y[better]
    return heights


def _height_colours(heights):
    stops = np.array([s for s, _ in HEIGHT_STOPS])
    colours = np.array([c for _, c in HEIGHT_STOPS], float)
    clipped = np.clip(np.nan_to_num(heights, nan=stops[0]), stops[0], stops[-1])
    return np.stack([np.interp(clipped, stops, colours[:, k]) for k in range(3)], axis=-1)


def light_box_covers(points):
    """True for world points inside the shadow light's box."""
    forward = LIGHT_CENTRE - LIGHT_EYE
    forward /= np.linalg.norm(forward)
    side = np.cross(forward, (0.0, 1.0, 0.0))
    side /= np.linalg.norm(side)
    up = np.cross(side, forward)
    offset = points - LIGHT_EYE
    coordinates = (offset @ side, offset @ up, offset @ forward)
    inside = np.ones(points.shape[:-1], bool)
    for value, (low, high) in zip(coordinates, LIGHT_BOX):
        inside &= (value >= low) & (value <= high)
    return inside


def _floor_layer(floor, xs, zs):
    heights = top_heights(floor, xs, zs)
    rgb = _height_colours(heights)
    level = np.floor(np.nan_to_num(heights, nan=-99.0))
    contour = np.zeros(heights.shape, bool)
    contour[1:, :] |= level[1:, :] != level[:-1, :]
    contour[:, 1:] |= level[:, 1:] != level[:, :-1]
    rgb[contour] *= 0.86
    step = np.zeros(heights.shape, bool)
    filled = np.nan_to_num(heights, nan=-99.0)
    step[1:, :] |= np.abs(filled[1:, :] - filled[:-1, :]) > 0.3
    step[:, 1:] |= np.abs(filled[:, 1:] - filled[:, :-1]) > 0.3
    rgb[step] = (96, 72, 60)
    outside = np.isnan(heights)
    rgb[outside] = (246, 246, 248)
    points = np.stack([xs, np.nan_to_num(heights), zs], axis=-1)
    shaded = ~outside & ~(light_box_covers(points) & light_box_covers(points + (0, PLAYER_HEIGHT, 0)))
    hatch = ((np.arange(xs.shape[1])[None, :] + np.arange(xs.shape[0])[:, None]) % 8) < 2
    rgb[shaded & hatch] = rgb[shaded & hatch] * 0.55
    return rgb, heights


def _draw_walls(draw, walls):
    for material, corners, normal in walls.triangles():
        polygon = [to_pixel(c[0], c[2]) for c in corners]
        fill = (74, 70, 88) if material != "props" else (60, 104, 72)
        if normal[1] > 0.2:
            draw.polygon(polygon, fill=fill)
        else:
            draw.line(polygon + polygon[:1], fill=fill, width=2)


def _draw_routes(draw, font):
    for number, route in enumerate(plan.ROUTES):
        colour = ROUTE_COLOURS[number]
        dx, dy = ROUTE_OFFSETS[number]
        pixels = [(px + dx, py + dy) for px, py in (to_pixel(x, z) for x, _, z in route)]
        draw.line(pixels, fill=colour, width=3, joint="curve")
        for index, (px, py) in enumerate(pixels):
            radius = 7 if index == 0 else 4
            draw.ellipse([px - radius, py - radius, px + radius, py + radius], fill=colour,
                         outline=(255, 255, 255))
        sx, sy = pixels[0]
        label_x = sx + (12 if route[0][0] >= 0 and number != 3 else -34)
        draw.text((label_x, sy + (6 if number in (0, 3) else -20)), f"R{number}", fill=colour, font=font)


def _draw_area_labels(draw, font):
    for x, z, text in AREA_LABELS:
        px, py = to_pixel(x, z)
        draw.multiline_text((px, py), text, fill=(40, 40, 48), font=font, anchor="mm", align="center",
                            stroke_width=2, stroke_fill=(255, 255, 255))


def _draw_brain_and_start(draw, font):
    x0, x1, z0, z1 = plan.BRAIN_BASE
    (left, top), (right, bottom) = to_pixel(x0, z0), to_pixel(x1, z1)
    draw.rectangle([left, top, right, bottom], fill=(240, 150, 180), outline=(120, 40, 70), width=2)
    cx, cy = to_pixel(plan.PLAYER_START[0], plan.PLAYER_START[2])
    draw.ellipse([cx - 6, cy - 6, cx + 6, cy + 6], outline=(20, 20, 20), width=2)
    draw.line([(cx - 9, cy), (cx + 9, cy)], fill=(20, 20, 20), width=2)
    draw.line([(cx, cy - 9), (cx, cy + 9)], fill=(20, 20, 20), width=2)
    draw.text((right + 4, bottom + 2), "brain / start", fill=(60, 20, 40), font=font)


def _draw_axes(draw, size, font):
    for x in range(-30, 31, 10):
        px, _ = to_pixel(x, Z_RANGE[0])
        draw.line([(px, MARGIN_TOP - 4), (px, MARGIN_TOP)], fill=(0, 0, 0))
        draw.text((px - 8, MARGIN_TOP - 18), f"{x}", fill=(0, 0, 0), font=font)
    for z in range(-80, 11, 10):
        _, py = to_pixel(X_RANGE[0], z)
        draw.line([(MARGIN_LEFT - 4, py), (MARGIN_LEFT, py)], fill=(0, 0, 0))
        draw.text((4, py - 7), f"{z}", fill=(0, 0, 0), font=font)
    draw.text((MARGIN_LEFT, 6), "Quillmoor level, seen from above (north, -z, up)",
              fill=(0, 0, 0), font=_font(17))
    draw.text((MARGIN_LEFT + size[0] - 30, MARGIN_TOP - 18), "x", fill=(0, 0, 0), font=font)
    draw.text((6, MARGIN_TOP - 18), "z", fill=(0, 0, 0), font=font)


def _draw_legend(draw, left, font):
    top = MARGIN_TOP
    draw.text((left, top), "Floor height", fill=(0, 0, 0), font=font)
    bar = np.linspace(HEIGHT_STOPS[-1][0], HEIGHT_STOPS[0][0], 200)
    colours = _height_colours(bar)
    for index, colour in enumerate(colours):
        draw.line([(left, top + 22 + index), (left + 24, top + 22 + index)], fill=tuple(int(c) for c in colour))
    for value in (2, 0, -4, -8, -12):
        y = top + 22 + (HEIGHT_STOPS[-1][0] - value) / (HEIGHT_STOPS[-1][0] - HEIGHT_STOPS[0][0]) * 199
        draw.text((left + 30, y - 7), f"{value:+d}", fill=(0, 0, 0), font=font)
    draw.text((left + 62, top + 30), "contours: 1 unit\ndark lines: banks", fill=(0, 0, 0), font=font)
    y = top + 250
    for number, colour in enumerate(ROUTE_COLOURS):
        start = plan.ROUTES[number][0]
        draw.line([(left, y + 7), (left + 24, y + 7)], fill=colour, width=3)
        draw.text((left + 30, y), f"route {number}, spawn y {start[1]:g}", fill=(0, 0, 0), font=font)
        y += 20
    entries = [((74, 70, 88), "walls and battlements"), ((60, 104, 72), "books, trees, rocks"),
               ((240, 150, 180), "brain, x -2..2, z -2.5..2.5")]
    for colour, text in entries:
        draw.rectangle([left, y + 2, left + 24, y + 14], fill=colour)
        draw.text((left + 30, y), text, fill=(0, 0, 0), font=font)
        y += 20
    draw.text((left, y), "(+) player start (0, 10, 0)", fill=(0, 0, 0), font=font)
    y += 20
    draw.text((left, y), "hatched: a player standing here\nis not wholly inside the\nshadow light's box", fill=(0, 0, 0), font=font)


def draw_map(floor, walls, path):
    xs, zs = _pixel_grid()
    rgb, _ = _floor_layer(floor, xs, zs)
    size = (xs.shape[1], xs.shape[0])
    image = Image.new("RGB", (MARGIN_LEFT + size[0] + PANEL, MARGIN_TOP + size[1] + 16), (255, 255, 255))
    image.paste(Image.fromarray(np.round(rgb).astype(np.uint8), "RGB"), (MARGIN_LEFT, MARGIN_TOP))
    draw = ImageDraw.Draw(image)
    font = _font(12)
    _draw_walls(draw, walls)
    _draw_area_labels(draw, _font(11))
    _draw_routes(draw, font)
    _draw_brain_and_start(draw, font)
    _draw_axes(draw, size, font)
    _draw_legend(draw, MARGIN_LEFT + size[0] + 16, font)
    image.save(path, optimize=True)
