"""Everything that hurts: bomb, explosion, cannon and ball, fire, spike trap,
death-zone strips (water, spikes, lava), the falling rock and its rubble."""

import math

import style
import world_draw as d
from world_draw import Lcg
from world_objects import Sheet, silhouette, STEEL

BOMB = "#3d4260"
FLAME = ["#e8401c", "#ff8a1f", "#ffd23f", "#fff6c8"]


# ---------------------------------------------------------------- bomb

def draw_bomb(ctx, fuse_left, spark, flash, swell=1.0):
    cx, cy, r = 0.55, 0.95, 0.33 * swell
    # fuse from the cap, shortening as it burns
    cap_x, cap_y = cx + 0.14, cy - r * 0.93
    pts = []
    for k in range(12):
        t = k / 11 * fuse_left
        pts.append((cap_x + 0.05 + 0.22 * t + 0.05 * math.sin(t * 5), cap_y - 0.05 - 0.3 * t))
    if fuse_left > 0.02:
        d.poly(ctx, pts, close=False)
        d.stroke(ctx, d.OUTLINE_HEX, 0.085)
        d.poly(ctx, pts, close=False)
        d.stroke(ctx, "#c9a36b", 0.04)
    d.circle(ctx, cx, cy, r)
    colour = d.mix(BOMB, "#e8413b", flash)
    d.body(ctx, colour, cy - r, cy + r)
    ctx.save()
    ctx.translate(cap_x, cap_y)
    ctx.rotate(0.4)
    d.rrect(ctx, -0.09, -0.07, 0.18, 0.12, 0.03)
    d.body(ctx, "#8d8a9a", -0.07, 0.05, 0.03)
    ctx.restore()
    d.gloss(ctx, cx - 0.13, cy - 0.13, 0.09, 0.055, 0.55, rot=-0.6)
    d.gloss(ctx, cx - 0.2, cy + 0.02, 0.025, 0.025, 0.4)
    # skull mark so it reads as danger
    sx, sy = cx + 0.05, cy + 0.06
    d.circle(ctx, sx, sy - 0.02, 0.09)
    d.rrect(ctx, sx - 0.05, sy + 0.03, 0.1, 0.07, 0.02)
    d.fill(ctx, "#f3efe6", 0.9)
    for ex in (-0.035, 0.035):
        d.circle(ctx, sx + ex, sy - 0.02, 0.024)
        d.fill(ctx, colour)
    if spark > 0:
        tx, ty = pts[-1]
        d.radial_glow(ctx, tx, ty, 0.22, "#ffb84a", 0.8)
        d.sparkle(ctx, tx, ty, 0.13 * spark + 0.03, "#fff3b0")
        d.sparkle(ctx, tx, ty, 0.07 * spark, "#ffffff")


def bomb(sh):
    fuse = [1.0, 0.86, 0.72, 0.58, 0.44, 0.3, 0.16, 0.0]
    flash = [0, 0, 0, 0.3, 0, 0.6, 0.2, 1.0]
    spark = [1.0, 0.6, 1.0, 0.7, 1.0, 0.6, 1.0, 0.0]

    def frame(ctx, i):
        draw_bomb(ctx, fuse[i], spark[i], flash[i], 1.12 if i == 7 else 1.0)
        if i == 7:
            d.radial_glow(ctx, 0.55, 0.95, 0.55, "#fff3b0", 0.7)

    sh.frames("bomb_fuse", 8, 1.1, 1.5, (0.55, 0.95), frame, fps=6, loop=False,
              marks=[{"name": "explode", "frame": 7}])
    sh.single("bomb", 1.1, 1.5, (0.55, 0.95), lambda ctx: draw_bomb(ctx, 1.0, 0.0, 0.0))


# ---------------------------------------------------------------- explosion

def lumpy(ctx, cx, cy, r, seed, n=12, amount=0.16):
    rng = Lcg(seed)
    pts = []
    for k in range(n):
        a = k * 2 * math.pi / n
        rr = r * (1 + rng.uniform(-amount, amount))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.smooth_closed(ctx, pts)


