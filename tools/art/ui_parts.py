"""Drawing pieces for the user interface: paths, icons, buttons, panels, the weapons emblem.

Everything here works in screen pixels (interface pictures are drawn at their 1080p size),
not in world units.
"""

import math

import cairo

import style

WHITE = "#ffffff"
UI_GOLD = "#f2b63c"
UI_PANEL = "#3f3864"
UI_STEEL = "#c9d3de"
FONT = "DejaVu Sans"


def canvas(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    return surf, cairo.Context(surf)


def set_rgb(ctx, hex_colour, alpha=1.0):
    ctx.set_source_rgba(*style.rgb(hex_colour, alpha))


def set_outline(ctx, alpha=1.0):
    ctx.set_source_rgba(*style.OUTLINE, alpha)


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.close_path()


def polygon(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def vgrad(y0, y1, stops):
    """Vertical gradient from (offset, hex, alpha) stops."""
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, col, a in stops:
        g.add_color_stop_rgba(off, *style.rgb(col, a))
    return g


def stroke_outline(ctx, width, alpha=1.0, preserve=False):
    set_outline(ctx, alpha)
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    (ctx.stroke_preserve if preserve else ctx.stroke)()


def shaded(ctx, colour, y0, y1, ol):
    """Top-lit fill of the current path plus the dark outline, in pixels."""
    style.soft_fill(ctx, colour, y0, y1)
    stroke_outline(ctx, ol)


def gloss(ctx, x, y, w, h, alpha=0.35):
    """Soft white sheen over the upper part of a shape (clip to the shape first)."""
    ctx.save()
    ctx.translate(x + w / 2, y + h / 2)
    ctx.scale(w / 2, h / 2)
    g = cairo.LinearGradient(0, -1, 0, 1)
    g.add_color_stop_rgba(0, 1, 1, 1, alpha)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    circle(ctx, 0, 0, 1)
    ctx.fill()
    ctx.restore()


def text_path(ctx, text, size, cx, cy, bold=True):
    """Adds the outline of centred text (centred on its ink box) to the path."""
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    xb, yb, w, h, _, _ = ctx.text_extents(text)
    ctx.move_to(cx - w / 2 - xb, cy - h / 2 - yb)
    ctx.text_path(text)


# ---------------------------------------------------------------------------------------
# Icons: lists of primitives in a box from -1 to 1, drawn as one white silhouette with a
# shared dark outline (every outline pass first, then every light pass, so overlapping
# parts merge cleanly).

def _fill(fn, even_odd=False):
    return ("fill", fn, 0.0, even_odd)


def _line(fn, width):
    return ("line", fn, width, False)


def draw_icon(ctx, cx, cy, half, prims, colour=WHITE, ol=5.0, angle=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(half, half)
    o = ol / half
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for light in (False, True):
        for kind, fn, width, even_odd in prims:
            ctx.new_path()
            fn(ctx)
            ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD if even_odd else cairo.FILL_RULE_WINDING)
            if light:
                set_rgb(ctx, colour)
            else:
                set_outline(ctx)
            if kind == "fill":
                if not light:
                    ctx.set_line_width(2 * o)
                    ctx.stroke_preserve()
                ctx.fill()
            else:
                ctx.set_line_width(width + (0 if light else 2 * o))
                ctx.stroke()
    ctx.restore()


def _arrow_pts(direction):
    pts = [(-0.8, 0), (-0.05, -0.72), (-0.05, -0.3), (0.75, -0.3), (0.75, 0.3),
           (-0.05, 0.3), (-0.05, 0.72)]
    if direction == "right":
        return [(-x, y) for x, y in pts]
    if direction == "up":
        return [(y, x) for x, y in pts]
    return pts


def icon_arrow(direction):
    return [_fill(lambda c: polygon(c, _arrow_pts(direction)))]


def icon_jump():
    # An up arrow springing off a short ground line.
    return [_fill(lambda c: polygon(c, [(0, -0.85), (0.68, -0.12), (0.27, -0.12), (0.27, 0.42),
                                        (-0.27, 0.42), (-0.27, -0.12), (-0.68, -0.12)])),
            _line(lambda c: (c.move_to(-0.62, 0.74), c.line_to(0.62, 0.74)), 0.2)]


def _sword_prims(x, y, scale, angle):
    """A sword with the tip towards +x before rotation, centred on (x, y)."""
    def tf(fn):
        def wrapped(c):
            c.save()
            c.translate(x, y)
            c.rotate(angle)
            c.scale(scale, scale)
            fn(c)
            c.restore()
        return wrapped
    return [
        _fill(tf(lambda c: polygon(c, [(-0.28, -0.13), (0.7, -0.13), (0.95, 0), (0.7, 0.13),
                                       (-0.28, 0.13)]))),
        _fill(tf(lambda c: rounded_rect(c, -0.4, -0.36, 0.14, 0.72, 0.06))),
        _fill(tf(lambda c: rounded_rect(c, -0.72, -0.075, 0.36, 0.15, 0.05))),
        _fill(tf(lambda c: circle(c, -0.78, 0, 0.12))),
    ]


def icon_sword():
    return _sword_prims(0.02, -0.02, 1.22, -math.pi / 4)


def _bow_prims(x, y, scale, angle, arrow=True):
    """A drawn bow: string along local y, limb bulging to +x, arrow pointing +x."""
    def tf(fn):
        def wrapped(c):
            c.save()
            c.translate(x, y)
            c.rotate(angle)
            c.scale(scale, scale)
            fn(c)
            c.restore()
        return wrapped

    def limb(c):
        c.move_to(-0.2, -0.9)
        c.curve_to(0.05, -0.85, 0.5, -0.55, 0.5, 0)
        c.curve_to(0.5, 0.55, 0.05, 0.85, -0.2, 0.9)

    def string(c):
        c.move_to(-0.2, -0.9)
        c.line_to(-0.45, 0)
        c.line_to(-0.2, 0.9)
    prims = [_line(tf(limb), 0.2), _line(tf(string), 0.06)]
    if arrow:
        prims += [_line(tf(lambda c: (c.move_to(-0.5, 0), c.line_to(0.7, 0))), 0.09),
                  _fill(tf(lambda c: polygon(c, [(0.95, 0), (0.66, -0.16), (0.66, 0.16)]))),
                  _fill(tf(lambda c: polygon(c, [(-0.42, 0), (-0.62, -0.16), (-0.76, -0.16),
                                                 (-0.58, 0), (-0.76, 0.16), (-0.62, 0.16)])))]
    return prims


def icon_bow():
    return _bow_prims(0.08, 0.08, 1.1, -math.pi / 4)


def _arc_arrow(cx, cy, r, a0, a1, width, head):
    """Curved arrow along a circle from a0 to a1 (radians), head at a1."""
    prims = []

    def arc(c):
        if a1 > a0:
            c.arc(cx, cy, r, a0, a1)
        else:
            c.arc_negative(cx, cy, r, a0, a1)
    prims.append(_line(arc, width))
    ex, ey = cx + r * math.cos(a1), cy + r * math.sin(a1)
    sign = 1 if a1 > a0 else -1
    tx, ty = -math.sin(a1) * sign, math.cos(a1) * sign  # direction of travel
    nx, ny = -ty, tx
    tip = (ex + tx * head, ey + ty * head)
    b1 = (ex + nx * head * 0.9 - tx * head * 0.3, ey + ny * head * 0.9 - ty * head * 0.3)
    b2 = (ex - nx * head * 0.9 - tx * head * 0.3, ey - ny * head * 0.9 - ty * head * 0.3)
    prims.append(_fill(lambda c: polygon(c, [tip, b1, b2])))
    return prims


def icon_switch():
    d = math.radians
    return (_sword_prims(-0.46, 0.02, 0.64, -math.pi / 2)
            + _bow_prims(0.36, 0.0, 0.62, 0, arrow=False)
            + _arc_arrow(0, 0.0, 0.98, d(220), d(318), 0.13, 0.25)
            + _arc_arrow(0, 0.0, 0.98, d(40), d(138), 0.13, 0.25))


def icon_pause():
    return [_fill(lambda c: rounded_rect(c, -0.52, -0.66, 0.36, 1.32, 0.1)),
            _fill(lambda c: rounded_rect(c, 0.16, -0.66, 0.36, 1.32, 0.1))]


def icon_play():
    return [_fill(lambda c: polygon(c, [(-0.42, -0.68), (0.72, 0), (-0.42, 0.68)]))]


def icon_next():
    return [_fill(lambda c: polygon(c, [(-0.62, -0.62), (0.3, 0), (-0.62, 0.62)])),
            _fill(lambda c: rounded_rect(c, 0.36, -0.62, 0.26, 1.24, 0.08))]


def icon_restart():
    d = math.radians
    return _arc_arrow(0, 0.04, 0.58, d(-70), d(215), 0.24, 0.36)


def icon_menu():
    return [_line(lambda c, y=y: (c.move_to(-0.6, y), c.line_to(0.6, y)), 0.24)
            for y in (-0.46, 0, 0.46)]


def icon_settings():
    def gear(c):
        teeth = 8
        for i in range(teeth * 4):
            a = (i / (teeth * 4)) * 2 * math.pi
            r = 0.8 if (i % 4) in (1, 2) else 0.58
            (c.move_to if i == 0 else c.line_to)(r * math.cos(a), r * math.sin(a))
        c.close_path()
        circle(c, 0, 0, 0.26)
    return [_fill(gear, even_odd=True)]


def icon_info():
    return [_fill(lambda c: circle(c, 0, -0.55, 0.17)),
            _fill(lambda c: rounded_rect(c, -0.15, -0.22, 0.3, 0.9, 0.08))]


def icon_back():
    def hook(c):
        c.move_to(-0.4, -0.32)
        c.line_to(0.2, -0.32)
        c.arc(0.2, 0.14, 0.46, -math.pi / 2, math.pi / 2)
        c.line_to(-0.2, 0.6)
    return [_line(hook, 0.24),
            _fill(lambda c: polygon(c, [(-0.8, -0.32), (-0.3, -0.72), (-0.3, 0.08)]))]


def icon_close():
    return [_line(lambda c: (c.move_to(-0.5, -0.5), c.line_to(0.5, 0.5)), 0.3),
            _line(lambda c: (c.move_to(0.5, -0.5), c.line_to(-0.5, 0.5)), 0.3)]


def _speaker(c):
    polygon(c, [(-0.78, -0.26), (-0.42, -0.26), (-0.02, -0.64), (-0.02, 0.64),
                (-0.42, 0.26), (-0.78, 0.26)])


def icon_sound_on():
    return [_fill(_speaker),
            _line(lambda c: c.arc(-0.02, 0, 0.38, -0.8, 0.8), 0.13),
            _line(lambda c: c.arc(-0.02, 0, 0.7, -0.85, 0.85), 0.13)]


def icon_sound_off():
    return [_fill(_speaker),
            _line(lambda c: (c.move_to(0.28, -0.28), c.line_to(0.78, 0.22)), 0.16),
            _line(lambda c: (c.move_to(0.78, -0.28), c.line_to(0.28, 0.22)), 0.16)]


def icon_music():
    return [_fill(lambda c: (c.save(), c.translate(-0.42, 0.52), c.rotate(-0.4),
                             c.scale(0.27, 0.2), circle(c, 0, 0, 1), c.restore())),
            _fill(lambda c: (c.save(), c.translate(0.5, 0.36), c.rotate(-0.4),
                             c.scale(0.27, 0.2), circle(c, 0, 0, 1), c.restore())),
            _line(lambda c: (c.move_to(-0.2, 0.48), c.line_to(-0.2, -0.58)), 0.1),
            _line(lambda c: (c.move_to(0.72, 0.32), c.line_to(0.72, -0.74)), 0.1),
            _fill(lambda c: polygon(c, [(-0.25, -0.52), (0.77, -0.78), (0.77, -0.5),
                                        (-0.25, -0.24)]))]


def icon_sfx():
    # A bang: the short sharp sound of a hit.
    def burst(c):
        n = 9
        for i in range(n * 2):
            r = 0.82 if i % 2 == 0 else 0.42
            r *= 1.0 if i % 4 else 0.9
            a = -math.pi / 2 + i * math.pi / n
            (c.move_to if i == 0 else c.line_to)(r * math.cos(a), r * math.sin(a))
        c.close_path()
    return [_fill(burst)]


# ---------------------------------------------------------------------------------------
# Coloured pieces.

def draw_coin(ctx, cx, cy, r, ol=4.0):
    circle(ctx, cx, cy, r)
    shaded(ctx, style.GOLD, cy - r, cy + r, ol)
    circle(ctx, cx, cy, r * 0.72)
    set_rgb(ctx, style.shade(style.GOLD, 0.8))
    ctx.set_line_width(max(2.0, r * 0.09))
    ctx.stroke()
    star_path(ctx, cx, cy + r * 0.03, r * 0.42, r * 0.19)
    set_rgb(ctx, style.shade(style.GOLD, 1.45))
    ctx.fill_preserve()
    set_rgb(ctx, style.shade(style.GOLD, 0.7))
    ctx.set_line_width(max(1.5, r * 0.05))
    ctx.stroke()
    # highlight glint
    ctx.save()
    circle(ctx, cx, cy, r - ol / 2)
    ctx.clip()
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.arc(cx - r * 0.1, cy - r * 0.1, r * 0.95, math.pi * 1.05, math.pi * 1.55)
    ctx.set_line_width(r * 0.12)
    ctx.stroke()
    ctx.restore()


def draw_star(ctx, cx, cy, r, lit, ol):
    star_path(ctx, cx, cy + r * 0.06, r, r * 0.48)
    if lit:
        ctx.set_source(vgrad(cy - r, cy + r, [(0, "#fff3a6", 1), (0.45, "#ffcf2e", 1),
                                              (1, "#ec8f16", 1)]))
        ctx.fill_preserve()
    else:
        style.soft_fill(ctx, "#4a4560", cy - r, cy + r)
    stroke_outline(ctx, ol, preserve=True)
    ctx.save()
    ctx.clip()
    if lit:
        # top facet sheen and a small sparkle
        ctx.set_source_rgba(1, 1, 1, 0.22)
        polygon(ctx, [(cx - r, cy - r), (cx + r, cy - r), (cx + r, cy - r * 0.05),
                      (cx - r, cy + r * 0.2)])
        ctx.fill()
        star_path(ctx, cx - r * 0.2, cy - r * 0.12, r * 0.16, r * 0.05, points=4, rot=0)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.fill()
    else:
        star_path(ctx, cx, cy + r * 0.06, r * 0.62, r * 0.3)
        set_rgb(ctx, "#2e2a40")
        ctx.set_line_width(max(1.5, r * 0.05))
        ctx.stroke()
    ctx.restore()


def draw_heart(ctx, cx, cy, r, ol):
    ctx.move_to(cx, cy + r * 0.85)
    ctx.curve_to(cx - r * 1.35, cy - r * 0.05, cx - r * 0.75, cy - r * 1.05, cx, cy - r * 0.42)
    ctx.curve_to(cx + r * 0.75, cy - r * 1.05, cx + r * 1.35, cy - r * 0.05, cx, cy + r * 0.85)
    ctx.close_path()
    style.soft_fill(ctx, "#e8413a", cy - r, cy + r)
    stroke_outline(ctx, ol)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    circle(ctx, cx - r * 0.42, cy - r * 0.38, r * 0.16)
    ctx.fill()


def draw_lock(ctx, cx, cy, s, ol):
    """Padlock about 2*s wide, centred."""
    ctx.new_path()
    ctx.arc(cx, cy - s * 0.15, s * 0.55, math.pi, 0)
    ctx.line_to(cx + s * 0.55, cy + s * 0.1)
    set_outline(ctx)
    ctx.set_line_width(s * 0.26 + 2 * ol)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.stroke_preserve()
    set_rgb(ctx, UI_STEEL)
    ctx.set_line_width(s * 0.26)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(cx, cy - s * 0.15, s * 0.55, math.pi, 0)
    ctx.move_to(cx - s * 0.55, cy - s * 0.15)
    ctx.line_to(cx - s * 0.55, cy + s * 0.1)
    set_outline(ctx)
    ctx.set_line_width(s * 0.26 + 2 * ol)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(cx, cy - s * 0.15, s * 0.55, math.pi, 0)
    ctx.move_to(cx - s * 0.55, cy - s * 0.15)
    ctx.line_to(cx - s * 0.55, cy + s * 0.1)
    set_rgb(ctx, UI_STEEL)
    ctx.set_line_width(s * 0.26)
    ctx.stroke()
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.arc(cx, cy - s * 0.15, s * 0.55, math.pi * 1.1, math.pi * 1.45)
    ctx.set_line_width(s * 0.08)
    ctx.stroke()
    rounded_rect(ctx, cx - s * 0.85, cy - s * 0.05, s * 1.7, s * 1.2, s * 0.22)
    shaded(ctx, UI_GOLD, cy - s * 0.05, cy + s * 1.15, ol)
    # keyhole
    circle(ctx, cx, cy + s * 0.4, s * 0.16)
    polygon(ctx, [(cx - s * 0.08, cy + s * 0.45), (cx + s * 0.08, cy + s * 0.45),
                  (cx + s * 0.13, cy + s * 0.82), (cx - s * 0.13, cy + s * 0.82)])
    set_outline(ctx)
    ctx.fill()


# ---------------------------------------------------------------------------------------
# Buttons and panels.

def touch_button(size, prims, pressed, icon_half=None):
    """Round translucent on-screen control with a white icon."""
    surf, ctx = canvas(size, size)
    c = size / 2
    r = size / 2 - 4
    ol = max(4.0, size / 40)
    circle(ctx, c, c, r)
    g = cairo.RadialGradient(c, c - r * 0.5, r * 0.1, c, c, r)
    if pressed:
        g.add_color_stop_rgba(0, 1, 1, 1, 0.62)
        g.add_color_stop_rgba(1, 1, 1, 1, 0.34)
    else:
        g.add_color_stop_rgba(0, 0.36, 0.33, 0.48, 0.5)
        g.add_color_stop_rgba(1, *style.OUTLINE, 0.45)
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke_outline(ctx, ol, alpha=0.9)
    circle(ctx, c, c, r - ol * 1.4)
    if pressed:
        set_rgb(ctx, style.GOLD, 0.95)
    else:
        ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.set_line_width(ol * 1.1)
    ctx.stroke()
    half = icon_half or size * 0.3
    if pressed:
        half *= 0.92
    draw_icon(ctx, c, c + (2 if pressed else 0), half, prims, ol=ol * 1.1)
    return surf


def round_icon_button(size, colour, prims):
    """Small round coloured button with a 3D lip and a white icon."""
    surf, ctx = canvas(size, size)
    ol = max(3.5, size / 32)
    lip = size * 0.06
    r = size / 2 - ol
    c = size / 2
    circle(ctx, c, c + lip / 2, r - lip / 2)
    set_rgb(ctx, style.shade(colour, 0.55))
    ctx.fill_preserve()
    stroke_outline(ctx, ol)
    circle(ctx, c, c - lip / 2, r - lip / 2)
    style.soft_fill(ctx, colour, c - r, c + r)
    stroke_outline(ctx, ol, preserve=True)
    ctx.save()
    ctx.clip()
    gloss(ctx, c - r * 0.75, c - r * 1.05, r * 1.5, r * 0.95, 0.45)
    ctx.restore()
    draw_icon(ctx, c, c - lip / 2, r * 0.5, prims, ol=ol)
    return surf


def wide_button(w, h, colour, pressed=False, disabled=False):
    """Wide rounded button; returns the surface and its nine-slice border."""
    surf, ctx = canvas(w, h)
    ol = 4.0
    lip = 12
    rad = (h - lip) * 0.42
    body_top = 4 + (lip - 4 if pressed else 0)
    body_h = h - 8 - lip
    if disabled:
        colour = "#8e8a9c"
    rounded_rect(ctx, 4, 4 + lip, w - 8, body_h, rad)
    set_rgb(ctx, style.shade(colour, 0.5))
    ctx.fill_preserve()
    stroke_outline(ctx, ol)
    rounded_rect(ctx, 4, body_top, w - 8, body_h, rad)
    style.soft_fill(ctx, colour, body_top, body_top + body_h)
    stroke_outline(ctx, ol, preserve=True)
    ctx.save()
    ctx.clip()
    ctx.set_source(vgrad(body_top, body_top + body_h * 0.5,
                         [(0, WHITE, 0.12 if disabled else 0.4), (1, WHITE, 0.0)]))
    ctx.rectangle(0, body_top + ol, w, body_h * 0.5)
    ctx.fill()
    # inner rim
    rounded_rect(ctx, 4 + ol * 2, body_top + ol * 2, w - 8 - ol * 4, body_h - ol * 4,
                 rad - ol * 2)
    ctx.set_source_rgba(1, 1, 1, 0.12 if disabled else 0.3)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    border = [int(rad + 12), int(rad + 8), int(rad + 12), int(rad + lip + 8)]
    return surf, border


def panel(w, h, dark=False):
    """Window panel with a gold trimmed frame; returns surface and nine-slice border."""
    surf, ctx = canvas(w, h)
    ol = 5.0
    if dark:
        rad = 28
        rounded_rect(ctx, 3, 3, w - 6, h - 6, rad)
        ctx.set_source(vgrad(0, h, [(0, "#1f1a2b", 0.96), (1, "#120e19", 0.96)]))
        ctx.fill_preserve()
        stroke_outline(ctx, ol)
        rounded_rect(ctx, 10, 10, w - 20, h - 20, rad - 7)
        set_rgb(ctx, "#5a4f78", 0.8)
        ctx.set_line_width(3)
        ctx.stroke()
        return surf, [40, 40, 40, 40]
    rad = 44
    # gold frame
    rounded_rect(ctx, 3, 3, w - 6, h - 6, rad)
    ctx.set_source(vgrad(0, h, [(0, "#ffe08a", 1), (0.5, UI_GOLD, 1), (1, "#b86e1c", 1)]))
    ctx.fill_preserve()
    stroke_outline(ctx, ol)
    # body
    inset = 18
    rounded_rect(ctx, inset, inset, w - 2 * inset, h - 2 * inset, rad - inset + 6)
    ctx.set_source(vgrad(inset, h - inset, [(0, "#4c4578", 1), (1, "#2e2850", 1)]))
    ctx.fill_preserve()
    stroke_outline(ctx, 4)
    # inner bevel line
    rounded_rect(ctx, inset + 9, inset + 9, w - 2 * inset - 18, h - 2 * inset - 18,
                 rad - inset - 2)
    set_rgb(ctx, "#6d64a3", 0.7)
    ctx.set_line_width(3)
    ctx.stroke()
    # corner studs (inside the corners, which nine-slicing never stretches)
    for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        x = 26 + sx * (w - 52)
        y = 26 + sy * (h - 52)
        circle(ctx, x, y, 9)
        shaded(ctx, "#ffd66b", y - 9, y + 9, 3)
        ctx.set_source_rgba(1, 1, 1, 0.7)
        circle(ctx, x - 3, y - 3, 2.5)
        ctx.fill()
    return surf, [64, 64, 64, 64]


# ---------------------------------------------------------------------------------------
# The game's emblem: a sword and a bow crossed.

def draw_sword(ctx, x0, y0, x1, y1, width, ol):
    """Full-colour sword from the pommel end (x0, y0) to the tip (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    ctx.save()
    ctx.translate(x0, y0)
    ctx.rotate(math.atan2(y1 - y0, x1 - x0))
    w = width
    grip = length * 0.2
    blade0 = grip + w * 0.35
    # blade
    polygon(ctx, [(blade0, -w / 2), (length - w * 1.1, -w / 2), (length, 0),
                  (length - w * 1.1, w / 2), (blade0, w / 2)])
    ctx.set_source(vgrad(-w / 2, w / 2, [(0, "#ffffff", 1), (0.45, "#d9e2ec", 1),
                                         (0.55, "#a9b6c4", 1), (1, "#8393a6", 1)]))
    ctx.fill_preserve()
    stroke_outline(ctx, ol)
    ctx.move_to(blade0 + w * 0.4, 0)
    ctx.line_to(length - w * 1.3, 0)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.set_line_width(w * 0.1)
    ctx.stroke()
    # grip
    rounded_rect(ctx, w * 0.45, -w * 0.26, grip - w * 0.2, w * 0.52, w * 0.15)
    style.soft_fill(ctx, "#6b3f22", -w * 0.26, w * 0.26)
    stroke_outline(ctx, ol)
    for i in range(1, 4):
        gx = w * 0.45 + (grip - w * 0.2) * i / 4
        ctx.move_to(gx - w * 0.1, -w * 0.22)
        ctx.line_to(gx + w * 0.1, w * 0.22)
    set_rgb(ctx, "#3d2312")
    ctx.set_line_width(w * 0.07)
    ctx.stroke()
    # guard
    rounded_rect(ctx, grip, -w * 1.35, w * 0.45, w * 2.7, w * 0.2)
    shaded(ctx, style.SWORDSMAN["trim"], -w * 1.35, w * 1.35, ol)
    # pommel
    circle(ctx, w * 0.3, 0, w * 0.42)
    shaded(ctx, style.SWORDSMAN["trim"], -w * 0.42, w * 0.42, ol)
    ctx.restore()


def draw_bow(ctx, cx, cy, length, angle, width, ol, arrow=True):
    """Full-colour bow centred on (cx, cy); its string runs along `angle`."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    L = length
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)

    def limb():
        ctx.new_path()
        ctx.move_to(-L / 2, -L * 0.05)
        ctx.curve_to(-L * 0.42, -L * 0.14, -L * 0.28, -L * 0.33, 0, -L * 0.33)
        ctx.curve_to(L * 0.28, -L * 0.33, L * 0.42, -L * 0.14, L / 2, -L * 0.05)
    # string first, behind the limb
    ctx.move_to(-L / 2 + width * 0.2, -L * 0.05)
    ctx.line_to(L / 2 - width * 0.2, -L * 0.05)
    set_outline(ctx)
    ctx.set_line_width(width * 0.22 + 2 * ol * 0.7)
    ctx.stroke_preserve()
    set_rgb(ctx, "#f4ead2")
    ctx.set_line_width(width * 0.22)
    ctx.stroke()
    if arrow:
        ctx.move_to(0, L * 0.12)
        ctx.line_to(0, -L * 0.44)
        set_outline(ctx)
        ctx.set_line_width(width * 0.3 + 2 * ol)
        ctx.stroke_preserve()
        set_rgb(ctx, "#c58b52")
        ctx.set_line_width(width * 0.3)
        ctx.stroke()
        polygon(ctx, [(0, -L * 0.55), (-width * 0.55, -L * 0.43), (width * 0.55, -L * 0.43)])
        shaded(ctx, UI_STEEL, -L * 0.55, -L * 0.43, ol)
        for s in (-1, 1):
            polygon(ctx, [(0, L * 0.02), (s * width * 0.6, L * 0.08), (s * width * 0.6, L * 0.17),
                          (0, L * 0.12)])
            shaded(ctx, "#e0483e", L * 0.02, L * 0.17, ol * 0.8)
    limb()
    set_outline(ctx)
    ctx.set_line_width(width + 2 * ol)
    ctx.stroke()
    limb()
    ctx.set_source(vgrad(-L * 0.33 - width / 2, -L * 0.33 + width / 2,
                         [(0, style.shade(style.ARCHER["wood"], 1.3), 1),
                          (1, style.shade(style.ARCHER["wood"], 0.8), 1)]))
    ctx.set_line_width(width)
    ctx.stroke()
    limb()
    ctx.set_source_rgba(1, 1, 1, 0.28)
    ctx.set_line_width(width * 0.25)
    ctx.stroke()
    # grip wrap and gold tips
    rounded_rect(ctx, -width * 0.75, -L * 0.33 - width * 0.62, width * 1.5, width * 1.24,
                 width * 0.3)
    shaded(ctx, style.ARCHER["tunic"], -L * 0.33 - width * 0.6, -L * 0.33 + width * 0.6, ol)
    for s in (-1, 1):
        circle(ctx, s * L / 2, -L * 0.05, width * 0.42)
        shaded(ctx, style.ARCHER["trim"], -L * 0.05 - width * 0.42, -L * 0.05 + width * 0.42,
               ol * 0.8)
    ctx.restore()


def draw_emblem(ctx, cx, cy, size, ol):
    """The sword and the bow crossed; `size` is the length of the sword."""
    d = size / (2 * math.sqrt(2))
    # the bow's belly sits on the crossing, its string trails below it
    off = size * 0.9 * 0.16 / math.sqrt(2)
    draw_bow(ctx, cx - off, cy + off, size * 0.9, math.pi / 4, size * 0.055, ol, arrow=False)
    draw_sword(ctx, cx - d, cy + d, cx + d, cy - d, size * 0.075, ol)


def game_logo():
    """Title lettering over the crossed weapons, on a transparent canvas."""
    w, h = 1240, 470
    surf, ctx = canvas(w, h)
    cx, cy = w / 2, h / 2 + 6
    halo = cairo.RadialGradient(cx, cy, 60, cx, cy, w * 0.48)
    halo.add_color_stop_rgba(0, *style.OUTLINE, 0.45)
    halo.add_color_stop_rgba(1, *style.OUTLINE, 0)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(1, 0.42)
    ctx.translate(-cx, -cy)
    ctx.set_source(halo)
    ctx.rectangle(0, cy - h / 0.84, w, h / 0.42)
    ctx.fill()
    ctx.restore()
    draw_emblem(ctx, cx, cy - 10, 550, 5)
    size = 196
    # a forward lean gives the lettering its dash
    lean = cairo.Matrix(1, 0, -0.14, 1, 0.14 * cy, 0)

    def letters(dy=0.0):
        ctx.new_path()
        ctx.save()
        ctx.transform(lean)
        text_path(ctx, "Bladebow", size, cx, cy + dy)
        ctx.restore()

    letters(12)
    set_outline(ctx, 0.55)
    ctx.set_line_width(28)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke_preserve()
    ctx.fill()
    letters()
    set_outline(ctx)
    ctx.set_line_width(26)
    ctx.stroke()
    letters()
    set_rgb(ctx, "#8a3418")
    ctx.set_line_width(12)
    ctx.stroke()
    letters()
    top, bottom = cy - size * 0.55, cy + size * 0.38
    ctx.set_source(vgrad(top, bottom, [(0, "#fff7c8", 1), (0.42, "#ffd23a", 1),
                                       (0.56, "#f7a51f", 1), (1, "#d2581a", 1)]))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    ctx.move_to(0, 0)
    ctx.line_to(w, 0)
    ctx.line_to(w, cy - size * 0.22)
    ctx.curve_to(w * 0.6, cy - size * 0.05, w * 0.4, cy - size * 0.3, 0, cy - size * 0.12)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.3)
    ctx.fill()
    ctx.restore()
    # sparkle on the first letter
    star_path(ctx, cx - 420, cy - 90, 26, 5, points=4, rot=0)
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.fill()
    return surf


