"""Terrain tile sets, one per theme: a grid of 96 px tiles plus a Tiled tile set file.

Every solid tile is drawn from one rule: a flat body that reaches past the tile on its
closed sides and stops at an inset outline on its open ones. Patterns that cross tile
borders repeat exactly once per tile, and loose details keep clear of the borders, so
any arrangement of the tiles joins without seams.
"""

import json
import math
import os

import cairo

import style
import world_draw as d
from world_draw import Lcg

TILE = 96
COLUMNS = 8
E = 0.03      # inset of the outline on an open side
FAR = 0.12    # closed sides reach this far past the tile, so their stroke is never seen
RADIUS = 0.14
BAND = 0.24   # depth of the surface band (grass, sand, snow, coping)

THEME_NAMES = ["forest", "mountains", "desert", "citadel"]

# name, open sides (t r b l), inner corners, variant seed
SOLID = {
    "top_left": ("tl", "", 1), "top": ("t", "", 2), "top_b": ("t", "", 3), "top_right": ("tr", "", 4),
    "top_single": ("trl", "", 5),
    "edge_left": ("l", "", 6), "fill_0": ("", "", 7), "fill_1": ("", "", 8), "edge_right": ("r", "", 9),
    "column": ("rl", "", 10),
    "bottom_left": ("bl", "", 11), "bottom": ("b", "", 12), "bottom_right": ("rb", "", 13),
    "column_bottom": ("rbl", "", 14), "block": ("trbl", "", 15), "fill_2": ("", "", 16), "fill_3": ("", "", 17),
    "inner_top_left": ("", "tl", 18), "inner_top_right": ("", "tr", 19),
    "inner_bottom_left": ("", "bl", 20), "inner_bottom_right": ("", "br", 21),
    "top_c": ("t", "", 22), "slab_left": ("tbl", "", 23), "slab": ("tb", "", 24), "slab_right": ("tbr", "", 25),
}

LAYOUT = [
    ["top_left", "top", "top_b", "top_right", "top_single", "ledge_left", "ledge", "ledge_right"],
    ["edge_left", "fill_0", "fill_1", "edge_right", "column", "ledge_single", "wall", "wall_b"],
    ["bottom_left", "bottom", "bottom_right", "column_bottom", "block", "fill_2", "fill_3", "top_c"],
    ["inner_top_left", "inner_top_right", "inner_bottom_left", "inner_bottom_right",
     "slab_left", "slab", "slab_right", None],
    [None] * 8,  # decorations, per theme
]

DECOR = {
    "forest": ["grass_tuft", "grass_tall", "flowers", "mushroom", "stones", "bush", "fern", "stump"],
    "mountains": ["dry_tuft", "stones", "crystal_blue", "crystal_purple", "stalagmite", "stalactite",
                  "mushroom_glow", "pine_sapling"],
    "desert": ["cactus", "cactus_small", "skull", "stones", "dry_bush", "urn", "sand_tuft", "pennant"],
    "citadel": ["torch_0", "torch_1", "torch_2", "chain", "banner", "skull", "candles", "crystal_red"],
}
# the spare slot of row 3 holds one more decoration
SPARE = {"forest": "vine", "mountains": "icicles", "desert": "bones", "citadel": "brazier"}


def palette(theme):
    t = style.THEMES[theme]
    top, fill = t[5], t[6]
    return {
        "top": top, "fill": fill,
        "top_dark": style.shade(top, 0.72), "top_light": style.shade(top, 1.3),
        "dark": style.shade(fill, 0.8), "light": style.shade(fill, 1.22), "darker": style.shade(fill, 0.62),
    }


# ---------------------------------------------------------------- solid body

def body_path(ctx, open_sides, inner):
    top = E if "t" in open_sides else -FAR
    right = 1 - E if "r" in open_sides else 1 + FAR
    bottom = 1 - E if "b" in open_sides else 1 + FAR
    left = E if "l" in open_sides else -FAR
    pts = []  # clockwise from the top-left corner

    def corner(name, x, y, a_from):
        s1, s2 = name[0], name[1]
        if s1 in open_sides and s2 in open_sides:
            cx = x + (RADIUS if x < 0.5 else -RADIUS)
            cy = y + (RADIUS if y < 0.5 else -RADIUS)
            pts.append(("arc", cx, cy, a_from))
        elif name in inner:
            if name == "tl":
                pts.extend([(left, E), (E, E), (E, top)])
            elif name == "tr":
                pts.extend([(1 - E, top), (1 - E, E), (right, E)])
            elif name == "br":
                pts.extend([(right, 1 - E), (1 - E, 1 - E), (1 - E, bottom)])
            else:
                pts.extend([(E, bottom), (E, 1 - E), (left, 1 - E)])
        else:
            pts.append((x, y))

    inner = {inner[i:i + 2] for i in range(0, len(inner), 2)}
    corner("tl", left, top, math.pi)
    corner("tr", right, top, 1.5 * math.pi)
    corner("br", right, bottom, 0.0)
    corner("bl", left, bottom, 0.5 * math.pi)
    first = True
    for p in pts:
        if p[0] == "arc":
            _, cx, cy, a = p
            ctx.arc(cx, cy, RADIUS, a, a + math.pi / 2)
        else:
            (ctx.move_to if first else ctx.line_to)(*p)
        first = False
    ctx.close_path()


# ---------------------------------------------------------------- patterns repeating once per tile