def explosion(sh):
    c = 1.5

    def frame(ctx, i):
        t = i / 8
        if i == 0:
            d.radial_glow(ctx, c, c, 1.0, "#fff6c8", 1.0)
            d.star(ctx, c, c, 0.85, 0.3, points=8, rot=0.2)
            d.fill(ctx, "#ffffff", 0.95)
            return
        # smoke behind the fire, growing and thinning out
        smoke_a = min(1.0, 0.3 + t) * (1 - max(0.0, t - 0.45) / 0.55)
        # one group, so overlapping puffs do not darken each other
        ctx.push_group()
        for k in range(7):
            a = k * 2 * math.pi / 7 + 0.4
            dist = 0.3 + 0.55 * t
            lumpy(ctx, c + dist * math.cos(a), c + dist * math.sin(a) * 0.85 - 0.25 * t,
                  0.3 + 0.25 * t, 10 + k, n=9, amount=0.12)
            d.fill(ctx, d.mix("#4d4158", "#8a7f91", t))
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(max(0.0, smoke_a) * 0.85)
        # fireball shrinking as it burns out
        fire = max(0.0, 1 - t * 1.35)
        if fire > 0:
            r = 0.7 + 0.55 * min(1.0, t * 3)
            r *= 0.55 + 0.45 * fire
            lumpy(ctx, c, c - 0.1 * t, r, 3 + i, n=14)
            ctx.set_source_rgba(*style.OUTLINE, fire)
            ctx.set_line_width(style.LINE)
            ctx.stroke_preserve()
            d.fill(ctx, d.mix(FLAME[0], "#a8301c", t), 1.0)
            lumpy(ctx, c, c - 0.1 * t, r * 0.78, 23 + i, n=12)
            d.fill(ctx, FLAME[1], fire)
            lumpy(ctx, c, c - 0.1 * t, r * 0.52, 43 + i, n=10)
            d.fill(ctx, FLAME[2], fire)
            if i < 4:
                d.circle(ctx, c, c - 0.05, r * 0.28)
                d.fill(ctx, FLAME[3], fire)
        # debris flying out
        rng = Lcg(77)
        for k in range(8):
            a = rng.uniform(0, 2 * math.pi)
            speed = rng.uniform(0.9, 1.35)
            dist = 0.3 + speed * t * 1.05
            x, y = c + dist * math.cos(a), c + dist * math.sin(a) + 0.5 * t * t
            if 0 < t < 0.95:
                s = 0.06
                d.poly(ctx, [(x - s, y - s * 0.5), (x + s * 0.6, y - s), (x + s, y + s * 0.7), (x - s * 0.4, y + s)])
                d.fill_keep(ctx, "#5b4a52" if k % 2 else "#ff8a1f", 1 - t)
                ctx.new_path()

    sh.frames("explosion", 9, 3.0, 3.0, (c, c), frame, fps=18, loop=False)


# ---------------------------------------------------------------- cannon (hangs from a ceiling, fires down)

CN_W, CN_H = 1.6, 3.1


def draw_cannon(ctx, recoil, squash, flash, smoke):
    cx = CN_W / 2
    # ceiling mount
    d.rrect(ctx, cx - 0.55, 0.02, 1.1, 0.22, 0.05)
    d.body(ctx, "#8d8a9a", 0.02, 0.24)
    for s in (-1, 1):
        d.circle(ctx, cx + s * 0.4, 0.13, 0.03)
        d.fill(ctx, "#5d5a6a")
    # yoke holding the barrel
    d.poly(ctx, [(cx - 0.42, 0.22), (cx + 0.42, 0.22), (cx + 0.34, 0.7), (cx - 0.34, 0.7)])
    d.body(ctx, style.ENEMY["cloth"], 0.22, 0.7)
    ctx.save()
    ctx.translate(cx, 0.55 - recoil)
    ctx.scale(1 + squash, 1 - squash)
    # barrel pointing down
    ctx.move_to(-0.27, 0.0)
    ctx.line_to(0.27, 0.0)
    ctx.line_to(0.21, 1.05)
    ctx.line_to(-0.21, 1.05)
    ctx.close_path()
    d.circle(ctx, 0, 0, 0.29)
    silhouette(ctx, lambda: None, "#4a4f6a", -0.3, 1.2)
    for y, w in ((0.3, 0.26), (0.72, 0.23)):
        d.rrect(ctx, -w - 0.02, y, 2 * w + 0.04, 0.09, 0.03)
        d.body(ctx, style.ENEMY["accent"], y, y + 0.09, 0.028)
    d.rrect(ctx, -0.29, 1.0, 0.58, 0.17, 0.05)
    d.body(ctx, "#5a607e", 1.0, 1.17)
    d.ellipse(ctx, 0, 1.17, 0.19, 0.05)
    d.fill(ctx, d.OUTLINE_HEX)
    d.gloss(ctx, -0.13, 0.45, 0.035, 0.3, 0.3)
    # pivot bolt
    d.circle(ctx, 0, 0, 0.1)
    d.body(ctx, "#f2c14e", -0.1, 0.1, 0.028)
    ctx.restore()
    muzzle = 0.55 - recoil + 1.17 * (1 - squash)
    if flash > 0:
        d.radial_glow(ctx, cx, muzzle + 0.35, 0.7, "#ffb84a", 0.9 * flash)
        ctx.move_to(cx - 0.2, muzzle)
        ctx.curve_to(cx - 0.45, muzzle + 0.4, cx - 0.2, muzzle + 0.7, cx, muzzle + 1.05 * flash)
        ctx.curve_to(cx + 0.2, muzzle + 0.7, cx + 0.45, muzzle + 0.4, cx + 0.2, muzzle)
        ctx.close_path()
        ctx.set_source_rgba(*style.OUTLINE, 1)
        ctx.set_line_width(style.LINE)
        ctx.stroke_preserve()
        d.fill(ctx, FLAME[1])
        ctx.move_to(cx - 0.1, muzzle)
        ctx.curve_to(cx - 0.25, muzzle + 0.3, cx - 0.1, muzzle + 0.5, cx, muzzle + 0.7 * flash)
        ctx.curve_to(cx + 0.1, muzzle + 0.5, cx + 0.25, muzzle + 0.3, cx + 0.1, muzzle)
        ctx.close_path()
        d.fill(ctx, FLAME[3])
    if smoke > 0:
        for k, (ox, oy, r) in enumerate(((-0.25, 0.35, 0.2), (0.22, 0.45, 0.22), (0.0, 0.7, 0.26))):
            rr = r * (0.6 + 0.8 * smoke)
            d.circle(ctx, cx + ox * (0.5 + smoke), muzzle + oy * (0.6 + smoke * 0.8), rr)
            d.fill(ctx, "#b8b0c0", 0.75 * (1.2 - smoke))


