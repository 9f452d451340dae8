"""The one look of the game: palette, outline and shading helpers for every art script.

Foreground (hero, enemies, pickups, hazards): bright, saturated, dark outline.
Backgrounds: darker and desaturated, no outline or a faint one, so the action reads on top.
"""

import cairo

OUTLINE = (0.105, 0.078, 0.125)  # dark plum, never pure black
LINE = 0.035  # outline width in world units (about 3 px at 96 px per unit)

# Hero forms are told apart at a glance: blue steel swordsman, green archer.
SWORDSMAN = {"tunic": "#3b7dd8", "trim": "#f2c14e", "metal": "#d9e2ec"}
ARCHER = {"tunic": "#3fae4a", "trim": "#f2c14e", "wood": "#9a5b2e"}
SKIN = "#f1c27d"
ENEMY = {"accent": "#c0392b", "cloth": "#6d2f3a", "metal": "#9aa5b1"}
GOLD = "#f7c531"
HAZARD = "#ff6a1a"

THEMES = {
    # sky top, sky bottom, far, middle, near, ground top, ground fill
    "forest": ["#27445e", "#6f93a8", "#3e5c63", "#335248", "#28453a", "#6bbf3a", "#6b4a2f"],
    "mountains": ["#2b3550", "#7d8aa6", "#5a6078", "#474b63", "#383a4f", "#9fb0b8", "#5b5660"],
    "desert": ["#5a3f4d", "#d99a6c", "#a8735a", "#8e5f4a", "#71493b", "#e3b868", "#a8703e"],
    "citadel": ["#1c1426", "#4b2a3f", "#3a2536", "#2e1d2c", "#241624", "#8a7a8c", "#3b3040"],
}


def rgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)) + (alpha,)


def shade(hex_colour, factor):
    """Lighter (factor > 1) or darker (factor < 1) version of a colour, as a hex string."""
    r, g, b, _ = rgb(hex_colour)
    mix = (lambda c: min(1.0, c * factor)) if factor < 1 else (lambda c: c + (1 - c) * (factor - 1))
    return "#" + "".join(f"{int(round(mix(c) * 255)):02x}" for c in (r, g, b))


def soft_fill(ctx, hex_colour, y_top, y_bottom):
    """Fill the current path with a top-lit vertical gradient (the soft shading)."""
    grad = cairo.LinearGradient(0, y_top, 0, y_bottom)
    grad.add_color_stop_rgba(0, *rgb(shade(hex_colour, 1.25)))
    grad.add_color_stop_rgba(1, *rgb(shade(hex_colour, 0.75)))
    ctx.set_source(grad)
    ctx.fill_preserve()


def outline(ctx, width=LINE):
    ctx.set_source_rgba(*OUTLINE, 1.0)
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()


def shape(ctx, hex_colour, y_top, y_bottom, width=LINE):
    """Soft-shaded fill plus dark outline of the current path."""
    soft_fill(ctx, hex_colour, y_top, y_bottom)
    outline(ctx, width)
