"""The full-window pictures: title card, help, won and lost, each in a 16:9 and
a 4:3 layout.

All four share one backdrop: the night sky over rolling hills. Layouts are
measured in units of the picture height and centred, so one description
serves both shapes. The won and lost pictures keep a smooth stretch of the
hills free around (W/2, H/4) from the bottom, where the game prints the
score.
"""
import numpy as np
from PIL import Image, ImageFilter

from . import drawings
from .canvas import Canvas, colour, mix
from .noise import smoothstep

SIZES = {"16_9": (1920, 1080), "4_3": (1440, 1080)}
SCALE = 2
SEED = 7077

SKY_TOP = np.array([0.07, 0.055, 0.17])
SKY_LOW = np.array([0.30, 0.23, 0.45])
HILL_COLOURS = [np.array([0.22, 0.17, 0.33]), np.array([0.15, 0.12, 0.24]),
                np.array([0.10, 0.08, 0.17])]
# Hill tops, as fractions of the height from the top: every hill lies above
# the score's stretch, which begins at 0.66 of the height.
HILL_LINES = (0.56, 0.6, 0.64)


def backdrop(width, height, rng):
    """The night sky with stars and a moon over three layers of hills, as a
    float RGB array of the given size."""
    y = ((np.arange(height) + 0.5) / height)[:, None, None]
    x = ((np.arange(width) + 0.5) / width)[None, :, None]
    sky = SKY_TOP + (SKY_LOW - SKY_TOP) * smoothstep(0.0, 0.62, y)
    sky = np.broadcast_to(sky, (height, width, 3)).copy()

    moon_x, moon_y = 1.0 - 0.07 * height / width, 0.1
    distance = np.sqrt(((x - moon_x) * width / height) ** 2 + (y - moon_y) ** 2)
    sky += np.array([0.45, 0.40, 0.55]) * (0.35 * np.exp(-distance / 0.05)
                                           + 0.25 * np.exp(-distance / 0.25))
    sky = add_star_points(sky, rng)
    disc = smoothstep(0.047, 0.043, distance)
    sky += (np.array([1.0, 0.95, 0.84]) - sky) * disc

    columns = (np.arange(width) + 0.5) / width * (width / height)
    rows = (np.arange(height) + 0.5)[:, None]
    for line, paint in zip(HILL_LINES, HILL_COLOURS):
        phases = rng.random(3) * 2 * np.pi
        crest = line + 0.025 * np.sin(columns * 3.1 + phases[0]) \
            + 0.015 * np.sin(columns * 7.3 + phases[1]) + 0.01 * np.sin(columns * 1.3 + phases[2])
        coverage = np.clip(rows - crest[None, :] * height + 0.5, 0.0, 1.0)[..., None]
        shade = paint * (1.0 - 0.35 * smoothstep(line, 1.0, y))
        sky = sky + (shade - sky) * coverage
    return sky


def add_star_points(sky, rng):
    height, width, _ = sky.shape
    count = int(width * height / 2500)
    light = np.zeros((height, width), dtype=np.uint8)
    rows = (rng.random(count) ** 1.4 * 0.6 * height).astype(int)
    columns = (rng.random(count) * width).astype(int)
    light[rows, columns] = np.round(100 + 155 * rng.random(count) ** 4).astype(np.uint8)
    blurred = Image.fromarray(light).filter(ImageFilter.GaussianBlur(0.6 * SCALE))
    glow = np.asarray(blurred) / 255.0 * 6.0
    return sky + np.array([1.0, 0.95, 0.9]) * np.clip(glow, 0.0, 1.0)[..., None]


def new_screen(aspect, rng):
    width, height = SIZES[aspect]
    canvas = Canvas(width, height, SCALE)
    sky = backdrop(width * SCALE, height * SCALE, rng)
    canvas.image = Image.fromarray(np.round(np.clip(sky, 0, 1) * 255).astype(np.uint8)).convert("RGBA")
    return canvas


