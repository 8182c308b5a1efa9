"""Supersampled RGBA drawing with the game's palette and fonts.

Pictures are drawn at a multiple of their final size and box-filtered down,
which gives clean anti-aliased edges for shapes that PIL draws hard-edged.
Coordinates are final-size pixels with the origin at the top-left corner.
"""
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/"
FONT_FILES = {
    "sans": "DejaVuSans.ttf",
    "sans-bold": "DejaVuSans-Bold.ttf",
    "serif-bold": "DejaVuSerif-Bold.ttf",
    "mono-bold": "DejaVuSansMono-Bold.ttf",
}

# Soft night colours with warm accents: plum and indigo for the night, cream
# for paper and text, pink for the brain, teal and brick for book covers, gold
# for coins and highlights, cyan for the slow trap's field.
PALETTE = {
    "night": "#1d1633",
    "plum": "#3b2a5a",
    "plum-light": "#5b4785",
    "ink": "#21182e",
    "cream": "#fff4dc",
    "paper": "#f3e6c4",
    "brain": "#f4a3b5",
    "brain-dark": "#d9718c",
    "brain-light": "#ffd0da",
    "teal": "#3f8f8a",
    "teal-dark": "#2a6561",
    "brick": "#c65a45",
    "brick-dark": "#8f3b2e",
    "gold": "#f2c14e",
    "gold-dark": "#c48a24",
    "gold-light": "#ffe59a",
    "cyan": "#2cd0ff",
    "mint": "#8fd6b4",
    "steel": "#8d93a8",
    "steel-dark": "#5b6074",
    "screen": "#7fe0d0",
}


def colour(name_or_hex, alpha=255):
    """An RGBA tuple from a palette name or a #rrggbb text."""
    text = PALETTE.get(name_or_hex, name_or_hex)
    value = int(text.lstrip("#"), 16)
    return (value >> 16 & 255, value >> 8 & 255, value & 255, alpha)


def mix(first, second, amount):
    """Colour between two RGBA colours; amount 0 gives the first."""
    return tuple(round(a + (b - a) * amount) for a, b in zip(first, second))


def font(name, size):
    return ImageFont.truetype(FONT_FOLDER + FONT_FILES[name], max(1, round(size)))


