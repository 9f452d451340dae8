"""Pickups, chests, platforms, levers, checkpoints, the level finish, breakable
scenery, tutorial panels and hint signs: the "objects" atlas."""

import math

import cairo

import style
import world_draw as d
from world_draw import Lcg

U = 96  # pixels per unit of these sprites

GEMS = {"red": "#ec3b52", "blue": "#3a8ee6", "green": "#35c46a", "purple": "#a55be0"}
WOOD = "#a0612f"
WOOD_DARK = "#6e3f22"
IRON = "#7d8696"
STEEL = "#d9e2ec"
PARCHMENT = "#f3e3bf"


class Sheet:
    """Adds sprites with pivots given in units."""

    def __init__(self, atlas):
        self.atlas = atlas

    def sprite(self, name, surf, pivot_units):
        self.atlas.add_sprite(name, surf, (pivot_units[0] * U, pivot_units[1] * U))

    def clip(self, name, frames, fps, loop, marks=()):
        self.atlas.add_clip(name, frames, fps, loop, marks)

    def frames(self, clip, count, w, h, pivot, draw, fps, loop, marks=()):
        names = []
        for i in range(count):
            surf, ctx = d.canvas(w, h)
            draw(ctx, i)
            name = f"{clip}_{i}"
            self.sprite(name, surf, pivot)
            names.append(name)
        self.clip(clip, names, fps, loop, marks)
        return names

    def single(self, name, w, h, pivot, draw, as_clip=False):
        surf, ctx = d.canvas(w, h)
        draw(ctx)
        self.sprite(name, surf, pivot)
        if as_clip:
            self.clip(name, [name], 1, True)


def silhouette(ctx, build, colour, y0, y1, width=style.LINE):
    """Outline around the union of several sub-paths, with no seams inside."""
    build()
    ctx.set_source_rgba(*style.OUTLINE, 1)
    ctx.set_line_width(width * 2)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke_preserve()
    style.soft_fill(ctx, colour, y0, y1)
    ctx.new_path()


# ---------------------------------------------------------------- coin

def draw_coin(ctx, cx, cy, r, angle, alpha=1.0):
    c, s = math.cos(angle), math.sin(angle)
    sx = abs(c)
    half_t = 0.11 * r
    xv = (1 if c >= 0 else -1) * half_t * s
    if alpha < 1:
        ctx.push_group()

    def union():
        d.ellipse(ctx, cx - xv, cy, r * sx, r)
        ctx.rectangle(min(cx - xv, cx + xv), cy - r, abs(2 * xv), 2 * r)
        d.ellipse(ctx, cx + xv, cy, r * sx, r)

    silhouette(ctx, union, style.shade(style.GOLD, 0.72), cy - r, cy + r)
    if sx > 0.05:
        d.ellipse(ctx, cx + xv, cy, r * sx, r)
        style.soft_fill(ctx, style.GOLD, cy - r, cy + r)
        d.stroke(ctx, "#b07a12", 0.02)
        d.ellipse(ctx, cx + xv, cy, r * 0.7 * sx, r * 0.7)
        d.stroke(ctx, "#c98f16", 0.028)
        d.squeezed(ctx, cx + xv, sx, lambda: d.star(ctx, cx + xv, cy + 0.01, r * 0.42, r * 0.19))
        d.fill_keep(ctx, "#ffe27a")
        d.stroke(ctx, "#c98f16", 0.018)
        d.squeezed(ctx, cx + xv, sx, lambda: d.ellipse(ctx, cx + xv - r * 0.4, cy - r * 0.45, r * 0.2, r * 0.12))
        ctx.set_source_rgba(1, 1, 1, 0.75)
        ctx.fill()
    if alpha < 1:
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(alpha)


def coins(sh):
    r = 0.3
    sh.frames("coin_spin", 8, 0.8, 0.8, (0.4, 0.4),
              lambda ctx, i: draw_coin(ctx, 0.4, 0.4, r, i * math.pi / 8), fps=12, loop=True)

    def pick(ctx, i):
        t = i / 5
        cy = 1.15 - 0.75 * (1 - (1 - t) ** 2)
        scale = 1 - 0.35 * t
        draw_coin(ctx, 0.5, cy, r * scale, 0.0, alpha=min(1.0, 1.8 * (1 - t)))
        if 0 < i < 5:
            k = math.sin(t * math.pi)
            d.sparkle(ctx, 0.5 + 0.26, cy - 0.22, 0.16 * k + 0.04, alpha=0.95)
            d.sparkle(ctx, 0.5 - 0.27, cy + 0.12, 0.1 * k + 0.03, alpha=0.8)

    sh.frames("coin_pick", 6, 1.0, 1.6, (0.5, 1.15), pick, fps=18, loop=False)

    def sparkle(ctx, i):
        t = i / 6
        c = 0.7
        if i < 3:
            d.radial_glow(ctx, c, c, 0.25 + 0.35 * t, "#fff3b0", 0.9 - t)
            d.sparkle(ctx, c, c, 0.3 * (1 - t * 1.2) + 0.1, "#ffffff")
        ring = 0.12 + 0.5 * math.sqrt(t)
        for k in range(6):
            a = k * math.pi / 3 + 0.3
            size = 0.13 * math.sin(min(1.0, t * 1.15) * math.pi) + 0.015
            d.sparkle(ctx, c + ring * math.cos(a), c + ring * math.sin(a), size,
                      "#ffe066" if k % 2 else "#ffffff", alpha=1 - 0.6 * t)
        if 1 <= i <= 4:
            d.circle(ctx, c, c, ring * 0.85)
            d.stroke(ctx, "#fff3b0", 0.03 * (1 - t), alpha=0.8 * (1 - t))

    sh.frames("coin_sparkle", 7, 1.4, 1.4, (0.7, 0.7), sparkle, fps=20, loop=False)


# ---------------------------------------------------------------- gems and bottle