def title_text(canvas, text, y, size, fill="cream"):
    """A big serif heading with a dark outline and a soft shadow."""
    size = canvas.fitted_size(text, "serif-bold", size, canvas.width * 0.8)
    group = canvas.blank()
    group.text((canvas.width / 2, y), text, "serif-bold", size, colour(fill),
               stroke=size * 0.06, stroke_fill=colour("ink"))
    canvas.paste(group, shadow_offset=(0, size * 0.06), shadow_blur=size * 0.05,
                 shadow_alpha=0.6)


def subtitle(canvas, text, y, size, fill="brain-light"):
    canvas.text((canvas.width / 2, y), text, "sans-bold", size, colour(fill),
                stroke=size * 0.1, stroke_fill=colour("ink"))


def pill(canvas, centre, text, size):
    """A gold button-like label."""
    x, y = centre
    half = canvas.text_width(text, "sans-bold", size) / 2 + size * 0.9
    group = canvas.blank()
    group.rounded_rect((x - half, y - size * 0.95, x + half, y + size * 0.95), size * 0.95,
                       fill=colour("gold"), outline=colour("ink"), width=size * 0.12)
    group.text((x, y + size * 0.04), text, "sans-bold", size, colour("ink"))
    canvas.paste(group, shadow_offset=(0, size * 0.15), shadow_blur=size * 0.2)


def flying_books(canvas, rng, count, area, size):
    left, top, right, bottom = area
    covers = ("teal", "brick", "gold", "plum-light")
    for index in range(count):
        centre = (left + (right - left) * rng.random(), top + (bottom - top) * rng.random())
        drawings.book(canvas, centre, size * (0.8 + 0.4 * rng.random()), covers[index % 4],
                      angle=float(rng.uniform(-40, 40)))


def book_pedestal(canvas, centre, width):
    """Three big books stacked as the brain's stand."""
    x, y = centre
    thickness = width * 0.16
    for index, cover in enumerate(("teal", "brick", "plum-light")):
        inset = index * width * 0.06
        top = y - (index + 1) * thickness
        canvas.rounded_rect((x - width / 2 + inset, top, x + width / 2 - inset, top + thickness),
                            thickness * 0.25, fill=colour("paper"), outline=colour("ink"),
                            width=width * 0.012)
        canvas.rounded_rect((x - width / 2 + inset, top, x + width / 2 - inset - width * 0.05,
                             top + thickness), thickness * 0.25, fill=colour(cover),
                            outline=colour("ink"), width=width * 0.012)
        canvas.line([(x - width * 0.2, top + thickness / 2), (x + width * 0.1, top + thickness / 2)],
                    colour("gold-light"), width * 0.02)
    return y - 3 * thickness


def loading_screen(aspect):
    rng = np.random.default_rng(SEED)
    canvas = new_screen(aspect, rng)
    w, h = canvas.width, canvas.height
    title_text(canvas, "Quillmoor", 0.2 * h, 0.2 * h)
    subtitle(canvas, "Books against gadgets. Save the brain!", 0.34 * h, 0.042 * h)

    scene = canvas.blank()
    stand_top = book_pedestal(scene, (w / 2, 0.8 * h), 0.3 * h)
    drawings.brain(scene, (w / 2, stand_top - 0.09 * h), 0.28 * h, "happy")
    drawings.television(scene, (w / 2 - 0.55 * h, 0.7 * h), 0.17 * h)
    drawings.phone(scene, (w / 2 - 0.36 * h, 0.73 * h), 0.1 * h)
    drawings.speaker_ball(scene, (w / 2 + 0.4 * h, 0.74 * h), 0.13 * h)
    drawings.phone(scene, (w / 2 + 0.58 * h, 0.71 * h), 0.11 * h)
    flying_books(scene, rng, 4, (w / 2 - 0.48 * h, 0.48 * h, w / 2 - 0.25 * h, 0.58 * h), 0.05 * h)
    flying_books(scene, rng, 3, (w / 2 + 0.25 * h, 0.48 * h, w / 2 + 0.48 * h, 0.58 * h), 0.05 * h)
    canvas.paste(scene, shadow_offset=(0, 0.012 * h), shadow_blur=0.01 * h)
    pill(canvas, (w / 2, 0.9 * h), "Press SPACE to start", 0.045 * h)
    return canvas.result()


