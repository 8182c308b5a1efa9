#!/usr/bin/env python3
"""Builds every model of the game except the level: the skinned player (COLLADA),
enemies, bosses, brain, items, traps, book and the unit sphere (OBJ + MTL + PNG).

Run from the project root with Debian's python3; the output is deterministic."""
import sys

import brain
import enemies
import player
import props
from daefile import write_dae
from objfile import write_obj

# (folder below Quillmoor/Content/Models, OBJ name, material, texture file, builder)
OBJ_MODELS = [
    ("Enemy/TV", "TV", "tv", "tv.png", enemies.television),
    ("Enemy/iphone", "iphone", "iphone", "iphone.png", enemies.phone),
    ("Enemy/ball", "ball", "ball", "ball.png", enemies.loudspeaker_ball),
    ("Enemy/boss", "endboss", "boss", "boss.png", enemies.boss),
    ("Enemy/endboss", "endboss", "endboss", "endboss.png", enemies.end_boss),
    ("Brain", "brain", "brain", "brain.png", brain.brain),
    ("Book", "Book", "book", "book.png", props.book),
    ("Coin", "coin", "coin", "coin.png", props.coin),
    ("PU_Money", "coin", "money", "money.png", props.money_bag),
    ("PU_Health", "heart", "heart", "heart.png", props.heart),
    ("PU_Kill", "skull", "skull", "skull.png", props.skull),
    ("Trap_Slow", "trap_slow", "trap_slow", "trap_slow.png", props.slow_trap),
    ("Trap_Dmg", "trap_dmg", "trap_dmg", "trap_dmg.png", props.damage_trap),
    ("Skybox", "sphere", "sphere", "sphere.png", props.unit_sphere),
]


def main():
    mesh, sheet, rig, times, poses = player.player()
    triangles = write_dae("Player", "player.dae", "player", mesh, sheet, "player.png", rig, times, poses)
    print(f"Player/player.dae: {triangles} triangles, {len(rig)} bones")
    for folder, name, material, texture, build in OBJ_MODELS:
        part, sheet = build()
        triangles = write_obj(folder, name, material, part, sheet, texture)
        print(f"{folder}/{name}.obj: {triangles} triangles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