def draw_gem(ctx, cx, cy, colour, glint=0.0):
    s = 1.0
    t1, t2 = (cx - 0.12 * s, cy - 0.2), (cx + 0.12 * s, cy - 0.2)
    right, left = (cx + 0.25, cy - 0.06), (cx - 0.25, cy - 0.06)
    bottom = (cx, cy + 0.23)
    il, ir = (cx - 0.08, cy - 0.06), (cx + 0.08, cy - 0.06)
    facets = [
        ([t1, t2, ir, il], 1.45),
        ([t1, il, left], 1.15),
        ([t2, right, ir], 0.85),
        ([left, il, bottom], 1.0),
        ([il, ir, bottom], 0.8),
        ([ir, right, bottom], 0.6),
    ]
    for pts, f in facets:
        d.poly(ctx, pts)
        d.fill_keep(ctx, style.shade(colour, f))
        d.stroke(ctx, style.shade(colour, 1.6), 0.012, alpha=0.7)
    d.poly(ctx, [t1, t2, right, bottom, left])
    style.outline(ctx)
    d.poly(ctx, [(cx - 0.09, cy - 0.17), (cx - 0.02, cy - 0.17), (cx - 0.1, cy - 0.09)])
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.fill()
    if glint > 0:
        d.sparkle(ctx, cx + 0.13, cy - 0.17, 0.16 * glint + 0.02, "#ffffff")


def gems(sh):
    for name, col in GEMS.items():
        sh.single(f"gem_{name}", 0.7, 0.7, (0.35, 0.35), lambda ctx, c=col: draw_gem(ctx, 0.35, 0.36, c))
        glint = [0, 0, 0.5, 1.0, 0.45, 0]
        sh.frames(f"gem_{name}_glint", 6, 0.7, 0.7, (0.35, 0.35),
                  lambda ctx, i, c=col: draw_gem(ctx, 0.35, 0.36, c, glint[i]), fps=10, loop=True)


def draw_bottle(ctx, cx, cy):
    r = 0.22
    by = cy + 0.13  # centre of the round belly
    neck_top = cy - 0.23

    def glass():
        d.circle(ctx, cx, by, r)
        d.rrect(ctx, cx - 0.075, neck_top, 0.15, 0.22, 0.03)

    silhouette(ctx, glass, "#cfe8f2", neck_top, by + r)
    ctx.save()
    d.circle(ctx, cx, by, r - 0.025)
    ctx.clip()
    ctx.move_to(cx - r, by - 0.04)
    for k in range(9):
        x = cx - r + k * (2 * r) / 8
        ctx.line_to(x, by - 0.05 + 0.018 * math.sin(k * 1.6))
    ctx.line_to(cx + r, by + r)
    ctx.line_to(cx - r, by + r)
    ctx.close_path()
    style.soft_fill(ctx, "#e0344a", by - 0.05, by + r)
    ctx.new_path()
    ctx.restore()
    # heart on the potion
    hx, hy, hs = cx, by + 0.06, 0.075
    ctx.move_to(hx, hy + hs)
    ctx.curve_to(hx - hs * 2.2, hy - hs * 0.3, hx - hs * 0.9, hy - hs * 1.7, hx, hy - hs * 0.6)
    ctx.curve_to(hx + hs * 0.9, hy - hs * 1.7, hx + hs * 2.2, hy - hs * 0.3, hx, hy + hs)
    d.fill(ctx, "#ffe1e6")
    # glass outline drawn again on top of the liquid
    d.circle(ctx, cx, by, r)
    style.outline(ctx)
    d.rrect(ctx, cx - 0.1, neck_top - 0.005, 0.2, 0.05, 0.02)
    d.body(ctx, "#cfe8f2", neck_top, neck_top + 0.05, 0.025)
    d.rrect(ctx, cx - 0.06, neck_top - 0.1, 0.12, 0.11, 0.025)
    d.body(ctx, "#b07a45", neck_top - 0.1, neck_top, 0.028)
    d.gloss(ctx, cx - 0.1, by - 0.07, 0.045, 0.075, 0.7, rot=0.5)


def bottle(sh):
    sh.single("bottle", 0.6, 0.8, (0.3, 0.4), lambda ctx: draw_bottle(ctx, 0.3, 0.4))


# ---------------------------------------------------------------- chest

CH_W, CH_H = 1.8, 2.1
BOX = (0.25, 1.38, 1.3, 0.67)  # x, y, w, h of the front box
LID_H = 0.42