CONTROLS = (
    (("W", "A", "S", "D"), "move"),
    (("Shift",), "run (hold)"),
    (("Space",), "jump"),
    (("Mouse",), "turn, look up and down"),
    (("Left click",), "throw a book"),
    (("Right click",), "place the selected trap"),
    (("1", "2", "3"), "books, slow trap, damage trap"),
    (("M",), "sound off / on"),
    (("G",), "cheat mode: free traps"),
    (("F1",), "this help (pauses the match)"),
    (("F2",), "frame statistics"),
    (("F3",), "wireframe"),
    (("F4",), "texture filtering"),
    (("F5",), "mip-mapping"),
    (("F8",), "view frustum culling"),
    (("F9",), "transparency"),
    (("F10", "F11"), "gamma up, down"),
    (("F12",), "physics wireframes"),
    (("Esc",), "quit"),
)

MATCH_RULES = (
    ("brain", "Ten waves of gadgets march along four roads to the giant brain. "
              "Each one that reaches it takes away health, a boss five."),
    ("book", "Throw books at them with the left mouse button."),
    ("drops", "Fallen gadgets drop coins and power-ups: a heart heals the brain, "
             "a coin pile gives five coins, a skull knocks out every gadget but a boss."),
    ("traps", "Traps cost 5 coins. Pick one with 2 or 3 and place it with the right "
              "button: the slow trap makes gadgets crawl, the damage trap fires books."),
    ("boss", "Bosses come in waves 5 and 10. Clear wave 10 to win; "
              "the match is lost when the brain's health runs out."),
)


def panel(canvas, box, heading):
    left, top, right, bottom = box
    h = canvas.height
    group = canvas.blank()
    group.rounded_rect(box, 0.03 * h, fill=colour("night", 235), outline=colour("plum-light"),
                       width=0.004 * h)
    group.text(((left + right) / 2, top + 0.045 * h), heading, "serif-bold", 0.045 * h,
               colour("gold-light"))
    canvas.paste(group, shadow_offset=(0, 0.01 * h), shadow_blur=0.012 * h)


def controls_list(canvas, box):
    left, top, right, bottom = box
    h = canvas.height
    row_height = (bottom - top - 0.1 * h) / len(CONTROLS)
    key_height = row_height * 0.78
    text_size = row_height * 0.55
    keys_right = left + (right - left) * 0.42
    for index, (keys, action) in enumerate(CONTROLS):
        y = top + 0.09 * h + index * row_height
        widths = [max(key_height, canvas.text_width(k, "sans-bold", key_height * 0.5)
                      + key_height * 0.6) for k in keys]
        x = keys_right - sum(widths) - 0.006 * h * (len(keys) - 1)
        for key, key_width in zip(keys, widths):
            drawings.key_cap(canvas, (x, y, x + key_width, y + key_height), key,
                             key_height * 0.5)
            x += key_width + 0.006 * h
        text_left = keys_right + 0.02 * h
        size = canvas.fitted_size(action, "sans", text_size, right - text_left - 0.02 * h)
        canvas.text((text_left, y + key_height * 0.45), action, "sans", size,
                    colour("cream"), anchor="lm")


