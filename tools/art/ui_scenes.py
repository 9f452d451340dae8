"""Full-screen pictures: menu landscape, story pages, end scene, opening cards.

Pictures are drawn in pixels at 960x540; figures are drawn in world units (feet at the
origin, up is -y) and placed with a scale, so they share the outline weight of the game.
"""

import math
import random

import cairo

import style
import ui_parts as U

W, H = 960, 540


# ---------------------------------------------------------------------------------------
# Landscape pieces (pixels).

def sky(ctx, stops, h=H, w=W):
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(U.vgrad(0, h, [(o, c, 1.0) for o, c in stops]))
    ctx.fill()


def glow(ctx, x, y, r, colour, alpha):
    g = cairo.RadialGradient(x, y, 0, x, y, r)
    g.add_color_stop_rgba(0, *style.rgb(colour, alpha))
    g.add_color_stop_rgba(0.4, *style.rgb(colour, alpha * 0.45))
    g.add_color_stop_rgba(1, *style.rgb(colour, 0))
    ctx.set_source(g)
    ctx.rectangle(x - r, y - r, 2 * r, 2 * r)
    ctx.fill()


def ridge(ctx, colour, base, amp, seed, step=60, jag=0.5, w=W, h=H, alpha=1.0):
    """A mountain or hill line from left to right, filled down to the bottom."""
    rnd = random.Random(seed)
    ctx.move_to(0, h)
    x = -step
    pts = []
    while x <= w + step:
        pts.append((x, base - amp * (0.35 + 0.65 * rnd.random())))
        x += step * (0.6 + 0.8 * rnd.random())
    ctx.line_to(*pts[0])
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        mx = (x0 + x1) / 2
        ctx.curve_to(x0 + (mx - x0) * jag, y0, x1 - (x1 - mx) * jag, y1, x1, y1)
    ctx.line_to(w + step, h)
    ctx.close_path()
    U.set_rgb(ctx, colour, alpha)
    ctx.fill()


def pine(ctx, x, base, height, colour):
    w = height * 0.42
    for i in range(3):
        top = base - height * (1 - i * 0.22)
        bot = base - height * (0.42 - i * 0.2)
        ww = w * (0.55 + i * 0.25)
        U.polygon(ctx, [(x, top), (x + ww, bot), (x - ww, bot)])
    ctx.rectangle(x - height * 0.04, base - height * 0.2, height * 0.08, height * 0.2)
    U.set_rgb(ctx, colour)
    ctx.fill()


def pines(ctx, colour, base, hmin, hmax, seed, spacing, x0=-20, x1=W + 20):
    rnd = random.Random(seed)
    x = x0
    while x < x1:
        pine(ctx, x, base + rnd.uniform(-6, 6), rnd.uniform(hmin, hmax), colour)
        x += spacing * rnd.uniform(0.5, 1.2)


def round_tree(ctx, x, base, height, leaf, trunk):
    ctx.rectangle(x - height * 0.05, base - height * 0.45, height * 0.1, height * 0.45)
    U.set_rgb(ctx, trunk)
    ctx.fill()
    for dx, dy, r in ((0, -0.7, 0.3), (-0.2, -0.55, 0.22), (0.2, -0.55, 0.22), (0, -0.9, 0.2)):
        U.circle(ctx, x + dx * height, base + dy * height, r * height)
    U.set_rgb(ctx, leaf)
    ctx.fill()


def castle(ctx, x, base, s, colour, window, flags=None):
    """Castle silhouette centred on x, standing on `base`, about 2*s wide."""
    U.set_rgb(ctx, colour)
    ctx.rectangle(x - s * 0.8, base - s * 0.7, s * 1.6, s * 0.7)
    ctx.fill()
    # crenellated wall
    for i in range(9):
        ctx.rectangle(x - s * 0.8 + i * s * 0.2, base - s * 0.78, s * 0.1, s * 0.1)
    ctx.fill()
    towers = [(-0.95, 0.32, 1.25), (0.95, 0.32, 1.25), (-0.35, 0.26, 1.6), (0.35, 0.26, 1.45),
              (0, 0.3, 2.05)]
    for tx, tw, th in towers:
        cx = x + tx * s
        ctx.rectangle(cx - tw * s / 2, base - th * s, tw * s, th * s)
        U.polygon(ctx, [(cx - tw * s * 0.65, base - th * s), (cx, base - th * s - tw * s * 1.3),
                        (cx + tw * s * 0.65, base - th * s)])
        ctx.fill()
        if flags:
            top = base - th * s - tw * s * 1.3
            ctx.rectangle(cx - 0.6, top - s * 0.25, 1.5, s * 0.25)
            ctx.fill()
            U.polygon(ctx, [(cx + 1, top - s * 0.25), (cx + s * 0.22, top - s * 0.19),
                            (cx + 1, top - s * 0.12)])
            U.set_rgb(ctx, flags)
            ctx.fill()
            U.set_rgb(ctx, colour)
    # gate and windows
    U.set_rgb(ctx, window)
    for tx, th in ((-0.95, 0.95), (0.95, 0.95), (-0.35, 1.3), (0.35, 1.15), (0, 1.7), (0, 1.35)):
        ctx.rectangle(x + tx * s - s * 0.035, base - th * s, s * 0.07, s * 0.12)
    ctx.fill()
    ctx.arc(x, base - s * 0.22, s * 0.14, math.pi, 0)
    ctx.line_to(x + s * 0.14, base)
    ctx.line_to(x - s * 0.14, base)
    ctx.close_path()
    U.set_outline(ctx, 0.8)
    ctx.fill()