def draw_chest(ctx, lid_angle, glow, shake=0.0):
    bx, by, bw, bh = BOX
    hinge = (bx + bw, by)
    if glow > 0:
        # light pouring out of the gap
        ctx.save()
        ctx.translate(bx + bw / 2, by)
        for k in range(7):
            a = -math.pi / 2 + (k - 3) * 0.22
            ctx.move_to(0, 0)
            ctx.line_to(1.2 * math.cos(a - 0.06), 1.2 * math.sin(a - 0.06))
            ctx.line_to(1.2 * math.cos(a + 0.06), 1.2 * math.sin(a + 0.06))
            ctx.close_path()
        d.vgrad(ctx, 0, -1.2, [(0, "#fff3b0", 0.85 * glow), (1, "#ffd54a", 0.0)])
        ctx.fill()
        ctx.restore()
        d.radial_glow(ctx, bx + bw / 2, by, 0.75, "#ffe27a", 0.8 * glow)
    # box
    ctx.save()
    ctx.translate(shake, 0)
    d.rrect(ctx, bx, by, bw, bh, 0.06)
    d.body(ctx, WOOD, by, by + bh)
    for k in range(1, 3):
        y = by + bh * k / 3
        ctx.move_to(bx + 0.04, y)
        ctx.line_to(bx + bw - 0.04, y)
        d.stroke(ctx, WOOD_DARK, 0.022)
    for x in (bx + 0.1, bx + bw - 0.24):
        d.rrect(ctx, x, by, 0.14, bh, 0.02)
        d.body(ctx, "#f2c14e", by, by + bh, 0.025)
        d.circle(ctx, x + 0.07, by + bh - 0.12, 0.025)
        d.fill(ctx, "#a8741a")
    # gap: the dark inside of the chest and the glow seen through it
    if lid_angle > 0:
        ctx.save()
        ctx.translate(*hinge)
        ctx.rotate(lid_angle)
        ctx.move_to(-bw, 0)
        ctx.restore()
        x0, y0 = ctx.get_current_point()
        ctx.new_path()
        d.poly(ctx, [(bx, by), (x0, y0), hinge])
        d.fill_keep(ctx, "#3a2418")
        style.outline(ctx)
        if glow > 0:
            d.poly(ctx, [(bx + 0.04, by - 0.01), (x0 + 0.05, y0 + 0.03), (hinge[0] - 0.06, by - 0.01)])
            d.fill(ctx, "#ffe27a", 0.9 * glow)
    # lid, rotated about the back hinge
    ctx.save()
    ctx.translate(*hinge)
    ctx.rotate(lid_angle)
    ctx.translate(-hinge[0], -hinge[1])
    ctx.move_to(bx, by)
    ctx.line_to(bx, by - LID_H * 0.45)
    ctx.curve_to(bx, by - LID_H * 1.05, bx + bw, by - LID_H * 1.05, bx + bw, by - LID_H * 0.45)
    ctx.line_to(bx + bw, by)
    ctx.close_path()
    d.body(ctx, style.shade(WOOD, 1.08), by - LID_H, by)
    for x in (bx + 0.1, bx + bw - 0.24):
        ctx.move_to(x + 0.07, by - 0.01)
        ctx.line_to(x + 0.07, by - LID_H * 0.9)
        d.stroke(ctx, "#f2c14e", 0.12)
    ctx.move_to(bx + 0.03, by - 0.04)
    ctx.line_to(bx + bw - 0.03, by - 0.04)
    d.stroke(ctx, WOOD_DARK, 0.03)
    # lock plate hangs from the lid's front
    lx = bx + bw / 2
    d.rrect(ctx, lx - 0.11, by - 0.1, 0.22, 0.26, 0.05)
    d.body(ctx, "#f2c14e", by - 0.1, by + 0.16, 0.028)
    d.circle(ctx, lx, by + 0.02, 0.035)
    d.fill(ctx, "#4a3020")
    ctx.move_to(lx, by + 0.03)
    ctx.line_to(lx, by + 0.1)
    d.stroke(ctx, "#4a3020", 0.03)
    ctx.restore()
    ctx.restore()


def chest(sh):
    pivot = (CH_W / 2, BOX[1] + BOX[3] + 0.03)
    sh.single("chest_closed", CH_W, CH_H, pivot, lambda ctx: draw_chest(ctx, 0.0, 0.0), as_clip=True)
    poses = [(0.0, 0.0, 0.0), (0.0, 0.0, 0.035), (0.0, 0.0, -0.035), (0.2, 0.4, 0.0),
             (0.42, 1.0, 0.0), (0.52, 0.8, 0.0), (0.5, 0.35, 0.0)]
    sh.frames("chest_open", len(poses), CH_W, CH_H, pivot,
              lambda ctx, i: draw_chest(ctx, poses[i][0], poses[i][1], poses[i][2]),
              fps=12, loop=False, marks=[{"name": "spawn", "frame": 4}])


# ---------------------------------------------------------------- platforms

def draw_moving_platform(ctx, x, y, w, h):
    d.rrect(ctx, x, y, w, h, 0.1)
    d.body(ctx, "#9a8c7a", y, y + h)
    # planks on a metal frame
    for k in range(1, 6):
        px = x + w * k / 6
        ctx.move_to(px, y + 0.07)
        ctx.line_to(px, y + h - 0.13)
        d.stroke(ctx, "#6a5d50", 0.022)
    d.rrect(ctx, x, y + h - 0.15, w, 0.15, 0.06)
    d.body(ctx, "#f2c14e", y + h - 0.15, y + h, 0.03)
    for k in range(4):
        bx = x + 0.2 + k * (w - 0.4) / 3
        d.circle(ctx, bx, y + h - 0.075, 0.03)
        d.fill(ctx, "#a8741a")
    ctx.move_to(x + 0.12, y + 0.06)
    ctx.line_to(x + w - 0.12, y + 0.06)
    d.stroke(ctx, "#ffffff", 0.03, alpha=0.35)


def draw_falling_platform(ctx, x, y, w, h, crack):
    d.rrect(ctx, x, y, w, h, 0.08)
    d.body(ctx, "#b79c7c", y, y + h)
    ctx.move_to(x + 0.1, y + 0.06)
    ctx.line_to(x + w - 0.1, y + 0.06)
    d.stroke(ctx, "#ffffff", 0.03, alpha=0.3)
    # cracks warn that this one gives way
    cracks = [[(0.62, 0.0), (0.7, 0.16), (0.64, 0.3), (0.72, 0.5)],
              [(1.35, 0.5), (1.28, 0.33), (1.38, 0.2), (1.32, 0.08)]]
    for c in cracks:
        d.poly(ctx, [(x + px, y + py) for px, py in c], close=False)
        d.stroke(ctx, "#5b4636", 0.03 + 0.012 * crack)
    for px in (0.25, 1.0, 1.75):
        d.circle(ctx, x + px, y + h * 0.55, 0.035)
        d.fill(ctx, "#7b6350")


