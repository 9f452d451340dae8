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
# Orders tried when packing, on (name, width, height): the best differs from sheet to sheet.
PACKING_ORDERS = (lambda s: (-s[2], -s[1], s[0]),
                  lambda s: (-s[1] * s[2], s[0]),
                  lambda s: (-max(s[1], s[2]), s[0]))


def _pack_maxrects(sizes, width):
    """Places (name, width, height) in order into free rectangles of a sheet `width` wide;
    returns the height used and {name: (x, y)}."""
    free = [(0, 0, width, 1 << 16)]
    placed = {}
    height = 0
    for name, w, h in sizes:
        fits = [(fy + h, min(fw - w, fh - h), fx, fy) for fx, fy, fw, fh in free
                if w <= fw and h <= fh]
        _, _, x, y = min(fits)
        placed[name] = (x, y)
        height = max(height, y + h)
        free = _split_free(free, (x, y, w, h))
    return height, placed


def _split_free(free, used):
    """The free rectangles left once `used` is taken, none inside another."""
    x, y, w, h = used
    parts = []
    for fx, fy, fw, fh in free:
        if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
            parts.append((fx, fy, fw, fh))
            continue
        if x > fx:
            parts.append((fx, fy, x - fx, fh))
        if x + w < fx + fw:
            parts.append((x + w, fy, fx + fw - x - w, fh))
        if y > fy:
            parts.append((fx, fy, fw, y - fy))
        if y + h < fy + fh:
            parts.append((fx, y + h, fw, fy + fh - y - h))
    parts = list(dict.fromkeys(parts))
    return [a for a in parts if not any(a != b and _inside(a, b) for b in parts)]


def _inside(a, b):
    return b[0] <= a[0] and b[1] <= a[1] and a[0] + a[2] <= b[0] + b[2] and \
        a[1] + a[3] <= b[1] + b[3]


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
        """MaxRects packing at the shelf width, each picture where its bottom edge lands
        highest; of a few orders the one giving the shortest sheet. Deterministic for the
        same input."""
        order = [(s[0], s[1].get_width() + PADDING, s[1].get_height() + PADDING)
                 for s in self.sprites]
        total = sum(w for _, w, _ in order)
        widest = max((w for _, w, _ in order), default=1)
        width = max(widest, min(self.max_width, total))
        best = None
        for key in PACKING_ORDERS:
            height, placed = _pack_maxrects(sorted(order, key=key), width)
            if best is None or height < best[1]:
                best = (width, height, placed)
        return best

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
