"""The game's characters and props as flat, rounded vector drawings, shared by
the HUD pictures and the full-window screens.

Every function draws onto a Canvas around a centre point; `size` is the
drawing's width in final pixels.
"""
import math

from .canvas import colour, mix

OUTLINE = colour("ink")


def brain(canvas, centre, size, mood="happy"):
    """The giant brain in side view: pink lobes, folded gyri and a face.
    Moods: "happy", "proud", "dizzy", "none"."""
    cx, cy = centre
    s = size
    shape = canvas.blank()
    lobes = [(-0.28, 0.02, 0.24), (-0.12, -0.12, 0.24), (0.1, -0.13, 0.25),
             (0.28, -0.02, 0.22), (0.2, 0.12, 0.2), (-0.05, 0.08, 0.26),
             (-0.3, 0.14, 0.15), (0.33, 0.16, 0.12)]
    for dx, dy, r in lobes:
        shape.circle((cx + dx * s, cy + dy * s), r * s, fill=colour("brain"))
    outline = canvas.blank()
    for dx, dy, r in lobes:
        outline.circle((cx + dx * s, cy + dy * s), r * s + 0.025 * s, fill=colour("brain-dark"))
    canvas.paste(outline)

    folds = canvas.blank()
    width = max(1.0, 0.028 * s)
    for row in range(5):
        y0 = cy + (-0.3 + row * 0.12) * s
        points = [(cx + x * s, y0 + 0.035 * s * math.sin(x * 22.0 + row * 1.7))
                  for x in [i / 40.0 - 0.5 for i in range(41)]]
        folds.line(points, colour("brain-dark"), width)
    highlight = canvas.blank()
    highlight.circle((cx - 0.12 * s, cy - 0.2 * s), 0.12 * s, fill=colour("brain-light"))
    highlight.clip_to(shape)
    folds.clip_to(shape)
    canvas.paste(shape)
    canvas.paste(highlight)
    canvas.paste(folds)
    face(canvas, (cx + 0.08 * s, cy + 0.1 * s), 0.36 * s, mood)


def face(canvas, centre, size, mood):
    """Two eyes and a mouth; the expression tells the brain's state."""
    if mood == "none":
        return
    cx, cy = centre
    s = size
    ink = OUTLINE
    eye_y = cy - 0.05 * s
    for side in (-1, 1):
        ex = cx + side * 0.26 * s
        if mood == "dizzy":
            d = 0.09 * s
            canvas.line([(ex - d, eye_y - d), (ex + d, eye_y + d)], ink, 0.06 * s)
            canvas.line([(ex - d, eye_y + d), (ex + d, eye_y - d)], ink, 0.06 * s)
        elif mood == "proud":
            arc = [(ex + 0.1 * s * math.cos(a), eye_y + 0.06 * s - 0.1 * s * math.sin(a))
                   for a in [math.pi * i / 12 for i in range(13)]]
            canvas.line(arc, ink, 0.055 * s)
        else:
            canvas.circle((ex, eye_y), 0.09 * s, fill=ink)
            canvas.circle((ex + 0.03 * s, eye_y - 0.035 * s), 0.03 * s, fill=colour("cream"))
    if mood == "dizzy":
        wave = [(cx + x * s, cy + 0.25 * s + 0.04 * s * math.sin(x * 30.0))
                for x in [i / 20.0 * 0.4 - 0.2 for i in range(21)]]
        canvas.line(wave, ink, 0.05 * s)
    else:
        smile = [(cx + 0.2 * s * math.cos(a), cy + 0.12 * s + 0.14 * s * math.sin(a))
                 for a in [math.pi * (0.15 + 0.7 * i / 12) for i in range(13)]]
        canvas.line(smile, ink, 0.055 * s)
        for side in (-1, 1):
            canvas.circle((cx + side * 0.38 * s, cy + 0.12 * s), 0.07 * s,
                          fill=colour("brain-dark"), opacity=0.6)