def platforms(sh):
    sh.single("moving_platform", 3.0, 0.5, (1.5, 0.25),
              lambda ctx: draw_moving_platform(ctx, 0.02, 0.02, 2.96, 0.46), as_clip=True)
    fw, fh = 2.2, 1.0
    pivot = (1.1, 0.3)
    sh.single("falling_platform", fw, fh, pivot,
              lambda ctx: draw_falling_platform(ctx, 0.1, 0.05, 2.0, 0.5, 0), as_clip=True)
    shake = [(-0.035, -0.01), (0.035, 0.01), (-0.025, 0.015), (0.03, -0.012)]

    def shaking(ctx, i):
        dx, rot = shake[i]
        ctx.save()
        ctx.translate(1.1 + dx, 0.3)
        ctx.rotate(rot)
        ctx.translate(-1.1, -0.3)
        draw_falling_platform(ctx, 0.1, 0.05, 2.0, 0.5, 1)
        ctx.restore()
        rng = Lcg(40 + i)
        for _ in range(4):
            px = rng.uniform(0.35, 1.85)
            py = 0.62 + rng.uniform(0.0, 0.3)
            s = rng.uniform(0.03, 0.06)
            d.poly(ctx, [(px - s, py), (px, py - s), (px + s, py + s * 0.4)])
            d.fill_keep(ctx, "#9c8266")
            style.outline(ctx, 0.015)

    sh.frames("falling_platform_shake", 4, fw, fh, pivot, shaking, fps=20, loop=True)


# ---------------------------------------------------------------- lever

def draw_lever(ctx, angle):
    cx, base_y = 0.6, 1.18
    # handle behind the base
    ctx.save()
    ctx.translate(cx, base_y - 0.3)
    ctx.rotate(angle)
    d.rrect(ctx, -0.045, -0.68, 0.09, 0.68, 0.04)
    d.body(ctx, STEEL, -0.68, 0)
    d.circle(ctx, 0, -0.7, 0.11)
    d.body(ctx, "#e8413b", -0.81, -0.59)
    d.gloss(ctx, -0.035, -0.74, 0.035, 0.025, 0.7)
    ctx.restore()
    ctx.move_to(cx - 0.4, base_y)
    ctx.line_to(cx - 0.32, base_y - 0.3)
    ctx.curve_to(cx - 0.2, base_y - 0.44, cx + 0.2, base_y - 0.44, cx + 0.32, base_y - 0.3)
    ctx.line_to(cx + 0.4, base_y)
    ctx.close_path()
    d.body(ctx, "#8d8a9a", base_y - 0.42, base_y)
    d.circle(ctx, cx, base_y - 0.3, 0.06)
    d.body(ctx, "#f2c14e", base_y - 0.36, base_y - 0.24, 0.025)
    for s in (-1, 1):
        d.circle(ctx, cx + s * 0.24, base_y - 0.1, 0.03)
        d.fill(ctx, "#5d5a6a")


def lever(sh):
    pivot = (0.6, 1.18)
    angles = [-0.7, -0.4, 0.0, 0.4, 0.7]
    sh.single("lever_left", 1.2, 1.2, pivot, lambda ctx: draw_lever(ctx, angles[0]), as_clip=True)
    sh.single("lever_right", 1.2, 1.2, pivot, lambda ctx: draw_lever(ctx, angles[-1]), as_clip=True)
    sh.frames("lever_switch", len(angles), 1.2, 1.2, pivot,
              lambda ctx, i: draw_lever(ctx, angles[i]), fps=14, loop=False)


# ---------------------------------------------------------------- checkpoint

CP_W, CP_H = 1.6, 2.95


def draw_checkpoint(ctx, phase, lit, swirl=None):
    cx, ground = 0.55, 2.9
    top = 0.55
    # pole on a stone foot
    d.rrect(ctx, cx - 0.05, top, 0.1, ground - top - 0.15, 0.04)
    d.body(ctx, WOOD, top, ground)
    d.rrect(ctx, cx - 0.26, ground - 0.22, 0.52, 0.22, 0.06)
    d.body(ctx, "#8d8a9a", ground - 0.22, ground)
    # banner waving from the crossbar
    cloth = d.mix("#7f8aa3", style.SWORDSMAN["tunic"], lit)
    trim = d.mix("#b9bfcc", style.SWORDSMAN["trim"], lit)
    x0, x1 = cx + 0.05, cx + 0.95
    y0 = top + 0.12
    n = 10
    upper, lower = [], []
    for k in range(n + 1):
        t = k / n
        x = d.lerp(x0, x1, t)
        wave = 0.11 * t * math.sin(phase - t * 4.0)
        upper.append((x, y0 + wave))
        lower.append((x, y0 + 0.85 - 0.25 * t + wave))
    ctx.move_to(*upper[0])
    for p in upper[1:]:
        ctx.line_to(*p)
    # swallow-tail end
    ex, ey = lower[-1]
    ctx.line_to(ex - 0.16, (upper[-1][1] + ey) / 2)
    for p in reversed(lower):
        ctx.line_to(*p)
    ctx.close_path()
    d.body(ctx, cloth, y0, y0 + 0.85)
    mid = n // 2
    mx, my = upper[mid][0], (upper[mid][1] + lower[mid][1]) / 2
    d.star(ctx, mx - 0.05, my - 0.02, 0.17, 0.075)
    d.fill_keep(ctx, trim)
    style.outline(ctx, 0.02)
    ctx.move_to(cx - 0.08, top + 0.12)
    ctx.line_to(x1 + 0.02, top + 0.12)
    d.stroke(ctx, d.OUTLINE_HEX, 0.1)
    ctx.move_to(cx - 0.08, top + 0.12)
    ctx.line_to(x1 + 0.02, top + 0.12)
    d.stroke(ctx, WOOD, 0.05)
    # crystal on top of the pole
    if lit > 0:
        d.radial_glow(ctx, cx, top - 0.1, 0.4, "#9fe8ff", 0.8 * lit)
    gem = d.mix("#8fa1b5", "#7fe3ff", lit)
    d.poly(ctx, [(cx, top - 0.34), (cx + 0.12, top - 0.12), (cx, top + 0.06), (cx - 0.12, top - 0.12)])
    d.body(ctx, gem, top - 0.34, top + 0.06)
    d.poly(ctx, [(cx, top - 0.3), (cx + 0.05, top - 0.13), (cx, top - 0.02)])
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.fill()
    if swirl is not None:
        # the saving swoosh: sparkles spiralling up round the pole
        for k in range(7):
            t = (swirl + k / 7) % 1.0
            a = t * 2 * math.pi * 2 + k
            y = ground - 0.3 - t * 2.2
            x = cx + 0.5 * math.cos(a) * (1 - 0.4 * t)
            s = 0.11 * math.sin(t * math.pi) + 0.02
            d.sparkle(ctx, x, y, s, "#fff3b0" if k % 2 else "#9fe8ff", alpha=0.95)


