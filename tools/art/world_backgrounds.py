"""Parallax layers for the four themes: sky, far, mid and near.

Each layer repeats sideways: every shape is drawn again one layer width to the left
and right, and every ridge line is a sum of waves that fit the width a whole number
of times. Drawn at half resolution (48 px per unit) to keep the files small.

The camera rises well above a layer's top edge on a high jump, so no layer may end in a
straight cut there: sky layers fade out into the camera's background over their top rows,
and nothing in the other layers reaches the top edge (trees end in crowns, columns in
capitals, the cave roof fades out).
"""

import math

import cairo

import style
import world_draw as d
from world_draw import Lcg

PPU = 48
W, H = 22.0, 11.25
LAYERS = ["sky", "far", "mid", "near"]


def new_layer():
    return d.canvas(W, H, PPU)


def wrapped(fn, x, *args):
    for ox in (-W, 0.0, W):
        fn(x + ox, *args)


def wrapped_fill(ctx, build, x, colour, alpha=1.0):
    """Builds a path at x and one layer width either side, then fills it once."""
    for ox in (-W, 0.0, W):
        build(x + ox)
    d.fill(ctx, colour, alpha)


def ridge(ctx, base, waves, colour, alpha=1.0, bottom=H + 0.1, steps=440):
    """Filled silhouette under y = base - sum(a * sin(2 pi f x / W + p))."""
    ctx.move_to(-0.1, bottom)
    for k in range(steps + 1):
        x = W * k / steps
        y = base - sum(a * math.sin(2 * math.pi * f * x / W + p) for a, f, p in waves)
        ctx.line_to(x if k else -0.1, y)
    ctx.line_to(W + 0.1, ctx.get_current_point()[1])
    ctx.line_to(W + 0.1, bottom)
    ctx.close_path()
    d.fill(ctx, colour, alpha)


def sky_gradient(ctx, top, bottom):
    ctx.rectangle(0, 0, W, H)
    d.vgrad(ctx, 0, H, [(0, top, 1), (1, bottom, 1)])
    ctx.fill()


SKY_FADE = 1.6  # units over which a sky layer fades out at its top


def fade_top(ctx, depth):
    """Fade everything drawn so far to nothing at the layer's top edge, over `depth` units."""
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_DEST_IN)
    g = cairo.LinearGradient(0, 0, 0, depth)
    g.add_color_stop_rgba(0, 0, 0, 0, 0)
    g.add_color_stop_rgba(1, 0, 0, 0, 1)
    ctx.set_source(g)
    ctx.paint()
    ctx.restore()


def cloud(ctx, x, y, s, colour, alpha):
    def one(cx):
        for dx, dy, r in ((-0.9, 0.1, 0.5), (-0.3, -0.2, 0.7), (0.4, -0.1, 0.6), (1.0, 0.15, 0.45)):
            d.circle(ctx, cx + dx * s, y + dy * s, r * s)
        d.rrect(ctx, cx - 1.3 * s, y, 2.7 * s, 0.5 * s, 0.25 * s)
        d.fill(ctx, colour, alpha)
    wrapped(one, x)


def stars(ctx, count, seed, colour, y_max):
    rng = Lcg(seed)
    for _ in range(count):
        x, y = rng.uniform(0, W), rng.uniform(0.2, y_max)
        r = rng.uniform(0.02, 0.05)
        a = rng.uniform(0.35, 0.9)
        wrapped_fill(ctx, lambda cx: d.circle(ctx, cx, y, r), x, colour, a)


def moon(ctx, x, y, r, colour, glow):
    d.radial_glow(ctx, x, y, r * 4, glow, 0.35)
    d.circle(ctx, x, y, r)
    d.fill(ctx, colour)
    d.circle(ctx, x - r * 0.3, y + r * 0.2, r * 0.18)
    d.circle(ctx, x + r * 0.35, y - r * 0.25, r * 0.12)
    d.fill(ctx, style.shade(colour, 0.9))


# ---------------------------------------------------------------- forest