def cannon(sh):
    pivot = (CN_W / 2, 0.0)
    sh.single("cannon_idle", CN_W, CN_H, pivot, lambda ctx: draw_cannon(ctx, 0, 0, 0, 0), as_clip=True)
    poses = [(0, 0, 0, 0), (-0.02, 0.06, 0, 0), (0.1, -0.04, 1.0, 0), (0.07, 0, 0.45, 0.3),
             (0.03, 0, 0, 0.6), (0.0, 0, 0, 0.9)]
    sh.frames("cannon_shot", len(poses), CN_W, CN_H, pivot,
              lambda ctx, i: draw_cannon(ctx, *poses[i]), fps=12, loop=False,
              marks=[{"name": "fire", "frame": 2}])


def cannon_ball(sh):
    def draw(ctx):
        d.circle(ctx, 0.25, 0.25, 0.2)
        d.body(ctx, "#3d4260", 0.05, 0.45)
        d.gloss(ctx, 0.18, 0.17, 0.06, 0.04, 0.6, rot=-0.6)
    sh.single("cannon_ball", 0.5, 0.5, (0.25, 0.25), draw)


# ---------------------------------------------------------------- fire

def flame_path(ctx, cx, base, w, h, phase, seed):
    """Three tongues over a rounded base; every term repeats once per loop."""
    rng = Lcg(seed)
    offs = [rng.uniform(0, 2 * math.pi) for _ in range(3)]
    tips = []
    for k in range(3):
        scale = 1.0 if k == 1 else 0.68
        hk = h * scale * (0.86 + 0.14 * math.sin(phase + offs[k]))
        xk = cx + (k - 1) * w * 0.3 + w * 0.06 * math.sin(phase * 2 + offs[k])
        tips.append((xk, base - hk))
    pts = [(cx - w / 2, base - h * 0.18),
           tips[0],
           (cx - w * 0.16, base - h * 0.36),
           tips[1],
           (cx + w * 0.16, base - h * 0.36),
           tips[2],
           (cx + w / 2, base - h * 0.18),
           (cx + w * 0.3, base),
           (cx - w * 0.3, base)]
    d.smooth_closed(ctx, pts, tension=0.7)