def book(canvas, centre, size, cover="teal", angle=0.0):
    """A closed hardback seen from the front, pages showing on the right."""
    cx, cy = centre
    w = size
    h = size * 1.3
    group = canvas.blank()
    left, top = cx - w / 2, cy - h / 2
    group.rounded_rect((left + 0.08 * w, top + 0.04 * h, left + w, top + h), 0.06 * w,
                       fill=colour("paper"), outline=OUTLINE, width=0.035 * w)
    for i in range(1, 4):
        y = top + h * (0.25 + 0.17 * i)
        group.line([(left + 0.86 * w, y), (left + 0.96 * w, y)], colour("gold-dark"),
                   0.015 * w, round_caps=False)
    dark = {"teal": "teal-dark", "brick": "brick-dark", "gold": "gold-dark",
            "plum-light": "plum"}[cover]
    group.rounded_rect((left, top, left + 0.86 * w, top + 0.96 * h), 0.08 * w,
                       fill=colour(cover), outline=OUTLINE, width=0.035 * w)
    group.rounded_rect((left + 0.02 * w, top + 0.02 * h, left + 0.16 * w, top + 0.94 * h),
                       0.05 * w, fill=colour(dark))
    group.rounded_rect((left + 0.3 * w, top + 0.18 * h, left + 0.74 * w, top + 0.36 * h),
                       0.03 * w, fill=colour("cream"))
    group.line([(left + 0.38 * w, top + 0.27 * h), (left + 0.66 * w, top + 0.27 * h)],
               colour("ink", 150), 0.03 * w)
    group.polygon([(left + 0.55 * w, top + 0.96 * h), (left + 0.65 * w, top + 0.96 * h),
                   (left + 0.65 * w, top + 1.1 * h), (left + 0.6 * w, top + 1.05 * h),
                   (left + 0.55 * w, top + 1.1 * h)], fill=colour("brick"))
    if angle:
        group.rotate(angle, centre)
    canvas.paste(group)


def coin(canvas, centre, radius):
    """A gold coin with a raised rim and an embossed Q."""
    cx, cy = centre
    r = radius
    canvas.circle((cx, cy), r, fill=colour("gold-dark"), outline=OUTLINE, width=0.07 * r)
    canvas.circle((cx - 0.04 * r, cy - 0.04 * r), 0.82 * r, fill=colour("gold"))
    canvas.circle((cx, cy), 0.66 * r, fill=colour("gold"), outline=colour("gold-dark"),
                  width=0.08 * r)
    canvas.text((cx + 0.04 * r, cy + 0.06 * r), "Q", "serif-bold", 1.0 * r,
                colour("gold-dark"))
    canvas.text((cx - 0.02 * r, cy), "Q", "serif-bold", 1.0 * r, colour("gold-light"))
    shine = [(cx + 0.62 * r * math.cos(a), cy + 0.62 * r * math.sin(a))
             for a in [math.pi * (1.1 + 0.35 * i / 8) for i in range(9)]]
    canvas.line(shine, colour("cream", 220), 0.1 * r)


def slow_trap(canvas, centre, size):
    """A round pad whose cyan swirl makes gadgets drowsy and slow."""
    cx, cy = centre
    s = size
    canvas.ellipse((cx - 0.5 * s, cy - 0.12 * s, cx + 0.5 * s, cy + 0.3 * s),
                   fill=colour("steel-dark"), outline=OUTLINE, width=0.03 * s)
    canvas.ellipse((cx - 0.46 * s, cy - 0.2 * s, cx + 0.46 * s, cy + 0.18 * s),
                   fill=colour("steel"), outline=OUTLINE, width=0.03 * s)
    canvas.ellipse((cx - 0.38 * s, cy - 0.16 * s, cx + 0.38 * s, cy + 0.14 * s),
                   fill=mix(colour("cyan"), colour("night"), 0.35))
    swirl = [(cx + 0.34 * s * t * math.cos(t * 4.2 * math.pi),
              cy - 0.01 * s + 0.13 * s * t * math.sin(t * 4.2 * math.pi))
             for t in [i / 60.0 for i in range(61)]]
    glow = canvas.blank()
    glow.line(swirl, colour("cyan"), 0.05 * s)
    canvas.glow(glow, 0.04 * s, 1.2)
    for dx, dy, r in ((-0.18, -0.32, 0.05), (0.05, -0.42, 0.035), (0.22, -0.3, 0.045)):
        canvas.circle((cx + dx * s, cy + dy * s), r * s, outline=colour("cyan"),
                      width=0.018 * s, opacity=0.85)