class Canvas:
    def __init__(self, width, height, scale=4, background=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.scale = scale
        self.image = Image.new("RGBA", (width * scale, height * scale), background)

    def blank(self):
        """A transparent canvas of the same size, for drawing a group of shapes."""
        return Canvas(self.width, self.height, self.scale)

    def _points(self, points):
        return [(x * self.scale, y * self.scale) for x, y in points]

    def _box(self, box):
        return [value * self.scale for value in box]

    def _layer_draw(self):
        layer = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
        return layer, ImageDraw.Draw(layer)

    def _composite(self, layer, opacity=1.0):
        if opacity < 1.0:
            alpha = layer.getchannel("A").point(lambda a: round(a * opacity))
            layer.putalpha(alpha)
        bounds = layer.getbbox()
        if bounds is not None:
            self.image.alpha_composite(layer.crop(bounds), dest=bounds[:2])

    # Each shape is drawn on its own layer and composited, so that translucent
    # colours blend over what lies below instead of replacing it.
    def rounded_rect(self, box, radius, fill=None, outline=None, width=0, opacity=1.0):
        layer, draw = self._layer_draw()
        draw.rounded_rectangle(self._box(box), radius * self.scale, fill=fill,
                               outline=outline, width=round(width * self.scale))
        self._composite(layer, opacity)

    def ellipse(self, box, fill=None, outline=None, width=0, opacity=1.0):
        layer, draw = self._layer_draw()
        draw.ellipse(self._box(box), fill=fill, outline=outline,
                     width=round(width * self.scale))
        self._composite(layer, opacity)

    def circle(self, centre, radius, fill=None, outline=None, width=0, opacity=1.0):
        x, y = centre
        self.ellipse((x - radius, y - radius, x + radius, y + radius), fill, outline,
                     width, opacity)

    def polygon(self, points, fill=None, outline=None, width=0, opacity=1.0):
        layer, draw = self._layer_draw()
        scaled = self._points(points)
        draw.polygon(scaled, fill=fill)
        if outline is not None and width > 0:
            draw.line(scaled + scaled[:1], fill=outline, width=round(width * self.scale),
                      joint="curve")
        self._composite(layer, opacity)

    def line(self, points, fill, width, opacity=1.0, round_caps=True):
        layer, draw = self._layer_draw()
        scaled = self._points(points)
        pixel_width = round(width * self.scale)
        draw.line(scaled, fill=fill, width=pixel_width, joint="curve")
        if round_caps:
            for x, y in (scaled[0], scaled[-1]):
                r = pixel_width / 2
                draw.ellipse((x - r, y - r, x + r, y + r), fill=fill)
        self._composite(layer, opacity)

    def text(self, position, text, font_name, size, fill, anchor="mm", stroke=0,
             stroke_fill=None, opacity=1.0):
        layer, draw = self._layer_draw()
        draw.text(self._points([position])[0], text, font=font(font_name, size * self.scale),
                  fill=fill, anchor=anchor, stroke_width=round(stroke * self.scale),
                  stroke_fill=stroke_fill)
        self._composite(layer, opacity)

    def text_width(self, text, font_name, size):
        return font(font_name, size * self.scale).getlength(text) / self.scale

    def fitted_size(self, text, font_name, size, width):
        """The given text size, reduced where needed so the text fits the width."""
        return min(size, size * width / max(1.0, self.text_width(text, font_name, size)))

    def wrapped(self, text, font_name, size, width):
        """The text broken into lines no wider than the width."""
        lines = []
        for word in text.split():
            candidate = f"{lines[-1]} {word}" if lines else word
            if lines and self.text_width(candidate, font_name, size) <= width:
                lines[-1] = candidate
            else:
                lines.append(word)
        return lines

    def paste(self, group, shadow_offset=None, shadow_blur=0.0, shadow_alpha=0.45,
              shadow_colour="ink"):
        """Composites a group canvas, optionally over a soft drop shadow of it."""
        if shadow_offset is not None:
            alpha = group.image.getchannel("A").point(lambda a: round(a * shadow_alpha))
            shadow = Image.new("RGBA", group.image.size, colour(shadow_colour))
            shadow.putalpha(alpha)
            if shadow_blur > 0:
                shadow = shadow.filter(ImageFilter.GaussianBlur(shadow_blur * self.scale))
            dx, dy = shadow_offset
            moved = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
            moved.paste(shadow, (round(dx * self.scale), round(dy * self.scale)))
            self.image.alpha_composite(moved)
        self.image.alpha_composite(group.image)

    def glow(self, group, radius, strength=1.0):
        """Adds a blurred copy of a group below it: a soft halo of its own colours."""
        halo = group.image.filter(ImageFilter.GaussianBlur(radius * self.scale))
        if strength != 1.0:
            halo.putalpha(halo.getchannel("A").point(lambda a: min(255, round(a * strength))))
        self.image.alpha_composite(halo)
        self.image.alpha_composite(group.image)

    def clip_to(self, mask):
        """Keeps only what lies inside the shapes of another canvas."""
        alpha = ImageChops.multiply(self.image.getchannel("A"), mask.image.getchannel("A"))
        self.image.putalpha(alpha)

    def rotate(self, degrees, centre):
        """Turns the whole canvas counter-clockwise about a point."""
        x, y = centre
        turned = self.image.convert("RGBa").rotate(
            degrees, resample=Image.BICUBIC, center=(x * self.scale, y * self.scale))
        self.image = turned.convert("RGBA")

    def result(self):
        """The final-size picture, averaged with premultiplied alpha so that
        transparent surroundings leave no dark fringe on the edges."""
        premultiplied = self.image.convert("RGBa")
        return premultiplied.resize((self.width, self.height), Image.BOX).convert("RGBA")