def checkpoint(sh):
    pivot = (0.55, 2.9)
    sh.frames("checkpoint_idle", 6, CP_W, CP_H, pivot,
              lambda ctx, i: draw_checkpoint(ctx, i * 2 * math.pi / 6, 0.0), fps=8, loop=True)
    lits = [0.0, 0.25, 0.5, 0.75, 1.0, 1.0, 1.0]
    sh.frames("checkpoint_save", len(lits), CP_W, CP_H, pivot,
              lambda ctx, i: draw_checkpoint(ctx, i * 2 * math.pi / 6, lits[i], swirl=i / 7),
              fps=12, loop=False, marks=[{"name": "swoosh", "frame": 1}])
    sh.frames("checkpoint_active", 6, CP_W, CP_H, pivot,
              lambda ctx, i: draw_checkpoint(ctx, i * 2 * math.pi / 6, 1.0), fps=8, loop=True)


# ---------------------------------------------------------------- level finish: a portal arch

FIN_W, FIN_H = 2.4, 3.2


def draw_finish(ctx, phase):
    cx, ground = 1.2, 3.15
    inner_w, inner_top = 1.3, 0.75
    # glowing portal first, the stone arch over it
    d.radial_glow(ctx, cx, ground - 1.1, 1.3, "#8be9ff", 0.35 + 0.1 * math.sin(phase))
    ctx.save()
    ctx.move_to(cx - inner_w / 2, ground)
    ctx.line_to(cx - inner_w / 2, inner_top + inner_w / 2)
    ctx.arc(cx, inner_top + inner_w / 2, inner_w / 2, math.pi, 2 * math.pi)
    ctx.line_to(cx + inner_w / 2, ground)
    ctx.close_path()
    ctx.clip_preserve()
    d.vgrad(ctx, inner_top, ground, [(0, "#7fe3ff", 1), (0.6, "#4f8ff0", 1), (1, "#a070f0", 1)])
    ctx.fill()
    # swirl arms turning with the phase
    sy = ground - 1.1
    for arm in range(4):
        base = phase + arm * math.pi / 2
        pts = []
        for k in range(14):
            t = k / 13
            a = base + t * 3.2
            r = 0.06 + t * 0.85
            pts.append((cx + r * math.cos(a) * 0.8, sy + r * math.sin(a)))
        d.poly(ctx, pts, close=False)
        d.stroke(ctx, "#e6fbff", 0.07, alpha=0.55)
    d.radial_glow(ctx, cx, sy, 0.35, "#ffffff", 0.85)
    for k in range(6):
        t = (k / 6 + phase / (2 * math.pi)) % 1.0
        a = k * 1.7
        r = 0.7 * (1 - t)
        d.sparkle(ctx, cx + r * math.cos(a) * 0.8, sy + r * math.sin(a), 0.07, "#ffffff", alpha=t)
    ctx.restore()
    # arch stones
    outer_w = inner_w + 0.6
    ctx.move_to(cx - outer_w / 2, ground)
    ctx.line_to(cx - outer_w / 2, inner_top + inner_w / 2)
    ctx.arc(cx, inner_top + inner_w / 2, outer_w / 2, math.pi, 2 * math.pi)
    ctx.line_to(cx + outer_w / 2, ground)
    ctx.line_to(cx + inner_w / 2, ground)
    ctx.line_to(cx + inner_w / 2, inner_top + inner_w / 2)
    ctx.arc_negative(cx, inner_top + inner_w / 2, inner_w / 2, 2 * math.pi, math.pi)
    ctx.line_to(cx - inner_w / 2, ground)
    ctx.close_path()
    d.body(ctx, "#a59db0", inner_top - 0.3, ground)
    # joints between the stones
    r_in, r_out = inner_w / 2, outer_w / 2
    acy = inner_top + inner_w / 2
    for k in range(1, 6):
        a = math.pi + k * math.pi / 6
        ctx.move_to(cx + r_in * math.cos(a), acy + r_in * math.sin(a))
        ctx.line_to(cx + r_out * math.cos(a), acy + r_out * math.sin(a))
        d.stroke(ctx, "#6f6780", 0.025)
    for s in (-1, 1):
        x = cx + s * (inner_w / 2 + 0.15)
        for y in (acy + 0.55, acy + 1.15, acy + 1.75):
            ctx.move_to(x - 0.15, y)
            ctx.line_to(x + 0.15, y)
            d.stroke(ctx, "#6f6780", 0.025)
    # keystone with a star: the goal
    d.poly(ctx, [(cx - 0.2, inner_top - 0.33), (cx + 0.2, inner_top - 0.33),
                 (cx + 0.13, inner_top + 0.08), (cx - 0.13, inner_top + 0.08)])
    d.body(ctx, "#c9c1d4", inner_top - 0.33, inner_top + 0.08)
    d.star(ctx, cx, inner_top - 0.13, 0.14, 0.06)
    d.fill_keep(ctx, style.GOLD)
    style.outline(ctx, 0.02)


def finish(sh):
    sh.frames("finish_idle", 8, FIN_W, FIN_H, (1.2, 3.15),
              lambda ctx, i: draw_finish(ctx, i * 2 * math.pi / 8), fps=10, loop=True)


# ---------------------------------------------------------------- breakable scenery

