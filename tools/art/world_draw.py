"""Drawing helpers shared by the level-art scripts (objects, terrain, backgrounds)."""

import math

import cairo

import style
from atlas import PIXELS_PER_UNIT

OUTLINE_HEX = "#%02x%02x%02x" % tuple(int(round(c * 255)) for c in style.OUTLINE)


def canvas(w_units, h_units, ppu=PIXELS_PER_UNIT):
    """Transparent canvas sized in world units; the context draws in units."""
    w = max(1, int(round(w_units * ppu)))
    h = max(1, int(round(h_units * ppu)))
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    ctx.scale(ppu, ppu)
    return surf, ctx


def pivot_px(x_units, y_units, ppu=PIXELS_PER_UNIT):
    return (x_units * ppu, y_units * ppu)


def set_colour(ctx, hex_colour, alpha=1.0):
    ctx.set_source_rgba(*style.rgb(hex_colour, alpha))


def fill(ctx, hex_colour, alpha=1.0):
    set_colour(ctx, hex_colour, alpha)
    ctx.fill()


def fill_keep(ctx, hex_colour, alpha=1.0):
    set_colour(ctx, hex_colour, alpha)
    ctx.fill_preserve()


def stroke(ctx, hex_colour, width, alpha=1.0):
    set_colour(ctx, hex_colour, alpha)
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def body(ctx, hex_colour, y_top, y_bottom, width=style.LINE):
    """Soft-shaded fill plus the plum outline, then clears the path."""
    style.shape(ctx, hex_colour, y_top, y_bottom, width)


def rrect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 1e-4), max(ry, 1e-4))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth_closed(ctx, pts, tension=0.5):
    """Closed Catmull-Rom curve through the points (soft rocks, clouds, flames)."""
    n = len(pts)
    ctx.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    ctx.close_path()


def star(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(ctx, pts)


def sparkle(ctx, cx, cy, r, hex_colour="#fffbe6", alpha=1.0, thin=0.22):
    """Four-pointed glint."""
    pts = []
    for i in range(8):
        a = -math.pi / 2 + i * math.pi / 4
        rr = r if i % 2 == 0 else r * thin
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    poly(ctx, pts)
    fill(ctx, hex_colour, alpha)


def gloss(ctx, cx, cy, rx, ry, alpha=0.55, rot=0.0):
    """White highlight blob, the top-lit shine on round things."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(rot)
    ellipse(ctx, 0, 0, rx, ry)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()


def radial_glow(ctx, cx, cy, r, hex_colour, alpha=1.0):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    g.add_color_stop_rgba(0, *style.rgb(hex_colour, alpha))
    g.add_color_stop_rgba(1, *style.rgb(hex_colour, 0.0))
    ctx.set_source(g)
    circle(ctx, cx, cy, r)
    ctx.fill()


def vgrad(ctx, y0, y1, stops):
    """Vertical gradient source from (offset, hex, alpha) stops."""
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, col, a in stops:
        g.add_color_stop_rgba(off, *style.rgb(col, a))
    ctx.set_source(g)


def mix(c1, c2, t):
    a, b = style.rgb(c1), style.rgb(c2)
    return "#" + "".join(f"{int(round((a[i] + (b[i] - a[i]) * t) * 255)):02x}" for i in range(3))


def lerp(a, b, t):
    return a + (b - a) * t


def squeezed(ctx, cx, sx, build):
    """Builds a path under a horizontal squeeze about cx, so strokes keep their width."""
    ctx.save()
    ctx.translate(cx, 0)
    ctx.scale(max(abs(sx), 1e-3), 1)
    ctx.translate(-cx, 0)
    build()
    ctx.restore()


class Lcg:
    """Tiny seeded generator: the art must come out the same on every run."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def random(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2 ** 32

    def uniform(self, a, b):
        return a + (b - a) * self.random()

    def choice(self, seq):
        return seq[int(self.random() * len(seq)) % len(seq)]


def quad_to(ctx, qx, qy, x, y):
    """Quadratic Bezier from the current point, as the cubic cairo draws."""
    x0, y0 = ctx.get_current_point()
    ctx.curve_to(x0 + 2 / 3 * (qx - x0), y0 + 2 / 3 * (qy - y0),
                 x + 2 / 3 * (qx - x), y + 2 / 3 * (qy - y), x, y)
