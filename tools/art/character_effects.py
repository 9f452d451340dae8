"""Arrows and the burst of light shown when the hero changes form or comes back to life."""

import math

from atlas import Atlas
from character_humans import draw_arrow
from character_rig import Frame, add, circle_path, d, glow, set_colour, sparkle_path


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
    return atlas
