"""Texture sheets: one square picture per model holding flat colour swatches in its
top rows and hand-drawn decals (screens, faces, covers) below them."""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

SWATCH = 16  # pixels per flat-colour cell; constant-UV faces sample its centre
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"


class Sheet:
    def __init__(self, size=256, background=(255, 255, 255)):
        assert size & (size - 1) == 0 and size <= 512 and "model textures are powers of two up to 512"
        self.size = size
        self.image = Image.new("RGB", (size, size), background)
        self.swatches = {}

    def colour(self, rgb):
        """UV of a flat colour cell, allocated left to right in the top rows."""
        rgb = tuple(int(c) for c in rgb)
        if rgb not in self.swatches:
            index = len(self.swatches)
            per_row = self.size // SWATCH
            x, y = (index % per_row) * SWATCH, (index // per_row) * SWATCH
            ImageDraw.Draw(self.image).rectangle((x, y, x + SWATCH - 1, y + SWATCH - 1), fill=rgb)
            self.swatches[rgb] = self.uv_of_pixel(x + SWATCH / 2, y + SWATCH / 2)
        return self.swatches[rgb]

    def uv_of_pixel(self, x, y):
        """Pixel position (top-left origin) to UV (lower-left origin, as the game loads)."""
        return np.array([x / self.size, 1.0 - y / self.size])

    def rect(self, x, y, w, h):
        """UV rectangle (u0, v0, u1, v1) of a pixel box, inset half a texel against bleeding."""
        s = self.size
        return ((x + 0.5) / s, 1.0 - (y + h - 0.5) / s, (x + w - 0.5) / s, 1.0 - (y + 0.5) / s)

    def draw_region(self, x, y, w, h, painter, supersample=4):
        """Draws a decal with painter(draw, w, h) at `supersample` times the size, then
        scales it into the box so that edges come out smooth."""
        big = Image.new("RGB", (w * supersample, h * supersample))
        painter(ImageDraw.Draw(big), w * supersample, h * supersample)
        self.image.paste(big.resize((w, h), Image.LANCZOS), (x, y))
        return self.rect(x, y, w, h)

    def gradient(self, x, y, w, h, colours):
        """Horizontal colour ramp through the given colours; returns its UV rect."""
        stops = np.linspace(0, 1, len(colours))
        for column in range(w):
            t = column / max(w - 1, 1)
            rgb = [np.interp(t, stops, [c[i] for c in colours]) for i in range(3)]
            ImageDraw.Draw(self.image).line((x + column, y, x + column, y + h - 1),
                                            fill=tuple(int(round(v)) for v in rgb))
        return self.rect(x, y, w, h)

    def save(self, path):
        self.image.save(path, optimize=False)


def font(size, serif=False):
    return ImageFont.truetype(FONT_SERIF if serif else FONT_BOLD, size)