def app_icon(size=256):
    surf, ctx = canvas(size, size)
    c = size / 2
    r = size / 2 - 4
    circle(ctx, c, c, r)
    ctx.set_source(vgrad(0, size, [(0, "#ffe08a", 1), (0.5, UI_GOLD, 1), (1, "#b86e1c", 1)]))
    ctx.fill_preserve()
    stroke_outline(ctx, 5)
    circle(ctx, c, c, r * 0.86)
    g = cairo.RadialGradient(c, c * 0.7, 10, c, c, r)
    g.add_color_stop_rgba(0, *style.rgb("#5a68b8"))
    g.add_color_stop_rgba(1, *style.rgb("#241d46"))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke_outline(ctx, 4)
    draw_emblem(ctx, c, c, size * 0.74, 4)
    ctx.save()
    circle(ctx, c, c, r * 0.86)
    ctx.clip()
    gloss(ctx, c - r * 0.7, c - r * 0.95, r * 1.4, r * 0.9, 0.22)
    ctx.restore()
    return surf


def level_button(size, locked):
    surf, ctx = canvas(size, size)
    ol = 4.0
    lip = 10
    face = "#8a8498" if locked else UI_GOLD
    rad = size * 0.22
    rounded_rect(ctx, 4, 4 + lip, size - 8, size - 8 - lip, rad)
    set_rgb(ctx, style.shade(face, 0.5))
    ctx.fill_preserve()
    stroke_outline(ctx, ol)
    rounded_rect(ctx, 4, 4, size - 8, size - 8 - lip, rad)
    style.soft_fill(ctx, face, 4, size - lip)
    stroke_outline(ctx, ol)
    inner = 16
    rounded_rect(ctx, inner, inner, size - 2 * inner, size - 2 * inner - lip, rad - 10)
    if locked:
        ctx.set_source(vgrad(inner, size - inner, [(0, "#5c566c", 1), (1, "#4a4558", 1)]))
    else:
        ctx.set_source(vgrad(inner, size - inner, [(0, "#4c4578", 1), (1, "#2e2850", 1)]))
    ctx.fill_preserve()
    stroke_outline(ctx, 3)
    ctx.save()
    rounded_rect(ctx, 4, 4, size - 8, size - 8 - lip, rad)
    ctx.clip()
    gloss(ctx, size * 0.1, -size * 0.05, size * 0.8, size * 0.4, 0.25 if locked else 0.4)
    ctx.restore()
    return surf