def periodic_pattern(ctx, theme, p):
    if theme == "citadel":
        # brick courses: two per tile, joints staggered
        ctx.set_line_width(0.03)
        d.set_colour(ctx, p["darker"])
        for y in (0.0, 0.5, 1.0):
            ctx.move_to(-0.2, y)
            ctx.line_to(1.2, y)
        for x in (0.0, 0.5, 1.0):
            ctx.move_to(x, 0.0)
            ctx.line_to(x, 0.5)
        for x in (0.25, 0.75):
            ctx.move_to(x, 0.5)
            ctx.line_to(x, 1.0)
        ctx.stroke()
        for x0, y0 in ((0.0, 0.0), (0.5, 0.0), (0.25, 0.5), (0.75, 0.5), (-0.25, 0.5)):
            ctx.move_to(x0 + 0.05, y0 + 0.06)
            ctx.line_to(x0 + 0.45, y0 + 0.06)
        d.stroke(ctx, p["light"], 0.025, alpha=0.6)
    elif theme == "desert":
        for base, amp in ((0.42, 0.025), (0.8, 0.02)):
            ctx.move_to(-0.1, base)
            for k in range(41):
                x = k / 40
                ctx.line_to(x, base + amp * math.sin(2 * math.pi * 2 * x))
            ctx.line_to(1.1, base)
            d.stroke(ctx, p["dark"], 0.03)
    elif theme == "mountains":
        for k in range(-3, 3):
            y0 = 0.15 + 0.5 * k
            ctx.move_to(-0.1, y0 - 0.05)
            ctx.line_to(1.1, y0 + 0.55)
        d.stroke(ctx, p["dark"], 0.028)


def loose_details(ctx, theme, p, seed, y_min):
    rng = Lcg(seed * 7 + len(theme))
    if theme == "forest":
        for _ in range(3):
            x, y = rng.uniform(0.2, 0.8), rng.uniform(max(0.2, y_min), 0.8)
            rx = rng.uniform(0.05, 0.09)
            d.ellipse(ctx, x, y, rx, rx * 0.7)
            d.fill_keep(ctx, p["light"])
            d.stroke(ctx, p["darker"], 0.02)
        if seed % 3 == 0:
            x = rng.uniform(0.3, 0.6)
            y = max(0.3, y_min)
            ctx.move_to(x, y)
            ctx.curve_to(x + 0.1, y + 0.15, x - 0.05, y + 0.25, x + 0.12, y + 0.4)
            d.stroke(ctx, p["darker"], 0.035)
    elif theme == "mountains":
        for _ in range(2):
            x, y = rng.uniform(0.2, 0.8), rng.uniform(max(0.2, y_min), 0.8)
            r = rng.uniform(0.05, 0.08)
            d.poly(ctx, [(x - r, y), (x - r * 0.3, y - r), (x + r, y - r * 0.4), (x + r * 0.6, y + r * 0.7)])
            d.fill_keep(ctx, p["light"])
            d.stroke(ctx, p["darker"], 0.02)
        if seed % 4 == 1:
            x = rng.uniform(0.3, 0.7)
            y = max(0.3, y_min)
            d.poly(ctx, [(x, y), (x + 0.05, y + 0.12), (x - 0.03, y + 0.2), (x + 0.04, y + 0.32)], close=False)
            d.stroke(ctx, p["darker"], 0.025)
        if seed % 5 == 2:
            x, y = rng.uniform(0.3, 0.7), rng.uniform(max(0.35, y_min), 0.75)
            d.poly(ctx, [(x, y - 0.09), (x + 0.05, y), (x, y + 0.09), (x - 0.05, y)])
            d.fill_keep(ctx, "#7fd0e8")
            d.stroke(ctx, d.OUTLINE_HEX, 0.02)
    elif theme == "desert":
        for _ in range(2):
            x, y = rng.uniform(0.2, 0.8), rng.uniform(max(0.2, y_min), 0.75)
            r = rng.uniform(0.04, 0.07)
            d.ellipse(ctx, x, y, r * 1.3, r)
            d.fill_keep(ctx, p["light"])
            d.stroke(ctx, p["darker"], 0.02)
        if seed % 4 == 3:
            # a fossil shell
            x, y = rng.uniform(0.35, 0.65), max(0.55, y_min + 0.1)
            for k in range(5):
                ctx.arc(x, y, 0.02 + k * 0.015, k * 1.3, k * 1.3 + 2.0)
                ctx.new_sub_path()
            d.stroke(ctx, p["darker"], 0.018)
    else:
        if seed % 3 == 0:
            x, y = rng.uniform(0.3, 0.7), rng.uniform(max(0.3, y_min), 0.7)
            d.circle(ctx, x, y, 0.05)
            d.fill(ctx, "#c0392b", 0.35)
        for _ in range(1 + seed % 2):
            x, y = rng.uniform(0.15, 0.85), rng.uniform(max(0.2, y_min), 0.85)
            d.poly(ctx, [(x, y), (x + 0.06, y + 0.04), (x + 0.03, y + 0.1)], close=False)
            d.stroke(ctx, p["darker"], 0.02)


# ---------------------------------------------------------------- surface band

def band_bottom(theme, x, seed):
    """Lower edge of the surface band; value and slope are the same at x = 0 and x = 1."""
    k = 1 + seed % 3
    if theme == "forest":
        return BAND + 0.035 * (1 - math.cos(2 * math.pi * 2 * k * x)) - 0.03
    if theme == "desert":
        return BAND - 0.02 + 0.03 * (1 - math.cos(2 * math.pi * k * x))
    if theme == "mountains":
        # zigzag of icy crust
        m = 3 + seed % 2
        f = (x * m) % 1.0
        return BAND - 0.03 + 0.06 * (1 - abs(2 * f - 1))
    return BAND