def cloud_streak(ctx, x, y, w, h, colour, alpha):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(w / 2, h / 2)
    U.circle(ctx, 0, 0, 1)
    ctx.restore()
    U.set_rgb(ctx, colour, alpha)
    ctx.fill()


def clouds(ctx, seed, colour, alpha, y0, y1, n, w=W):
    rnd = random.Random(seed)
    for _ in range(n):
        x = rnd.uniform(-50, w + 50)
        y = rnd.uniform(y0, y1)
        cw = rnd.uniform(90, 260)
        cloud_streak(ctx, x, y, cw, cw * rnd.uniform(0.06, 0.11), colour, alpha)
        cloud_streak(ctx, x + cw * 0.2, y - cw * 0.03, cw * 0.5, cw * 0.07, colour, alpha)


def birds(ctx, pts, colour, size=6):
    for x, y in pts:
        ctx.move_to(x - size, y - size * 0.4)
        ctx.curve_to(x - size * 0.5, y - size * 0.7, x - size * 0.2, y - size * 0.2, x, y)
        ctx.curve_to(x + size * 0.2, y - size * 0.2, x + size * 0.5, y - size * 0.7,
                     x + size, y - size * 0.4)
    U.set_rgb(ctx, colour)
    ctx.set_line_width(1.6)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()


def rays(ctx, x, y, colour, alpha, n, length, spread, seed, a0=0.0, a1=math.pi * 2):
    rnd = random.Random(seed)
    for i in range(n):
        a = a0 + (a1 - a0) * (i + rnd.uniform(0.2, 0.8)) / n
        da = spread * rnd.uniform(0.5, 1.0)
        g = cairo.RadialGradient(x, y, 0, x, y, length)
        g.add_color_stop_rgba(0, *style.rgb(colour, alpha))
        g.add_color_stop_rgba(1, *style.rgb(colour, 0))
        ctx.move_to(x, y)
        ctx.line_to(x + length * math.cos(a - da), y + length * math.sin(a - da))
        ctx.line_to(x + length * math.cos(a + da), y + length * math.sin(a + da))
        ctx.close_path()
        ctx.set_source(g)
        ctx.fill()


def vignette(ctx, strength=0.6, w=W, h=H):
    g = cairo.RadialGradient(w / 2, h / 2, h * 0.35, w / 2, h / 2, w * 0.62)
    g.add_color_stop_rgba(0, *style.OUTLINE, 0)
    g.add_color_stop_rgba(1, *style.OUTLINE, strength)
    ctx.set_source(g)
    ctx.rectangle(0, 0, w, h)
    ctx.fill()


def sparkles(ctx, seed, n, x0, y0, x1, y1, colour, rmax=4.0):
    rnd = random.Random(seed)
    for _ in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        r = rnd.uniform(1.2, rmax)
        U.star_path(ctx, x, y, r * 2.2, r * 0.45, points=4, rot=0)
        U.set_rgb(ctx, colour, rnd.uniform(0.4, 0.95))
        ctx.fill()


# ---------------------------------------------------------------------------------------
# Figures (world units, feet at the origin).

def _limb(ctx, pts, width, colour):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    U.set_outline(ctx)
    ctx.set_line_width(width + 2 * style.LINE)
    ctx.stroke_preserve()
    U.set_rgb(ctx, colour)
    ctx.set_line_width(width)
    ctx.stroke()


HERO_POSES = {
    # front hand, back hand, front foot, back foot, sword (angle in degrees) or None
    "stand": ((0.3, -0.78), (-0.22, -0.8), (0.14, 0), (-0.14, 0), 118),
    "walk": ((0.3, -0.84), (-0.3, -0.86), (0.32, 0), (-0.3, -0.02), 55),
    "raise": ((0.3, -2.0), (-0.3, -0.82), (0.22, 0), (-0.2, 0), -75),
    "arms": ((0.5, -1.42), (-0.52, -1.38), (0.2, 0), (-0.18, 0), -70),
    "ready": ((0.4, -0.95), (-0.2, -0.82), (0.26, 0), (-0.2, 0), 38),
}


