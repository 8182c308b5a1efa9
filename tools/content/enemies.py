"""The enemies: television, phone, loudspeaker ball, and the two bosses. Each faces +z
and fits its body box centred at (0, modelOffset, 0)."""
import math

import numpy as np

from meshkit import (along, align_y, box, chain, cylinder, facing, finished, lathe, merge, planar, rotate,
                     rounded_outline, slab, solid, sphere, translate)
from texsheet import Sheet, font

GLOW = (150, 255, 210)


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
    back = finished(box((0.9, 0.6, 0.12), centre=(0, -0.12, -0.44), bevel=0.03), 30, sheet.colour(casing))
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
                align_y((side * 0.5, -0.6, depth * 0.25), (side * 0.58, -0.785, depth * 0.3)))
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
    camera = finished(box((0.34, 0.34, 0.06), centre=(-0.18, 0.56, -0.09), bevel=0.018), 40, sheet.colour(bump))
    parts = [body, camera]
    for y in (0.64, 0.48):
        glass = cylinder(0.06, 0.05, 10).transform(chain(translate(-0.18, y, -0.1), rotate(-90, (1, 0, 0))))
        parts.append(finished(glass, 40, sheet.colour(lens)))
    for y, length in ((0.45, 0.22), (0.15, 0.14)):
        parts.append(finished(box((0.03, length, 0.06), centre=(0.455, y, 0), bevel=0.006), 0, sheet.colour(bump)))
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


def limb(start, end, radius, segments=8):
    """A round limb between two points."""
    return lathe([(radius, 0), (radius * 0.9, 1)], segments).transform(align_y(start, end))


def stomping_legs(sheet, spread, hip_height, foot_colour, leg_colour):
    """A boss's two thick legs on big flat feet, `spread` either side of the middle."""
    parts = []
    for sign in (-1, 1):
        foot = box((1.0, 0.45, 1.45), centre=(sign * spread, 0.225, 0.18), bevel=0.1)
        parts.append(finished(foot, 0, sheet.colour(foot_colour)))
        leg = limb((sign * spread, 0.4, -0.1), (sign * spread, hip_height, -0.15), 0.33)
        parts.append(finished(leg, 50, sheet.colour(leg_colour)))
    return parts


def pixel_face(draw, w, h, background, colour):
    """A blocky arcade-screen face on a 16 x 12 pixel grid."""
    draw.rectangle((0, 0, w, h), fill=(24, 22, 36))
    m = w * 0.06
    draw.rectangle((m, m, w - m, h - m), fill=background)
    cell_w, cell_h = (w - 2 * m) / 16, (h - 2 * m) / 12
    pattern = ["................",
               "..XX........XX..",
               "...XXX....XXX...",
               "....XXX..XXX....",
               "..XXXX....XXXX..",
               "..XXXX....XXXX..",
               "................",
               "................",
               "...X.X.X.X.X.X..",
               "...XXXXXXXXXXX..",
               "....X.X.X.X.X...",
               "................"]
    for row, line in enumerate(pattern):
        for column, mark in enumerate(line):
            if mark == "X":
                x, y = m + column * cell_w, m + row * cell_h
                draw.rectangle((x + 1, y + 1, x + cell_w - 1, y + cell_h - 1), fill=colour)