def surface_band(ctx, theme, p, open_sides, seed):
    n = 60
    left_open, right_open = "l" in open_sides, "r" in open_sides

    def bottom(x):
        y = band_bottom(theme, x, seed)
        # the band wraps round open ends
        if left_open and theme != "citadel":
            y += 0.12 * max(0.0, 1 - (x - E) / 0.16)
        if right_open and theme != "citadel":
            y += 0.12 * max(0.0, 1 - (1 - E - x) / 0.16)
        return y

    pts = [(-FAR + (1 + 2 * FAR) * k / n, 0.0) for k in range(n + 1)]
    pts = [(x, bottom(min(1.0, max(0.0, x)))) for x, _ in pts]
    ctx.move_to(-FAR, -FAR)
    ctx.line_to(1 + FAR, -FAR)
    for x, y in reversed(pts):
        ctx.line_to(x, y)
    ctx.close_path()
    d.vgrad(ctx, E, BAND + 0.05, [(0, p["top_light"], 1), (0.35, p["top"], 1), (1, p["top_dark"], 1)])
    ctx.fill()
    d.poly(ctx, pts, close=False)
    d.stroke(ctx, p["top_dark"] if theme != "citadel" else d.OUTLINE_HEX, 0.03 if theme != "citadel" else 0.035)
    if theme == "citadel":
        ctx.set_line_width(0.03)
        d.set_colour(ctx, d.OUTLINE_HEX)
        for x in (0.0, 0.5, 1.0):
            ctx.move_to(x, 0.0)
            ctx.line_to(x, BAND)
        ctx.stroke()
    if theme == "forest":
        # light strokes of grass along the band
        rng = Lcg(seed)
        for k in range(5):
            x = 0.1 + k * 0.2 + rng.uniform(-0.03, 0.03)
            ctx.move_to(x, 0.15)
            ctx.line_to(x + 0.035, 0.085)
        d.stroke(ctx, p["top_light"], 0.025, alpha=0.8)
    if theme == "desert":
        for k in range(3):
            x = 0.17 + k * 0.33
            ctx.move_to(x - 0.08, 0.13)
            ctx.curve_to(x - 0.03, 0.1, x + 0.03, 0.1, x + 0.08, 0.13)
            d.stroke(ctx, p["top_dark"], 0.018)
    if theme == "mountains":
        ctx.move_to(-FAR, 0.075)
        ctx.line_to(1 + FAR, 0.075)
        d.stroke(ctx, "#f2f7fa", 0.07)


def inner_surface(ctx, theme, p, corner):
    """Where a surface runs into a wall above it: the band tucks into the corner."""
    if corner not in ("tl", "tr"):
        return
    flip = corner == "tr"
    ctx.save()
    if flip:
        ctx.translate(1, 0)
        ctx.scale(-1, 1)
    y0 = band_bottom(theme, 0.0, 2) if theme != "citadel" else BAND
    ctx.move_to(-FAR, E)
    ctx.line_to(E + 0.01, E)
    ctx.curve_to(E + 0.12, E + 0.02, E + 0.16, y0 * 0.8, E + 0.1, y0 + 0.03)
    ctx.curve_to(0.06, y0 + 0.02, 0.02, y0, -FAR, y0)
    ctx.close_path()
    d.vgrad(ctx, E, BAND + 0.05, [(0, p["top_light"], 1), (0.35, p["top"], 1), (1, p["top_dark"], 1)])
    ctx.fill_preserve()
    ctx.new_path()
    ctx.move_to(E + 0.01, E)
    ctx.curve_to(E + 0.12, E + 0.02, E + 0.16, y0 * 0.8, E + 0.1, y0 + 0.03)
    ctx.curve_to(0.06, y0 + 0.02, 0.02, y0, -FAR, y0)
    d.stroke(ctx, p["top_dark"] if theme != "citadel" else d.OUTLINE_HEX, 0.03)
    if theme == "mountains":
        ctx.move_to(-FAR, 0.075)
        ctx.line_to(E + 0.04, 0.075)
        d.stroke(ctx, "#f2f7fa", 0.07)
    if theme == "citadel":
        # the coping joint that the neighbour's band ends on
        ctx.move_to(0.0, 0.0)
        ctx.line_to(0.0, BAND)
        ctx.set_line_width(0.03)
        d.set_colour(ctx, d.OUTLINE_HEX)
        ctx.stroke()
    ctx.restore()


def solid_tile(ctx, theme, open_sides, inner, seed):
    p = palette(theme)
    sides = set(open_sides)
    body_path(ctx, sides, inner)
    d.fill_keep(ctx, p["fill"])
    ctx.save()
    ctx.clip()
    periodic_pattern(ctx, theme, p)
    y_min = BAND + 0.12 if "t" in sides else 0.15
    if not inner:
        loose_details(ctx, theme, p, seed, y_min)
    if "b" in sides:
        ctx.rectangle(-FAR, 1 - E - 0.09, 1 + 2 * FAR, 0.09)
        d.fill(ctx, p["dark"], 0.7)
    if "t" in sides:
        surface_band(ctx, theme, p, sides, seed)
    for k in range(0, len(inner), 2):
        inner_surface(ctx, theme, p, inner[k:k + 2])
    ctx.restore()
    body_path(ctx, sides, inner)
    style.outline(ctx)