def hero(ctx, x, y, height_px, pose="stand", facing=1, bow_in_hand=False, scarf_wind=1.0,
         cape=False):
    """The hero in its swordsman colours, the bow on its back (or in the back hand)."""
    fh, bh, ff, bf, sword_deg = HERO_POSES[pose]
    ctx.save()
    ctx.translate(x, y)
    s = height_px / 1.9
    ctx.scale(s * facing, s)
    tunic = style.SWORDSMAN["tunic"]
    trim = style.SWORDSMAN["trim"]
    scarf = "#d8453a"
    if cape:
        # long travelling cape caught by the wind
        ctx.move_to(-0.18, -1.3)
        ctx.curve_to(-0.6, -1.2, -0.9 * scarf_wind, -0.8, -1.15 * scarf_wind, -0.35)
        ctx.curve_to(-0.9 * scarf_wind, -0.42, -0.75 * scarf_wind, -0.3, -0.55 * scarf_wind,
                     -0.38)
        ctx.curve_to(-0.4, -0.5, -0.3, -0.8, -0.05, -1.1)
        ctx.close_path()
        style.shape(ctx, style.shade(scarf, 0.75), -1.3, -0.35)
    # scarf tail flows behind
    ctx.move_to(-0.05, -1.3)
    ctx.curve_to(-0.35, -1.28 - 0.05 * scarf_wind, -0.5, -1.15, -0.72 * scarf_wind, -1.18)
    ctx.curve_to(-0.55, -1.08, -0.35, -1.12, -0.05, -1.18)
    ctx.close_path()
    style.shape(ctx, scarf, -1.3, -1.1)
    if not bow_in_hand:
        ctx.save()
        ctx.translate(-0.08, -1.0)
        ctx.rotate(math.radians(-75))
        _bow(ctx, 1.2)
        ctx.restore()
    # back arm and leg
    _limb(ctx, [(-0.1, -0.72), ((bf[0] - 0.1) / 2 - 0.02, -0.38), (bf[0], bf[1] - 0.14)], 0.17,
          "#3d3452")
    _boot(ctx, bf)
    _limb(ctx, [(-0.12, -1.22), ((bh[0] - 0.12) / 2 - 0.04, (bh[1] - 1.22) / 2 + 0.02), bh],
          0.14, style.shade(tunic, 0.8))
    U.circle(ctx, bh[0], bh[1], 0.085)
    style.shape(ctx, style.SKIN, bh[1] - 0.09, bh[1] + 0.09)
    _limb(ctx, [(0.1, -0.72), ((ff[0] + 0.1) / 2 + 0.04, -0.38), (ff[0], ff[1] - 0.14)], 0.17,
          "#463c5e")
    _boot(ctx, ff)
    # tunic
    ctx.move_to(-0.24, -1.32)
    ctx.line_to(0.24, -1.32)
    ctx.line_to(0.33, -0.6)
    ctx.line_to(-0.33, -0.6)
    ctx.close_path()
    style.shape(ctx, tunic, -1.32, -0.6)
    ctx.rectangle(-0.3, -0.86, 0.6, 0.09)
    style.shape(ctx, "#6b4428", -0.86, -0.77)
    ctx.rectangle(-0.06, -0.875, 0.12, 0.12)
    style.shape(ctx, trim, -0.875, -0.755)
    # head
    U.circle(ctx, 0.02, -1.57, 0.27)
    style.shape(ctx, style.SKIN, -1.84, -1.3)
    ctx.move_to(-0.27, -1.52)
    ctx.curve_to(-0.34, -1.86, 0.05, -1.97, 0.28, -1.72)
    ctx.curve_to(0.18, -1.7, 0.1, -1.66, 0.02, -1.7)
    ctx.curve_to(-0.04, -1.6, -0.12, -1.56, -0.27, -1.52)
    ctx.close_path()
    style.shape(ctx, "#5b3a1e", -1.9, -1.5)
    U.circle(ctx, 0.16, -1.56, 0.035)
    U.set_outline(ctx)
    ctx.fill()
    # scarf knot
    ctx.rectangle(-0.2, -1.36, 0.4, 0.1)
    style.shape(ctx, scarf, -1.36, -1.26)
    if bow_in_hand:
        ctx.save()
        ctx.translate(*bh)
        ctx.rotate(math.radians(-90 - 8))
        _bow(ctx, 1.25, centre=True)
        ctx.restore()
        U.circle(ctx, bh[0], bh[1], 0.09)
        style.shape(ctx, style.SKIN, bh[1] - 0.09, bh[1] + 0.09)
    # front arm with sword
    if sword_deg is not None:
        a = math.radians(sword_deg)
        ctx.save()
        ctx.translate(*fh)
        ctx.rotate(a)
        U.draw_sword(ctx, -0.14, 0, 0.9, 0, 0.085, style.LINE)
        ctx.restore()
    _limb(ctx, [(0.12, -1.22), ((fh[0] + 0.12) / 2 + 0.05, (fh[1] - 1.22) / 2 + 0.03), fh],
          0.14, tunic)
    U.circle(ctx, fh[0], fh[1], 0.09)
    style.shape(ctx, style.SKIN, fh[1] - 0.09, fh[1] + 0.09)
    ctx.restore()


def _boot(ctx, foot):
    x, y = foot
    U.rounded_rect(ctx, x - 0.11, y - 0.2, 0.26, 0.2, 0.06)
    style.shape(ctx, "#6b4428", y - 0.2, y)


def _bow(ctx, length, centre=False):
    U.draw_bow(ctx, 0, 0 if not centre else length * 0.19, length, 0, 0.07, style.LINE,
               arrow=False)