def spinner_frame(size, index, count):
    surf, ctx = canvas(size, size)
    c = size / 2
    ring = size * 0.34
    for i in range(count):
        age = (index - i) % count  # 0 is the head of the sweep
        a = -math.pi / 2 + i * 2 * math.pi / count
        r = size * (0.095 - 0.045 * age / count)
        x, y = c + ring * math.cos(a), c + ring * math.sin(a)
        circle(ctx, x, y, r)
        alpha = 1.0 - 0.75 * age / count
        set_rgb(ctx, style.GOLD if age == 0 else WHITE, alpha)
        ctx.fill_preserve()
        stroke_outline(ctx, 3, alpha=alpha)
    return surf


def slider_piece(w, h, kind):
    surf, ctx = canvas(w, h)
    r = h / 2 - 3
    if kind == "track":
        rounded_rect(ctx, 3, 3, w - 6, h - 6, r)
        ctx.set_source(vgrad(0, h, [(0, "#15111d", 1), (1, "#2e2842", 1)]))
        ctx.fill_preserve()
        stroke_outline(ctx, 4)
        rounded_rect(ctx, 8, h - 10, w - 16, 3, 1.5)
        ctx.set_source_rgba(1, 1, 1, 0.12)
        ctx.fill()
    else:
        rounded_rect(ctx, 3, 3, w - 6, h - 6, r)
        ctx.set_source(vgrad(3, h - 3, [(0, "#ffe58a", 1), (0.5, UI_GOLD, 1), (1, "#d0781e", 1)]))
        ctx.fill_preserve()
        stroke_outline(ctx, 4)
        rounded_rect(ctx, 12, 8, w - 24, h * 0.22, h * 0.11)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.fill()
    return surf, [int(h / 2), int(h / 2), int(h / 2), int(h / 2)]