# ---------------------------------------------------------------- one-way ledges

LEDGE_TOP, LEDGE_BOTTOM = E, 0.3


def ledge_tile(ctx, theme, left_end, right_end):
    colour = {"forest": "#b07a45", "mountains": "#8f95a8", "desert": "#c08a52", "citadel": "#7a6a7e"}[theme]
    x0 = 0.06 if left_end else -FAR
    x1 = 0.94 if right_end else 1 + FAR
    y0, y1 = LEDGE_TOP, LEDGE_BOTTOM
    d.rrect(ctx, x0, y0, x1 - x0, y1 - y0, 0.08 if (left_end or right_end) else 0.0)
    d.body(ctx, colour, y0, y1)
    ctx.save()
    d.rrect(ctx, x0, y0, x1 - x0, y1 - y0, 0.08)
    ctx.clip()
    dark = style.shade(colour, 0.7)
    if theme in ("forest", "desert"):
        # planks meet on the tile borders
        ctx.move_to(-FAR, 0.17)
        ctx.line_to(1 + FAR, 0.17)
        d.stroke(ctx, dark, 0.02)
        for x in (0.0, 1.0):
            ctx.move_to(x, y0)
            ctx.line_to(x, y1)
        d.stroke(ctx, d.OUTLINE_HEX, 0.03)
        for x in (0.12, 0.88):
            d.circle(ctx, x, 0.1, 0.022)
            d.circle(ctx, x, 0.23, 0.022)
            d.fill(ctx, "#5d5a6a")
    else:
        for x in (0.0, 0.5, 1.0):
            ctx.move_to(x, y0)
            ctx.line_to(x, y1)
        d.stroke(ctx, d.OUTLINE_HEX, 0.03)
        ctx.move_to(-FAR, 0.08)
        ctx.line_to(1 + FAR, 0.08)
        d.stroke(ctx, style.shade(colour, 1.35), 0.03, alpha=0.8)
        if theme == "citadel":
            ctx.rectangle(-FAR, 0.22, 1 + 2 * FAR, 0.06)
            d.fill(ctx, "#c0392b", 0.55)
    ctx.restore()
    d.rrect(ctx, x0, y0, x1 - x0, y1 - y0, 0.08 if (left_end or right_end) else 0.0)
    style.outline(ctx)
    # braces under the ends
    for end, x in ((left_end, 0.2), (right_end, 0.8)):
        if end:
            sgn = 1 if x < 0.5 else -1
            d.poly(ctx, [(x - 0.05 * sgn, y1), (x + 0.12 * sgn, y1), (x - 0.05 * sgn, y1 + 0.22)])
            d.body(ctx, style.shade(colour, 0.85), y1, y1 + 0.22, 0.028)


# ---------------------------------------------------------------- wall blocks

def wall_tile(ctx, theme, seed):
    stone = {"forest": "#7d8a78", "mountains": "#6f6b78", "desert": "#c48c55", "citadel": "#4a3d52"}[theme]
    ctx.rectangle(0, 0, 1, 1)
    d.fill(ctx, d.OUTLINE_HEX)
    rng = Lcg(seed)
    rows = [(0.0, [(0.0, 0.5), (0.5, 1.0)]), (0.5, [(-0.25, 0.25), (0.25, 0.75), (0.75, 1.25)])]
    for y, bricks in rows:
        for x0, x1 in bricks:
            shade = 1.0 + rng.uniform(-0.06, 0.06)
            col = style.shade(stone, shade)
            for off in (-1, 0, 1):
                d.rrect(ctx, x0 + 0.02 + off, y + 0.02, x1 - x0 - 0.04, 0.46, 0.05)
                style.soft_fill(ctx, col, y, y + 0.5)
                ctx.new_path()
    if theme == "forest":
        # moss on a few stones
        for x, y in ((0.18, 0.04), (0.68, 0.54)):
            d.ellipse(ctx, x, y + 0.03, 0.14, 0.05)
            d.fill(ctx, "#5e9a3a", 0.85)
    if seed % 2:
        x, y = rng.uniform(0.2, 0.7), rng.uniform(0.15, 0.3)
        d.poly(ctx, [(x, y), (x + 0.06, y + 0.08), (x + 0.02, y + 0.16)], close=False)
        d.stroke(ctx, style.shade(stone, 0.6), 0.022)


# ---------------------------------------------------------------- decorations (not solid)