def forest(layer):
    t = style.THEMES["forest"]
    surf, ctx = new_layer()
    if layer == "sky":
        sky_gradient(ctx, t[0], t[1])
        moon(ctx, 16.5, 2.4, 0.75, "#f3efd6", "#f3efd6")
        for x, y, s in ((3, 2.0, 1.0), (9, 3.3, 0.8), (13.5, 1.6, 0.7), (19.5, 3.9, 1.1)):
            cloud(ctx, x, y, s, "#c9dbe3", 0.28)
    elif layer == "far":
        ridge(ctx, 6.6, [(0.5, 2, 0.3), (0.35, 3, 1.0), (0.2, 7, 2.0)], d.mix(t[2], t[1], 0.45))
        rng = Lcg(3)
        pines = [(rng.uniform(0, W), rng.uniform(0.8, 1.3)) for _ in range(26)]
        for x, s in sorted(pines):
            base = 7.9 - 0.5 * math.sin(2 * math.pi * 2 * x / W + 1.1)

            def pine(cx, base=base, s=s):
                d.poly(ctx, [(cx - 0.35 * s, base), (cx, base - 1.6 * s), (cx + 0.35 * s, base)])
                d.fill(ctx, t[2])
            wrapped(pine, x)
        ridge(ctx, 7.9, [(0.5, 2, 1.1), (0.25, 5, 0.4)], t[2])
    elif layer == "mid":
        rng = Lcg(5)
        for k in range(9):
            x = k * W / 9 + rng.uniform(-0.6, 0.6)
            h = rng.uniform(4.5, 6.0)
            r = rng.uniform(1.1, 1.6)
            base = H

            def tree(cx, h=h, r=r):
                ctx.rectangle(cx - 0.18, base - h, 0.36, h)
                d.fill(ctx, style.shade(t[3], 0.85))
                for dx, dy, rr in ((0, 0, 1.0), (-0.7, 0.5, 0.75), (0.7, 0.45, 0.8), (0, -0.7, 0.7)):
                    d.circle(ctx, cx + dx * r, base - h + dy * r, rr * r)
                d.fill(ctx, t[3])
                for dx, dy, rr in ((-0.3, -0.5, 0.35), (0.45, -0.1, 0.25)):
                    d.circle(ctx, cx + dx * r, base - h + dy * r, rr * r)
                d.fill(ctx, style.shade(t[3], 1.12))
            wrapped(tree, x)
        ridge(ctx, 10.2, [(0.25, 3, 0.0), (0.15, 8, 1.0)], style.shade(t[3], 0.9))
    else:
        ridge(ctx, 10.4, [(0.35, 4, 0.5), (0.2, 11, 0.0), (0.12, 17, 2.0)], t[4])
        rng = Lcg(9)
        for k in range(5):
            x = k * W / 5 + rng.uniform(0, 1.5)
            s = rng.uniform(0.8, 1.2)

            def bush(cx, s=s):
                for dx, dy, r in ((-0.8, 0.3, 0.7), (0, 0, 0.95), (0.9, 0.35, 0.65)):
                    d.circle(ctx, cx + dx * s, 9.9 + dy * s, r * s)
                d.fill(ctx, t[4])
            wrapped(bush, x)
        # tall trees in front: trunk, a branch reaching out and a broad crown whose top stays
        # inside the picture
        for x, side, top, seed in ((8.0, 1, 0.5, 4), (20.6, -1, 0.8, 7), (14.6, -1, 2.9, 11)):
            def tree(cx, side=side, top=top, seed=seed):
                rng2 = Lcg(seed)
                cy = top + 1.3  # centre of the crown's main clump
                ctx.move_to(cx - 0.75, H + 0.1)
                ctx.curve_to(cx - 0.45, H - 0.6, cx - 0.38, H - 1.5, cx - 0.36, H - 2.5)
                ctx.line_to(cx - 0.26, cy)
                ctx.line_to(cx + 0.26, cy)
                ctx.line_to(cx + 0.36, H - 2.5)
                ctx.curve_to(cx + 0.38, H - 1.5, cx + 0.45, H - 0.6, cx + 0.75, H + 0.1)
                ctx.close_path()
                d.fill(ctx, t[4])
                # limbs forking up into the crown
                for s2 in (-1, 1):
                    ctx.move_to(cx, cy + 1.4)
                    ctx.curve_to(cx + s2 * 0.3, cy + 0.8, cx + s2 * 0.8, cy + 0.6,
                                 cx + s2 * 1.3, cy + 0.35)
                    d.stroke(ctx, t[4], 0.16)
                # one branch reaching out lower down, with a clump of leaves
                bx, by = cx + side * 2.2, cy + 2.6
                ctx.move_to(cx, by + 1.5)
                ctx.curve_to(cx + side * 0.8, by + 0.9, cx + side * 1.5, by + 0.5, bx, by)
                d.stroke(ctx, t[4], 0.2)
                for dx, dy, r in ((0, 0, 0.6), (side * 0.5, 0.3, 0.45), (-side * 0.4, 0.25, 0.4)):
                    d.circle(ctx, bx + dx, by + dy, r)
                d.fill(ctx, t[4])
                # the crown: overlapping clumps, rounded on top, ragged leaves underneath
                for dx, dy, r in ((0.0, 0.0, 1.25), (-1.25, 0.5, 0.95), (1.3, 0.45, 1.0),
                                  (-0.6, -0.3, 0.9), (0.7, -0.25, 0.9), (-2.05, 1.0, 0.62),
                                  (2.1, 0.95, 0.66), (0.1, 0.9, 1.05)):
                    d.circle(ctx, cx + dx + rng2.uniform(-0.1, 0.1),
                             cy + dy + rng2.uniform(-0.06, 0.06), r)
                for k in range(8):
                    lx = cx - 2.2 + k * 0.62 + rng2.uniform(-0.1, 0.1)
                    d.ellipse(ctx, lx, cy + 1.55 + rng2.uniform(-0.1, 0.25), 0.22, 0.4)
                d.fill(ctx, t[4])
                ctx.move_to(cx - 0.1, cy + 3.2)
                ctx.curve_to(cx - 0.05, cy + 4.2, cx + 0.12, cy + 5.2, cx + 0.05, cy + 6.3)
                d.stroke(ctx, style.shade(t[4], 0.8), 0.06)
            wrapped(tree, x)
    return surf