def draw_crate(ctx):
    x, y, s = 0.04, 0.04, 0.92
    d.rrect(ctx, x, y, s, s, 0.05)
    d.body(ctx, "#c48a4a", y, y + s)
    inset = 0.11
    d.rrect(ctx, x + inset, y + inset, s - 2 * inset, s - 2 * inset, 0.02)
    d.fill_keep(ctx, "#a9713a")
    style.outline(ctx, 0.025)
    ctx.move_to(x + inset + 0.02, y + s - inset - 0.02)
    ctx.line_to(x + s - inset - 0.02, y + inset + 0.02)
    d.stroke(ctx, d.OUTLINE_HEX, 0.16)
    ctx.move_to(x + inset + 0.02, y + s - inset - 0.02)
    ctx.line_to(x + s - inset - 0.02, y + inset + 0.02)
    d.stroke(ctx, "#c48a4a", 0.11)
    for cx, cy in ((x + 0.055, y + 0.055), (x + s - 0.055, y + 0.055),
                   (x + 0.055, y + s - 0.055), (x + s - 0.055, y + s - 0.055)):
        d.circle(ctx, cx, cy, 0.025)
        d.fill(ctx, "#6e4a2a")


def draw_jar(ctx):
    cx = 0.4
    ctx.move_to(cx - 0.13, 0.08)
    ctx.line_to(cx + 0.13, 0.08)
    ctx.curve_to(cx + 0.12, 0.2, cx + 0.36, 0.3, cx + 0.34, 0.56)
    ctx.curve_to(cx + 0.33, 0.82, cx + 0.18, 0.92, cx, 0.92)
    ctx.curve_to(cx - 0.18, 0.92, cx - 0.33, 0.82, cx - 0.34, 0.56)
    ctx.curve_to(cx - 0.36, 0.3, cx - 0.12, 0.2, cx - 0.13, 0.08)
    ctx.close_path()
    d.body(ctx, "#cf7a4c", 0.08, 0.92)
    d.rrect(ctx, cx - 0.17, 0.04, 0.34, 0.08, 0.03)
    d.body(ctx, "#d98b5c", 0.04, 0.12, 0.03)
    ctx.move_to(cx - 0.32, 0.5)
    ctx.curve_to(cx - 0.1, 0.56, cx + 0.1, 0.56, cx + 0.32, 0.5)
    d.stroke(ctx, "#8c4a2a", 0.04)
    for k in range(5):
        x = cx - 0.22 + k * 0.11
        d.poly(ctx, [(x - 0.03, 0.62), (x + 0.03, 0.62), (x, 0.68)])
        d.fill(ctx, "#f2d6a0")
    d.gloss(ctx, cx - 0.17, 0.38, 0.04, 0.1, 0.45, rot=0.3)


def draw_barrel(ctx):
    x0, x1, y0, y1 = 0.08, 0.82, 0.04, 1.0
    ctx.move_to(x0 + 0.06, y0)
    ctx.line_to(x1 - 0.06, y0)
    ctx.curve_to(x1 + 0.04, y0 + 0.3, x1 + 0.04, y1 - 0.3, x1 - 0.06, y1)
    ctx.line_to(x0 + 0.06, y1)
    ctx.curve_to(x0 - 0.04, y1 - 0.3, x0 - 0.04, y0 + 0.3, x0 + 0.06, y0)
    ctx.close_path()
    d.body(ctx, "#b0733d", y0, y1)
    for k in range(1, 4):
        x = d.lerp(x0, x1, k / 4)
        ctx.move_to(x, y0 + 0.02)
        ctx.curve_to(x + (x - 0.45) * 0.1, 0.4, x + (x - 0.45) * 0.1, 0.64, x, y1 - 0.02)
        d.stroke(ctx, "#7b4b26", 0.022)
    for y in (0.2, 0.84):
        ctx.move_to(x0 + 0.005, y)
        ctx.line_to(x1 - 0.005, y)
        d.stroke(ctx, d.OUTLINE_HEX, 0.12)
        ctx.move_to(x0 + 0.02, y)
        ctx.line_to(x1 - 0.02, y)
        d.stroke(ctx, "#8d8a9a", 0.075)


def scenery(sh):
    sh.single("crate", 1.0, 1.0, (0.5, 0.96), draw_crate)
    sh.single("jar", 0.8, 0.96, (0.4, 0.92), draw_jar)
    sh.single("barrel", 0.9, 1.04, (0.45, 1.0), draw_barrel)


# ---------------------------------------------------------------- tutorial panels and hints

def mini_hero(ctx, x, y, s, form="sword", pose="stand", facing=1):
    """A small hero for the panels; (x, y) is the feet."""
    colours = style.SWORDSMAN if form == "sword" else style.ARCHER
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s * facing, s)
    legs = {"stand": (0.0, 0.0), "walk": (0.28, -0.28), "jump": (0.2, -0.1), "attack": (0.22, -0.2)}[pose]
    for k, off in enumerate(legs):
        ctx.move_to(0.06 * (1 if k else -1), -0.55)
        ctx.line_to(0.06 * (1 if k else -1) + off, 0 if pose != "jump" else -0.12)
        d.stroke(ctx, d.OUTLINE_HEX, 0.2)
        ctx.move_to(0.06 * (1 if k else -1), -0.55)
        ctx.line_to(0.06 * (1 if k else -1) + off, 0 if pose != "jump" else -0.12)
        d.stroke(ctx, "#5a3d2b", 0.12)
    d.rrect(ctx, -0.22, -1.15, 0.44, 0.65, 0.14)
    d.body(ctx, colours["tunic"], -1.15, -0.5, 0.05)
    ctx.move_to(-0.22, -0.62)
    ctx.line_to(0.22, -0.62)
    d.stroke(ctx, colours["trim"], 0.06)
    d.circle(ctx, 0.0, -1.42, 0.27)
    d.body(ctx, style.SKIN, -1.69, -1.15, 0.05)
    d.circle(ctx, 0.1, -1.45, 0.04)
    d.fill(ctx, d.OUTLINE_HEX)
    if form == "sword":
        ctx.save()
        ctx.translate(0.3, -0.95)
        ctx.rotate(-0.5 if pose != "attack" else 0.9)
        d.rrect(ctx, -0.04, -0.95, 0.08, 0.85, 0.03)
        d.body(ctx, STEEL, -0.95, -0.1, 0.04)
        d.rrect(ctx, -0.13, -0.12, 0.26, 0.07, 0.03)
        d.body(ctx, colours["trim"], -0.12, -0.05, 0.03)
        ctx.restore()
    else:
        ctx.save()
        ctx.translate(0.32, -0.9)
        ctx.arc(0, 0, 0.42, -1.2, 1.2)
        d.stroke(ctx, d.OUTLINE_HEX, 0.13)
        ctx.arc(0, 0, 0.42, -1.2, 1.2)
        d.stroke(ctx, colours["wood"], 0.07)
        ctx.move_to(0.42 * math.cos(-1.2), 0.42 * math.sin(-1.2))
        ctx.line_to(0.42 * math.cos(1.2), 0.42 * math.sin(1.2))
        d.stroke(ctx, "#f3efe6", 0.025)
        ctx.restore()
    ctx.restore()