def rule_icon(canvas, kind, centre, size):
    if kind == "brain":
        drawings.brain(canvas, centre, size * 1.1, "happy")
    elif kind == "book":
        drawings.book(canvas, centre, size * 0.55, "teal", angle=10)
    elif kind == "drops":
        x, y = centre
        drawings.coin(canvas, (x - size * 0.22, y - size * 0.2), size * 0.2)
        drawings.heart(canvas, (x + size * 0.22, y - size * 0.18), size * 0.42)
        drawings.skull(canvas, (x, y + size * 0.24), size * 0.4)
    elif kind == "traps":
        drawings.slow_trap(canvas, (centre[0] - size * 0.1, centre[1]), size)
    else:
        drawings.television(canvas, centre, size * 0.75)


def match_rules(canvas, box):
    left, top, right, bottom = box
    h = canvas.height
    icon_size = 0.09 * h
    text_left = left + 0.04 * h + icon_size
    text_width = right - text_left - 0.03 * h
    y = top + 0.11 * h
    step = (bottom - top - 0.12 * h) / len(MATCH_RULES)
    size = rule_text_size(canvas, text_width, step * 0.92)
    for kind, text in MATCH_RULES:
        lines = canvas.wrapped(text, "sans", size, text_width)
        block = len(lines) * size * 1.3
        rule_icon(canvas, kind, (left + 0.025 * h + icon_size / 2, y + step * 0.4), icon_size)
        first = y + step * 0.4 - block / 2 + size * 0.65
        for number, line in enumerate(lines):
            canvas.text((text_left, first + number * size * 1.3), line, "sans", size,
                        colour("cream"), anchor="lm")
        y += step


def rule_text_size(canvas, width, height):
    """The largest text size at which every rule fits its share of the panel."""
    size = 0.03 * canvas.height
    while any(len(canvas.wrapped(text, "sans", size, width)) * size * 1.3 > height
              for _, text in MATCH_RULES):
        size *= 0.95
    return size


def help_screen(aspect):
    rng = np.random.default_rng(SEED + 1)
    canvas = new_screen(aspect, rng)
    w, h = canvas.width, canvas.height
    title_text(canvas, "How to play", 0.075 * h, 0.09 * h)
    margin = 0.03 * w
    split = w * 0.47
    left_box = (margin, 0.15 * h, split - margin / 2, 0.92 * h)
    right_box = (split + margin / 2, 0.15 * h, w - margin, 0.92 * h)
    panel(canvas, left_box, "Controls")
    panel(canvas, right_box, "The match")
    controls_list(canvas, left_box)
    match_rules(canvas, right_box)
    subtitle(canvas, "Press F1 to return to the match", 0.96 * h, 0.03 * h, "gold-light")
    return canvas.result()


def score_plaque(canvas):
    """A flat plaque under the spot where the game prints the score."""
    w, h = canvas.width, canvas.height
    half = max(0.12 * w, 0.2 * h)
    canvas.rounded_rect((w / 2 - half, 0.655 * h, w / 2 + half, 0.81 * h), 0.04 * h,
                        fill=colour("plum"), outline=colour("gold"), width=0.005 * h)
    subtitle(canvas, "Brain health kept", 0.615 * h, 0.035 * h, "gold-light")


def confetti(canvas, rng, count, area):
    left, top, right, bottom = area
    paints = ("gold", "brain", "mint", "cyan", "cream")
    for index in range(count):
        x = left + (right - left) * rng.random()
        y = top + (bottom - top) * rng.random()
        size = canvas.height * (0.006 + 0.008 * rng.random())
        angle = rng.uniform(0, np.pi)
        dx, dy = np.cos(angle) * size, np.sin(angle) * size
        canvas.line([(x - dx, y - dy), (x + dx, y + dy)], colour(paints[index % 5]),
                    size * 0.7)


def crown(canvas, centre, width):
    x, y = centre
    points = [(x - width / 2, y), (x - width / 2, y - width * 0.45), (x - width / 4, y - width * 0.2),
              (x, y - width * 0.55), (x + width / 4, y - width * 0.2),
              (x + width / 2, y - width * 0.45), (x + width / 2, y)]
    canvas.polygon(points, fill=colour("gold"), outline=colour("ink"), width=width * 0.05)
    for dx in (-0.25, 0.0, 0.25):
        canvas.circle((x + dx * width, y - width * 0.12), width * 0.06, fill=colour("brick"))


