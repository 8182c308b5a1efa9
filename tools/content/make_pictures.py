#!/usr/bin/python3
"""Writes every picture the game loads apart from the model textures: the
white fallback texture, the HUD pictures, the full-window screens, the
particle sprites and the six faces of the night sky.

Run from anywhere with Debian's python3; the output is the same on every run.
"""
from PIL import Image

from media import hud, particles, screens, sky
from media.noise import to_rgba8
from media.paths import TEXTURES, prepared

SKY_FACE_SIZE = 1024


def save(picture, path):
    picture.save(prepared(path), optimize=True)
    print("wrote", path.relative_to(TEXTURES.parents[2]))


def make_white():
    save(Image.new("RGBA", (4, 4), (255, 255, 255, 255)), TEXTURES / "white.png")


def make_hud():
    folder = TEXTURES / "Hud"
    save(hud.gauge_frame(), folder / "healthbar.png")
    save(hud.gauge_fill(), folder / "health.png")
    save(hud.coin_icon(), folder / "coin.png")
    save(hud.crosshair(), folder / "crosshair.png")
    for name, selected in (("selection_1", 0), ("selection_2", 1), ("selection_3", 2),
                           ("selection_none", None)):
        save(hud.selection_bar(selected), folder / f"{name}.png")


def make_screens():
    for name, draw in screens.SCREENS.items():
        for aspect in screens.SIZES:
            save(draw(aspect).convert("RGB"), TEXTURES / "Hud" / f"{name}_{aspect}.png")


def make_particles():
    save(particles.fire(), TEXTURES / "Particles" / "particle_fire.png")
    save(particles.smoke(), TEXTURES / "Particles" / "particle_smoke.png")


def make_sky():
    for name, face in zip(sky.FACE_NAMES, sky.render_faces(SKY_FACE_SIZE)):
        save(Image.fromarray(to_rgba8(face)), TEXTURES / "Skybox" / f"moon_{name}.png")


if __name__ == "__main__":
    make_white()
    make_hud()
    make_particles()
    make_sky()
    make_screens()
