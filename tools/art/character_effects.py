"""Arrows, the burst of light shown when the hero changes form or comes back to life, and
the splash of something falling into water."""

import math

import cairo

import style
from atlas import Atlas
from character_humans import draw_arrow
from character_rig import (Frame, add, circle_path, d, ellipse_path, glow, set_colour,
                           smooth_path, sparkle_path)


def arrow(look, length, mirror=False):
    """A flying arrow `length` units long, pointing right (left when mirrored)."""
    f = Frame(length + 0.3, 0.4, ((length + 0.3) / 2, 0.2))
    draw_arrow(f.ctx, (-length / 2, 0.0), 90, look, length=length - 0.1)
    return f.finish(mirror=mirror, name="arrow")


GOLD = "#ffd75e"
WHITE = "#fffbea"
CYAN = "#9fe8ff"
SMOKE = "#d6cfea"


def switch_frame(ctx, t):
    """One moment (t from 0 to 1) of the burst: flash, pillar, ring, sparkles, smoke."""
    out = 1 - (1 - t) ** 2.4  # fast start, slow end
    flash = max(0.0, 1 - t / 0.4) ** 1.4
    # soft flash and a column of light through the middle
    glow(ctx, (0, 0), 0.45 + 0.6 * out, WHITE, 0.95 * flash)
    glow(ctx, (0, 0), 1.0 + 0.3 * out, GOLD, 0.5 * flash)
    pillar = math.sin(math.pi * min(1.0, t / 0.6)) * (1 - t)
    if pillar > 0.01:
        ctx.save()
        ctx.scale(0.28 + 0.1 * out, 1.2)
        glow(ctx, (0, 0), 1.0, WHITE, 0.8 * pillar)
        ctx.restore()
    ring_r = 0.2 + 0.85 * out
    # smoke puffs riding just behind the ring, swelling and thinning out
    if t > 0.2:
        s = (t - 0.2) / 0.8
        for k in range(14):
            a = k * (360 / 14) + 7 * (k % 3)
            c = add((0, 0), d(a), ring_r * (0.98 + 0.05 * (k % 2)))
            rr = 0.09 + 0.16 * s + 0.025 * (k % 3)
            circle_path(ctx, c, rr)
            set_colour(ctx, SMOKE, 0.5 * (1 - s) ** 1.4)
            ctx.fill()
    # expanding ring
    fade = max(0.0, 1 - t / 0.8) ** 1.3
    if fade > 0:
        for col, w, alpha in ((GOLD, 0.18 * (1 - t) + 0.04, 0.5),
                              (WHITE, 0.07 * (1 - t) + 0.015, 1.0)):
            circle_path(ctx, (0, 0), ring_r)
            set_colour(ctx, col, alpha * fade)
            ctx.set_line_width(w)
            ctx.stroke()
    # sparkles flying out past the ring, twinkling as they go
    for k in range(14):
        a = k * (360 / 14) + 13 * (k % 2)
        reach = 0.2 + 1.05 * out * (0.82 + 0.1 * (k % 3))
        c = add((0, 0), d(a), reach)
        tw = 0.6 + 0.4 * math.cos(t * 10 + k * 1.7)
        size = 0.17 * (1 - t) ** 0.7 * tw * (1.2 if k % 4 == 0 else 0.85)
        if size < 0.015:
            continue
        col = (WHITE, GOLD, CYAN)[k % 3]
        glow(ctx, c, size * 1.8, col, 0.45 * (1 - t))
        sparkle_path(ctx, c, size, cw=t * 40 + k * 7)
        set_colour(ctx, col, min(1.0, 1.5 * (1 - t)))
        ctx.fill()
    # motes drifting up
    for k in range(7):
        x = (k - 3) * 0.2 + 0.05 * (k % 2)
        y = 0.35 - 1.2 * t * (0.7 + 0.1 * (k % 3)) - 0.1 * (k % 2)
        r = 0.035 * (1 - t) + 0.012
        circle_path(ctx, (x, y), r)
        set_colour(ctx, (GOLD, WHITE)[k % 2], 0.9 * math.sin(math.pi * min(1.0, t * 1.05)))
        ctx.fill()


WATER = "#4fb6e8"      # the water strip's colours (world_hazards), so the splash matches it
WATER_DEEP = "#1d4f8a"
WATER_LIGHT = "#9fe3ff"
FOAM = "#e6fbff"