def boss(ctx, x, y, height_px, facing=-1, baton_up=True):
    """The villain: a hulking armoured warlord with a spiked baton (feet at the origin)."""
    ctx.save()
    ctx.translate(x, y)
    s = height_px / 3.2
    ctx.scale(s * facing, s)
    metal = style.ENEMY["metal"]
    cloth = style.ENEMY["cloth"]
    red = style.ENEMY["accent"]
    # cape
    ctx.move_to(-0.7, -2.6)
    ctx.curve_to(-1.3, -1.8, -1.4, -0.8, -1.25, -0.2)
    ctx.line_to(-0.2, -0.5)
    ctx.line_to(0.2, -2.5)
    ctx.close_path()
    style.shape(ctx, style.shade(red, 0.6), -2.6, -0.2)
    # legs
    for lx, c in ((-0.35, style.shade(cloth, 0.8)), (0.35, cloth)):
        U.rounded_rect(ctx, lx - 0.22, -1.05, 0.44, 0.85, 0.12)
        style.shape(ctx, c, -1.05, -0.2)
        U.rounded_rect(ctx, lx - 0.28, -0.4, 0.62, 0.4, 0.1)
        style.shape(ctx, style.shade(metal, 0.7), -0.4, 0)
    # back arm
    _limb(ctx, [(-0.75, -2.35), (-1.0, -1.7), (-0.85, -1.2)], 0.36, style.shade(cloth, 0.8))
    # torso armour
    ctx.move_to(-0.9, -2.6)
    ctx.curve_to(-0.3, -2.8, 0.3, -2.8, 0.9, -2.6)
    ctx.curve_to(1.05, -1.8, 0.8, -1.1, 0.55, -0.95)
    ctx.line_to(-0.55, -0.95)
    ctx.curve_to(-0.8, -1.1, -1.05, -1.8, -0.9, -2.6)
    ctx.close_path()
    style.shape(ctx, metal, -2.8, -0.95)
    ctx.move_to(-0.5, -2.3)
    ctx.curve_to(-0.2, -2.05, 0.2, -2.05, 0.5, -2.3)
    ctx.move_to(-0.45, -1.8)
    ctx.curve_to(-0.2, -1.6, 0.2, -1.6, 0.45, -1.8)
    U.set_outline(ctx, 0.6)
    ctx.set_line_width(style.LINE)
    ctx.stroke()
    # belt and skirt
    ctx.move_to(-0.7, -1.15)
    ctx.line_to(0.7, -1.15)
    ctx.line_to(0.8, -0.7)
    ctx.line_to(-0.8, -0.7)
    ctx.close_path()
    style.shape(ctx, red, -1.15, -0.7)
    U.rounded_rect(ctx, -0.2, -1.2, 0.4, 0.3, 0.06)
    style.shape(ctx, style.GOLD, -1.2, -0.9)
    # pauldrons
    for px in (-0.85, 0.85):
        U.circle(ctx, px, -2.5, 0.33)
        style.shape(ctx, style.shade(metal, 0.85), -2.83, -2.17)
        U.polygon(ctx, [(px - 0.1, -2.75), (px + (0.25 if px > 0 else -0.25), -3.05),
                        (px + 0.12, -2.78)])
        style.shape(ctx, "#e9e4da", -3.05, -2.75)
    # head and horned helmet
    U.circle(ctx, 0.05, -2.85, 0.36)
    style.shape(ctx, style.shade(metal, 0.65), -3.2, -2.5)
    for hx in (-1, 1):
        ctx.move_to(0.05 + hx * 0.28, -3.0)
        ctx.curve_to(0.05 + hx * 0.55, -3.05, 0.05 + hx * 0.65, -3.3, 0.05 + hx * 0.55, -3.55)
        ctx.curve_to(0.05 + hx * 0.45, -3.3, 0.05 + hx * 0.35, -3.2, 0.05 + hx * 0.18, -3.15)
        ctx.close_path()
        style.shape(ctx, "#e9e4da", -3.55, -3.0)
    ctx.rectangle(-0.2, -2.92, 0.5, 0.1)
    U.set_outline(ctx)
    ctx.fill()
    for ex in (-0.05, 0.17):
        U.circle(ctx, ex, -2.87, 0.045)
    U.set_rgb(ctx, "#ffd23a")
    ctx.fill()
    # front arm and baton
    if baton_up:
        hand = (0.95, -2.9)
        baton_angle = -38
    else:
        hand = (1.05, -1.45)
        baton_angle = 20
    ctx.save()
    ctx.translate(*hand)
    ctx.rotate(math.radians(baton_angle))
    U.rounded_rect(ctx, -0.2, -0.08, 1.6, 0.16, 0.08)
    style.shape(ctx, "#5a3a24", -0.08, 0.08)
    U.rounded_rect(ctx, 0.7, -0.2, 0.95, 0.4, 0.18)
    style.shape(ctx, style.shade(metal, 0.6), -0.2, 0.2)
    for i in range(4):
        sx = 0.82 + i * 0.24
        for sy in (-1, 1):
            U.polygon(ctx, [(sx - 0.06, sy * 0.18), (sx, sy * 0.36), (sx + 0.06, sy * 0.18)])
            style.shape(ctx, "#e9e4da", -0.36, 0.36, style.LINE * 0.8)
    ctx.restore()
    _limb(ctx, [(0.75, -2.35), ((hand[0] + 0.75) / 2 + 0.25, (hand[1] - 2.35) / 2 + 0.1), hand],
          0.36, cloth)
    U.circle(ctx, hand[0], hand[1], 0.17)
    style.shape(ctx, "#b98a6a", hand[1] - 0.17, hand[1] + 0.17)
    ctx.restore()


def soldier(ctx, x, y, height_px, colour, facing=1):
    """Small flat enemy footman with helmet and spear (a silhouette in the distance)."""
    ctx.save()
    ctx.translate(x, y)
    s = height_px / 1.8
    ctx.scale(s * facing, s)
    U.set_rgb(ctx, colour)
    U.circle(ctx, 0, -1.55, 0.22)
    ctx.fill()
    U.polygon(ctx, [(-0.3, -1.6), (0.3, -1.6), (0, -1.95)])
    ctx.fill()
    U.polygon(ctx, [(-0.26, -1.35), (0.26, -1.35), (0.34, -0.6), (-0.34, -0.6)])
    ctx.fill()
    ctx.rectangle(-0.22, -0.62, 0.16, 0.62)
    ctx.rectangle(0.06, -0.62, 0.16, 0.62)
    ctx.fill()
    ctx.rectangle(0.3, -2.3, 0.06, 2.2)
    ctx.fill()
    U.polygon(ctx, [(0.26, -2.3), (0.33, -2.55), (0.4, -2.3)])
    ctx.fill()
    ctx.restore()