def damage_trap(canvas, centre, size):
    """A little turret on a round base that fires books."""
    cx, cy = centre
    s = size
    canvas.ellipse((cx - 0.42 * s, cy + 0.12 * s, cx + 0.42 * s, cy + 0.38 * s),
                   fill=colour("steel-dark"), outline=OUTLINE, width=0.03 * s)
    canvas.rounded_rect((cx - 0.28 * s, cy - 0.18 * s, cx + 0.2 * s, cy + 0.26 * s),
                        0.08 * s, fill=colour("brick"), outline=OUTLINE, width=0.03 * s)
    canvas.rounded_rect((cx - 0.05 * s, cy - 0.1 * s, cx + 0.38 * s, cy + 0.06 * s),
                        0.05 * s, fill=colour("steel"), outline=OUTLINE, width=0.03 * s)
    canvas.circle((cx - 0.08 * s, cy + 0.04 * s), 0.09 * s, fill=colour("gold"),
                  outline=OUTLINE, width=0.025 * s)
    for dy in (-0.1, 0.02):
        canvas.line([(cx + 0.42 * s, cy + dy * s), (cx + 0.5 * s, cy + dy * s)],
                    colour("cream"), 0.025 * s)
    book(canvas, (cx + 0.64 * s, cy - 0.06 * s), 0.2 * s, "gold", angle=-15.0)


def television(canvas, centre, size):
    """The grumpy television gadget on two stubby legs."""
    cx, cy = centre
    s = size
    for side in (-1, 1):
        canvas.line([(cx + side * 0.1 * s, cy - 0.38 * s),
                     (cx + side * 0.25 * s, cy - 0.58 * s)], OUTLINE, 0.03 * s)
        canvas.circle((cx + side * 0.25 * s, cy - 0.58 * s), 0.04 * s, fill=colour("gold"))
        canvas.rounded_rect((cx + side * 0.22 * s - 0.06 * s, cy + 0.32 * s,
                             cx + side * 0.22 * s + 0.06 * s, cy + 0.46 * s), 0.02 * s,
                            fill=colour("steel-dark"), outline=OUTLINE, width=0.025 * s)
    canvas.rounded_rect((cx - 0.5 * s, cy - 0.38 * s, cx + 0.5 * s, cy + 0.36 * s),
                        0.1 * s, fill=colour("plum-light"), outline=OUTLINE, width=0.035 * s)
    canvas.rounded_rect((cx - 0.4 * s, cy - 0.28 * s, cx + 0.24 * s, cy + 0.26 * s),
                        0.08 * s, fill=colour("screen"), outline=OUTLINE, width=0.03 * s)
    for k in range(2):
        canvas.circle((cx + 0.37 * s, cy - 0.15 * s + k * 0.18 * s), 0.05 * s,
                      fill=colour("gold"), outline=OUTLINE, width=0.02 * s)
    gadget_face(canvas, (cx - 0.08 * s, cy), 0.5 * s)


def phone(canvas, centre, size):
    """The sly phone gadget: a tall slab with a grinning screen."""
    cx, cy = centre
    s = size
    canvas.rounded_rect((cx - 0.3 * s, cy - 0.55 * s, cx + 0.3 * s, cy + 0.55 * s), 0.1 * s,
                        fill=colour("ink"), outline=colour("steel-dark"), width=0.03 * s)
    canvas.rounded_rect((cx - 0.24 * s, cy - 0.44 * s, cx + 0.24 * s, cy + 0.4 * s), 0.05 * s,
                        fill=colour("cyan"))
    canvas.circle((cx, cy + 0.47 * s), 0.035 * s, fill=colour("steel"))
    gadget_face(canvas, (cx, cy - 0.04 * s), 0.42 * s)