# ---------------------------------------------------------------- mountains and caves

def peaks(ctx, base, tops, colour, snow=None):
    """Jagged range; tops are (x, height, half width)."""
    for x, h, w in tops:
        def one(cx, h=h, w=w):
            d.poly(ctx, [(cx - w, base + 0.5), (cx - w * 0.35, base - h * 0.7), (cx, base - h),
                         (cx + w * 0.3, base - h * 0.8), (cx + w, base + 0.5)])
            d.fill(ctx, colour)
            if snow:
                d.poly(ctx, [(cx - w * 0.28, base - h * 0.72), (cx, base - h), (cx + w * 0.25, base - h * 0.82),
                             (cx + w * 0.1, base - h * 0.74), (cx - w * 0.05, base - h * 0.8)])
                d.fill(ctx, snow)
        wrapped(one, x)
    ctx.rectangle(-0.1, base, W + 0.2, H - base + 0.1)
    d.fill(ctx, colour)


def mountains(layer):
    t = style.THEMES["mountains"]
    surf, ctx = new_layer()
    if layer == "sky":
        sky_gradient(ctx, t[0], t[1])
        stars(ctx, 60, 11, "#e6ecff", 5.5)
        moon(ctx, 5.0, 2.0, 0.6, "#e9eef8", "#c9d4f0")
        for x, y, s in ((11, 3.5, 1.2), (18, 2.5, 0.8)):
            cloud(ctx, x, y, s, "#aab5cc", 0.2)
    elif layer == "far":
        far = d.mix(t[2], t[1], 0.3)
        peaks(ctx, 8.0, [(1.5, 4.5, 2.4), (5.5, 5.6, 2.8), (10.0, 4.2, 2.2), (14.0, 6.0, 3.0), (18.5, 4.8, 2.6)],
              far, snow="#c9d2e0")
        ridge(ctx, 8.6, [(0.4, 3, 0.2), (0.2, 7, 1.0)], t[2])
    elif layer == "mid":
        rng = Lcg(21)
        for k in range(7):
            x = k * W / 7 + rng.uniform(-0.5, 0.5)
            h = rng.uniform(3.0, 5.2)
            w = rng.uniform(0.7, 1.1)

            def spire(cx, h=h, w=w):
                d.poly(ctx, [(cx - w, H + 0.1), (cx - w * 0.8, H - h * 0.6), (cx - w * 0.3, H - h),
                             (cx + w * 0.4, H - h * 0.9), (cx + w * 0.9, H - h * 0.4), (cx + w * 1.1, H + 0.1)])
                d.fill(ctx, t[3])
                ctx.move_to(cx - w * 0.3, H - h + 0.3)
                ctx.line_to(cx - w * 0.1, H - h * 0.3)
                d.stroke(ctx, style.shade(t[3], 1.18), 0.1)
            wrapped(spire, x)
        # a cave mouth: a dark arch in the rock
        def arch(cx):
            d.ellipse(ctx, cx, 9.6, 1.6, 1.9)
            d.fill(ctx, t[3])
            d.ellipse(ctx, cx, 10.0, 1.0, 1.4)
            d.fill(ctx, style.shade(t[3], 0.55))
        wrapped(arch, 9.5)
        ridge(ctx, 9.8, [(0.3, 5, 0.3), (0.15, 13, 1.2)], t[3])
    else:
        near = t[4]
        rng = Lcg(31)
        # stalactites from the cave roof
        ridge_pts = []
        for k in range(12):
            x = k * W / 12 + rng.uniform(-0.3, 0.3)
            length = rng.uniform(0.8, 2.6)
            ridge_pts.append((x, length))

        def roof():
            ctx.move_to(-0.1, -0.1)
            steps = 220
            for k in range(steps + 1):
                x = W * k / steps
                y = 0.55 + 0.25 * math.sin(2 * math.pi * 3 * x / W) + 0.15 * math.sin(2 * math.pi * 7 * x / W + 1)
                ctx.line_to(x, y)
            ctx.line_to(W + 0.1, -0.1)
            ctx.close_path()
            d.fill(ctx, near)
        roof()
        for x, length in ridge_pts:
            wrapped_fill(ctx, lambda cx, length=length: d.poly(ctx, [(cx - 0.35, 0.3), (cx, 0.6 + length), (cx + 0.35, 0.3)]),
                         x, near)
        # the roof and its stalactites fade into the dark above, so they never end in a line
        fade_top(ctx, 1.4)
        for x, w, h in ((4.0, 0.8, 4.5), (15.0, 1.0, 3.6)):
            wrapped_fill(ctx, lambda cx, w=w, h=h: d.poly(ctx, [(cx - w, H + 0.1), (cx - w * 0.4, H - h),
                                                                (cx + w * 0.3, H - h * 0.85), (cx + w, H + 0.1)]),
                         x, near)
        ridge(ctx, 10.5, [(0.3, 4, 0.0), (0.15, 9, 1.5)], near)
    return surf