def silhouette(ctx, draw, colour, rim=None, rim_offset=(-2.0, -1.0)):
    """Draws `draw(ctx)` as one flat shape, optionally rim-lit from one side."""
    ctx.push_group()
    draw(ctx)
    pattern = ctx.pop_group()
    if rim:
        ctx.save()
        ctx.translate(*rim_offset)
        U.set_rgb(ctx, rim)
        ctx.mask(pattern)
        ctx.restore()
    U.set_rgb(ctx, colour)
    ctx.mask(pattern)


def house(ctx, x, base, w, h, wall, roof):
    ctx.rectangle(x - w / 2, base - h, w, h)
    U.set_rgb(ctx, wall)
    ctx.fill()
    U.polygon(ctx, [(x - w * 0.62, base - h), (x, base - h - w * 0.55), (x + w * 0.62, base - h)])
    U.set_rgb(ctx, roof)
    ctx.fill()


def flames(ctx, x, base, w, h, seed):
    rnd = random.Random(seed)
    for colour, k in (("#ff6a1a", 1.0), ("#ffb52e", 0.65), ("#fff1a0", 0.32)):
        n = 5
        ctx.move_to(x - w / 2 * k, base)
        for i in range(n):
            tx = x - w / 2 * k + w * k * (i + 0.5) / n
            th = h * k * rnd.uniform(0.6, 1.0)
            ctx.curve_to(tx - w * k * 0.1, base - th * 0.4, tx - w * k * 0.05, base - th * 0.8,
                         tx + rnd.uniform(-3, 3), base - th)
            ctx.curve_to(tx + w * k * 0.05, base - th * 0.6, tx + w * k * 0.1, base - th * 0.3,
                         tx + w * k / n / 2, base - th * 0.2)
        ctx.line_to(x + w / 2 * k, base)
        ctx.close_path()
        U.set_rgb(ctx, colour)
        ctx.fill()


def smoke(ctx, x, base, height, seed, colour="#2a1c26", alpha=0.55):
    rnd = random.Random(seed)
    for i in range(7):
        t = i / 6
        r = 14 + t * 40
        U.circle(ctx, x + t * height * 0.45 + rnd.uniform(-6, 6), base - t * height, r)
        U.set_rgb(ctx, colour, alpha * (1 - t * 0.6))
        ctx.fill()


# ---------------------------------------------------------------------------------------
# The pictures.

def menu_background():
    surf, ctx = U.canvas(W, H)
    sky(ctx, [(0, "#131532"), (0.3, "#33275a"), (0.48, "#7a3f66"), (0.58, "#d0684f"),
              (0.66, "#f7b465"), (1, "#f7b465")])
    rays(ctx, 300, 262, "#ffe0a0", 0.1, 12, 620, 0.05, 13, math.pi * 1.02, math.pi * 1.98)
    glow(ctx, 300, 262, 360, "#ffd08a", 0.6)
    U.circle(ctx, 300, 262, 52)
    U.set_rgb(ctx, "#ffeec0")
    ctx.fill()
    clouds(ctx, 11, "#ffd3a1", 0.25, 215, 320, 9)
    clouds(ctx, 12, "#8a5a86", 0.38, 70, 180, 7)
    ridge(ctx, "#7c5873", 380, 90, 21, step=90)
    # the villain's castle on its crag, dark against the setting sun
    castle(ctx, 300, 282, 34, "#4a3658", "#ffb35a", flags="#8a2f3d")
    U.polygon(ctx, [(246, 282), (356, 282), (366, 300), (384, 318), (398, 350), (420, 380),
                    (182, 380), (206, 344), (224, 318), (238, 300)])
    U.set_rgb(ctx, "#4a3658")
    ctx.fill()
    ridge(ctx, "#5a4162", 395, 70, 22, step=70)
    pines(ctx, "#47344f", 420, 26, 46, 23, 20)
    ridge(ctx, "#362844", 445, 35, 24, step=50)
    pines(ctx, "#2b2038", 470, 34, 64, 25, 24)
    # the hero's cliff on the right
    ctx.move_to(560, H)
    ctx.curve_to(600, 470, 620, 430, 640, 398)
    ctx.line_to(666, 384)
    ctx.curve_to(760, 378, 860, 372, W, 360)
    ctx.line_to(W, H)
    ctx.close_path()
    U.set_rgb(ctx, "#1c1526")
    ctx.fill()
    ctx.move_to(640, 398)
    ctx.line_to(666, 384)
    ctx.curve_to(760, 378, 860, 372, W, 360)
    U.set_rgb(ctx, "#f2a35e", 0.55)
    ctx.set_line_width(2.5)
    ctx.stroke()
    # grass tufts along the cliff top
    rnd = random.Random(31)
    for i in range(40):
        gx = 670 + i * 7.3
        gy = 384 - (gx - 666) * 0.075 + 1
        ctx.move_to(gx, gy)
        ctx.line_to(gx + rnd.uniform(-3, 5), gy - rnd.uniform(5, 12))
    U.set_rgb(ctx, "#1c1526")
    ctx.set_line_width(2)
    ctx.stroke()
    silhouette(ctx, lambda c: hero(c, 702, 386, 132, "ready", facing=-1, scarf_wind=1.2,
                                   cape=True),
               "#1c1526", rim="#ffb06a", rim_offset=(-2.2, -1.2))
    # left foreground rocks frame the scene
    ctx.move_to(0, 455)
    ctx.curve_to(60, 440, 120, 470, 190, 500)
    ctx.curve_to(230, 515, 260, 540, 270, H)
    ctx.line_to(0, H)
    ctx.close_path()
    U.set_rgb(ctx, "#1c1526")
    ctx.fill()
    birds(ctx, [(420, 230), (442, 222), (455, 238), (470, 214)], "#3a2a44", 6)
    vignette(ctx, 0.45)
    return surf