def boss():
    """The wave-5 boss: an arcade cabinet on stomping legs, fists up, a pixel face on
    its screen and GAME OVER on its marquee. Stands on y 0, 6 units tall."""
    sheet = Sheet(512)
    cabinet, side, dark, panel = (128, 92, 196), (104, 72, 168), (50, 44, 72), (64, 60, 90)
    red, yellow = (236, 80, 80), (250, 210, 80)

    def marquee(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=(36, 24, 60))
        draw.rectangle((w * 0.03, h * 0.1, w * 0.97, h * 0.9), fill=(250, 120, 60))
        draw.text((w / 2, h / 2), "GAME OVER", font=font(int(h * 0.5)), fill=(255, 246, 200), anchor="mm",
                  stroke_width=max(2, h // 20), stroke_fill=(120, 30, 40))

    def coin_door(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=cabinet)
        draw.rectangle((w * 0.3, h * 0.15, w * 0.7, h * 0.7), fill=dark)
        for x in (0.4, 0.6):
            draw.rectangle((w * (x - 0.05), h * 0.3, w * (x + 0.05), h * 0.5), fill=red)
            draw.rectangle((w * (x - 0.01), h * 0.34, w * (x + 0.01), h * 0.46), fill=(40, 10, 10))
        draw.rectangle((0, h * 0.85, w, h), fill=dark)

    def flank(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=side)
        bolt = [(0.55, 0.05), (0.3, 0.5), (0.48, 0.5), (0.38, 0.95), (0.72, 0.4), (0.53, 0.4), (0.68, 0.05)]
        draw.polygon([(w * x, h * y) for x, y in bolt], fill=yellow)

    screen_uv = sheet.draw_region(0, 64, 256, 192, lambda d, w, h: pixel_face(d, w, h, (30, 60, 110), (120, 255, 160)))
    marquee_uv = sheet.draw_region(256, 64, 256, 64, marquee)
    door_uv = sheet.draw_region(256, 128, 192, 128, coin_door)
    flank_uv = sheet.draw_region(0, 256, 128, 256, flank)

    lower = finished(box((3.0, 1.8, 2.0), centre=(0, 2.3, -0.2), bevel=0.08), 0, sheet.colour(cabinet))
    lower.paint(planar(door_uv, (-1.5, 1.4, 0), (1, 0, 0), (0, 1, 0), 3.0, 1.8), where=facing((0, 0, 1), 0.95))
    upper = finished(box((3.0, 2.1, 1.6), centre=(0, 4.25, -0.4), bevel=0.08), 0, sheet.colour(cabinet))
    upper.paint(planar(screen_uv, (-1.42, 3.28, 0), (1, 0, 0), (0, 1, 0), 2.84, 2.0), where=facing((0, 0, 1), 0.95))
    top = finished(box((3.2, 0.6, 2.0), centre=(0, 5.6, -0.2), bevel=0.06), 0, sheet.colour(dark))
    top.paint(planar(marquee_uv, (-1.6, 5.3, 0), (1, 0, 0), (0, 1, 0), 3.2, 0.6), where=facing((0, 0, 1), 0.95))
    for part in (lower, upper):
        part.paint(planar(flank_uv, (0, 1.2, -1.2), (0, 0, 1), (0, 1, 0), 2.0, 4.2), where=facing((1, 0, 0), 0.95))
        part.paint(planar(flank_uv, (0, 1.2, 0.8), (0, 0, -1), (0, 1, 0), 2.0, 4.2), where=facing((-1, 0, 0), 0.95))
    console = finished(box((3.2, 0.3, 1.0), centre=(0, 3.25, 0.85), bevel=0.05).transform(
        chain(translate(0, 3.25, 0.85), rotate(12, (1, 0, 0)), translate(0, -3.25, -0.85))), 0, sheet.colour(panel))
    parts = [lower, upper, top, console, *stomping_legs(sheet, 0.85, 1.5, dark, panel)]
    parts.append(finished(limb((-0.8, 3.3, 0.95), (-0.8, 3.75, 1.0), 0.05, 6), 40, sheet.colour((200, 200, 210))))
    parts.append(finished(sphere(0.16, 8, 6).transform(translate(-0.8, 3.82, 1.0)), 180, sheet.colour(red)))
    for k, colour in enumerate((red, yellow, (90, 200, 250), (120, 230, 120))):
        button = cylinder(0.11, 0.1, 8).transform(chain(translate(0.1 + 0.42 * k, 3.38, 0.95), rotate(12, (1, 0, 0))))
        parts.append(finished(button, 40, sheet.colour(colour)))
    for sign in (-1, 1):
        shoulder = (sign * 1.72, 4.5, -0.4)
        elbow = (sign * 2.05, 3.55, 0.1)
        fist = (sign * 2.0, 2.75, 0.95)
        parts.append(finished(sphere(0.38, 10, 6).transform(translate(*shoulder)), 180, sheet.colour(side)))
        parts.append(finished(limb(shoulder, elbow, 0.2), 50, sheet.colour(panel)))
        parts.append(finished(sphere(0.24, 8, 5).transform(translate(*elbow)), 180, sheet.colour(side)))
        parts.append(finished(limb(elbow, fist, 0.18), 50, sheet.colour(panel)))
        parts.append(finished(box((0.62, 0.62, 0.62), centre=fist, bevel=0.12), 0, sheet.colour(yellow)))
    return merge(parts), sheet


def end_boss():
    """The wave-10 end boss: a crowned flat-screen king on a games-console body, with
    game pads for hands and a glaring red face. Stands on y 0, 6 units tall."""
    sheet = Sheet(512)
    body, trim, dark, glow, gold = (86, 92, 132), (120, 126, 164), (36, 36, 52), (80, 230, 250), (246, 200, 80)
    pad = (228, 228, 236)

    def screen(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=(16, 14, 26))
        m = w * 0.025
        draw.rectangle((m, m, w - m, h - m), fill=(40, 18, 60))
        for y in range(int(m), int(h - m), 6):
            draw.line((m, y, w - m, y), fill=(52, 24, 76), width=2)
        for sign in (-1, 1):
            cx = w / 2 + sign * w * 0.2
            draw.polygon([(cx - sign * w * 0.13, h * 0.3), (cx + sign * w * 0.12, h * 0.42),
                          (cx + sign * w * 0.08, h * 0.56), (cx - sign * w * 0.1, h * 0.5)], fill=(255, 70, 70))
            draw.ellipse((cx - w * 0.025, h * 0.42, cx + w * 0.025, h * 0.52), fill=(255, 230, 200))
        mouth = [(w * 0.3, h * 0.7), (w * 0.7, h * 0.7), (w * 0.62, h * 0.82), (w * 0.38, h * 0.82)]
        draw.polygon(mouth, fill=(255, 70, 70))
        for k in range(7):
            x = w * (0.33 + 0.05 * k)
            draw.polygon([(x, h * 0.7), (x + w * 0.05, h * 0.7), (x + w * 0.025, h * 0.76)], fill=(255, 240, 230))

    def console_front(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=body)
        draw.rectangle((w * 0.1, h * 0.2, w * 0.9, h * 0.26), fill=dark)
        draw.rectangle((w * 0.12, h * 0.22, w * 0.88, h * 0.24), fill=glow)
        cx, cy, r = w * 0.5, h * 0.6, w * 0.14
        draw.arc((cx - r, cy - r, cx + r, cy + r), 300, 240, fill=glow, width=int(w * 0.03))
        draw.line((cx, cy - r * 1.2, cx, cy - r * 0.1), fill=glow, width=int(w * 0.03))
        for k in range(5):
            y = h * (0.82 + 0.03 * k)
            draw.line((w * 0.15, y, w * 0.3, y), fill=dark, width=3)
            draw.line((w * 0.7, y, w * 0.85, y), fill=dark, width=3)

    def gamepad(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=pad)
        draw.rectangle((w * 0.15, h * 0.4, w * 0.35, h * 0.6), fill=dark)
        draw.rectangle((w * 0.22, h * 0.2, w * 0.28, h * 0.8), fill=dark)
        for (x, y), colour in zip(((0.72, 0.3), (0.82, 0.5), (0.72, 0.7), (0.62, 0.5)),
                                  ((90, 200, 120), (236, 80, 80), (90, 150, 240), (246, 200, 80))):
            draw.ellipse((w * (x - 0.05), h * (y - 0.09), w * (x + 0.05), h * (y + 0.09)), fill=colour)

    screen_uv = sheet.draw_region(0, 64, 512, 224, screen)
    front_uv = sheet.draw_region(0, 288, 256, 192, console_front)
    pad_uv = sheet.draw_region(256, 288, 192, 96, gamepad)

    tv = finished(box((4.6, 1.7, 0.35), centre=(0, 4.7, -0.15), bevel=0.06), 0, sheet.colour(dark))
    tv.paint(planar(screen_uv, (-2.24, 3.91, 0), (1, 0, 0), (0, 1, 0), 4.48, 1.58), where=facing((0, 0, 1), 0.95))
    torso = finished(box((2.6, 2.0, 1.6), centre=(0, 2.75, -0.1), bevel=0.1), 0, sheet.colour(body))
    torso.paint(planar(front_uv, (-1.2, 1.85, 0), (1, 0, 0), (0, 1, 0), 2.4, 1.8), where=facing((0, 0, 1), 0.95))
    parts = [tv, torso,
             finished(limb((0, 3.7, -0.2), (0, 3.95, -0.2), 0.3), 50, sheet.colour(trim)),
             finished(box((1.9, 0.16, 0.36), centre=(0, 5.62, -0.15), bevel=0.04), 0, sheet.colour(gold)),
             *stomping_legs(sheet, 0.8, 1.8, dark, trim)]
    for k in range(5):
        height = 0.24 if k % 2 else 0.3
        spike = lathe([(0.15, 0), (0, height)], 6).transform(translate(-0.76 + 0.38 * k, 5.62, -0.15))
        parts.append(finished(spike, 0, sheet.colour(gold)))
        parts.append(finished(sphere(0.05, 6, 4).transform(translate(-0.76 + 0.38 * k, 5.62 + height, -0.15)), 180,
                              sheet.colour((240, 80, 110))))
    for sign in (-1, 1):
        shoulder = (sign * 1.5, 3.4, -0.1)
        hand = (sign * 1.85, 2.2, 0.9)
        parts.append(finished(sphere(0.36, 10, 6).transform(translate(*shoulder)), 180, sheet.colour(trim)))
        parts.append(finished(limb(shoulder, hand, 0.14), 50, sheet.colour(dark)))
        controller = finished(box((0.9, 0.48, 0.26), centre=hand, bevel=0.07), 30, sheet.colour(pad))
        controller.paint(planar(pad_uv, (hand[0] - 0.45, hand[1] - 0.24, 0), (1, 0, 0), (0, 1, 0), 0.9, 0.48),
                         where=facing((0, 0, 1), 0.95))
        parts.append(controller)
        for grip in (-1, 1):
            at = (hand[0] + grip * 0.38, hand[1] - 0.22, hand[2] - 0.02)
            parts.append(finished(sphere(0.17, 8, 5).transform(translate(*at)), 180, sheet.colour(pad)))
    return merge(parts), sheet