def slider_knob(size):
    surf, ctx = canvas(size, size)
    c = size / 2
    circle(ctx, c, c + 3, size / 2 - 4)
    set_outline(ctx, 0.35)
    ctx.fill()
    circle(ctx, c, c, size / 2 - 6)
    ctx.set_source(vgrad(0, size, [(0, "#ffffff", 1), (1, "#c9c3d8", 1)]))
    ctx.fill_preserve()
    stroke_outline(ctx, 4)
    circle(ctx, c, c, size * 0.2)
    ctx.set_source(vgrad(c - size * 0.2, c + size * 0.2,
                         [(0, "#d0781e", 1), (1, "#ffd23a", 1)]))
    ctx.fill_preserve()
    stroke_outline(ctx, 3)
    return surf


def health_frame(w, h):
    surf, ctx = canvas(w, h)
    r = h / 2 - 3
    rounded_rect(ctx, 3, 3, w - 6, h - 6, r)
    ctx.set_source(vgrad(0, h, [(0, "#ffe08a", 1), (0.5, UI_GOLD, 1), (1, "#b86e1c", 1)]))
    ctx.fill_preserve()
    stroke_outline(ctx, 4)
    inset = HEALTH_INSET
    rounded_rect(ctx, inset, inset, w - 2 * inset, h - 2 * inset, r - inset + 3)
    ctx.set_source(vgrad(inset, h - inset, [(0, "#150f1a", 0.92), (1, "#3a2838", 0.92)]))
    ctx.fill_preserve()
    stroke_outline(ctx, 3)
    return surf, [int(h / 2), int(h / 2), int(h / 2), int(h / 2)]