def story_page_0():
    """The villain takes the land: burning village, marching host, the warlord looming."""
    surf, ctx = U.canvas(W, H)
    sky(ctx, [(0, "#1a0d1b"), (0.4, "#4a1a2a"), (0.7, "#a03c2e"), (1, "#e0702e")])
    glow(ctx, 560, 420, 420, "#ff8a3a", 0.4)
    clouds(ctx, 41, "#1a0d1b", 0.45, 40, 200, 10)
    ridge(ctx, "#5a2733", 360, 90, 42, step=80)
    castle(ctx, 150, 332, 26, "#3a1826", "#ff6a1a", flags="#c0392b")
    ridge(ctx, "#42202c", 410, 50, 43, step=60)
    # marching host on the ridge
    for i in range(14):
        soldier(ctx, 40 + i * 26, 402 - (i % 3) * 3 - i * 0.8, 30, "#2a1420")
    for i in range(6):
        sx = 70 + i * 70
        ctx.rectangle(sx, 346 - (i % 2) * 4, 2, 50)
        U.polygon(ctx, [(sx + 2, 346 - (i % 2) * 4), (sx + 22, 352 - (i % 2) * 4),
                        (sx + 2, 360 - (i % 2) * 4)])
        U.set_rgb(ctx, "#2a1420")
        ctx.fill()
    # burning village
    ridge(ctx, "#2c1520", 455, 20, 44, step=60)
    for i, (hx, hw, hh) in enumerate(((90, 60, 40), (170, 50, 34), (250, 66, 44),
                                      (340, 52, 36), (430, 58, 42))):
        smoke(ctx, hx, 430 - hh, 120, 50 + i, alpha=0.35)
        house(ctx, hx, 462, hw, hh, "#3a1e28", "#22111a")
        flames(ctx, hx + 6, 462 - hh + 4, hw * 0.9, 46 + (i % 2) * 16, 60 + i)
        ctx.rectangle(hx - 6, 462 - hh * 0.6, 10, 12)
        U.set_rgb(ctx, "#ffb52e")
        ctx.fill()
    ctx.rectangle(0, 462, W, H - 462)
    ctx.set_source(U.vgrad(462, H, [(0, "#24111a", 1), (1, "#12090e", 1)]))
    ctx.fill()
    # the warlord over it all
    glow(ctx, 730, 250, 260, "#ff4a2a", 0.35)
    ctx.move_to(560, H)
    ctx.curve_to(600, 500, 650, 480, 700, 476)
    ctx.curve_to(800, 472, 900, 470, W, 480)
    ctx.line_to(W, H)
    ctx.close_path()
    U.set_rgb(ctx, "#160a10")
    ctx.fill()
    boss(ctx, 745, 484, 350, facing=-1, baton_up=True)
    sparkles(ctx, 70, 40, 0, 250, W, 500, "#ffb52e", 2.2)
    vignette(ctx, 0.55)
    return surf


def story_page_1():
    """At home the hero takes up the sword and the bow."""
    surf, ctx = U.canvas(W, H)
    # plank wall
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(U.vgrad(0, H, [(0, "#3a2a2a", 1), (1, "#2a1e22", 1)]))
    ctx.fill()
    for i in range(13):
        ctx.move_to(i * 78 + 20, 0)
        ctx.line_to(i * 78 + 20, 430)
    U.set_rgb(ctx, "#231719")
    ctx.set_line_width(3)
    ctx.stroke()
    # window with the red sky of the burning land
    ctx.save()
    ctx.rectangle(120, 90, 190, 150)
    ctx.clip()
    ctx.rectangle(120, 90, 190, 150)
    ctx.set_source(U.vgrad(90, 240, [(0, "#4a1a2a", 1), (1, "#e0702e", 1)]))
    ctx.fill()
    ridge(ctx, "#5a2733", 225, 35, 81, step=40, w=310, h=240)
    smoke(ctx, 210, 205, 70, 82, "#2a1420", 0.5)
    flames(ctx, 170, 222, 26, 18, 83)
    ctx.restore()
    for x0, y0, w, h in ((110, 80, 210, 14), (110, 238, 210, 14), (110, 80, 12, 172),
                         (308, 80, 12, 172), (207, 80, 8, 172), (110, 160, 210, 7)):
        ctx.rectangle(x0, y0, w, h)
    U.set_rgb(ctx, "#5e4030")
    ctx.fill()
    # floor
    ctx.rectangle(0, 430, W, H - 430)
    ctx.set_source(U.vgrad(430, H, [(0, "#5e4030", 1), (1, "#3a2618", 1)]))
    ctx.fill()
    for i in range(8):
        ctx.move_to(0, 445 + i * 14 + i * i)
        ctx.line_to(W, 445 + i * 14 + i * i)
    U.set_rgb(ctx, "#3a2618")
    ctx.set_line_width(2)
    ctx.stroke()
    # empty weapon rack on the wall
    for y0 in (150, 210):
        ctx.rectangle(610, y0, 240, 12)
        U.set_rgb(ctx, "#6b4428")
        ctx.fill()
        for px in (630, 830):
            U.circle(ctx, px, y0 + 6, 9)
            U.set_rgb(ctx, "#8a5a36")
            ctx.fill()
    # a lantern's warm light
    glow(ctx, 480, 260, 380, "#ffc070", 0.35)
    ctx.move_to(480, 0)
    ctx.line_to(480, 60)
    U.set_outline(ctx)
    ctx.set_line_width(3)
    ctx.stroke()
    U.rounded_rect(ctx, 462, 60, 36, 48, 8)
    U.shaded(ctx, "#ffd27a", 60, 108, 3)
    glow(ctx, 480, 84, 60, "#fff0b0", 0.8)
    # table
    ctx.rectangle(150, 400, 220, 14)
    ctx.rectangle(165, 414, 12, 50)
    ctx.rectangle(343, 414, 12, 50)
    U.set_rgb(ctx, "#6b4428")
    ctx.fill()
    U.rounded_rect(ctx, 185, 374, 70, 26, 6)
    U.set_rgb(ctx, "#4a3a5a")
    ctx.fill()
    # light from above onto the hero
    ctx.move_to(420, 0)
    ctx.line_to(540, 0)
    ctx.line_to(640, 470)
    ctx.line_to(320, 470)
    ctx.close_path()
    ctx.set_source(U.vgrad(0, 470, [(0, "#fff0c0", 0.0), (1, "#fff0c0", 0.16)]))
    ctx.fill()
    ctx.save()
    ctx.translate(480, 474)
    ctx.scale(1, 0.18)
    U.circle(ctx, 0, 0, 120)
    ctx.restore()
    U.set_rgb(ctx, "#1a1014", 0.45)
    ctx.fill()
    hero(ctx, 480, 470, 300, "arms", facing=1, bow_in_hand=True)
    sparkles(ctx, 90, 16, 380, 150, 600, 300, "#fff3c0", 3.0)
    vignette(ctx, 0.5)
    return surf


