"""The small props: book, coin, money bag, heart, skull, the two traps and the unit sphere."""
import math

import numpy as np
from PIL import ImageDraw

from meshkit import (along, box, chain, cylinder, facing, finished, lathe, loft, merge, planar, rotate, solid,
                     sphere, translate, scale)
from texsheet import Sheet, font

GOLD = (242, 192, 74)
GOLD_DARK = (196, 140, 48)
CREAM = (246, 238, 214)


# ---- Book -----------------------------------------------------------------

def paint_quill(draw, w, h, colour, gap, width):
    """A feather quill across a w x h box, the game's emblem; `gap` cuts the vane's notches."""
    vane = [(w * 0.78, h * 0.12), (w * 0.62, h * 0.2), (w * 0.42, h * 0.42), (w * 0.3, h * 0.66),
            (w * 0.36, h * 0.62), (w * 0.56, h * 0.46), (w * 0.72, h * 0.28)]
    draw.polygon(vane, fill=colour)
    draw.line([(w * 0.8, h * 0.1), (w * 0.22, h * 0.86)], fill=colour, width=width)
    for k in range(4):
        t = 0.3 + k * 0.12
        x, y = w * (0.8 - 0.58 * t), h * (0.1 + 0.76 * t)
        draw.line([(x, y), (x + w * 0.09, y + h * 0.03)], fill=gap, width=max(1, width // 2))


def book():
    """A closed red hardcover with a gold quill on the front, page block and round spine.
    Lies flat (covers facing +-y), spine along z on the -x side; 0.4 long."""
    sheet = Sheet(256)
    leather, leather_dark = (186, 64, 70), (140, 44, 54)

    def cover(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=leather)
        m = w // 12
        draw.rectangle((m, m, w - m, h - m), outline=GOLD, width=max(2, w // 40))
        paint_quill(draw, w, h, GOLD, leather, max(3, w // 30))

    def back(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=leather_dark)
        m = w // 12
        draw.rectangle((m, m, w - m, h - m), outline=GOLD_DARK, width=max(2, w // 50))

    def pages(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=CREAM)
        for k in range(1, 14):
            y = h * k / 14
            draw.line((0, y, w, y), fill=(214, 202, 176), width=max(1, h // 60))

    def spine(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=leather)
        for t in (0.16, 0.22, 0.78, 0.84):
            draw.rectangle((w * t, 0, w * t + w * 0.025, h), fill=GOLD)

    front_uv = sheet.draw_region(0, 64, 120, 160, cover)
    back_uv = sheet.draw_region(128, 64, 120, 160, back)
    pages_uv = sheet.draw_region(0, 232, 120, 20, pages)
    spine_uv = sheet.draw_region(128, 232, 120, 20, spine)
    leather_uv = sheet.colour(leather)

    length, width, thickness = 0.4, 0.3, 0.09
    board = 0.012
    spine_x = -width / 2 + 0.03
    block = box((width - 0.03, thickness - 2 * board, length - 0.02),
                centre=(0.008, 0, 0)).shade(0).paint(solid(sheet.colour(CREAM)))
    block.paint(planar(pages_uv, (0, -thickness / 2, -length / 2), (0, 0, 1), (0, 1, 0), length, thickness),
                where=lambda c, n: np.abs(n[:, 0]) > 0.5)
    block.paint(planar(pages_uv, (-width / 2, -thickness / 2, 0), (1, 0, 0), (0, 1, 0), width, thickness),
                where=lambda c, n: np.abs(n[:, 2]) > 0.5)
    boards = []
    for sign, uv in ((1, front_uv), (-1, back_uv)):
        board_part = finished(box((width, board, length), centre=(0.0, sign * (thickness - board) / 2, 0),
                                  bevel=0.004), 0, leather_uv)
        board_part.paint(planar(uv, (-width / 2, 0, sign * length / 2), (1, 0, 0), (0, 0, -sign), width, length),
                         where=facing((0, sign, 0)))
        boards.append(board_part)
    spine_part = cylinder(thickness / 2, length, 10).transform(
        chain(translate(spine_x - 0.012, 0, -length / 2), rotate(90, (1, 0, 0)), scale(0.7, 1, 1)))
    spine_part.shade(50).paint(solid(leather_uv))
    spine_part.paint(planar(spine_uv, (0, 0, -length / 2), (0, 0, 1), (0, 1, 0), length, thickness),
                     where=lambda c, n: n[:, 0] < -0.3)
    return merge([block, *boards, spine_part]), sheet


# ---- Coin and money bag ---------------------------------------------------

def coin_face(draw, area, label):
    """A gold coin face filling area (x0, y0, x1, y1): rim ring and a label or the quill."""
    x0, y0, x1, y1 = area
    w, h = x1 - x0, y1 - y0
    draw.ellipse((x0, y0, x1 - 1, y1 - 1), fill=GOLD)
    m = w * 0.1
    draw.ellipse((x0 + m, y0 + m, x1 - m, y1 - m), outline=GOLD_DARK, width=int(w * 0.03))
    if label:
        text_font = font(int(h * 0.55), serif=True)
        draw.text((x0 + w / 2, y0 + h / 2), label, font=text_font, fill=GOLD_DARK, anchor="mm")
    else:
        paint_quill(draw, w, h, GOLD_DARK, GOLD, int(w * 0.04))


def coin_part(sheet, radius, thickness, segments, face_uv, crease=35):
    """A coin standing up (faces along +-z) with a raised rim and a picture on both faces."""
    r, t = radius, thickness / 2
    profile = [(0, -t * 0.7), (r * 0.78, -t * 0.7), (r * 0.82, -t), (r * 0.96, -t), (r, -t * 0.6),
               (r, t * 0.6), (r * 0.96, t), (r * 0.82, t), (r * 0.78, t * 0.7), (0, t * 0.7)]
    part = lathe(profile, segments).transform(rotate(90, (1, 0, 0)))
    part.shade(crease).paint(solid(sheet.colour(GOLD)))
    for sign in (1, -1):
        part.paint(planar(face_uv, (-sign * r, -r, 0), (sign, 0, 0), (0, 1, 0), 2 * r, 2 * r),
                   where=facing((0, 0, sign), 0.9))
    return part


def coin():
    """A gold coin with the quill stamped on both faces, about one unit across."""
    sheet = Sheet(256)
    face_uv = sheet.draw_region(0, 64, 192, 192, lambda d, w, h: coin_face(d, (0, 0, w, h), None))
    return coin_part(sheet, 0.47, 0.12, 18, face_uv), sheet


def money_bag():
    """A tied burlap sack with a big gold "5" coin on its front and a coin leaning on it."""
    sheet = Sheet(256)
    burlap, burlap_dark, rope = (214, 178, 124), (176, 138, 92), (120, 84, 56)

    def sack_front(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=burlap)
        coin_face(draw, (w * 0.25, h * 0.3, w * 0.75, h * 0.8), "5")

    emblem_uv = sheet.draw_region(0, 64, 128, 128, sack_front)
    profile = [(0, -0.46), (0.22, -0.45), (0.36, -0.36), (0.43, -0.2), (0.43, -0.02), (0.36, 0.14),
               (0.2, 0.25), (0.12, 0.29), (0.13, 0.34), (0.2, 0.4), (0.27, 0.47), (0, 0.42)]
    sack = lathe(profile, 12).shade(70).paint(solid(sheet.colour(burlap)))
    sack.paint(solid(sheet.colour(rope)), where=lambda c, n: (c[:, 1] > 0.27) & (c[:, 1] < 0.36))
    sack.paint(solid(sheet.colour(burlap_dark)), where=lambda c, n: c[:, 1] > 0.44)
    sack.paint(planar(emblem_uv, (-0.45, -0.5, 0), (1, 0, 0), (0, 1, 0), 0.9, 0.9),
               where=lambda c, n: (n[:, 2] > 0.3) & (c[:, 1] < 0.27))
    small_face = sheet.draw_region(128, 64, 96, 96, lambda d, w, h: coin_face(d, (0, 0, w, h), None))
    leaning = coin_part(sheet, 0.17, 0.05, 8, small_face).transform(
        chain(translate(0.28, -0.3, 0.36), rotate(-25, (0, 1, 0)), rotate(-20, (1, 0, 0))))
    return merge([sack, leaning]), sheet


# ---- Heart and skull ------------------------------------------------------

def heart():
    """A puffy red heart standing up, facing +z, about one unit across."""
    sheet = Sheet(256)
    outline = []
    for k in range(22):
        t = 2 * math.pi * k / 22
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        outline.append((x / 34, (y + 2) / 34))
    outline = np.array(outline)
    depth = 0.2
    rings = []
    for step in range(9):
        angle = math.pi * step / 8
        s, z = math.sin(angle), depth * math.cos(angle)
        rings.append(np.c_[outline * s, np.full(len(outline), z)] if s > 1e-6 else [(0, 0, z)])
    part = loft(rings).shade(80)
    light, deep = (232, 64, 88), (176, 30, 58)
    ramp = sheet.gradient(0, 64, 128, 16, [deep, light, (250, 150, 160)])
    return part.paint(lambda p, n: along(ramp, 0.5 + 0.35 * (n[:, 1] + np.abs(n[:, 2])))), sheet


def skull():
    """A round cartoon skull over crossed bones, facing +z, about one unit across."""
    sheet = Sheet(256)
    bone, bone_shade, hollow = (240, 234, 218), (206, 196, 176), (58, 50, 66)

    def face(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=bone)
        for cx in (0.3, 0.7):
            draw.ellipse((w * (cx - 0.15), h * 0.34, w * (cx + 0.15), h * 0.68), fill=hollow)
        draw.polygon([(w * 0.5, h * 0.72), (w * 0.44, h * 0.86), (w * 0.56, h * 0.86)], fill=hollow)

    def teeth(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=bone)
        draw.rectangle((0, h * 0.45, w, h * 0.55), fill=hollow)
        for k in range(1, 6):
            draw.line((w * k / 6, h * 0.1, w * k / 6, h * 0.9), fill=bone_shade, width=max(2, w // 40))

    face_uv = sheet.draw_region(0, 64, 128, 128, face)
    teeth_uv = sheet.draw_region(128, 64, 128, 64, teeth)
    cranium = sphere(0.36, 12, 8).transform(chain(translate(0, 0.1, 0), scale(1.0, 0.92, 1.05)))
    cranium.shade(180).paint(solid(sheet.colour(bone)))
    cranium.paint(planar(face_uv, (-0.36, -0.2, 0), (1, 0, 0), (0, 1, 0), 0.72, 0.62),
                  where=lambda c, n: n[:, 2] > 0.35)
    jaw = box((0.4, 0.2, 0.3), centre=(0, -0.24, 0.1), bevel=0.05).shade(40).paint(solid(sheet.colour(bone)))
    jaw.paint(planar(teeth_uv, (-0.2, -0.34, 0), (1, 0, 0), (0, 1, 0), 0.4, 0.2), where=facing((0, 0, 1), 0.9))
    bones = []
    profile = [(0, -0.5), (0.07, -0.48), (0.065, -0.42), (0.035, -0.37), (0.035, 0.37), (0.065, 0.42),
               (0.07, 0.48), (0, 0.5)]
    for tilt in (50, -50):
        bones.append(lathe(profile, 6).transform(chain(translate(0, -0.05, -0.18), rotate(tilt, (0, 0, 1))))
                     .shade(60).paint(solid(sheet.colour(bone_shade))))
    return merge([cranium, jaw, *bones]).transform(scale(1.15)), sheet


# ---- Traps ----------------------------------------------------------------

def slow_trap():
    """A round tray of sticky honey with bubbles and drips over the rim; base on y 0."""
    sheet = Sheet(256)
    tray, tray_dark = (98, 120, 150), (72, 88, 116)
    base = lathe([(0, 0), (0.56, 0), (0.6, 0.04), (0.6, 0.1), (0.55, 0.13), (0.5, 0.1), (0.5, 0.07), (0, 0.07)], 14)
    base.shade(40).paint(solid(sheet.colour(tray)))
    base.paint(solid(sheet.colour(tray_dark)), where=lambda c, n: c[:, 1] < 0.03)
    honey_ramp = sheet.gradient(0, 64, 128, 16, [(196, 116, 34), (246, 178, 62), (255, 226, 140)])
    rings = []
    for height, radius in ((0.07, 0.5), (0.12, 0.47), (0.16, 0.38), (0.18, 0.22), (0.185, 0.0)):
        angles = np.arange(18) * 2 * math.pi / 18
        wobble = radius * (1 + 0.07 * np.sin(5 * angles) + 0.04 * np.cos(3 * angles))
        rings.append(np.c_[wobble * np.sin(angles), np.full(18, height), wobble * np.cos(angles)]
                     if radius > 0 else [(0, height, 0)])
    goo = loft(rings, fan_from_centre=True).shade(60)

    def honey_uv(p, n):
        return along(honey_ramp, 0.35 + 0.65 * n[:, 1] - 0.3 * np.abs(n[:, 0]))

    goo.paint(honey_uv)
    blobs = []
    for x, z, r, y in ((0.18, 0.12, 0.07, 0.16), (-0.2, -0.05, 0.055, 0.15), (0.02, -0.24, 0.045, 0.14),
                       (0.56, 0.1, 0.05, 0.1), (-0.35, 0.44, 0.045, 0.1), (-0.2, -0.54, 0.05, 0.1)):
        blobs.append(sphere(r, 6, 4).transform(chain(translate(x, y, z), scale(1, 0.8, 1))).shade(180).paint(honey_uv))
    # A honey dipper stuck in the goo: the picture of "sticky" at a glance.
    dipper_at = np.array([-0.1, 0.15, 0.08])
    tilt = chain(translate(*dipper_at), rotate(25, (0, 0, 1)), rotate(-15, (1, 0, 0)))
    head = lathe([(0, 0), (0.07, 0.01), (0.1, 0.05), (0.075, 0.08), (0.1, 0.11), (0.075, 0.14), (0.1, 0.17),
                  (0.07, 0.21), (0.03, 0.23), (0, 0.23)], 8).transform(tilt)
    handle = lathe([(0.028, 0.2), (0.028, 0.55), (0.04, 0.58), (0, 0.62)], 6).transform(tilt)
    wood = sheet.colour((196, 140, 86))
    return merge([base, goo, *blobs, finished(head, 50, wood), finished(handle, 50, wood)]), sheet


def damage_trap():
    """A spiked steel plate carrying a small turret that fires books along +z; base on y 0."""
    sheet = Sheet(256)
    steel, steel_dark, spike = (128, 140, 160), (86, 96, 116), (226, 92, 70)
    turret, brass = (74, 82, 104), (228, 180, 80)

    def stripes(draw, w, h):
        draw.rectangle((0, 0, w, h), fill=(246, 200, 60))
        for k in range(-2, 12):
            x = k * w / 8
            draw.polygon([(x, h), (x + w / 16, h), (x + w / 16 + h, 0), (x + h, 0)], fill=(54, 50, 60))

    stripe_uv = sheet.draw_region(0, 64, 256, 32, stripes)
    base = lathe([(0, 0), (0.58, 0), (0.6, 0.03), (0.6, 0.1), (0.56, 0.13), (0, 0.13)], 8, phase=math.pi / 8)
    base.shade(30).paint(solid(sheet.colour(steel)))
    def around_rim(p, n):
        u0, v0, u1, v1 = stripe_uv
        turn = np.arctan2(p[:, 0], p[:, 2]) / (2 * math.pi) % 1.0
        height = np.clip((p[:, 1] - 0.03) / 0.07, 0, 1)
        return np.c_[u0 + (u1 - u0) * turn, v0 + (v1 - v0) * height]

    base.paint(around_rim, where=lambda c, n: (np.abs(n[:, 1]) < 0.5) & (c[:, 1] > 0.03))
    parts = [base]
    for k in range(8):
        angle = 2 * math.pi * (k + 0.5) / 8
        spike_part = lathe([(0.075, 0), (0, 0.34)], 6).transform(
            translate(0.47 * math.sin(angle), 0.12, 0.47 * math.cos(angle)))
        parts.append(finished(spike_part, 0, sheet.colour(spike)))
    parts.append(finished(cylinder(0.2, 0.28, 10).transform(translate(0, 0.12, 0)), 40, sheet.colour(steel_dark)))
    parts.append(finished(box((0.42, 0.3, 0.44), centre=(0, 0.53, -0.02), bevel=0.05), 0, sheet.colour(turret)))
    barrel = cylinder(0.085, 0.36, 10).transform(chain(translate(0, 0.52, 0.14), rotate(90, (1, 0, 0))))
    parts.append(finished(barrel, 40, sheet.colour(steel)))
    muzzle = lathe([(0.08, 0), (0.12, 0.0), (0.12, 0.06), (0.08, 0.06)], 10).transform(
        chain(translate(0, 0.52, 0.46), rotate(90, (1, 0, 0))))
    parts.append(finished(muzzle, 40, sheet.colour(brass)))
    magazine = box((0.3, 0.06, 0.22), centre=(0, 0.71, -0.06), bevel=0.01)
    parts.append(finished(magazine, 0, sheet.colour((186, 64, 70))))
    parts.append(finished(box((0.28, 0.04, 0.2), centre=(0.01, 0.76, -0.06)), 0, sheet.colour(CREAM)))
    return merge(parts), sheet


# ---- Sphere ---------------------------------------------------------------

def unit_sphere():
    """Unit sphere with outward normals and longitude/latitude UVs; a soft pale grid
    that reads as a force field when drawn as a trap's translucent area."""
    segments, rings = 32, 16
    sheet = Sheet(512, background=(236, 246, 255))
    draw = ImageDraw.Draw(sheet.image)
    for k in range(segments):
        x = k * 512 / segments
        draw.line((x, 0, x, 511), fill=(200, 226, 246), width=2)
    for k in range(rings):
        y = k * 512 / rings
        draw.line((0, y, 511, y), fill=(200, 226, 246), width=2)
    part = sphere(1.0, segments, rings)
    part.positions /= np.linalg.norm(part.positions, axis=1, keepdims=True)
    part.shade(180)
    part.normals = part.corners() / np.linalg.norm(part.corners(), axis=2, keepdims=True)
    part.uvs = longitude_latitude(part.corners())
    return part, sheet


def longitude_latitude(corners):
    """Per-corner UVs around the y axis, continuous across the seam and at the poles."""
    u = (np.arctan2(corners[..., 0], corners[..., 2]) / (2 * math.pi)) % 1.0
    v = 0.5 + np.arcsin(np.clip(corners[..., 1], -1, 1)) / math.pi
    pole = np.abs(corners[..., 1]) > 0.9999
    for face in range(len(corners)):
        row = u[face]
        if row[~pole[face]].max() - row[~pole[face]].min() > 0.5:
            row[(row < 0.5) & ~pole[face]] += 1.0
        if pole[face].any():
            row[pole[face]] = row[~pole[face]].mean()
    return np.stack([u, v], axis=-1)