HEALTH_INSET = 9  # the fill picture is exactly the frame's inside


def health_fill(w, h):
    surf, ctx = canvas(w, h)
    r = h / 2
    rounded_rect(ctx, 0, 0, w, h, r)
    ctx.set_source(vgrad(0, h, [(0, "#ff8a7a", 1), (0.45, "#e8413a", 1), (1, "#9a1f2a", 1)]))
    ctx.fill()
    rounded_rect(ctx, r * 0.6, h * 0.14, w - r * 1.2, h * 0.24, h * 0.12)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.fill()
    return surf, [int(r), int(r), int(r), int(r)]


def score_panel(w, h):
    surf, ctx = canvas(w, h)
    r = h / 2 - 3
    rounded_rect(ctx, 3, 3, w - 6, h - 6, r)
    set_outline(ctx, 0.62)
    ctx.fill_preserve()
    stroke_outline(ctx, 4)
    rounded_rect(ctx, 9, 9, w - 18, h - 18, r - 6)
    set_rgb(ctx, UI_GOLD, 0.9)
    ctx.set_line_width(3)
    ctx.stroke()
    return surf, [int(h / 2), int(h / 2), int(h / 2), int(h / 2)]


def lang_badge(size, letters, colour):
    surf, ctx = canvas(size, size)
    c = size / 2
    r = size / 2 - 4
    circle(ctx, c, c, r)
    shaded(ctx, colour, c - r, c + r, 4)
    circle(ctx, c, c, r * 0.8)
    set_rgb(ctx, WHITE, 0.85)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.save()
    circle(ctx, c, c, r)
    ctx.clip()
    gloss(ctx, c - r * 0.75, c - r * 1.05, r * 1.5, r * 0.95, 0.35)
    ctx.restore()
    text_path(ctx, letters, size * 0.36, c, c)
    stroke_outline(ctx, 7, preserve=True)
    set_rgb(ctx, WHITE)
    ctx.fill()
    return surf