def story_page_2():
    """The hero sets off through the forest at dawn."""
    surf, ctx = U.canvas(W, H)
    t = style.THEMES["forest"]
    sky(ctx, [(0, t[0]), (0.6, t[1]), (1, "#d7c9a0")])
    glow(ctx, 740, 250, 320, "#fff1c4", 0.55)
    U.circle(ctx, 740, 250, 40)
    U.set_rgb(ctx, "#ffe9b0")
    ctx.fill()
    rays(ctx, 740, 250, "#fff5d0", 0.12, 9, 640, 0.05, 91, math.radians(100),
         math.radians(175))
    ridge(ctx, style.shade(t[2], 1.25), 300, 80, 92, step=90)
    pines(ctx, style.shade(t[2], 1.1), 320, 60, 110, 93, 30)
    ctx.rectangle(0, 330, W, H - 330)
    U.set_rgb(ctx, style.shade(t[2], 1.1))
    ctx.fill()
    pines(ctx, t[3], 380, 80, 150, 94, 44)
    ctx.rectangle(0, 376, W, H - 376)
    U.set_rgb(ctx, t[3])
    ctx.fill()
    ridge(ctx, t[4], 440, 30, 95, step=80)
    # winding path
    ctx.move_to(0, 470)
    ctx.curve_to(250, 458, 520, 448, 960, 428)
    ctx.line_to(960, 470)
    ctx.curve_to(600, 485, 300, 505, 0, 520)
    ctx.close_path()
    ctx.set_source(U.vgrad(420, 520, [(0, "#b8a47a", 1), (1, "#8a7452", 1)]))
    ctx.fill()
    ctx.rectangle(0, 510, W, 30)
    U.set_rgb(ctx, t[4])
    ctx.fill()
    # grass edge in front
    ctx.move_to(0, H)
    for i in range(0, W + 20, 14):
        ctx.line_to(i, 512 - (i * 7 % 11))
        ctx.line_to(i + 7, 522)
    ctx.line_to(W, H)
    ctx.close_path()
    U.set_rgb(ctx, style.shade(t[5], 0.7))
    ctx.fill()
    hero(ctx, 360, 478, 150, "walk", facing=1)
    # foreground trees framing the path
    for x, hgt in ((60, 560), (900, 520)):
        ctx.rectangle(x - 22, 0, 44, H)
        U.set_rgb(ctx, "#1f2c26")
        ctx.fill()
        round_tree(ctx, x, 260, hgt * 0.9, "#1c3328", "#1f2c26")
    birds(ctx, [(600, 120), (625, 110), (640, 126)], "#2a3a44", 7)
    sparkles(ctx, 96, 20, 420, 160, 900, 380, "#fff5d0", 2.0)
    vignette(ctx, 0.4)
    return surf


