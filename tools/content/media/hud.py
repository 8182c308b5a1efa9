"""The small HUD pictures: health gauge, coin, crosshair and trap selection.

Each is drawn at the pixel size of its rectangle on screen, so the game shows
it one to one.
"""
import numpy as np
from PIL import Image

from . import drawings
from .canvas import Canvas, colour, mix

# The gauge frame is drawn over a 100 x 300 rectangle; the fill shows through
# its window at x 28..70, y 24..230 counted from the frame's lower-left corner.
GAUGE_SIZE = (100, 300)
GAUGE_WINDOW = (28, 70, 24, 230)

SELECTION_SIZE = (350, 117)
SLOTS = (("Books", None), ("Slow", 5), ("Damage", 5))


def gauge_window_rows_columns():
    """The window as (top row, bottom row, left column, right column) of the
    picture, rows counted from the top, end values exclusive."""
    left, right, bottom, top = GAUGE_WINDOW
    height = GAUGE_SIZE[1]
    return height - top, height - bottom, left, right


def gauge_frame():
    """A plum glass tube with tick marks, resting on two books and topped by
    the brain whose health it shows."""
    width, height = GAUGE_SIZE
    top, bottom, left, right = gauge_window_rows_columns()
    canvas = Canvas(width, height)
    ink = colour("ink")
    canvas.rounded_rect((left - 12, top - 12, right + 12, bottom + 12), 16,
                        fill=colour("plum"), outline=ink, width=3)
    canvas.rounded_rect((left - 3, top - 3, right + 3, bottom + 3), 6, fill=ink)
    canvas.line([(left - 8, top + 4), (left - 8, bottom - 4)], colour("plum-light"), 2.5)
    for quarter in (1, 2, 3):
        y = bottom - (bottom - top) * quarter / 4
        canvas.line([(right + 3, y), (right + 9, y)], colour("cream"), 2)
    for (inset, upper, lower, cover) in ((12, bottom + 4, bottom + 13, "brick"),
                                         (5, bottom + 12, height - 1, "teal")):
        canvas.rounded_rect((inset, upper, width - inset, lower), 3, fill=colour("paper"),
                            outline=ink, width=1.5)
        canvas.rounded_rect((inset, upper, width - inset - 6, lower), 3, fill=colour(cover),
                            outline=ink, width=1.5)
    drawings.brain(canvas, (width / 2, 32), 84, "happy")
    picture = np.array(canvas.result())
    picture[top:bottom, left:right] = 0
    return Image.fromarray(picture)


def gauge_fill():
    """The brain's health as a glowing pink liquid; lit from the left, with a
    bright surface line at the top. It is squeezed, not cut, as health drops,
    so nothing in it depends on its height."""
    width, height = 64, 256
    x = (np.arange(width) + 0.5) / width
    y = (np.arange(height) + 0.5) / height
    across = np.clip(1.0 - ((x - 0.38) / 0.62) ** 2, 0.0, 1.0)[None, :, None]
    base = np.array(colour("brain-dark")[:3]) / 255.0
    light = np.array(colour("brain-light")[:3]) / 255.0
    deep = np.array([0.55, 0.16, 0.32])
    shade = deep + (base - deep) * across ** 0.6
    shine = np.exp(-((x - 0.3) / 0.07) ** 2)[None, :, None]
    rgb = shade + (light - shade) * 0.7 * shine
    rgb = rgb * (0.9 + 0.1 * (1.0 - y))[:, None, None]
    surface = np.exp(-(y / 0.025) ** 2)[:, None, None]
    rgb = rgb + (light - rgb) * surface
    rgb = np.broadcast_to(rgb, (height, width, 3))
    alpha = np.ones((height, width, 1))
    return Image.fromarray(np.round(np.concatenate([rgb, alpha], -1) * 255).astype(np.uint8))


def coin_icon():
    canvas = Canvas(64, 64)
    drawings.coin(canvas, (32, 32), 29)
    return canvas.result()


def crosshair():
    """Four short strokes around a dot, cream on a dark outline so that it
    reads on the bright floor and on the night sky alike."""
    canvas = Canvas(64, 64)
    centre = 32
    strokes = [((centre, centre - 17), (centre, centre - 7)),
               ((centre, centre + 7), (centre, centre + 17)),
               ((centre - 17, centre), (centre - 7, centre)),
               ((centre + 7, centre), (centre + 17, centre))]
    for width, paint in ((5.5, colour("ink", 200)), (2.5, colour("cream"))):
        for start, end in strokes:
            canvas.line([start, end], paint, width)
        canvas.circle((centre, centre), width * 0.7, fill=paint)
    canvas.circle((centre, centre), 24, outline=colour("cream", 110), width=1.5)
    return canvas.result()


def slot_boxes():
    width, height = SELECTION_SIZE
    margin, gap = 8, 8
    slot_width = (width - 2 * margin - 2 * gap) / 3
    return [(margin + i * (slot_width + gap), margin, margin + i * (slot_width + gap) + slot_width,
             height - margin) for i in range(3)]


def slot_icon(canvas, index, centre):
    if index == 0:
        drawings.book(canvas, centre, 34, "teal", angle=8)
    elif index == 1:
        drawings.slow_trap(canvas, (centre[0], centre[1] + 4), 72)
    else:
        drawings.damage_trap(canvas, (centre[0] - 10, centre[1] + 2), 64)


def price_tag(canvas, right, top, price):
    canvas.rounded_rect((right - 36, top, right, top + 20), 10, fill=colour("ink", 220))
    canvas.text((right - 23, top + 10.5), str(price), "sans-bold", 14, colour("gold-light"))
    drawings.coin(canvas, (right - 10, top + 10), 7)


def selection_bar(selected):
    """The three slots with their keys and prices; `selected` is the
    highlighted slot, or None."""
    width, height = SELECTION_SIZE
    canvas = Canvas(width, height)
    canvas.rounded_rect((1, 1, width - 1, height - 1), 18, fill=colour("plum", 190),
                        outline=colour("ink", 220), width=2)
    for index, (box, (name, price)) in enumerate(zip(slot_boxes(), SLOTS)):
        left, top, right, bottom = box
        chosen = index == selected
        if chosen:
            halo = canvas.blank()
            halo.rounded_rect(box, 12, outline=colour("gold"), width=5)
            canvas.glow(halo, 4, 1.5)
            canvas.rounded_rect(box, 12, fill=mix(colour("plum-light"), colour("gold"), 0.25),
                                outline=colour("gold-light"), width=3)
        else:
            canvas.rounded_rect(box, 12, fill=colour("night", 200),
                                outline=colour("plum-light"), width=2)
        icon = canvas.blank()
        slot_icon(icon, index, ((left + right) / 2, top + 44))
        canvas.paste(icon if chosen else dimmed(icon))
        drawings.key_cap(canvas, (left + 5, top + 5, left + 27, top + 29), str(index + 1), 14)
        if price is not None:
            price_tag(canvas, right - 5, top + 6, price)
        label_colour = colour("cream") if chosen else colour("paper", 200)
        canvas.text(((left + right) / 2, bottom - 12), name, "sans-bold", 14, label_colour,
                    stroke=1.5, stroke_fill=colour("ink"))
    return canvas.result()


def dimmed(group):
    """The group a little darker and fainter: a slot that is not chosen."""
    pixels = np.array(group.image).astype(np.float32)
    pixels[..., :3] *= 0.72
    pixels[..., 3] *= 0.85
    group.image = Image.fromarray(np.round(pixels).astype(np.uint8))
    return group