def speaker_ball(canvas, centre, size):
    """The bouncing loudspeaker ball with its cone rings."""
    cx, cy = centre
    s = size
    canvas.circle((cx, cy), 0.5 * s, fill=colour("brick"), outline=OUTLINE, width=0.035 * s)
    canvas.circle((cx, cy), 0.33 * s, fill=colour("ink"))
    canvas.circle((cx, cy), 0.22 * s, fill=colour("steel-dark"), outline=colour("steel"),
                  width=0.03 * s)
    canvas.circle((cx, cy), 0.08 * s, fill=colour("steel"))
    canvas.circle((cx - 0.25 * s, cy - 0.3 * s), 0.08 * s, fill=colour("cream"), opacity=0.5)


def gadget_face(canvas, centre, size):
    """Slanted brows and a toothy grin: the gadgets are up to no good."""
    cx, cy = centre
    s = size
    for side in (-1, 1):
        ex = cx + side * 0.22 * s
        canvas.circle((ex, cy - 0.08 * s), 0.07 * s, fill=OUTLINE)
        canvas.line([(ex - side * 0.14 * s, cy - 0.18 * s), (ex + side * 0.1 * s, cy - 0.28 * s)],
                    OUTLINE, 0.05 * s)
    canvas.polygon([(cx - 0.24 * s, cy + 0.12 * s), (cx + 0.24 * s, cy + 0.12 * s),
                    (cx, cy + 0.3 * s)], fill=colour("cream"), outline=OUTLINE, width=0.04 * s)


def heart(canvas, centre, size):
    """The brain-health power-up."""
    cx, cy = centre
    s = size
    points = []
    for i in range(64):
        t = 2 * math.pi * i / 64
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        points.append((cx + x / 34.0 * s, cy - y / 34.0 * s))
    canvas.polygon(points, fill=colour("brick"), outline=OUTLINE, width=0.05 * s)
    canvas.circle((cx - 0.22 * s, cy - 0.18 * s), 0.09 * s, fill=colour("cream"), opacity=0.6)


def skull(canvas, centre, size):
    """The kill-all power-up."""
    cx, cy = centre
    s = size
    canvas.rounded_rect((cx - 0.22 * s, cy + 0.05 * s, cx + 0.22 * s, cy + 0.42 * s),
                        0.08 * s, fill=colour("cream"), outline=OUTLINE, width=0.05 * s)
    canvas.circle((cx, cy - 0.08 * s), 0.38 * s, fill=colour("cream"), outline=OUTLINE,
                  width=0.05 * s)
    canvas.rounded_rect((cx - 0.19 * s, cy + 0.02 * s, cx + 0.19 * s, cy + 0.3 * s),
                        0.06 * s, fill=colour("cream"))
    for side in (-1, 1):
        canvas.circle((cx + side * 0.15 * s, cy - 0.05 * s), 0.11 * s, fill=OUTLINE)
    canvas.polygon([(cx, cy + 0.1 * s), (cx - 0.05 * s, cy + 0.19 * s),
                    (cx + 0.05 * s, cy + 0.19 * s)], fill=OUTLINE)
    for k in (-1, 0, 1):
        canvas.line([(cx + k * 0.09 * s, cy + 0.3 * s), (cx + k * 0.09 * s, cy + 0.4 * s)],
                    OUTLINE, 0.035 * s, round_caps=False)


def key_cap(canvas, box, label, size=None):
    """A keyboard key with its label, for the help screen and the slot badges."""
    left, top, right, bottom = box
    height = bottom - top
    canvas.rounded_rect((left, top + 0.08 * height, right, bottom), 0.22 * height,
                        fill=colour("ink"))
    canvas.rounded_rect((left, top, right, bottom - 0.1 * height), 0.22 * height,
                        fill=colour("cream"), outline=colour("ink"), width=0.05 * height)
    canvas.text(((left + right) / 2, top + 0.45 * height), label, "sans-bold",
                size or 0.5 * height, colour("ink"))