def key_cap(ctx, x, y, w, h, draw_icon):
    d.rrect(ctx, x, y + 0.05, w, h, 0.08)
    d.fill(ctx, "#8c7350")
    d.rrect(ctx, x, y, w, h, 0.08)
    d.body(ctx, "#fff8e8", y, y + h, 0.03)
    draw_icon(x + w / 2, y + h / 2)


def arrow_icon(ctx, cx, cy, direction, size=0.14, colour="#3a2c3f"):
    a = {"left": math.pi, "right": 0.0, "up": -math.pi / 2, "down": math.pi / 2}[direction]
    pts = [(size, 0), (-size * 0.7, -size * 0.85), (-size * 0.7, size * 0.85)]
    rot = [(cx + px * math.cos(a) - py * math.sin(a), cy + px * math.sin(a) + py * math.cos(a)) for px, py in pts]
    d.poly(ctx, rot)
    d.fill(ctx, colour)


def panel_frame(ctx, w, h):
    d.rrect(ctx, 0.05, 0.05, w - 0.1, h - 0.1, 0.2)
    d.body(ctx, WOOD, 0.05, h - 0.05, 0.045)
    d.rrect(ctx, 0.16, 0.16, w - 0.32, h - 0.32, 0.12)
    d.body(ctx, PARCHMENT, 0.16, h - 0.16, 0.03)
    for x, y in ((0.11, 0.11), (w - 0.11, 0.11), (0.11, h - 0.11), (w - 0.11, h - 0.11)):
        d.circle(ctx, x, y, 0.035)
        d.fill(ctx, "#f2c14e")


def dotted_arc(ctx, pts, colour="#9b7a55"):
    for k, (x, y) in enumerate(pts):
        d.circle(ctx, x, y, 0.035 if k % 2 == 0 else 0.022)
        d.fill(ctx, colour)


def tutorial_walk(ctx):
    panel_frame(ctx, 3, 2)
    mini_hero(ctx, 1.5, 1.25, 0.5, pose="walk")
    ctx.move_to(0.6, 1.27)
    ctx.line_to(2.4, 1.27)
    d.stroke(ctx, "#b49a72", 0.04)
    for k in range(3):
        x = 0.55 + k * 0.12
        d.circle(ctx, x, 1.12, 0.03 + k * 0.01)
        d.fill(ctx, "#c9b48d")
    key_cap(ctx, 0.75, 1.4, 0.5, 0.36, lambda x, y: arrow_icon(ctx, x, y, "left"))
    key_cap(ctx, 1.75, 1.4, 0.5, 0.36, lambda x, y: arrow_icon(ctx, x, y, "right"))
    arrow_icon(ctx, 0.6, 0.8, "left", 0.16, "#3b7dd8")
    arrow_icon(ctx, 2.4, 0.8, "right", 0.16, "#3b7dd8")


def tutorial_jump(ctx):
    panel_frame(ctx, 3, 2)
    ctx.move_to(0.45, 1.45)
    ctx.line_to(1.15, 1.45)
    ctx.move_to(1.95, 1.2)
    ctx.line_to(2.6, 1.2)
    d.stroke(ctx, "#8c7350", 0.07)
    pts = [(0.75 + 0.12 * k, 1.42 - 1.0 * math.sin(k / 11 * math.pi * 0.92)) for k in range(12)]
    dotted_arc(ctx, pts)
    mini_hero(ctx, 1.38, 0.98, 0.38, pose="jump")
    key_cap(ctx, 0.35, 0.35, 0.5, 0.42, lambda x, y: arrow_icon(ctx, x, y, "up"))


def tutorial_attack(ctx):
    panel_frame(ctx, 3, 2)
    mini_hero(ctx, 0.95, 1.6, 0.5, pose="attack")
    ctx.arc(1.15, 0.95, 0.65, -1.3, 0.5)
    d.stroke(ctx, "#ffffff", 0.1, alpha=0.9)
    ctx.arc(1.15, 0.95, 0.65, -1.3, 0.5)
    d.stroke(ctx, "#7fc3ff", 0.04)
    # a target to strike: a small chest
    ctx.save()
    ctx.translate(2.05, 1.05)
    ctx.scale(0.38, 0.38)
    ctx.translate(-BOX[0], -BOX[1])
    draw_chest(ctx, 0.0, 0.0)
    ctx.restore()
    for k, a in enumerate((-0.6, 0.0, 0.6)):
        x, y = 2.3 + 0.5 * math.cos(a - math.pi / 2) * 0.8, 1.15 + 0.5 * math.sin(a - math.pi / 2) * 0.8
        d.sparkle(ctx, x, y, 0.09, "#f7c531")
    def burst(x, y):
        d.star(ctx, x, y, 0.13, 0.055, points=6)
        d.fill(ctx, "#c0392b")

    key_cap(ctx, 0.3, 0.3, 0.44, 0.4, burst)