def deco_tile(ctx, theme, name):
    if name in ("grass_tuft", "dry_tuft", "sand_tuft", "grass_tall"):
        col = {"grass_tuft": "#6bbf3a", "grass_tall": "#5aa832", "dry_tuft": "#b8b07a", "sand_tuft": "#c9a45a"}[name]
        tall = 0.55 if name == "grass_tall" else 0.32
        blades = [(-0.25, 0.7, -0.12), (-0.12, 0.9, -0.05), (0.0, 1.0, 0.02), (0.12, 0.85, 0.08), (0.24, 0.65, 0.14)]
        for bx, hf, lean in blades:
            x = 0.5 + bx
            h = tall * hf
            ctx.move_to(x - 0.05, 1.0)
            d.quad_to(ctx, x - 0.02, 1.0 - h * 0.6, x + lean, 1.0 - h)
            d.quad_to(ctx, x + 0.02, 1.0 - h * 0.5, x + 0.05, 1.0)
            ctx.close_path()
            d.body(ctx, col, 1.0 - h, 1.0, 0.025)
        if name == "grass_tall":
            d.circle(ctx, 0.5, 0.42, 0.06)
            d.body(ctx, "#ffd84a", 0.36, 0.48, 0.022)
    elif name == "flowers":
        for x, h, col in ((0.28, 0.35, "#ec3b52"), (0.52, 0.5, "#ffd84a"), (0.74, 0.3, "#a55be0")):
            ctx.move_to(x, 1.0)
            d.quad_to(ctx, x - 0.04, 1.0 - h * 0.5, x, 1.0 - h)
            d.stroke(ctx, d.OUTLINE_HEX, 0.05)
            ctx.move_to(x, 1.0)
            d.quad_to(ctx, x - 0.04, 1.0 - h * 0.5, x, 1.0 - h)
            d.stroke(ctx, "#4f9a2e", 0.025)
            for k in range(5):
                a = k * 2 * math.pi / 5
                d.circle(ctx, x + 0.055 * math.cos(a), 1.0 - h + 0.055 * math.sin(a), 0.045)
            d.body(ctx, col, 1.0 - h - 0.1, 1.0 - h + 0.1, 0.02)
            d.circle(ctx, x, 1.0 - h, 0.03)
            d.fill(ctx, "#fff3b0")
    elif name in ("mushroom", "mushroom_glow"):
        glow = name == "mushroom_glow"
        cap = "#7fe3ff" if glow else "#e8413b"
        for x, s in ((0.38, 1.0), (0.68, 0.65)):
            if glow:
                d.radial_glow(ctx, x, 1.0 - 0.32 * s, 0.3 * s, "#7fe3ff", 0.5)
            d.rrect(ctx, x - 0.05 * s, 1.0 - 0.3 * s, 0.1 * s, 0.3 * s, 0.03)
            d.body(ctx, "#f3e3bf", 1.0 - 0.3 * s, 1.0, 0.025)
            ctx.move_to(x - 0.2 * s, 1.0 - 0.26 * s)
            ctx.curve_to(x - 0.2 * s, 1.0 - 0.5 * s, x + 0.2 * s, 1.0 - 0.5 * s, x + 0.2 * s, 1.0 - 0.26 * s)
            ctx.close_path()
            d.body(ctx, cap, 1.0 - 0.46 * s, 1.0 - 0.26 * s, 0.028)
            for dx in (-0.09, 0.03, 0.1):
                d.circle(ctx, x + dx * s, 1.0 - 0.36 * s + abs(dx) * 0.3 * s, 0.025 * s)
                d.fill(ctx, "#ffffff", 0.9)
    elif name in ("stones", "pebbles"):
        for x, rx, ry, col in ((0.34, 0.2, 0.13, "#8d8a9a"), (0.62, 0.14, 0.1, "#a3a0b0"), (0.8, 0.08, 0.06, "#8d8a9a")):
            d.ellipse(ctx, x, 1.0 - ry + 0.01, rx, ry)
            d.body(ctx, col, 1.0 - 2 * ry, 1.0, 0.028)
    elif name == "bush":
        for x, y, r in ((0.3, 0.8, 0.2), (0.7, 0.8, 0.2), (0.5, 0.68, 0.26)):
            d.circle(ctx, x, y, r)
        ctx.rectangle(0.12, 0.8, 0.76, 0.2)
        ctx.set_source_rgba(*style.OUTLINE, 1)
        ctx.set_line_width(style.LINE * 2)
        ctx.stroke_preserve()
        style.soft_fill(ctx, "#4f9a2e", 0.42, 1.0)
        ctx.new_path()
        for x, y in ((0.38, 0.62), (0.62, 0.72)):
            d.circle(ctx, x, y, 0.035)
            d.fill(ctx, "#ec3b52")
    elif name == "fern":
        for k, a in enumerate((-1.0, -0.5, 0.0, 0.5, 1.0)):
            ctx.save()
            ctx.translate(0.5, 1.0)
            ctx.rotate(a * 0.9)
            ctx.move_to(0, 0)
            d.quad_to(ctx, 0.08, -0.3, 0, -0.55 + abs(a) * 0.1)
            d.quad_to(ctx, -0.08, -0.3, 0, 0)
            d.body(ctx, "#3f8f3a", -0.55, 0, 0.025)
            ctx.restore()
    elif name == "stump":
        ctx.move_to(0.18, 1.0)
        ctx.line_to(0.25, 0.58)
        ctx.line_to(0.75, 0.58)
        ctx.line_to(0.82, 1.0)
        ctx.close_path()
        d.body(ctx, "#8a5a34", 0.58, 1.0)
        d.ellipse(ctx, 0.5, 0.58, 0.25, 0.07)
        d.body(ctx, "#d9b27a", 0.51, 0.65, 0.028)
        d.ellipse(ctx, 0.5, 0.58, 0.13, 0.035)
        d.stroke(ctx, "#9a6a3a", 0.018)
    elif name in ("crystal_blue", "crystal_purple", "crystal_red"):
        col = {"crystal_blue": "#6fd0f0", "crystal_purple": "#b07ef0", "crystal_red": "#f0505a"}[name]
        d.radial_glow(ctx, 0.5, 0.8, 0.45, col, 0.35)
        for x, h, a in ((0.36, 0.45, -0.35), (0.55, 0.7, 0.05), (0.7, 0.38, 0.4)):
            ctx.save()
            ctx.translate(x, 1.0)
            ctx.rotate(a)
            d.poly(ctx, [(-0.07, 0), (-0.07, -h + 0.1), (0, -h), (0.07, -h + 0.1), (0.07, 0)])
            d.body(ctx, col, -h, 0, 0.028)
            d.poly(ctx, [(-0.03, -0.05), (-0.03, -h + 0.12), (0.0, -h + 0.05)])
            ctx.set_source_rgba(1, 1, 1, 0.5)
            ctx.fill()
            ctx.restore()
    elif name == "stalagmite":
        d.poly(ctx, [(0.25, 1.0), (0.42, 0.5), (0.48, 0.2), (0.56, 0.55), (0.75, 1.0)])
        d.body(ctx, "#6f6b78", 0.2, 1.0)
        d.poly(ctx, [(0.46, 0.35), (0.5, 0.28), (0.52, 0.6)], close=False)
        d.stroke(ctx, "#a3a0b0", 0.02)
    elif name == "stalactite":
        d.poly(ctx, [(0.22, 0.0), (0.75, 0.0), (0.58, 0.5), (0.5, 0.85), (0.42, 0.45)])
        d.body(ctx, "#6f6b78", 0.0, 0.85)
        d.poly(ctx, [(0.6, 0.0), (0.9, 0.0), (0.78, 0.35)])
        d.body(ctx, "#5f5b68", 0.0, 0.35)
    elif name == "icicles":
        for x, h in ((0.2, 0.35), (0.4, 0.6), (0.6, 0.3), (0.8, 0.5)):
            d.poly(ctx, [(x - 0.08, 0.0), (x + 0.08, 0.0), (x, h)])
            d.body(ctx, "#cfefff", 0.0, h, 0.025)
    elif name == "pine_sapling":
        d.rrect(ctx, 0.46, 0.75, 0.08, 0.25, 0.02)
        d.body(ctx, "#7b4b26", 0.75, 1.0, 0.025)
        for k, (y, w) in enumerate(((0.8, 0.3), (0.6, 0.24), (0.42, 0.17))):
            d.poly(ctx, [(0.5 - w, y), (0.5, y - 0.3), (0.5 + w, y)])
            d.body(ctx, "#3f7a5a", y - 0.3, y, 0.028)
        ctx.move_to(0.38, 0.6)
        ctx.line_to(0.62, 0.6)
        d.stroke(ctx, "#f2f7fa", 0.035)
    elif name == "cactus":
        def arm(x0, y0, x1, y1):
            ctx.move_to(x0, y0)
            ctx.line_to(x1, y0)
            ctx.line_to(x1, y1)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        for width, col in ((0.2, d.OUTLINE_HEX), (0.13, "#5f9a4a")):
            ctx.move_to(0.5, 1.0)
            ctx.line_to(0.5, 0.2)
            arm(0.5, 0.62, 0.28, 0.38)
            arm(0.5, 0.5, 0.72, 0.3)
            d.stroke(ctx, col, width)
        for x0, y0, y1 in ((0.5, 0.25, 0.95), (0.28, 0.4, 0.6), (0.72, 0.32, 0.5)):
            ctx.move_to(x0 - 0.02, y0)
            ctx.line_to(x0 - 0.02, y1)
        d.stroke(ctx, "#8cc46a", 0.02)
        d.circle(ctx, 0.5, 0.17, 0.045)
        d.fill(ctx, "#ec3b52")
    elif name == "cactus_small":
        d.ellipse(ctx, 0.5, 0.78, 0.22, 0.22)
        d.body(ctx, "#5f9a4a", 0.56, 1.0)
        for dx in (-0.1, 0.0, 0.1):
            ctx.move_to(0.5 + dx, 0.6)
            ctx.line_to(0.5 + dx * 1.3, 0.97)
        d.stroke(ctx, "#3f7a3a", 0.02)
        d.circle(ctx, 0.5, 0.56, 0.05)
        d.fill(ctx, "#ffd84a")
    elif name == "skull":
        for x, s in ((0.42, 1.0),) if theme == "desert" else ((0.35, 0.8), (0.65, 0.7)):
            d.circle(ctx, x, 1.0 - 0.2 * s, 0.17 * s)
            ctx.rectangle(x - 0.1 * s, 1.0 - 0.1 * s, 0.2 * s, 0.1 * s)
            silhouette_fill(ctx, "#e9dfc8", 1.0 - 0.37 * s, 1.0)
            for ex in (-0.065, 0.065):
                d.circle(ctx, x + ex * s, 1.0 - 0.21 * s, 0.045 * s)
                d.fill(ctx, "#3a2c3f")
        if theme == "desert":
            for a in (-0.5, 0.6):
                ctx.save()
                ctx.translate(0.62, 0.9)
                ctx.rotate(a)
                ctx.move_to(0, 0)
                ctx.curve_to(0.1, -0.05, 0.2, -0.15, 0.22, -0.3)
                d.stroke(ctx, d.OUTLINE_HEX, 0.08)
                ctx.move_to(0, 0)
                ctx.curve_to(0.1, -0.05, 0.2, -0.15, 0.22, -0.3)
                d.stroke(ctx, "#e9dfc8", 0.04)
                ctx.restore()
    elif name == "bones":
        for x0, y0, x1, y1 in ((0.2, 0.95, 0.7, 0.85), (0.35, 0.8, 0.8, 0.96)):
            ctx.move_to(x0, y0)
            ctx.line_to(x1, y1)
            d.stroke(ctx, d.OUTLINE_HEX, 0.1)
            ctx.move_to(x0, y0)
            ctx.line_to(x1, y1)
            d.stroke(ctx, "#e9dfc8", 0.05)
    elif name == "dry_bush":
        rng = Lcg(31)
        for k in range(9):
            a = -math.pi + k * math.pi / 8
            r = rng.uniform(0.28, 0.4)
            ctx.move_to(0.5, 1.0)
            ctx.line_to(0.5 + r * math.cos(a), 1.0 + r * math.sin(a) * 0.9)
        d.stroke(ctx, d.OUTLINE_HEX, 0.06)
        for k in range(9):
            a = -math.pi + k * math.pi / 8
            r = Lcg(31 + k).uniform(0.26, 0.38)
            ctx.move_to(0.5, 1.0)
            ctx.line_to(0.5 + r * math.cos(a), 1.0 + r * math.sin(a) * 0.9)
        d.stroke(ctx, "#a07a4a", 0.03)
    elif name == "urn":
        ctx.move_to(0.38, 0.45)
        ctx.line_to(0.62, 0.45)
        ctx.curve_to(0.6, 0.55, 0.78, 0.62, 0.76, 0.8)
        ctx.curve_to(0.74, 0.97, 0.62, 1.0, 0.5, 1.0)
        ctx.curve_to(0.38, 1.0, 0.26, 0.97, 0.24, 0.8)
        ctx.curve_to(0.22, 0.62, 0.4, 0.55, 0.38, 0.45)
        ctx.close_path()
        d.body(ctx, "#b8643a", 0.45, 1.0)
        ctx.move_to(0.26, 0.76)
        ctx.line_to(0.74, 0.76)
        d.stroke(ctx, "#f2d6a0", 0.03)
    elif name == "pennant":
        ctx.move_to(0.35, 1.0)
        ctx.line_to(0.35, 0.12)
        d.stroke(ctx, d.OUTLINE_HEX, 0.08)
        ctx.move_to(0.35, 1.0)
        ctx.line_to(0.35, 0.12)
        d.stroke(ctx, "#8a5a34", 0.04)
        d.poly(ctx, [(0.37, 0.14), (0.85, 0.26), (0.37, 0.42)])
        d.body(ctx, "#c0392b", 0.14, 0.42, 0.028)
    elif name.startswith("torch_"):
        k = int(name[-1])
        d.rrect(ctx, 0.42, 0.55, 0.16, 0.35, 0.04)
        d.body(ctx, "#6e3f22", 0.55, 0.9, 0.028)
        d.rrect(ctx, 0.34, 0.5, 0.32, 0.1, 0.03)
        d.body(ctx, "#8d8a9a", 0.5, 0.6, 0.028)
        d.rrect(ctx, 0.44, 0.86, 0.12, 0.1, 0.02)
        d.body(ctx, "#8d8a9a", 0.86, 0.96, 0.025)
        sway = (-0.04, 0.0, 0.04)[k]
        hgt = (0.36, 0.42, 0.38)[k]
        d.radial_glow(ctx, 0.5, 0.4, 0.36, "#ff8a1f", 0.45)
        ctx.move_to(0.36, 0.5)
        ctx.curve_to(0.32, 0.36, 0.5 + sway, 0.3, 0.5 + sway * 1.5, 0.5 - hgt)
        ctx.curve_to(0.56, 0.28, 0.7, 0.38, 0.64, 0.5)
        ctx.close_path()
        d.body(ctx, "#ff8a1f", 0.5 - hgt, 0.5, 0.028)
        ctx.move_to(0.43, 0.5)
        ctx.curve_to(0.42, 0.42, 0.5 + sway, 0.38, 0.5 + sway, 0.5 - hgt * 0.6)
        ctx.curve_to(0.54, 0.4, 0.6, 0.44, 0.57, 0.5)
        ctx.close_path()
        d.fill(ctx, "#fff1a8")
    elif name == "chain":
        for k in range(6):
            y = 0.06 + k * 0.15
            if k % 2 == 0:
                d.ellipse(ctx, 0.5, y, 0.06, 0.1)
            else:
                d.ellipse(ctx, 0.5, y, 0.025, 0.1)
            d.stroke(ctx, d.OUTLINE_HEX, 0.07)
        for k in range(6):
            y = 0.06 + k * 0.15
            d.ellipse(ctx, 0.5, y, 0.06 if k % 2 == 0 else 0.025, 0.1)
            d.stroke(ctx, "#8d8a9a", 0.03)
    elif name == "banner":
        ctx.move_to(0.2, 0.05)
        ctx.line_to(0.8, 0.05)
        d.stroke(ctx, d.OUTLINE_HEX, 0.08)
        ctx.move_to(0.2, 0.05)
        ctx.line_to(0.8, 0.05)
        d.stroke(ctx, "#8d8a9a", 0.04)
        d.poly(ctx, [(0.27, 0.08), (0.73, 0.08), (0.73, 0.9), (0.5, 0.75), (0.27, 0.9)])
        d.body(ctx, "#8e1f2c", 0.08, 0.9)
        d.poly(ctx, [(0.5, 0.25), (0.6, 0.42), (0.5, 0.6), (0.4, 0.42)])
        d.fill_keep(ctx, "#f2c14e")
        style.outline(ctx, 0.02)
    elif name == "candles":
        for x, h in ((0.3, 0.3), (0.5, 0.45), (0.7, 0.22)):
            d.radial_glow(ctx, x, 1.0 - h - 0.08, 0.14, "#ffb84a", 0.5)
            d.rrect(ctx, x - 0.05, 1.0 - h, 0.1, h, 0.02)
            d.body(ctx, "#e9dfc8", 1.0 - h, 1.0, 0.025)
            d.ellipse(ctx, x, 1.0 - h - 0.06, 0.03, 0.06)
            d.fill_keep(ctx, "#ffb84a")
            style.outline(ctx, 0.015)
    elif name == "brazier":
        d.radial_glow(ctx, 0.5, 0.45, 0.45, "#ff5a2a", 0.45)
        d.poly(ctx, [(0.25, 0.55), (0.75, 0.55), (0.65, 0.72), (0.35, 0.72)])
        d.body(ctx, "#5d5a6a", 0.55, 0.72)
        ctx.move_to(0.4, 0.72)
        ctx.line_to(0.32, 1.0)
        ctx.move_to(0.6, 0.72)
        ctx.line_to(0.68, 1.0)
        d.stroke(ctx, d.OUTLINE_HEX, 0.07)
        ctx.move_to(0.4, 0.72)
        ctx.line_to(0.32, 1.0)
        ctx.move_to(0.6, 0.72)
        ctx.line_to(0.68, 1.0)
        d.stroke(ctx, "#5d5a6a", 0.035)
        ctx.move_to(0.3, 0.55)
        ctx.curve_to(0.28, 0.35, 0.45, 0.32, 0.5, 0.15)
        ctx.curve_to(0.55, 0.32, 0.72, 0.35, 0.7, 0.55)
        ctx.close_path()
        d.body(ctx, "#e84a1c", 0.15, 0.55, 0.028)
        ctx.move_to(0.4, 0.55)
        ctx.curve_to(0.4, 0.45, 0.48, 0.4, 0.5, 0.3)
        ctx.curve_to(0.52, 0.4, 0.6, 0.45, 0.6, 0.55)
        ctx.close_path()
        d.fill(ctx, "#ffd23f")
    elif name == "vine":
        for x, length in ((0.3, 0.7), (0.62, 0.95)):
            pts = [(x + 0.05 * math.sin(k * 1.3), k * length / 6) for k in range(7)]
            d.poly(ctx, pts, close=False)
            d.stroke(ctx, d.OUTLINE_HEX, 0.06)
            d.poly(ctx, pts, close=False)
            d.stroke(ctx, "#4f9a2e", 0.03)
            for k, (px, py) in enumerate(pts[1:]):
                s = 1 if k % 2 else -1
                d.ellipse(ctx, px + 0.05 * s, py, 0.05, 0.03)
                d.body(ctx, "#6bbf3a", py - 0.03, py + 0.03, 0.018)
    else:
        raise ValueError(f"no drawing for decoration '{name}'")