def fire(sh):
    base = 1.44

    def frame(ctx, i):
        ph = i * 2 * math.pi / 6
        d.radial_glow(ctx, 0.5, 1.05, 0.55, "#ff9a2a", 0.35)
        flame_path(ctx, 0.5, base, 0.86, 1.3, ph, 1)
        ctx.set_source_rgba(*style.OUTLINE, 1)
        ctx.set_line_width(style.LINE)
        ctx.stroke_preserve()
        d.vgrad(ctx, base - 1.3, base, [(0, "#ff6a1a", 1), (1, "#d6301a", 1)])
        ctx.fill()
        flame_path(ctx, 0.5, base - 0.02, 0.62, 0.98, ph + 1.3, 2)
        d.vgrad(ctx, base - 1.0, base, [(0, "#ffb13a", 1), (1, "#ff7a1f", 1)])
        ctx.fill()
        flame_path(ctx, 0.5, base - 0.04, 0.36, 0.6, ph + 2.4, 3)
        d.vgrad(ctx, base - 0.6, base, [(0, "#fff6c8", 1), (1, "#ffd23f", 1)])
        ctx.fill()
        # embers rising, wrapping once per loop
        for k in range(4):
            t = (i / 6 + k / 4) % 1.0
            x = 0.5 + 0.3 * math.sin(k * 2.3 + t * 4) * (0.4 + t)
            y = base - 0.7 - 0.7 * t
            d.circle(ctx, x, y, 0.035 * (1 - t) + 0.01)
            d.fill(ctx, "#ffd23f", 1 - t)

    sh.frames("fire", 6, 1.0, 1.5, (0.5, 1.5), frame, fps=12, loop=True)


# ---------------------------------------------------------------- spike trap

TR_W, TR_H = 1.4, 1.2


def draw_trap(ctx, rise):
    plate_y = TR_H - 0.24
    xs = [0.22 + k * 0.24 for k in range(5)]
    for x in xs:
        top = plate_y + 0.04 - rise
        d.poly(ctx, [(x - 0.085, plate_y + 0.1), (x - 0.085, top + 0.22), (x, top), (x + 0.085, top + 0.22),
                     (x + 0.085, plate_y + 0.1)])
        d.body(ctx, STEEL, top, plate_y + 0.1)
        d.poly(ctx, [(x - 0.045, top + 0.11), (x, top), (x + 0.045, top + 0.11)])
        d.fill(ctx, style.ENEMY["accent"])
    # base plate with hazard stripes
    d.rrect(ctx, 0.04, plate_y, TR_W - 0.08, 0.22, 0.05)
    d.body(ctx, "#4a4f6a", plate_y, plate_y + 0.22)
    ctx.save()
    d.rrect(ctx, 0.1, plate_y + 0.06, TR_W - 0.2, 0.1, 0.03)
    ctx.clip()
    d.rrect(ctx, 0.1, plate_y + 0.06, TR_W - 0.2, 0.1, 0.03)
    d.fill(ctx, d.OUTLINE_HEX)
    for k in range(12):
        x = 0.05 + k * 0.13
        d.poly(ctx, [(x, plate_y + 0.16), (x + 0.06, plate_y + 0.06), (x + 0.12, plate_y + 0.06),
                     (x + 0.06, plate_y + 0.16)])
        d.fill(ctx, style.HAZARD)
    ctx.restore()
    for x in (0.12, TR_W - 0.12):
        d.circle(ctx, x, plate_y + 0.11, 0.03)
        d.fill(ctx, "#9aa5b1")


def trap(sh):
    pivot = (TR_W / 2, TR_H)
    idle = 0.1
    sh.single("trap_idle", TR_W, TR_H, pivot, lambda ctx: draw_trap(ctx, idle), as_clip=True)
    rises = [idle, 0.5, 0.86, 0.76, 0.78, 0.78, 0.55, 0.3, idle]
    sh.frames("trap_snap", len(rises), TR_W, TR_H, pivot, lambda ctx, i: draw_trap(ctx, rises[i]),
              fps=16, loop=False)


# ---------------------------------------------------------------- death-zone strips (2 units, repeat sideways)

ZW = 2.0


def wave_y(x, phase, base, amp):
    # periods divide the strip width, so the left and right edges meet
    return base + amp * math.sin(2 * math.pi * x / 1.0 + phase) + amp * 0.4 * math.sin(2 * math.pi * x / 0.5 - phase * 2)


