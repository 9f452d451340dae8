"""Sprite atlas packing shared by every art script.

An atlas is a PNG plus a JSON file of the same name:
  {"image": "NAME.png", "pixels_per_unit": 96,
   "sprites": {"name": {"rect": [x, y, w, h], "pivot": [px, py], "border": [l, t, r, b]}},
   "clips": {"name": {"frames": ["sprite", ...], "fps": 12, "loop": true,
                      "marks": [{"name": "hit", "frame": 3}]}}}
rect is in atlas pixels; pivot is in pixels from the sprite's top-left corner
(characters: at the feet); border is optional (nine-slice UI pictures).
"""

import json
import os

import cairo

PIXELS_PER_UNIT = 96
PADDING = 2


class Atlas:
    def __init__(self, name, max_width=2048):
        self.name = name
        self.max_width = max_width
        self.sprites = []  # (name, surface, pivot, border)
        self.clips = {}

    def add_sprite(self, name, surface, pivot=None, border=None):
        if any(s[0] == name for s in self.sprites):
            raise ValueError(f"{self.name}: sprite '{name}' added twice")
        w, h = surface.get_width(), surface.get_height()
        if pivot is None:
            pivot = (w / 2, h / 2)
        self.sprites.append((name, surface, pivot, border))

    def add_clip(self, name, frames, fps, loop, marks=()):
        known = {s[0] for s in self.sprites}
        for f in frames:
            if f not in known:
                raise ValueError(f"{self.name}: clip '{name}' names missing sprite '{f}'")
        for m in marks:
            if not 0 <= m["frame"] < len(frames):
                raise ValueError(f"{self.name}: clip '{name}' mark out of range")
        self.clips[name] = {"frames": list(frames), "fps": fps, "loop": loop,
                            "marks": [dict(m) for m in marks]}

    def subset(self, name, names):
        """An atlas of its own with the named pictures of this one, and the clips made of
        them alone."""
        missing = sorted(set(names) - {s[0] for s in self.sprites})
        if missing:
            raise ValueError(f"{name}: {self.name} has no sprite {', '.join(missing)}")
        part = Atlas(name, self.max_width)
        for sprite in self.sprites:
            if sprite[0] in names:
                part.add_sprite(*sprite)
        for clip, c in self.clips.items():
            if set(c["frames"]) <= set(names):
                part.add_clip(clip, c["frames"], c["fps"], c["loop"], c["marks"])
        return part

    def _pack(self):
        """Shelf packing, tallest first; deterministic for the same input."""
        order = sorted(self.sprites, key=lambda s: (-s[1].get_height(), s[0]))
        x = y = shelf_h = 0
        total = sum(s[1].get_width() + PADDING for s in order)
        widest = max((s[1].get_width() + PADDING for s in order), default=1)
        width = max(widest, min(self.max_width, total))
        placed = {}
        for name, surf, _, _ in order:
            w, h = surf.get_width() + PADDING, surf.get_height() + PADDING
            if x + w > width:
                x, y, shelf_h = 0, y + shelf_h, 0
            placed[name] = (x, y)
            x += w
            shelf_h = max(shelf_h, h)
        return width, y + shelf_h, placed

    def save(self, folder):
        os.makedirs(folder, exist_ok=True)
        width, height, placed = self._pack()
        sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, max(height, 1))
        ctx = cairo.Context(sheet)
        meta = {}
        for name, surf, pivot, border in self.sprites:
            px, py = placed[name]
            ctx.set_source_surface(surf, px, py)
            ctx.paint()
            entry = {"rect": [px, py, surf.get_width(), surf.get_height()],
                     "pivot": [round(pivot[0], 2), round(pivot[1], 2)]}
            if border:
                entry["border"] = list(border)
            meta[name] = entry
        sheet.write_to_png(os.path.join(folder, self.name + ".png"))
        doc = {"image": self.name + ".png", "pixels_per_unit": PIXELS_PER_UNIT,
               "sprites": dict(sorted(meta.items())), "clips": dict(sorted(self.clips.items()))}
        with open(os.path.join(folder, self.name + ".json"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


def surface(width_units, height_units):
    """A transparent canvas sized in world units, with a context scaled to units."""
    w = max(1, int(round(width_units * PIXELS_PER_UNIT)))
    h = max(1, int(round(height_units * PIXELS_PER_UNIT)))
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    ctx.scale(PIXELS_PER_UNIT, PIXELS_PER_UNIT)
    return surf, ctx