def tutorial_switch(ctx):
    panel_frame(ctx, 3, 2)
    mini_hero(ctx, 0.85, 1.7, 0.45, form="sword")
    mini_hero(ctx, 2.1, 1.7, 0.45, form="bow")
    for sgn, y in ((1, 0.8), (-1, 1.1)):
        x0, x1 = (1.25, 1.75) if sgn > 0 else (1.75, 1.25)
        ctx.move_to(x0, y)
        ctx.curve_to(d.lerp(x0, x1, 0.3), y - 0.2 * sgn, d.lerp(x0, x1, 0.7), y - 0.2 * sgn, x1, y)
        d.stroke(ctx, "#f2c14e", 0.06)
        arrow_icon(ctx, x1 + 0.04 * sgn, y + 0.02, "right" if sgn > 0 else "left", 0.09, "#f2c14e")


def tutorial_pause(ctx):
    panel_frame(ctx, 3, 2)
    d.circle(ctx, 1.5, 0.95, 0.52)
    d.body(ctx, "#3b7dd8", 0.43, 1.47, 0.045)
    for x in (1.36, 1.56):
        d.rrect(ctx, x, 0.7, 0.1, 0.5, 0.03)
        d.fill(ctx, "#ffffff")
    d.gloss(ctx, 1.33, 0.62, 0.18, 0.07, 0.35, rot=-0.4)
    # a little clock face: time stands still
    d.circle(ctx, 2.35, 1.45, 0.24)
    d.body(ctx, "#fff8e8", 1.21, 1.69, 0.03)
    ctx.move_to(2.35, 1.45)
    ctx.line_to(2.35, 1.3)
    ctx.move_to(2.35, 1.45)
    ctx.line_to(2.46, 1.5)
    d.stroke(ctx, "#3a2c3f", 0.035)
    def bars(x, y):
        for k in range(2):
            d.rrect(ctx, x - 0.1 + k * 0.13, y - 0.1, 0.07, 0.2, 0.02)
        d.fill(ctx, "#3a2c3f")

    key_cap(ctx, 0.35, 1.28, 0.55, 0.38, bars)


def hint_sign(ctx, draw_icon):
    w, h = 1.5, 1.7
    cx = w / 2
    d.rrect(ctx, cx - 0.06, 0.95, 0.12, h - 1.0, 0.03)
    d.body(ctx, WOOD_DARK, 0.95, h)
    d.rrect(ctx, 0.1, 0.3, w - 0.2, 0.85, 0.14)
    d.body(ctx, WOOD, 0.3, 1.15, 0.04)
    d.rrect(ctx, 0.2, 0.4, w - 0.4, 0.65, 0.1)
    d.body(ctx, PARCHMENT, 0.4, 1.05, 0.025)
    # lightbulb badge on the corner
    bx, by = 0.33, 0.34
    d.radial_glow(ctx, bx, by, 0.3, "#fff3b0", 0.8)
    d.circle(ctx, bx, by - 0.02, 0.13)
    d.body(ctx, "#ffe066", by - 0.15, by + 0.11, 0.03)
    d.rrect(ctx, bx - 0.06, by + 0.08, 0.12, 0.09, 0.02)
    d.body(ctx, "#9aa5b1", by + 0.08, by + 0.17, 0.025)
    d.gloss(ctx, bx - 0.045, by - 0.07, 0.03, 0.045, 0.8)
    draw_icon(ctx, cx + 0.05, 0.73)


def icon_coin(ctx, x, y):
    draw_coin(ctx, x, y, 0.22, 0.0)


def icon_chest(ctx, x, y):
    ctx.save()
    ctx.translate(x - 0.27, y - 0.1)
    ctx.scale(0.38, 0.38)
    ctx.translate(-BOX[0], -BOX[1])
    draw_chest(ctx, 0.0, 0.0)
    ctx.restore()
    ctx.save()
    ctx.translate(x + 0.3, y - 0.05)
    ctx.rotate(0.6)
    d.rrect(ctx, -0.03, -0.28, 0.06, 0.3, 0.02)
    d.body(ctx, STEEL, -0.28, 0.02, 0.025)
    d.rrect(ctx, -0.08, 0.0, 0.16, 0.045, 0.02)
    d.body(ctx, "#f2c14e", 0.0, 0.05, 0.02)
    ctx.restore()


def icon_bottle(ctx, x, y):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(0.8, 0.8)
    draw_bottle(ctx, 0, -0.02)
    ctx.restore()


def icon_checkpoint(ctx, x, y):
    ctx.save()
    ctx.translate(x - 0.28, y - 0.3)
    ctx.scale(0.25, 0.25)
    draw_checkpoint(ctx, 1.0, 1.0)
    ctx.restore()
    mini = 0.2
    d.star(ctx, x + 0.28, y + 0.12, mini, mini * 0.45)
    d.fill_keep(ctx, style.GOLD)
    style.outline(ctx, 0.02)


def panels(sh):
    for name, fn in (("walk", tutorial_walk), ("jump", tutorial_jump), ("attack", tutorial_attack),
                     ("switch", tutorial_switch), ("pause", tutorial_pause)):
        sh.single(f"tutorial_{name}", 3.0, 2.0, (1.5, 1.0), fn)
    for k, icon in enumerate((icon_coin, icon_chest, icon_bottle, icon_checkpoint)):
        sh.single(f"hint_{k}", 1.5, 1.7, (0.75, 1.7), lambda ctx, ic=icon: hint_sign(ctx, ic))


def build(atlas):
    sh = Sheet(atlas)
    coins(sh)
    gems(sh)
    bottle(sh)
    chest(sh)
    platforms(sh)
    lever(sh)
    checkpoint(sh)
    finish(sh)
    scenery(sh)
    panels(sh)
