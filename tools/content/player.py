"""The player: a young scholar in a mortarboard, sweater and scarf, holding a book.
One skinned mesh over a 19-bone skeleton and a seamless walk cycle. Model space is
y-up, the character faces +z, its left is +x and its soles rest on y 0.05."""
import math

import numpy as np

from daefile import Joint, world_matrices
from meshkit import (along, box, chain, cylinder, lathe, loft, merge, planar, rotate, scale, solid,
                     sphere, translate)
from texsheet import Sheet

SOLE = 0.05  # the game draws the model 1.05 below the body centre, the body's half height is 1.0
CYCLE = 0.8  # seconds of one walk cycle at animation speed 1 (the game walks at speed 1.5)
KEYS = 16  # keys per cycle; the last key repeats the first so the loop has no seam

SKIN, HAIR, SWEATER, TROUSERS = (246, 204, 172), (120, 72, 48), (64, 150, 136), (66, 82, 132)
SHOE, SOLE_COLOUR, CAP, GOLD = (184, 84, 62), (240, 236, 224), (46, 48, 70), (242, 192, 74)

# Joint name, parent name, rest position in model space.
SKELETON = [
    ("Hips", None, (0, 1.0, 0)),
    ("Spine", "Hips", (0, 1.15, 0)),
    ("Chest", "Spine", (0, 1.36, 0)),
    ("Neck", "Chest", (0, 1.56, 0)),
    ("Head", "Neck", (0, 1.64, 0)),
]
for side, sign in (("L", 1), ("R", -1)):
    SKELETON += [
        (f"Shoulder.{side}", "Chest", (sign * 0.14, 1.5, 0)),
        (f"UpperArm.{side}", f"Shoulder.{side}", (sign * 0.27, 1.49, 0)),
        (f"Forearm.{side}", f"UpperArm.{side}", (sign * 0.32, 1.2, 0)),
        (f"Hand.{side}", f"Forearm.{side}", (sign * 0.35, 0.95, 0.02)),
        (f"Thigh.{side}", "Hips", (sign * 0.11, 0.96, 0)),
        (f"Shin.{side}", f"Thigh.{side}", (sign * 0.11, 0.56, 0)),
        (f"Foot.{side}", f"Shin.{side}", (sign * 0.11, 0.16, 0)),
    ]
BONE = {name: index for index, (name, _, _) in enumerate(SKELETON)}
REST = {name: np.array(position, float) for name, _, position in SKELETON}


def joints():
    """Joints with their bind pose: identity rotations, offsets from the parent."""
    result = []
    for name, parent, position in SKELETON:
        offset = REST[name] - (REST[parent] if parent else 0)
        result.append(Joint(name, BONE[parent] if parent else None, translate(*offset)))
    return result


# ---- Mesh -----------------------------------------------------------------

def rigid(part, bone):
    part.skin = [[(BONE[bone], 1.0)] for _ in range(len(part.positions))]
    return part


def ring_frame(direction):
    direction = direction / np.linalg.norm(direction)
    helper = np.array([0.0, 0.0, 1.0]) if abs(direction[2]) < 0.9 else np.array([1.0, 0.0, 0.0])
    side = np.cross(direction, helper)
    side /= np.linalg.norm(side)
    return side, np.cross(side, direction)


def tube(points, radii, weights, segments=8):
    """A closed limb through points with a ring radius and skin weights at each point."""
    points = [np.asarray(p, float) for p in points]
    rings, skin = [], []
    for index, (centre, radius) in enumerate(zip(points, radii)):
        before, after = points[max(index - 1, 0)], points[min(index + 1, len(points) - 1)]
        side, front = ring_frame(after - before)
        angles = np.arange(segments) * 2 * math.pi / segments
        rings.append(centre + radius * (np.cos(angles)[:, None] * side + np.sin(angles)[:, None] * front))
        skin += [[(BONE[bone], weight) for bone, weight in weights[index]]] * segments
    part = loft(rings)
    part.skin = skin
    return part


def torso_ring(y, width, depth, segments=12):
    angles = np.arange(segments) * 2 * math.pi / segments
    # A squarish ellipse: the power flattens front, back and flanks.
    x = np.sign(np.sin(angles)) * np.abs(np.sin(angles)) ** 0.7 * width / 2
    z = np.sign(np.cos(angles)) * np.abs(np.cos(angles)) ** 0.7 * depth / 2
    return np.c_[x, np.full(segments, y), z]