def end_scene():
    """Victory at the citadel as the sun rises."""
    surf, ctx = U.canvas(W, H)
    sky(ctx, [(0, "#2b2248"), (0.35, "#7a4a78"), (0.6, "#f08a5a"), (0.75, "#ffd48a"),
              (1, "#ffd48a")])
    rays(ctx, 330, 380, "#fff1c0", 0.16, 14, 700, 0.045, 101, math.pi, 2 * math.pi)
    glow(ctx, 330, 380, 360, "#fff0b0", 0.7)
    U.circle(ctx, 330, 385, 60)
    U.set_rgb(ctx, "#fff3c8")
    ctx.fill()
    clouds(ctx, 102, "#ffe0b0", 0.35, 150, 300, 8)
    t = style.THEMES["citadel"]
    ridge(ctx, "#8a5a78", 400, 70, 103, step=90)
    # the citadel, its dark banners torn down, a bright one raised
    castle(ctx, 300, 372, 60, "#5a3e5a", "#ffd48a", flags="#3b7dd8")
    U.polygon(ctx, [(204, 372), (396, 372), (414, 392), (440, 412), (470, 440), (130, 440),
                    (162, 410), (186, 390)])
    U.set_rgb(ctx, "#5a3e5a")
    ctx.fill()
    ridge(ctx, "#4a3050", 440, 40, 104, step=60)
    # the hero's rock in front
    ctx.move_to(520, H)
    ctx.curve_to(560, 470, 600, 440, 660, 430)
    ctx.curve_to(760, 420, 860, 425, W, 440)
    ctx.line_to(W, H)
    ctx.close_path()
    ctx.set_source(U.vgrad(420, H, [(0, t[5], 1), (1, t[6], 1)]))
    ctx.fill_preserve()
    U.stroke_outline(ctx, 3)
    # a fallen enemy banner at the hero's feet
    ctx.move_to(820, 432)
    ctx.line_to(900, 405)
    U.set_outline(ctx)
    ctx.set_line_width(4)
    ctx.stroke()
    U.polygon(ctx, [(880, 412), (905, 403), (915, 432), (890, 440)])
    U.shaded(ctx, style.ENEMY["accent"], 403, 440, 3)
    glow(ctx, 700, 330, 200, "#fff0b0", 0.25)
    hero(ctx, 710, 432, 200, "raise", facing=-1, scarf_wind=1.2)
    birds(ctx, [(520, 200), (545, 190), (560, 208), (590, 182)], "#5a3e5a", 7)
    sparkles(ctx, 105, 24, 560, 180, 880, 360, "#fff5d0", 2.6)
    vignette(ctx, 0.3)
    return surf


def dark_card(ctx, glow_colour="#3a2a5a", glow_alpha=0.6):
    ctx.rectangle(0, 0, W, H)
    U.set_rgb(ctx, "#0c0912")
    ctx.fill()
    glow(ctx, W / 2, H / 2, 420, glow_colour, glow_alpha)


def opening_0():
    """Studio card: a lantern flame mark in a ring."""
    surf, ctx = U.canvas(W, H)
    dark_card(ctx, "#4a2a3a", 0.5)
    cx, cy = W / 2, H / 2
    glow(ctx, cx, cy, 170, "#ffb04a", 0.35)
    U.circle(ctx, cx, cy, 92)
    U.set_rgb(ctx, "#1a1422")
    ctx.fill_preserve()
    ctx.set_source(U.vgrad(cy - 92, cy + 92, [(0, "#ffe08a", 1), (1, "#b86e1c", 1)]))
    ctx.set_line_width(10)
    ctx.stroke()
    U.circle(ctx, cx, cy, 78)
    U.set_rgb(ctx, "#ffe08a", 0.5)
    ctx.set_line_width(2)
    ctx.stroke()
    # flame
    for colour, k in (("#ff6a1a", 1.0), ("#ffb52e", 0.7), ("#fff1a0", 0.4)):
        ctx.move_to(cx, cy + 50 * k)
        ctx.curve_to(cx - 48 * k, cy + 48 * k, cx - 46 * k, cy - 4 * k, cx - 8 * k, cy - 62 * k)
        ctx.curve_to(cx - 4 * k, cy - 28 * k, cx + 18 * k, cy - 30 * k, cx + 14 * k, cy - 52 * k)
        ctx.curve_to(cx + 52 * k, cy - 10 * k, cx + 44 * k, cy + 48 * k, cx, cy + 50 * k)
        ctx.close_path()
        U.set_rgb(ctx, colour)
        ctx.fill()
    sparkles(ctx, 111, 14, cx - 180, cy - 140, cx + 180, cy + 140, "#ffd08a", 2.4)
    vignette(ctx, 0.7)
    return surf


def opening_1():
    """The emblem flashes in: sword and bow crossing with streaks of light."""
    surf, ctx = U.canvas(W, H)
    dark_card(ctx, "#2a3a6a", 0.55)
    cx, cy = W / 2, H / 2
    rays(ctx, cx, cy, "#bcd4ff", 0.14, 16, 520, 0.04, 121)
    glow(ctx, cx, cy, 220, "#dfe9ff", 0.4)
    U.draw_emblem(ctx, cx, cy, 330, 4)
    sparkles(ctx, 122, 30, cx - 300, cy - 220, cx + 300, cy + 220, "#dfe9ff", 3.0)
    vignette(ctx, 0.6)
    return surf


def opening_2(logo):
    """The full title over the dark."""
    surf, ctx = U.canvas(W, H)
    dark_card(ctx, "#5a3a2a", 0.5)
    cx, cy = W / 2, H / 2
    rays(ctx, cx, cy, "#ffd08a", 0.1, 18, 560, 0.035, 131)
    glow(ctx, cx, cy, 300, "#ffd08a", 0.3)
    scale = min(860 / logo.get_width(), 420 / logo.get_height())
    ctx.save()
    ctx.translate(cx - logo.get_width() * scale / 2, cy - logo.get_height() * scale / 2)
    ctx.scale(scale, scale)
    ctx.set_source_surface(logo, 0, 0)
    ctx.paint()
    ctx.restore()
    sparkles(ctx, 132, 36, 40, 40, W - 40, H - 40, "#ffe6a8", 3.0)
    vignette(ctx, 0.55)
    return surf
