"""Level art: object and hazard atlases, terrain tile sets, parallax backgrounds.

Run from the repository root: /usr/bin/python3 tools/art/make-world.py
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from atlas import Atlas  # noqa: E402
import world_backgrounds  # noqa: E402
import world_hazards  # noqa: E402
import world_objects  # noqa: E402
import world_terrain  # noqa: E402

OBJECTS = "data/sprites/objects"
BACKGROUNDS = "data/sprites/backgrounds"
TILESETS = "data/levels/tilesets"
BUDGET = 14 * 1024 * 1024


def objects():
    for name, build in (("objects", world_objects.build), ("hazards", world_hazards.build)):
        atlas = Atlas(name)
        build(atlas)
        atlas.save(OBJECTS)


def set_pixels_per_unit(json_path, ppu):
    """Atlas.save always writes 96; the backgrounds are drawn at half that."""
    with open(json_path) as f:
        doc = json.load(f)
    doc["pixels_per_unit"] = ppu
    with open(json_path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def backgrounds():
    for theme in world_terrain.THEME_NAMES:
        for layer in world_backgrounds.LAYERS:
            name = f"{theme}_{layer}"
            surf = world_backgrounds.draw(theme, layer)
            atlas = Atlas(name)
            atlas.add_sprite(name, surf)
            atlas.save(BACKGROUNDS)
            set_pixels_per_unit(os.path.join(BACKGROUNDS, name + ".json"), world_backgrounds.PPU)


def tilesets():
    for theme in world_terrain.THEME_NAMES:
        world_terrain.build_tileset(theme, TILESETS)


def total_size():
    total = 0
    for folder in (OBJECTS, BACKGROUNDS, TILESETS):
        for name in os.listdir(folder):
            total += os.path.getsize(os.path.join(folder, name))
    return total


def main():
    if not os.path.isdir("data"):
        sys.exit("make-world.py: run from the repository root (no data/ folder here)")
    objects()
    tilesets()
    backgrounds()
    size = total_size()
    print(f"level art: {size / 1024 / 1024:.2f} MB in {OBJECTS}, {BACKGROUNDS}, {TILESETS}")
    if size > BUDGET:
        sys.exit(f"make-world.py: level art is {size} bytes, over the {BUDGET} byte budget")


if __name__ == "__main__":
    main()