def head_picture(draw, w, h):
    """Face seen front-on: eyes behind round glasses, a smile and rosy cheeks."""
    draw.rectangle((0, 0, w, h), fill=SKIN)
    line = max(3, w // 45)
    for sign in (-1, 1):
        cx, cy = w / 2 + sign * w * 0.19, h * 0.5
        draw.ellipse((cx - w * 0.13, cy - h * 0.12, cx + w * 0.13, cy + h * 0.12), fill=(252, 250, 246),
                     outline=(60, 52, 70), width=line)
        draw.ellipse((cx - w * 0.045, cy - h * 0.07, cx + w * 0.045, cy + h * 0.05), fill=(52, 44, 64))
        draw.ellipse((cx - w * 0.015, cy - h * 0.05, cx + w * 0.01, cy - h * 0.02), fill=(255, 255, 255))
        draw.ellipse((cx - w * 0.07, h * 0.66, cx + w * 0.07, h * 0.72), fill=(244, 170, 160))
        draw.line((cx - sign * w * 0.13, cy - h * 0.17, cx + sign * w * 0.1, cy - h * 0.19), fill=HAIR, width=line)
    draw.line((w * 0.44, h * 0.5, w * 0.56, h * 0.5), fill=(60, 52, 70), width=line)
    draw.arc((w * 0.4, h * 0.66, w * 0.6, h * 0.8), 20, 160, fill=(150, 70, 70), width=line)
    draw.rectangle((0, 0, w, h * 0.22), fill=HAIR)
    for k in range(7):
        x = w * (0.1 + 0.13 * k)
        draw.polygon([(x, h * 0.2), (x + w * 0.14, h * 0.2), (x + w * 0.05, h * 0.3)], fill=HAIR)


def crest_picture(draw, w, h):
    """The school crest on the sweater: a gold shield with an open book."""
    draw.rectangle((0, 0, w, h), fill=SWEATER)
    shield = [(w * 0.2, h * 0.15), (w * 0.8, h * 0.15), (w * 0.8, h * 0.55), (w * 0.5, h * 0.88), (w * 0.2, h * 0.55)]
    draw.polygon(shield, fill=GOLD)
    draw.polygon([(w * 0.3, h * 0.35), (w * 0.5, h * 0.42), (w * 0.7, h * 0.35), (w * 0.7, h * 0.6),
                  (w * 0.5, h * 0.67), (w * 0.3, h * 0.6)], fill=(250, 246, 232))
    draw.line((w * 0.5, h * 0.42, w * 0.5, h * 0.67), fill=(180, 70, 70), width=max(2, w // 30))


def body_mesh(sheet):
    skin, hair, sweater = sheet.colour(SKIN), sheet.colour(HAIR), sheet.colour(SWEATER)
    trousers, cap = sheet.colour(TROUSERS), sheet.colour(CAP)
    face_uv = sheet.draw_region(0, 64, 192, 192, head_picture)
    crest_uv = sheet.draw_region(192, 64, 96, 96, crest_picture)
    scarf_uv = sheet.gradient(192, 176, 96, 16, [(206, 72, 72), (206, 72, 72), GOLD, GOLD, (206, 72, 72)])
    parts = []

    head = sphere(1.0, 14, 10).transform(chain(translate(0, 1.79, 0.01), scale(0.25, 0.26, 0.24)))
    head.shade(180).paint(solid(hair))
    head.paint(planar(face_uv, (-0.25, 1.58, 0), (1, 0, 0), (0, 1, 0), 0.5, 0.42),
               where=lambda c, n: (n[:, 2] > 0.25) & (c[:, 1] < 2.0))
    for sign in (-1, 1):
        ear = sphere(0.05, 6, 4).transform(chain(translate(sign * 0.245, 1.77, 0.0), scale(0.6, 1.0, 0.9)))
        parts.append(rigid(ear.shade(180).paint(solid(skin)), "Head"))
    skullcap = lathe([(0.262, 1.86), (0.25, 1.95), (0.17, 2.01), (0, 2.03)], 14).transform(translate(0, 0, 0.01))
    board = box((0.6, 0.035, 0.6), centre=(0, 2.03, 0.01), bevel=0.01)
    tassel = box((0.025, 0.17, 0.025), centre=(0.27, 1.93, 0.1))
    cord = box((0.27, 0.012, 0.02), centre=(0.135, 2.052, 0.055)).transform(
        chain(translate(0.135, 2.052, 0.055), rotate(-20, (0, 1, 0)), translate(-0.135, -2.052, -0.055)))
    button = cylinder(0.03, 0.02, 8).transform(translate(0, 2.045, 0.01))
    parts += [rigid(head, "Head"),
              rigid(skullcap.shade(60).paint(solid(cap)), "Head"),
              rigid(board.shade(0).paint(solid(cap)), "Head"),
              rigid(merge([p.shade(0).paint(solid(sheet.colour(GOLD))) for p in (tassel, cord, button)]), "Head")]

    neck = cylinder(0.075, 0.16, 8).transform(translate(0, 1.5, 0.0))
    parts.append(rigid(neck.shade(60).paint(solid(skin)), "Neck"))
    scarf = lathe([(0.15, 1.5), (0.17, 1.54), (0.16, 1.6), (0.11, 1.63)], 12).transform(translate(0, 0, 0.01))
    scarf.shade(60).paint(lambda p, n: along(scarf_uv, (p[:, 1] - 1.5) / 0.13))
    tail = box((0.09, 0.3, 0.035), centre=(0.08, 1.4, 0.14)).transform(
        chain(translate(0.08, 1.4, 0.14), rotate(-8, (1, 0, 0)), translate(-0.08, -1.4, -0.14)))
    tail.shade(0).paint(lambda p, n: along(scarf_uv, (p[:, 1] - 1.25) / 0.3))
    parts.append(rigid(merge([scarf, tail]), "Chest"))

    torso_levels = [(0.9, 0.36, 0.24, [("Hips", 1.0)]),
                    (0.99, 0.355, 0.235, [("Hips", 1.0)]),
                    (1.04, 0.35, 0.23, [("Hips", 1.0)]),
                    (1.12, 0.34, 0.22, [("Hips", 0.5), ("Spine", 0.5)]),
                    (1.26, 0.37, 0.24, [("Spine", 0.6), ("Chest", 0.4)]),
                    (1.42, 0.42, 0.26, [("Chest", 1.0)]),
                    (1.53, 0.36, 0.22, [("Chest", 1.0)]),
                    (1.58, 0.16, 0.14, [("Chest", 1.0)])]
    torso = loft([torso_ring(y, w, d) for y, w, d, _ in torso_levels])
    torso.skin = [[(BONE[b], wt) for b, wt in weights] for _, _, _, weights in torso_levels for _ in range(12)]
    torso.shade(70).paint(solid(sweater))
    torso.paint(solid(trousers), where=lambda c, n: c[:, 1] < 0.99)
    torso.paint(solid(sheet.colour((90, 64, 50))), where=lambda c, n: (c[:, 1] >= 0.99) & (c[:, 1] < 1.04))
    torso.paint(planar(crest_uv, (-0.16, 1.3, 0), (1, 0, 0), (0, 1, 0), 0.14, 0.14),
                where=lambda c, n: (n[:, 2] > 0.6) & (c[:, 0] < -0.02) & (c[:, 0] > -0.17) & (c[:, 1] > 1.3)
                & (c[:, 1] < 1.45))
    parts.append(torso)

    for side, sign in (("L", 1), ("R", -1)):
        hip, knee, ankle = REST[f"Thigh.{side}"], REST[f"Shin.{side}"], REST[f"Foot.{side}"]
        leg = tube([hip + (0, 0.03, 0), (hip + knee) / 2, knee, (knee + ankle) / 2, ankle + (0, -0.02, 0)],
                   [0.1, 0.095, 0.082, 0.074, 0.066],
                   [[("Hips", 0.5), (f"Thigh.{side}", 0.5)], [(f"Thigh.{side}", 1.0)],
                    [(f"Thigh.{side}", 0.5), (f"Shin.{side}", 0.5)], [(f"Shin.{side}", 1.0)],
                    [(f"Shin.{side}", 0.7), (f"Foot.{side}", 0.3)]])
        parts.append(leg.shade(70).paint(solid(trousers)))
        shoe = box((0.16, 0.12, 0.3), centre=(sign * 0.11, SOLE + 0.06, 0.06), bevel=0.035)
        shoe.shade(35).paint(solid(sheet.colour(SHOE)))
        shoe.paint(solid(sheet.colour(SOLE_COLOUR)), where=lambda c, n: c[:, 1] < SOLE + 0.025)
        parts.append(rigid(shoe, f"Foot.{side}"))

        shoulder, elbow, wrist = REST[f"UpperArm.{side}"], REST[f"Forearm.{side}"], REST[f"Hand.{side}"]
        arm = tube([shoulder + (-sign * 0.05, 0.02, 0), shoulder, (shoulder + elbow) / 2, elbow, (elbow + wrist) / 2,
                    wrist],
                   [0.06, 0.068, 0.064, 0.058, 0.054, 0.05],
                   [[("Chest", 1.0)], [(f"Shoulder.{side}", 0.4), (f"UpperArm.{side}", 0.6)],
                    [(f"UpperArm.{side}", 1.0)], [(f"UpperArm.{side}", 0.5), (f"Forearm.{side}", 0.5)],
                    [(f"Forearm.{side}", 1.0)], [(f"Forearm.{side}", 1.0)]])
        parts.append(arm.shade(70).paint(solid(sweater)))
        hand = sphere(1.0, 8, 6).transform(chain(translate(*(wrist + (0, -0.07, 0.0))), scale(0.05, 0.075, 0.06)))
        parts.append(rigid(hand.shade(180).paint(solid(skin)), f"Hand.{side}"))

    book = box((0.05, 0.2, 0.15), centre=REST["Hand.R"] + (-0.05, -0.09, 0.03), bevel=0.008)
    book.shade(0).paint(solid(sheet.colour((186, 64, 70))))
    book.paint(solid(sheet.colour((246, 238, 214))), where=lambda c, n: (n[:, 2] > 0.9) | (n[:, 1] > 0.9))
    parts.append(rigid(book, "Hand.R"))
    return merge(parts)


# ---- Walk cycle -----------------------------------------------------------

def walk_angles(phase):
    """Joint rotations (degrees, about x unless named) at a phase of the cycle.
    Phase 0 is the contact pose: left leg forward, both knees straight."""
    swing = math.cos(2 * math.pi * phase)
    lift = math.sin(2 * math.pi * phase)
    angles = {}
    for side, sign in (("L", 1), ("R", -1)):
        forward = 26 * swing * sign
        bend = 4 + 55 * max(0.0, -lift * sign) ** 1.3
        angles[f"Thigh.{side}"] = -forward
        angles[f"Shin.{side}"] = bend
        angles[f"Foot.{side}"] = forward - bend - 8 * max(0.0, -lift * sign)
        arm = -20 * swing * sign
        angles[f"UpperArm.{side}"] = -arm
        angles[f"Forearm.{side}"] = -(14 + 12 * max(0.0, arm / 20))
    angles["Spine"] = 4
    return angles, {"Hips": -6 * swing, "Chest": 10 * swing}


def local_pose(index, angles, twists, hip_lift):
    name = SKELETON[index][0]
    parent = SKELETON[index][1]
    offset = REST[name] - (REST[parent] if parent else 0)
    if name == "Hips":
        offset = offset + (0, hip_lift, 0)
    return chain(translate(*offset), rotate(twists.get(name, 0.0), (0, 1, 0)), rotate(angles.get(name, 0.0), (1, 0, 0)))


def skinned(mesh, rig, world):
    """Vertex positions under a pose, skinned the way the game's shader blends bones."""
    inverse_bind = [np.linalg.inv(m) for m in world_matrices(rig, lambda i: rig[i].rest)]
    final = [w @ b for w, b in zip(world, inverse_bind)]
    points = np.c_[mesh.positions, np.ones(len(mesh.positions))]
    out = np.zeros_like(points)
    for vertex, influences in enumerate(mesh.skin):
        for bone, weight in influences:
            out[vertex] += weight * (final[bone] @ points[vertex])
    return out[:, :3]


def walk(mesh, rig):
    """Key times and local matrices of every joint; the hips ride up and down so that
    the lower sole always touches y = SOLE."""
    times, poses = [], {index: [] for index in range(len(rig))}
    for key in range(KEYS + 1):
        phase = (key % KEYS) / KEYS
        angles, twists = walk_angles(phase)
        trial = world_matrices(rig, lambda i: local_pose(i, angles, twists, 0.0))
        lowest = skinned(mesh, rig, trial)[:, 1].min()
        lift = SOLE - lowest
        times.append(CYCLE * key / KEYS)
        for index in range(len(rig)):
            poses[index].append(local_pose(index, angles, twists, lift))
    return times, poses


def player():
    sheet = Sheet(512)
    mesh = body_mesh(sheet)
    rig = joints()
    for influences in mesh.skin:
        total = sum(w for _, w in influences)
        influences[:] = [(b, w / total) for b, w in influences]
    times, poses = walk(mesh, rig)
    return mesh, sheet, rig, times, poses