def _water_shape(ctx, alpha, line=0.03):
    """Fill the current path as a body of water: light top, deeper bottom, thin deep rim."""
    x0, y0, x1, y1 = ctx.fill_extents()
    g = cairo.LinearGradient(0, y0, 0, y1 + 1e-3)
    g.add_color_stop_rgba(0, *style.rgb(WATER_LIGHT, alpha))
    g.add_color_stop_rgba(1, *style.rgb(WATER, alpha))
    ctx.set_source(g)
    ctx.fill_preserve()
    set_colour(ctx, WATER_DEEP, alpha)
    ctx.set_line_width(line)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def splash_frame(ctx, t):
    """One moment (t from 0 to 1) of a splash on the water line y = 0: a crown of water that
    rises and falls back, a column in the middle, droplets on arcs, foam and ripples."""
    rise = math.sin(math.pi * min(1.0, t / 0.75))  # up, then back down into the water
    fade = 1 - max(0.0, (t - 0.55) / 0.45) ** 1.5
    # ripples spreading on the surface
    for k, (delay, alpha) in enumerate(((0.0, 0.8), (0.25, 0.55))):
        s = 0.85 * max(0.0, t - delay) / (1 - delay)
        if 0 < s:
            ellipse_path(ctx, (0, 0.02), 0.35 + 0.75 * s, 0.07 + 0.07 * s)
            set_colour(ctx, FOAM, alpha * (1 - s) ** 0.6)
            ctx.set_line_width(0.045 * (1 - s) + 0.015)
            ctx.stroke()
    # the crown: two sheets of water thrown up and out
    if rise > 0.03:
        h = 1.05 * rise
        spread = 0.32 + 0.45 * t
        for side in (-1, 1):
            pts = [(side * 0.12, 0.02), (side * (spread * 0.55), -h * 0.45),
                   (side * (spread + 0.12), -h), (side * (spread + 0.2), -h * 0.82),
                   (side * (spread + 0.05), -h * 0.35), (side * (spread + 0.3), 0.02)]
            smooth_path(ctx, pts, closed=True, tension=0.7)
            _water_shape(ctx, 0.92 * fade)
        # the column in the middle, thinner as it climbs
        col = 1.3 * rise * (1 - 0.35 * t)
        smooth_path(ctx, [(-0.16, 0.02), (-0.07, -col * 0.6), (0.0, -col), (0.07, -col * 0.6),
                          (0.16, 0.02)], closed=True, tension=0.8)
        _water_shape(ctx, 0.95 * fade)
        circle_path(ctx, (0.0, -col - 0.06 * rise), 0.07 * rise + 0.02)
        _water_shape(ctx, 0.95 * fade, 0.02)
        # white glints down the sheets
        for side in (-1, 1):
            ctx.move_to(side * 0.2, -h * 0.15)
            ctx.curve_to(side * 0.3, -h * 0.5, side * (spread + 0.05), -h * 0.8,
                         side * (spread + 0.1), -h * 0.9)
            set_colour(ctx, FOAM, 0.8 * fade)
            ctx.set_line_width(0.035)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.stroke()
    # droplets flung out on arcs, falling back under gravity
    for k in range(12):
        side = (-1) ** k
        vx = side * (0.6 + 1.9 * ((k * 5) % 12) / 11)
        vy = 9.0 * (0.72 + 0.28 * ((k * 7) % 5) / 4)
        tt = max(0.0, t - 0.04) * 0.6
        x = 0.15 * side + vx * tt
        y = -vy * tt + 19.0 * tt * tt
        a = math.degrees(math.atan2(vx, vy - 38.0 * tt))  # tilted along its path
        if y > -0.02 or tt <= 0:
            continue
        r = (0.075 - 0.004 * (k % 4)) * (1 - 0.5 * t)
        ellipse_path(ctx, (x, y), r, r * 1.25, cw=-a * 0.5)
        _water_shape(ctx, fade, 0.02)
        circle_path(ctx, (x - r * 0.3, y - r * 0.35), r * 0.3)
        set_colour(ctx, FOAM, 0.9 * fade)
        ctx.fill()
    # foam where the water was broken
    foam = math.sin(math.pi * min(1.0, t / 0.9 + 0.1))
    for k in range(7):
        x = (k - 3) * (0.12 + 0.1 * t)
        r = (0.1 + 0.03 * (k % 2)) * foam
        if r > 0.01:
            circle_path(ctx, (x, 0.0 - 0.02 * (k % 2)), r)
    set_colour(ctx, FOAM, 0.9 * fade)
    ctx.fill()


def effects():
    atlas = Atlas("effects")
    names = []
    n = 12
    for i in range(n):
        f = Frame(2.9, 2.9, (1.45, 1.45))
        switch_frame(f.ctx, i / (n - 1) * 0.94)
        surf, pivot = f.finish(name=f"effects: switch_effect_{i}")
        atlas.add_sprite(f"switch_effect_{i}", surf, pivot)
        names.append(f"switch_effect_{i}")
    atlas.add_clip("switch_effect", names, 14, False)
    # the splash stands on the water line: its pivot is on the surface, centred
    names = []
    n = 8
    for i in range(n):
        f = Frame(3.0, 2.4, (1.5, 2.0))
        splash_frame(f.ctx, 0.06 + 0.86 * i / (n - 1))
        surf, pivot = f.finish(name=f"effects: water_splash_{i}")
        atlas.add_sprite(f"water_splash_{i}", surf, pivot)
        names.append(f"water_splash_{i}")
    atlas.add_clip("water_splash", names, 16, False)
    return atlas