def liquid(ctx, h, phase, colours, foam, blobs, seed):
    top_c, bottom_c, surf_c = colours
    n = 80
    pts = [(ZW * k / n, wave_y(ZW * k / n, phase, 0.16, 0.05)) for k in range(n + 1)]
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.line_to(ZW, h)
    ctx.line_to(0, h)
    ctx.close_path()
    d.vgrad(ctx, 0.1, h, [(0, top_c, 0.95), (1, bottom_c, 0.98)])
    ctx.fill()
    # bright band under the surface
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    for x, y in reversed(pts):
        ctx.line_to(x, y + 0.1)
    ctx.close_path()
    d.fill(ctx, surf_c, 0.9)
    # blobs or bubbles, drawn again past both strip edges
    rng = Lcg(seed)
    for k in range(blobs):
        # they bob in place, so the loop closes
        bx = rng.uniform(0, ZW) + 0.04 * math.cos(phase + k)
        by = rng.uniform(0.4, h - 0.15) + 0.05 * math.sin(phase + k * 1.7)
        br = rng.uniform(0.04, 0.09) * (1 + 0.15 * math.sin(phase + k))
        for ox in (-ZW, 0, ZW):
            d.ellipse(ctx, bx + ox, by, br * 1.6, br)
            d.fill(ctx, foam, 0.45)
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.set_source_rgba(*style.OUTLINE, 1)
    ctx.set_line_width(style.LINE)
    ctx.stroke()
    ctx.move_to(*pts[0])
    for x, y in pts[1:]:
        ctx.line_to(x, y + 0.035)
    d.stroke(ctx, foam, 0.03)


def zones(sh):
    h = 1.5
    pivot = (ZW / 2, h)
    water = ("#4fb6e8", "#1d4f8a", "#9fe3ff")
    lava = ("#ff8a1f", "#b3241a", "#ffd23f")
    for name, cols, foam, seed in (("water", water, "#e6fbff", 5), ("lava", lava, "#fff1a8", 6)):
        sh.frames(name, 4, ZW, h, pivot,
                  lambda ctx, i, c=cols, f=foam, s=seed: liquid(ctx, h, i * 2 * math.pi / 4, c, f, 7, s),
                  fps=6, loop=True)
        # the plain name is a still picture of the same strip
        sh.single(name, ZW, h, pivot, lambda ctx, c=cols, f=foam, s=seed: liquid(ctx, h, 0, c, f, 7, s))

    sh_h = 1.2

    def spikes(ctx):
        base = sh_h - 0.35
        n = 5
        w = ZW / n
        for k in range(n):
            x = k * w + w / 2
            tip = 0.08 if k % 2 == 0 else 0.2
            d.poly(ctx, [(x - w * 0.42, base + 0.05), (x, tip), (x + w * 0.42, base + 0.05)])
            d.body(ctx, STEEL, tip, base)
            d.poly(ctx, [(x - w * 0.12, tip + 0.2), (x, tip), (x + w * 0.12, tip + 0.2)])
            d.fill(ctx, style.ENEMY["accent"])
        ctx.rectangle(-0.1, base, ZW + 0.2, sh_h - base)
        d.vgrad(ctx, base, sh_h, [(0, "#4a4f6a", 1), (1, "#2c2f42", 1)])
        ctx.fill()
        ctx.move_to(0, base)
        ctx.line_to(ZW, base)
        ctx.set_source_rgba(*style.OUTLINE, 1)
        ctx.set_line_width(style.LINE)
        ctx.stroke()
        for k in range(n):
            d.circle(ctx, k * w + w / 2, base + 0.17, 0.035)
            d.fill(ctx, "#6b7090")

    sh.single("spikes_pit", ZW, sh_h, (ZW / 2, sh_h), spikes)


# ---------------------------------------------------------------- rock and rubble

def rock_shape(ctx, cx, cy, r, seed, n=9):
    lumpy(ctx, cx, cy, r, seed, n=n, amount=0.13)


def rock(sh):
    def draw(ctx):
        rock_shape(ctx, 0.65, 0.67, 0.56, 9)
        d.body(ctx, "#8c8291", 0.1, 1.2)
        for pts in ([(0.4, 0.45), (0.52, 0.62), (0.47, 0.8)], [(0.82, 0.85), (0.92, 0.7), (1.0, 0.72)]):
            d.poly(ctx, pts, close=False)
            d.stroke(ctx, "#5d5566", 0.03)
        d.gloss(ctx, 0.45, 0.32, 0.16, 0.07, 0.3, rot=-0.5)
    sh.single("rock", 1.3, 1.3, (0.65, 0.65), draw)
    for k in range(4):
        r = 0.14 + 0.04 * (k % 3)

        def piece(ctx, k=k, r=r):
            c = 0.25
            d.poly(ctx, [(c + r * math.cos(a + k), c + r * 0.85 * math.sin(a + k))
                         for a in (0.0, 1.3, 2.2, 3.4, 4.6, 5.5)])
            d.body(ctx, "#8c8291", c - r, c + r)
        sh.single(f"rubble_{k}", 0.5, 0.5, (0.25, 0.25), piece)


def build(atlas):
    sh = Sheet(atlas)
    bomb(sh)
    explosion(sh)
    cannon(sh)
    cannon_ball(sh)
    fire(sh)
    trap(sh)
    zones(sh)
    rock(sh)
