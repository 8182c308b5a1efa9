#!/usr/bin/python3
"""Writes the two glyph atlases of the HUD text: font1.png (HUD font) and
font_message.png (message font), rendered from Debian's DejaVu fonts."""
from media import fonts
from media.paths import FONTS, prepared

if __name__ == "__main__":
    for name in fonts.STYLES:
        path = prepared(FONTS / f"{name}.png")
        fonts.atlas(name).save(path, optimize=True)
        print("wrote", path.relative_to(FONTS.parents[2]))