# ---------------------------------------------------------------- desert fortress

def frond(ctx, x0, y0, angle, length, droop, colour):
    """A drooping palm leaf: a tapering band with a saw-toothed lower edge."""
    steps = 14
    ux, uy = math.cos(angle), math.sin(angle) * 0.55
    upper, lower = [], []
    for k in range(steps + 1):
        t = k / steps
        px = x0 + ux * length * t
        py = y0 + uy * length * t + droop * t * t
        w = 0.28 * math.sin(math.pi * min(1.0, t * 1.1)) ** 0.7
        upper.append((px, py - w * 0.5))
        lower.append((px, py + w * (1.4 if k % 2 else 0.9)))
    d.poly(ctx, upper + lower[::-1])
    d.fill(ctx, colour)

def crenel_wall(ctx, x0, x1, top, colour, merlon=0.45):
    ctx.rectangle(x0, top, x1 - x0, H - top + 0.1)
    n = int((x1 - x0) / (merlon * 2))
    for k in range(n):
        ctx.rectangle(x0 + k * merlon * 2, top - merlon * 0.8, merlon, merlon * 0.8 + 0.01)
    d.fill(ctx, colour)


def tower(ctx, cx, top, w, colour, dome=False, window=None):
    ctx.rectangle(cx - w / 2, top, w, H - top + 0.1)
    if dome:
        ctx.move_to(cx - w / 2 - 0.1, top + 0.01)
        ctx.curve_to(cx - w / 2, top - w * 0.9, cx, top - w * 0.7, cx, top - w * 1.2)
        ctx.curve_to(cx, top - w * 0.7, cx + w / 2, top - w * 0.9, cx + w / 2 + 0.1, top + 0.01)
        ctx.close_path()
    else:
        for k in range(3):
            ctx.rectangle(cx - w / 2 + k * w * 0.4, top - 0.35, w * 0.2, 0.36)
    d.fill(ctx, colour)
    if window:
        for wy in (top + 0.6, top + 1.6):
            ctx.move_to(cx - 0.15, wy + 0.5)
            ctx.line_to(cx - 0.15, wy + 0.15)
            ctx.arc(cx, wy + 0.15, 0.15, math.pi, 2 * math.pi)
            ctx.line_to(cx + 0.15, wy + 0.5)
            ctx.close_path()
            d.fill(ctx, window)