def win_screen(aspect):
    rng = np.random.default_rng(SEED + 2)
    canvas = new_screen(aspect, rng)
    w, h = canvas.width, canvas.height
    confetti(canvas, rng, 90, (w * 0.05, 0.05 * h, w * 0.95, 0.55 * h))
    title_text(canvas, "The brain is safe!", 0.13 * h, 0.11 * h, "gold-light")
    subtitle(canvas, "All ten waves cleared. The gadgets are scrap.", 0.24 * h, 0.036 * h)
    scene = canvas.blank()
    drawings.brain(scene, (w / 2, 0.45 * h), 0.3 * h, "proud")
    crown(scene, (w / 2 - 0.02 * h, 0.355 * h), 0.1 * h)
    drawings.book(scene, (w / 2 - 0.25 * h, 0.49 * h), 0.08 * h, "teal", angle=12)
    drawings.book(scene, (w / 2 + 0.25 * h, 0.49 * h), 0.08 * h, "brick", angle=-12)
    canvas.paste(scene, shadow_offset=(0, 0.012 * h), shadow_blur=0.01 * h)
    score_plaque(canvas)
    subtitle(canvas, "Press Esc to quit", 0.93 * h, 0.03 * h, "cream")
    return canvas.result()


def lose_screen(aspect):
    rng = np.random.default_rng(SEED + 3)
    canvas = new_screen(aspect, rng)
    w, h = canvas.width, canvas.height
    title_text(canvas, "The gadgets got the brain!", 0.13 * h, 0.1 * h, "brain-light")
    subtitle(canvas, "Its health ran out. Grab your books and try again.", 0.24 * h, 0.036 * h,
             "cream")
    scene = canvas.blank()
    drawings.brain(scene, (w / 2, 0.5 * h), 0.3 * h, "dizzy")
    plaster(scene, (w / 2 - 0.07 * h, 0.41 * h), 0.09 * h)
    drawings.television(scene, (w / 2 - 0.38 * h, 0.53 * h), 0.16 * h)
    drawings.phone(scene, (w / 2 + 0.33 * h, 0.56 * h), 0.1 * h)
    drawings.speaker_ball(scene, (w / 2 + 0.5 * h, 0.58 * h), 0.11 * h)
    for side, cover, angle in ((-1, "teal", 80.0), (1, "brick", -70.0)):
        drawings.book(scene, (w / 2 + side * 0.4 * w, 0.78 * h), 0.07 * h, cover, angle)
        drawings.book(scene, (w / 2 + side * 0.32 * w, 0.84 * h), 0.06 * h, "gold", -angle / 3)
    canvas.paste(scene, shadow_offset=(0, 0.012 * h), shadow_blur=0.01 * h)
    subtitle(canvas, "Press Esc to quit", 0.93 * h, 0.03 * h, "cream")
    return canvas.result()


def plaster(canvas, centre, length):
    """A crossed pair of sticking plasters on the poor brain's head."""
    x, y = centre
    for angle in (30.0, -30.0):
        group = canvas.blank()
        group.rounded_rect((x - length / 2, y - length * 0.14, x + length / 2, y + length * 0.14),
                           length * 0.14, fill=mix(colour("paper"), colour("brick"), 0.15),
                           outline=colour("ink"), width=length * 0.03)
        group.rounded_rect((x - length * 0.13, y - length * 0.1, x + length * 0.13, y + length * 0.1),
                           length * 0.04, fill=colour("paper"))
        group.rotate(angle, centre)
        canvas.paste(group)


SCREENS = {
    "loadingScreen": loading_screen,
    "help": help_screen,
    "win": win_screen,
    "lose": lose_screen,
}