def silhouette_fill(ctx, colour, y0, y1):
    ctx.set_source_rgba(*style.OUTLINE, 1)
    ctx.set_line_width(style.LINE * 2)
    ctx.stroke_preserve()
    style.soft_fill(ctx, colour, y0, y1)
    ctx.new_path()


# ---------------------------------------------------------------- sheet and Tiled file

def tile_names(theme):
    names = [row[:] for row in LAYOUT]
    names[3][7] = SPARE[theme]
    names[4] = list(DECOR[theme])
    return names


def draw_named(ctx, theme, name):
    if name in SOLID:
        open_sides, inner, seed = SOLID[name]
        solid_tile(ctx, theme, open_sides, inner, seed)
    elif name.startswith("ledge"):
        kind = name[6:] if len(name) > 5 else ""
        ledge_tile(ctx, theme, kind in ("left", "single"), kind in ("right", "single"))
    elif name.startswith("wall"):
        wall_tile(ctx, theme, 1 if name == "wall" else 2)
    else:
        deco_tile(ctx, theme, name)


def properties(name):
    props = []
    if name in SOLID or name.startswith("wall"):
        props.append({"name": "solid", "type": "bool", "value": True})
    elif name.startswith("ledge"):
        props.append({"name": "oneway", "type": "bool", "value": True})
    props.append({"name": "tile", "type": "string", "value": name})
    return props