def desert(layer):
    t = style.THEMES["desert"]
    surf, ctx = new_layer()
    if layer == "sky":
        sky_gradient(ctx, t[0], t[1])
        d.radial_glow(ctx, 14.0, 6.8, 4.5, "#ffd9a0", 0.45)
        d.circle(ctx, 14.0, 6.8, 1.25)
        d.fill(ctx, "#ffe8b8")
        for x, y, w in ((3.0, 2.2, 4.0), (9.5, 3.4, 3.0), (18.0, 1.8, 3.5), (14.5, 4.6, 2.5)):
            wrapped_fill(ctx, lambda cx, y=y, w=w: d.rrect(ctx, cx - w / 2, y, w, 0.22, 0.11), x, "#f5c9a0", 0.35)
    elif layer == "far":
        far = d.mix(t[2], t[1], 0.35)
        for cx, top, w, dome in ((4.0, 5.2, 0.7, True), (5.1, 6.0, 0.5, False), (13.0, 4.8, 0.9, True),
                                 (14.3, 5.8, 0.6, False), (19.0, 5.5, 0.6, True)):
            wrapped(lambda x, top=top, w=w, dome=dome: tower(ctx, x, top, w, far, dome), cx)
        ridge(ctx, 7.6, [(0.6, 2, 0.0), (0.3, 3, 2.0), (0.15, 5, 1.0)], far)
        ridge(ctx, 8.6, [(0.5, 3, 1.4), (0.25, 4, 0.3)], t[2])
    elif layer == "mid":
        mid = t[3]
        for x0, x1, top in ((0.5, 7.0, 7.2), (11.0, 16.5, 6.8)):
            wrapped(lambda ox, x0=x0, x1=x1, top=top: crenel_wall(ctx, ox + x0, ox + x1, top, mid), 0.0)
        for cx, top, w, dome in ((1.2, 5.4, 1.3, True), (6.3, 5.8, 1.1, False), (11.6, 5.0, 1.4, False),
                                 (16.0, 5.9, 1.0, True)):
            wrapped(lambda x, top=top, w=w, dome=dome: tower(ctx, x, top, w, mid, dome, style.shade(mid, 0.6)), cx)
        # a broken arch between the walls
        def arch(cx):
            ctx.rectangle(cx - 1.6, 7.8, 0.5, H - 7.7)
            ctx.rectangle(cx + 1.1, 8.4, 0.5, H - 8.3)
            ctx.move_to(cx - 1.6, 7.8)
            ctx.arc(cx, 7.8, 1.6, math.pi, 1.55 * math.pi)
            ctx.line_to(cx - 0.1, 6.7)
            ctx.arc_negative(cx, 7.8, 1.1, 1.55 * math.pi, math.pi)
            ctx.close_path()
            d.fill(ctx, mid)
        wrapped(arch, 9.0)
        ridge(ctx, 10.0, [(0.25, 3, 0.5), (0.1, 9, 0.0)], style.shade(mid, 0.9))
    else:
        near = t[4]
        for cx, top, broken in ((3.0, 1.3, False), (10.5, 3.5, True), (17.5, 0.9, False)):
            def column(x, top=top, broken=broken):
                ctx.rectangle(x - 0.55, top, 1.1, H - top + 0.1)
                ctx.rectangle(x - 0.8, H - 0.8, 1.6, 0.9)
                if broken:
                    d.poly(ctx, [(x - 0.55, top + 0.01), (x - 0.2, top - 0.5), (x + 0.1, top - 0.1),
                                 (x + 0.55, top - 0.7), (x + 0.55, top + 0.01)])
                else:
                    # capital, and a broken stub of the beam it carried
                    ctx.rectangle(x - 0.8, top, 1.6, 0.5)
                    d.poly(ctx, [(x - 0.7, top + 0.01), (x - 0.7, top - 0.35), (x + 0.2, top - 0.35),
                                 (x + 0.45, top - 0.6), (x + 0.7, top - 0.3), (x + 0.7, top + 0.01)])
                d.fill(ctx, near)
                for k in (-0.25, 0.05, 0.35):
                    ctx.move_to(x + k, top + 0.7)
                    ctx.line_to(x + k, H - 1.0)
                d.stroke(ctx, style.shade(near, 0.75), 0.08)
            wrapped(column, cx)
        # palms growing from the ground, their crowns inside the picture
        for x, lean, crown, seed in ((7.0, 0.9, 1.6, 1), (14.0, -0.7, 2.3, 2)):
            def palm(cx, lean=lean, crown=crown, seed=seed):
                rng = Lcg(seed)
                tx = cx + lean
                ctx.move_to(cx - 0.28, H + 0.1)
                ctx.curve_to(cx - 0.2, H - 3.5, tx - 0.4 * lean - 0.12, crown + 2.5, tx - 0.12, crown)
                ctx.line_to(tx + 0.12, crown)
                ctx.curve_to(tx - 0.4 * lean + 0.12, crown + 2.5, cx + 0.2, H - 3.5, cx + 0.28, H + 0.1)
                ctx.close_path()
                d.fill(ctx, near)
                for k in range(7):
                    a = -0.35 + k * (math.pi + 0.7) / 6 + rng.uniform(-0.1, 0.1)
                    frond(ctx, tx, crown, a, rng.uniform(1.8, 2.5), rng.uniform(0.5, 0.9), near)
                # fronds sweeping up over the top of the crown
                for a, length in ((-1.25, 1.2), (-1.9, 1.1)):
                    frond(ctx, tx, crown, a, length, 0.35, near)
                d.circle(ctx, tx, crown, 0.32)
                d.fill(ctx, near)
            wrapped(palm, x)
        ridge(ctx, 10.6, [(0.25, 5, 0.0), (0.12, 12, 1.0)], near)
    return surf


