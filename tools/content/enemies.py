"""The enemies: television, phone, loudspeaker ball, and the two bosses. Each faces +z
and fits its body box centred at (0, modelOffset, 0)."""
import math

import numpy as np

from meshkit import (along, align_y, box, chain, cylinder, facing, lathe, merge, planar, rotate, rounded_outline,
                     slab, solid, sphere, translate)
from texsheet import Sheet, font

SLATE = (70, 76, 98)
GLOW = (150, 255, 210)


def finished(part, crease, uv):
    return part.shade(crease).paint(solid(uv))


def angry_face(draw, area, background, ink, scanlines=True):
    """Glaring eyes under slanted brows and a jagged grin, drawn into area (x, y, w, h):
    the face every device wears."""
    x0, y0, w, h = area
    draw.rectangle((x0, y0, x0 + w, y0 + h), fill=background)
    if scanlines:
        shade = tuple(max(0, c - 28) for c in background)
        for y in range(0, int(h), max(2, int(h) // 48)):
            draw.line((x0, y0 + y, x0 + w, y0 + y), fill=shade, width=max(1, int(h) // 200))
    line = max(3, int(w) // 18)
    for side in (-1, 1):
        cx = x0 + w / 2 + side * w * 0.2
        draw.ellipse((cx - w * 0.09, y0 + h * 0.34, cx + w * 0.09, y0 + h * 0.5), fill=ink)
        draw.line((cx - side * w * 0.14, y0 + h * 0.33, cx + side * w * 0.1, y0 + h * 0.22), fill=ink, width=line)
    teeth = [(x0 + w * (0.28 + 0.055 * k), y0 + h * (0.68 if k % 2 == 0 else 0.76)) for k in range(9)]
    draw.line(teeth, fill=ink, width=line, joint="curve")


def television():
    """A retro tube set on splayed legs, angry face on the screen, knobs and two antennas."""
    sheet = Sheet(256)
    casing, bezel, wood, metal = (232, 138, 96), (246, 230, 200), (150, 96, 64), (190, 196, 210)

    def front(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=bezel)
        for k in range(7):
            y = h * (0.5 + 0.06 * k)
            draw.rounded_rectangle((w * 0.8, y, w * 0.94, y + h * 0.025), radius=h // 80, fill=(120, 110, 100))

    front_uv = sheet.draw_region(0, 32, 128, 96, front)
    screen_uv = sheet.draw_region(128, 32, 128, 96, lambda d, w, h: angry_face(d, (0, 0, w, h), (58, 150, 136), GLOW))
    body = finished(box((1.4, 1.0, 0.8), centre=(0, -0.12, -0.05), bevel=0.08), 30, sheet.colour(casing))
    body.paint(planar(front_uv, (-0.66, -0.58, 0), (1, 0, 0), (0, 1, 0), 1.32, 0.92), where=facing((0, 0, 1), 0.95))
    back = finished(box((0.9, 0.6, 0.16), centre=(0, -0.12, -0.5), bevel=0.04), 30, sheet.colour(casing))
    screen = slab(lambda inset: rounded_outline(0.86 - 2 * inset, 0.66 - 2 * inset, 0.12 - inset, 3), 0.1, 0.035)
    screen.transform(translate(-0.16, -0.08, 0.36)).shade(35).paint(solid(sheet.colour((40, 110, 100))))
    screen.paint(planar(screen_uv, (-0.59, -0.41, 0), (1, 0, 0), (0, 1, 0), 0.86, 0.66), where=facing((0, 0, 1), 0.97))
    parts = [body, back, screen]
    for y in (0.16, -0.04):
        knob = cylinder(0.055, 0.08, 8).transform(chain(translate(0.5, y, 0.33), rotate(90, (1, 0, 0))))
        parts.append(finished(knob, 40, sheet.colour(wood)))
    for side in (-1, 1):
        for depth in (-1, 1):
            leg = lathe([(0.05, 0), (0.03, 1)], 6).transform(
                align_y((side * 0.5, -0.6, depth * 0.25), (side * 0.58, -0.8, depth * 0.3)))
            parts.append(finished(leg, 40, sheet.colour(wood)))
        tip = (side * 0.42, 0.74, -0.08)
        antenna = lathe([(0.018, 0), (0.012, 1)], 5).transform(align_y((side * 0.05, 0.42, -0.08), tip))
        parts.append(finished(antenna, 60, sheet.colour(metal)))
        parts.append(finished(sphere(0.035, 6, 4).transform(translate(*tip)), 180, sheet.colour(metal)))
    dome = lathe([(0.13, 0), (0.1, 0.06), (0.0, 0.08)], 8).transform(translate(0, 0.37, -0.08))
    parts.append(finished(dome, 50, sheet.colour((90, 92, 110))))
    return merge(parts), sheet


def phone():
    """A smartphone standing on its short edge, glaring from its screen; camera bump behind."""
    sheet = Sheet(256)
    shell, bump, lens = (132, 118, 200), (104, 92, 168), (40, 40, 56)

    def screen(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=(30, 30, 44))
        m = w * 0.05
        draw.rounded_rectangle((m, m, w - m, h - m), radius=w * 0.09, fill=(255, 196, 96))
        angry_face(draw, (m * 2, h * 0.14, w - 4 * m, w - 4 * m), (255, 196, 96), (70, 40, 40), False)
        draw.rounded_rectangle((w * 0.36, m * 0.8, w * 0.64, m * 1.7), radius=m * 0.4, fill=(30, 30, 44))
        for k in range(4):
            x = w * (0.16 + 0.19 * k)
            draw.rounded_rectangle((x, h * 0.78, x + w * 0.13, h * 0.78 + w * 0.13), radius=w * 0.03,
                                   fill=[(236, 96, 96), (96, 186, 236), (120, 210, 120), (236, 150, 220)][k])

    screen_uv = sheet.draw_region(0, 32, 96, 176, screen)
    body = slab(lambda inset: rounded_outline(0.9 - 2 * inset, 1.76 - 2 * inset, 0.16 - inset, 4), 0.16, 0.035)
    body.shade(35).paint(solid(sheet.colour(shell)))
    body.paint(planar(screen_uv, (-0.415, -0.845, 0), (1, 0, 0), (0, 1, 0), 0.83, 1.69), where=facing((0, 0, 1), 0.97))
    camera = finished(box((0.34, 0.34, 0.06), centre=(-0.18, 0.56, -0.09), bevel=0.04), 40, sheet.colour(bump))
    parts = [body, camera]
    for y in (0.64, 0.48):
        glass = cylinder(0.06, 0.05, 10).transform(chain(translate(-0.18, y, -0.1), rotate(-90, (1, 0, 0))))
        parts.append(finished(glass, 40, sheet.colour(lens)))
    for y, length in ((0.45, 0.22), (0.15, 0.14)):
        parts.append(finished(box((0.03, length, 0.06), centre=(0.455, y, 0), bevel=0.01), 0, sheet.colour(bump)))
    return merge(parts), sheet


def loudspeaker_ball():
    """A round speaker ball with a big woofer on its face, two tweeters and angry eyes."""
    sheet = Sheet(256)
    shell, rim, cone = (112, 200, 180), (64, 70, 92), (52, 54, 68)

    def brows(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=shell)
        for side in (-1, 1):
            cx = w / 2 + side * w * 0.24
            draw.ellipse((cx - w * 0.1, h * 0.42, cx + w * 0.1, h * 0.78), fill=(250, 250, 240))
            draw.ellipse((cx - w * 0.05, h * 0.55, cx + w * 0.05, h * 0.75), fill=(40, 40, 50))
            draw.line((cx - side * w * 0.16, h * 0.4, cx + side * w * 0.12, h * 0.2), fill=(40, 40, 50), width=w // 14)

    eyes_uv = sheet.draw_region(0, 32, 128, 64, brows)
    cone_ramp = sheet.gradient(0, 112, 128, 16, [(30, 32, 42), cone, (110, 114, 132)])
    centre = np.array([0, 0.2, 0])
    # One lathe about the woofer's axis: the shell runs from the back pole to the rim,
    # then the cone dips into the ball and ends in the dust cap at the front pole.
    shell_arc = [(0.4 * math.sin(math.radians(a)), 0.4 * math.cos(math.radians(a))) for a in range(180, 39, -20)]
    speaker = [(0.27, 0.33), (0.25, 0.36), (0.22, 0.35), (0.19, 0.31), (0.08, 0.22), (0.07, 0.23), (0.04, 0.25)]
    ball = lathe([(0.0, -0.4)] + shell_arc[1:] + speaker + [(0.0, 0.255)], 16).shade(40)
    ball.paint(solid(sheet.colour(shell)))
    ball.paint(solid(sheet.colour(rim)), where=lambda c, n: (c[:, 1] > 0.3) & (np.hypot(c[:, 0], c[:, 2]) > 0.2))
    ball.paint(lambda p, n: along(cone_ramp, 1.2 - np.hypot(p[:, 0], p[:, 2]) / 0.2),
               where=lambda c, n: (c[:, 1] > 0.2) & (np.hypot(c[:, 0], c[:, 2]) <= 0.2))
    ball.transform(chain(translate(*centre), rotate(22, (1, 0, 0)), rotate(90, (1, 0, 0))))
    ball.paint(planar(eyes_uv, (-0.3, 0.36, 0), (1, 0, 0), (0, 1, 0), 0.6, 0.24),
               where=lambda c, n: (n[:, 2] > 0.3) & (c[:, 1] > 0.37))
    parts = [ball]
    for side in (-1, 1):
        direction = np.array([side * 0.8, 0.25, 0.55])
        direction /= np.linalg.norm(direction)
        at = centre + 0.37 * direction
        tweeter = lathe([(0, -0.04), (0.09, -0.04), (0.09, 0.05), (0.06, 0.04), (0, 0.03)], 10)
        parts.append(finished(tweeter.transform(align_y(at, at + direction)), 40, sheet.colour(rim)))
    return merge(parts), sheet