def build_tileset(theme, folder):
    names = tile_names(theme)
    rows = len(names)
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, COLUMNS * TILE, rows * TILE)
    ctx = cairo.Context(sheet)
    ids = {}
    for r, row in enumerate(names):
        for c, name in enumerate(row):
            ids[name] = r * COLUMNS + c
            ctx.save()
            ctx.rectangle(c * TILE, r * TILE, TILE, TILE)
            ctx.clip()
            ctx.translate(c * TILE, r * TILE)
            ctx.scale(TILE, TILE)
            draw_named(ctx, theme, name)
            ctx.restore()
    os.makedirs(folder, exist_ok=True)
    image = theme + ".png"
    sheet.write_to_png(os.path.join(folder, image))
    tiles = []
    for r, row in enumerate(names):
        for c, name in enumerate(row):
            entry = {"id": r * COLUMNS + c, "properties": properties(name)}
            if name == "torch_0":
                entry["animation"] = [{"tileid": ids[f"torch_{k}"], "duration": 140} for k in (0, 1, 2, 1)]
            tiles.append(entry)
    doc = {
        "type": "tileset", "version": "1.8", "tiledversion": "1.8.2", "name": theme,
        "image": image, "imagewidth": COLUMNS * TILE, "imageheight": rows * TILE,
        "tilewidth": TILE, "tileheight": TILE, "tilecount": COLUMNS * rows, "columns": COLUMNS,
        "margin": 0, "spacing": 0, "tiles": tiles,
    }
    with open(os.path.join(folder, theme + ".tsj"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    return ids