# ---------------------------------------------------------------- the boss's citadel

def spire(ctx, cx, top, w, colour, windows=None):
    ctx.rectangle(cx - w / 2, top, w, H - top + 0.1)
    d.poly(ctx, [(cx - w / 2 - 0.15, top + 0.01), (cx, top - w * 2.2), (cx + w / 2 + 0.15, top + 0.01)])
    d.fill(ctx, colour)
    if windows:
        for k in range(3):
            wy = top + 0.6 + k * 1.3
            d.rrect(ctx, cx - 0.09, wy, 0.18, 0.4, 0.08)
            d.fill(ctx, windows, 0.9 - k * 0.2)


def citadel(layer):
    t = style.THEMES["citadel"]
    surf, ctx = new_layer()
    if layer == "sky":
        sky_gradient(ctx, t[0], t[1])
        ctx.rectangle(0, 0, W, H)
        d.vgrad(ctx, 5.0, H, [(0, "#c0392b", 0.0), (1, "#c0392b", 0.45)])
        ctx.fill()
        stars(ctx, 35, 41, "#f0c8d8", 4.5)
        moon(ctx, 6.5, 2.3, 0.9, "#e2564a", "#ff5a3a")
        for x, y, s in ((13, 3.0, 1.3), (19, 1.8, 0.9), (2, 4.2, 0.8)):
            cloud(ctx, x, y, s, "#5a2d44", 0.6)
    elif layer == "far":
        far = d.mix(t[2], t[1], 0.2)
        for cx, top, w in ((1.5, 4.8, 0.8), (3.2, 3.2, 1.1), (4.7, 5.0, 0.7), (9.0, 4.2, 0.9), (12.5, 3.3, 1.3),
                           (14.2, 4.0, 0.9), (18.0, 3.8, 1.0), (20.2, 5.2, 0.7)):
            wrapped(lambda x, top=top, w=w: spire(ctx, x, top, w, far, "#ff5a3a"), cx)
        ridge(ctx, 8.2, [(0.3, 3, 0.0), (0.2, 6, 1.0)], far)
    elif layer == "mid":
        mid = t[3]
        d.radial_glow(ctx, 11.0, 9.5, 5.0, "#c0392b", 0.25)
        for x0, x1, top in ((8.5, 14.0, 7.2), (16.5, 28.0, 6.5)):
            wrapped(lambda ox, x0=x0, x1=x1, top=top: crenel_wall(ctx, ox + x0, ox + x1, top, mid, 0.4), 0.0)
        for cx, top in ((2.5, 4.2), (11.0, 4.8), (19.0, 4.0)):
            def gate(x, top=top):
                ctx.rectangle(x - 1.3, top, 2.6, H - top + 0.1)
                d.poly(ctx, [(x - 1.45, top + 0.01), (x, top - 1.6), (x + 1.45, top + 0.01)])
                d.fill(ctx, mid)
                ctx.move_to(x - 0.55, H)
                ctx.line_to(x - 0.55, top + 2.0)
                ctx.curve_to(x - 0.55, top + 1.2, x, top + 1.0, x, top + 0.8)
                ctx.curve_to(x, top + 1.0, x + 0.55, top + 1.2, x + 0.55, top + 2.0)
                ctx.line_to(x + 0.55, H)
                ctx.close_path()
                d.fill(ctx, "#5a1f2a")
            wrapped(gate, cx)
        ridge(ctx, 10.1, [(0.2, 4, 0.0), (0.1, 11, 1.0)], style.shade(mid, 0.9))
    else:
        near = t[4]
        for cx in (1.0, 8.3, 15.6):
            def column(x):
                ctx.rectangle(x - 0.6, 0.9, 1.2, H - 0.8)
                ctx.rectangle(x - 0.9, 0.9, 1.8, 0.45)
                d.poly(ctx, [(x - 0.75, 0.91), (x - 0.5, 0.55), (x, 0.15), (x + 0.5, 0.55),
                             (x + 0.75, 0.91)])
                ctx.rectangle(x - 0.9, H - 0.9, 1.8, 1.0)
                d.fill(ctx, near)
                for k in (-0.3, 0.0, 0.3):
                    ctx.move_to(x + k, 1.6)
                    ctx.line_to(x + k, H - 1.1)
                d.stroke(ctx, style.shade(near, 1.35), 0.07)
            wrapped(column, cx)
        # chains sagging between the columns
        for x0, x1, sag in ((1.6, 7.7, 1.6), (8.9, 15.0, 1.2)):
            def chain(ox, x0=x0, x1=x1, sag=sag):
                pts = [(ox + d.lerp(x0, x1, k / 30), 1.2 + sag * math.sin(math.pi * k / 30)) for k in range(31)]
                d.poly(ctx, pts, close=False)
                d.stroke(ctx, near, 0.14)
            wrapped(chain, 0.0)
        # ragged banner hanging from a column
        def banner(x):
            d.poly(ctx, [(x - 0.55, 1.35), (x + 0.55, 1.35), (x + 0.55, 4.6), (x + 0.2, 4.2), (x, 4.8),
                         (x - 0.25, 4.3), (x - 0.55, 4.7)])
            d.fill(ctx, "#3e1422")
        wrapped(banner, 15.6)
        ridge(ctx, 10.7, [(0.2, 5, 0.0), (0.1, 13, 1.0)], near)
    return surf


THEMES = {"forest": forest, "mountains": mountains, "desert": desert, "citadel": citadel}


def draw(theme, layer):
    surf = THEMES[theme](layer)
    if layer == "sky":
        ctx = cairo.Context(surf)
        ctx.scale(PPU, PPU)
        fade_top(ctx, SKY_FADE)
    return surf
