"""The boss: a hulking knight in dark armour lit from inside, swinging a heavy baton.

Drawn on the same skeleton as the human fighters at about twice their size, with plate
armour in place of cloth. Also the boss's health bar pictures for the top of the screen.
"""

import math

import cairo

import style
from atlas import Atlas, PIXELS_PER_UNIT
from character_humans import draw_boot, skirt_points
from character_moves import cycle, legs, mark
from character_rig import (Build, Skeleton, add, add_clip, blend, capsule_path, circle_path, d,
                           flat, glow, mix, poly_path, pose, rotate, set_colour, shaded,
                           smooth_path)

ARMOUR = "#3d3647"
PLATE = "#5b5369"
DARK = "#25202c"
EMBER = "#ff8a1f"
HOT = "#ffd36b"
BRONZE = "#9c6b3c"
LINE = style.LINE * 1.35

BUILD = Build().scaled(1.95, head_r=0.36, chest=0.6, waist=0.46, hand_r=0.19,
                       upper_r=(0.25, 0.21), fore_r=(0.22, 0.19),
                       thigh_r=(0.28, 0.23), shin_r=(0.23, 0.19), toe=0.4, heel=0.16,
                       line=LINE)

CANVAS = (9.4, 6.8, (4.4, 6.0))


def far(c):
    return style.shade(c, 0.72)


# ---------------------------------------------------------------- parts

def plated_limb(ctx, a, b, ra, rb, colour, bands=2, heat=1.0):
    capsule_path(ctx, a, b, ra, rb)
    shaded(ctx, colour, LINE)
    for k in range(bands):
        t = (k + 1) / (bands + 1)
        c = mix(a, b, t)
        ang = math.atan2(b[1] - a[1], b[0] - a[0])
        r = ra + (rb - ra) * t
        n = (-math.sin(ang) * r * 0.95, math.cos(ang) * r * 0.95)
        # seams between plates glow with the fire inside
        for col, w in ((style.OUTLINE, LINE * 1.6), (None, LINE * 0.55)):
            ctx.move_to(c[0] + n[0] * 0.92, c[1] + n[1] * 0.92)
            ctx.line_to(c[0] - n[0] * 0.92, c[1] - n[1] * 0.92)
            if col:
                ctx.set_source_rgba(*col, 1)
            else:
                set_colour(ctx, EMBER, max(0.3, min(1.0, heat)))
            ctx.set_line_width(w)
            ctx.stroke()


def joint_cop(ctx, c, r, colour):
    circle_path(ctx, c, r)
    shaded(ctx, colour, LINE)
    circle_path(ctx, (c[0] - r * 0.25, c[1] - r * 0.3), r * 0.28)
    set_colour(ctx, "#ffffff", 0.22)
    ctx.fill()


def draw_leg(ctx, sk, s, heat):
    b = sk.build
    k = far if s == "f" else (lambda c: c)
    plated_limb(ctx, sk.knee[s], sk.ankle[s], b.shin_r[0], b.shin_r[1], k(ARMOUR), 2, heat)
    draw_boot(ctx, sk, s, k(PLATE))
    plated_limb(ctx, sk.hip[s], sk.knee[s], b.thigh_r[0], b.thigh_r[1], k(ARMOUR), 1, heat)
    joint_cop(ctx, sk.knee[s], b.shin_r[0] * 1.05, k(PLATE))


def draw_arm(ctx, sk, s, heat, fist=True):
    b = sk.build
    k = far if s == "f" else (lambda c: c)
    plated_limb(ctx, sk.elbow[s], sk.hand[s], b.fore_r[0], b.fore_r[1] * 1.15, k(ARMOUR), 2,
                heat)
    plated_limb(ctx, sk.shoulder[s], sk.elbow[s], b.upper_r[0], b.upper_r[1], k(ARMOUR), 1,
                heat)
    joint_cop(ctx, sk.elbow[s], b.fore_r[0] * 1.0, k(PLATE))
    if fist:
        draw_fist(ctx, sk, s)


def draw_fist(ctx, sk, s):
    b = sk.build
    k = far if s == "f" else (lambda c: c)
    circle_path(ctx, sk.hand[s], b.hand_r)
    shaded(ctx, k(PLATE), LINE)
    a = sk.fore_a[s]
    for off in (-0.07, 0.0, 0.07):  # knuckle studs
        c = add(add(sk.hand[s], d(a), b.hand_r * 0.7), d(a + 90), off)
        circle_path(ctx, c, 0.03)
        flat(ctx, k(BRONZE))


def draw_pauldron(ctx, sk, s):
    k = far if s == "f" else (lambda c: c)
    # a shoulder plate turns only partly with the arm
    a = sk.p["rot"] - sk.p["lean"] + 0.35 * (sk.arm_a[s] - sk.p["rot"] + sk.p["lean"])
    ctx.save()
    ctx.translate(*add(sk.shoulder[s], d(a), 0.04))
    ctx.rotate(math.radians(-a))
    w, h = 0.4, 0.46
    # spikes first so the plate overlaps their roots
    for x, ln, lean in ((-0.16, 0.3, -25), (0.05, 0.36, -5), (0.22, 0.26, 15)):
        root = (x, -h * 0.35)
        tip = add(root, rotate((0, -ln), lean))
        poly_path(ctx, [(root[0] - 0.06, root[1] + 0.04), tip, (root[0] + 0.06, root[1] + 0.04)])
        shaded(ctx, k(PLATE), LINE)
    ctx.move_to(-w, h * 0.45)
    ctx.curve_to(-w * 1.2, -h * 0.9, w * 1.2, -h * 0.9, w, h * 0.45)
    ctx.curve_to(w * 0.4, h * 0.62, -w * 0.4, h * 0.62, -w, h * 0.45)
    ctx.close_path()
    shaded(ctx, k(ARMOUR), LINE)
    ctx.move_to(-w * 0.95, h * 0.3)
    ctx.curve_to(-w * 0.4, h * 0.48, w * 0.4, h * 0.48, w * 0.95, h * 0.3)
    set_colour(ctx, k(BRONZE))
    ctx.set_line_width(0.05)
    ctx.stroke()
    ctx.restore()


def breastplate_path(ctx, b):
    T, C, W = b.torso, b.chest, b.waist
    smooth_path(ctx, [(W, -0.02), (W + 0.06, -0.32 * T), (C + 0.02, -0.66 * T),
                      (C * 0.82, -0.95 * T), (0.1, -T - 0.02), (-0.14, -T), (-C * 0.86, -0.93 * T),
                      (-C, -0.6 * T), (-W - 0.02, -0.26 * T), (-W, -0.02)], closed=True,
                tension=0.9)


def draw_torso(ctx, sk, heat):
    b = sk.build
    T, C, W = b.torso, b.chest, b.waist
    # armoured skirt of plates that follows the legs
    wb, wf, hf, mid, hb = skirt_points(sk, b.thigh * 0.55)
    ctx.move_to(*wb)
    ctx.line_to(*wf)
    ctx.line_to(*hf)
    ctx.curve_to(*mix(hf, mid, 0.6), *mix(hb, mid, 0.6), *hb)
    ctx.close_path()
    shaded(ctx, PLATE, LINE)
    for t in (0.33, 0.66):
        ctx.move_to(*mix(wb, wf, t))
        ctx.line_to(*mix(hb, hf, t))
        ctx.set_source_rgba(*style.OUTLINE, 1)
        ctx.set_line_width(LINE * 0.8)
        ctx.stroke()
    ctx.save()
    sk.to_torso(ctx)
    breastplate_path(ctx, b)
    shaded(ctx, ARMOUR, LINE)
    ctx.save()
    breastplate_path(ctx, b)
    ctx.clip()
    # plate ridges and the glowing core with its cracks
    for y in (-0.42 * T, -0.74 * T):
        ctx.move_to(-C, y + 0.04)
        ctx.curve_to(-C * 0.3, y - 0.04, C * 0.3, y - 0.04, C + 0.05, y + 0.05)
        set_colour(ctx, PLATE)
        ctx.set_line_width(0.06)
        ctx.stroke()
    core = (C * 0.42, -0.5 * T)
    glow(ctx, core, 0.5, EMBER, 0.55 * heat)
    for ang, ln in ((20, 0.34), (100, 0.28), (160, 0.3), (250, 0.26), (310, 0.3)):
        a0 = add(core, d(ang), 0.08)
        a1 = add(core, d(ang + 12), ln * 0.55)
        a2 = add(core, d(ang - 6), ln)
        ctx.move_to(*a0)
        ctx.line_to(*a1)
        ctx.line_to(*a2)
        set_colour(ctx, EMBER, 0.5 + 0.5 * heat)
        ctx.set_line_width(0.035)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
    ctx.restore()
    circle_path(ctx, core, 0.11)
    shaded(ctx, style.shade(EMBER, 0.6 + 0.4 * heat), LINE)
    circle_path(ctx, core, 0.055)
    set_colour(ctx, HOT, 0.4 + 0.6 * heat)
    ctx.fill()
    # belt with a bronze buckle
    ctx.rectangle(-W - 0.03, -0.14 * T, 2 * W + 0.09, 0.1 * T)
    shaded(ctx, DARK, LINE)
    ctx.rectangle(W * 0.2, -0.16 * T, 0.17, 0.14 * T)
    shaded(ctx, BRONZE, LINE)
    ctx.restore()


def draw_head(ctx, sk, heat):
    b = sk.build
    r = b.head_r
    ctx.save()
    sk.to_head(ctx)
    # horns sweeping up and forward, behind the helm's front
    for side, k in ((-1, 0.72), (1, 1.0)):
        base = (-r * 0.15 + side * 0.04, -r * 0.65)
        smooth_path(ctx, [(base[0] - r * 0.35, base[1] + r * 0.1), (base[0] - r * 0.7, -r * 1.35),
                          (base[0] - r * 0.2, -r * 2.05), (base[0] + r * 0.5, -r * 2.15),
                          (base[0] - r * 0.05, -r * 1.65), (base[0] + r * 0.05, -r * 1.1),
                          (base[0] + r * 0.35, base[1] - r * 0.05)], closed=True, tension=0.8)
        shaded(ctx, style.shade("#d8cbb0", k), LINE)
    # helm: a tall bucket with a jutting jaw guard
    pts = [(r * 1.05, -r * 0.55), (r * 0.85, -r * 1.05), (r * 0.1, -r * 1.2),
           (-r * 0.85, -r * 1.0), (-r * 1.1, -r * 0.2), (-r * 0.95, r * 0.7),
           (-r * 0.3, r * 1.05), (r * 0.7, r * 1.0), (r * 1.2, r * 0.55), (r * 1.15, 0.0)]
    smooth_path(ctx, pts, closed=True, tension=0.55)
    shaded(ctx, ARMOUR, LINE)
    # crest ridge
    ctx.move_to(r * 0.9, -r * 0.95)
    ctx.curve_to(r * 0.3, -r * 1.3, -r * 0.6, -r * 1.2, -r * 1.05, -r * 0.4)
    set_colour(ctx, PLATE)
    ctx.set_line_width(0.07)
    ctx.stroke()
    # visor slit: the glow is the boss's eyes
    poly_path(ctx, [(r * 0.15, -r * 0.28), (r * 1.16, -r * 0.34), (r * 1.14, -r * 0.08),
                    (r * 0.2, -r * 0.05)])
    flat(ctx, DARK)
    glow(ctx, (r * 0.8, -r * 0.2), r * 0.9, EMBER, 0.6 * heat)
    poly_path(ctx, [(r * 0.55, -r * 0.24), (r * 0.98, -r * 0.27), (r * 0.98, -r * 0.13),
                    (r * 0.58, -r * 0.12)])
    set_colour(ctx, HOT if heat > 0.5 else EMBER, max(0.25, heat))
    ctx.fill()
    # breathing holes on the jaw guard
    for k in range(3):
        circle_path(ctx, (r * (0.55 + 0.18 * k), r * 0.55), 0.025)
        flat(ctx, DARK)
    # bronze brow band with rivets
    ctx.move_to(r * 1.12, -r * 0.42)
    ctx.curve_to(r * 0.5, -r * 0.5, -r * 0.4, -r * 0.5, -r * 1.08, -r * 0.1)
    set_colour(ctx, BRONZE)
    ctx.set_line_width(0.07)
    ctx.stroke()
    ctx.restore()


BATON = 1.9


def baton_angle(sk):
    if sk.p.get("slam"):  # swing down until the head meets the ground
        drop = (-0.22 - sk.hand["n"][1]) / (BATON + 0.06)
        return math.degrees(math.acos(max(-1.0, min(1.0, drop))))
    return sk.p["rot"] + sk.p.get("blade", 60.0)


def draw_baton(ctx, sk, heat):
    L = BATON
    ctx.save()
    ctx.translate(*sk.hand["n"])
    ctx.rotate(math.radians(-baton_angle(sk)))
    # grip and pommel behind the fist
    ctx.rectangle(-0.06, -0.32, 0.12, 0.42)
    shaded(ctx, "#4a3526", LINE)
    circle_path(ctx, (0, -0.36), 0.09)
    shaded(ctx, BRONZE, LINE)
    # flaring iron head
    poly_path(ctx, [(-0.08, 0.12), (0.08, 0.12), (0.2, L * 0.62), (0.23, L - 0.05),
                    (0.12, L + 0.06), (-0.12, L + 0.06), (-0.23, L - 0.05), (-0.2, L * 0.62)])
    shaded(ctx, ARMOUR, LINE)
    # glowing runes down the head
    for k in range(4):
        y = L * 0.45 + k * 0.26
        ctx.move_to(-0.06, y)
        ctx.line_to(0.05, y + 0.07)
        ctx.line_to(-0.04, y + 0.15)
        set_colour(ctx, EMBER, 0.55 + 0.45 * heat)
        ctx.set_line_width(0.04)
        ctx.stroke()
    # iron bands and studs
    for y, w in ((0.18, 0.11), (L * 0.62, 0.22), (L - 0.02, 0.25)):
        ctx.rectangle(-w, y - 0.045, 2 * w, 0.09)
        shaded(ctx, PLATE, LINE)
    for y in (L * 0.78, L * 0.92):
        for x in (-0.25, 0.25):
            poly_path(ctx, [(x * 0.85, y - 0.07), (x * 1.45, y), (x * 0.85, y + 0.07)])
            shaded(ctx, PLATE, LINE)
    ctx.restore()


def draw_dust(ctx, at, t):
    """Ground burst where the baton lands."""
    for k in range(7):
        a = -80 + k * 27
        c = add(at, d(180 + a), 0.25 + 0.55 * t)
        c = (c[0], min(c[1], at[1] - 0.05))
        circle_path(ctx, c, 0.12 + 0.14 * t)
        set_colour(ctx, "#cdbfae", 0.75 * (1 - t * 0.7))
        ctx.fill()
    for k in range(6):
        a = 180 - 70 + k * 28
        c = add(at, d(a), 0.35 + 0.7 * t)
        circle_path(ctx, c, 0.05 * (1 - t) + 0.015)
        set_colour(ctx, HOT, 0.9 * (1 - t))
        ctx.fill()


def draw_boss(ctx, p):
    sk = Skeleton(BUILD, p)
    heat = p.get("heat", 1.0)
    draw_pauldron(ctx, sk, "f")
    draw_arm(ctx, sk, "f", heat)
    draw_leg(ctx, sk, "f", heat)
    draw_leg(ctx, sk, "n", heat)
    draw_torso(ctx, sk, heat)
    resting = p.get("rest")  # over the shoulder: the baton passes behind the helm
    if resting:
        draw_baton(ctx, sk, heat)
    draw_head(ctx, sk, heat)
    if p.get("smear"):
        draw_smear(ctx, sk, p["smear"])
    draw_arm(ctx, sk, "n", heat, fist=False)
    if not resting:
        draw_baton(ctx, sk, heat)
    draw_fist(ctx, sk, "n")
    draw_pauldron(ctx, sk, "n")
    if p.get("dust") is not None:
        tip = add(sk.hand["n"], d(baton_angle(sk)), BATON)
        draw_dust(ctx, (tip[0], 0.0), p["dust"])
    return sk


def draw_smear(ctx, sk, smear):
    a0, a1, alpha = smear
    c = sk.shoulder["n"]
    R = BUILD.upper + BUILD.fore + 1.8
    n = 24
    outer, inner = [], []
    for i in range(n + 1):
        t = i / n
        a = a0 + (a1 - a0) * t
        w = 0.8 * math.sin(math.pi * min(1.0, t * 1.15)) ** 0.7 * t ** 0.5
        outer.append(add(c, d(a), R))
        inner.append(add(c, d(a), R - 0.06 - w))
    poly_path(ctx, outer + inner[::-1])
    g = cairo.RadialGradient(c[0], c[1], R * 0.4, c[0], c[1], R)
    g.add_color_stop_rgba(0, 1, 0.6, 0.2, 0)
    g.add_color_stop_rgba(1, 1, 0.75, 0.4, alpha)
    ctx.set_source(g)
    ctx.fill()


# ---------------------------------------------------------------- moves

STANCE = {"hn": 16.0, "kn": 18.0, "hf": -12.0, "kf": 12.0}
# the baton rests on the shoulder between blows
GUARD = {"sn": 26.0, "en": 100.0, "blade": 240.0, "sf": -6.0, "ef": 30.0, "rest": True}


def idle():
    return cycle(6, lambda ph, i: pose(STANCE, GUARD, y=0.03 * (1 - math.cos(ph)) / 2,
                                       lean=5 + 1.5 * math.sin(ph), head=-2 * math.sin(ph),
                                       sn=26 + 2 * math.sin(ph), blade=240 + 2 * math.sin(ph),
                                       heat=0.75 + 0.25 * math.cos(ph)))


def walk():
    def f(ph, i):
        p = pose(legs(ph, 20, 4, 36, 10), GUARD, lean=10, head=-6,
                 heat=0.85 + 0.15 * math.cos(2 * ph))
        p.update(sn=26 - 5 * math.sin(ph), blade=240 - 4 * math.sin(ph),
                 sf=-4 + 16 * math.sin(ph))
        return p
    return cycle(8, f)


def leg_attack():
    # chamber the knee, stamp-kick forward (the strike), hold, set the foot down
    return [
        pose(STANCE, GUARD, lean=-6, head=-4, hn=30, kn=40, hf=-14, kf=10, sf=10, ef=40),
        pose(GUARD, lean=-12, head=-6, hn=88, kn=110, hf=-10, kf=14, sf=30, ef=50),
        pose(GUARD, lean=-18, head=-8, hn=82, kn=4, an=-10, hf=-14, kf=16, sf=40, ef=40,
             heat=1.2),
        pose(GUARD, lean=-16, head=-6, hn=76, kn=10, an=-5, hf=-12, kf=16, sf=36, ef=40,
             heat=1.1),
        pose(GUARD, lean=-4, head=-2, hn=36, kn=28, hf=-16, kf=14, sf=10, ef=36),
        pose(STANCE, GUARD, lean=2, head=-2, hn=24, kn=22),
        pose(STANCE, GUARD, lean=5),
    ]


def baton_attack():
    return [
        pose(STANCE, lean=-4, head=-4, sn=120, en=50, blade=215, sf=-10, ef=40),
        pose(STANCE, lean=-12, head=-8, sn=172, en=30, blade=250, sf=-20, ef=50, hn=22, kn=26),
        pose(STANCE, lean=6, head=-2, sn=128, en=8, blade=150, sf=-30, ef=40, hn=34, kn=34,
             hf=-22, kf=10, smear=(248, 150, 0.5), heat=1.1),
        pose(STANCE, lean=32, head=6, sn=62, en=0, slam=True, sf=-40, ef=30, hn=52, kn=64,
             hf=-28, kf=16, smear=(238, 58, 0.75), dust=0.0, heat=1.25),
        pose(STANCE, lean=32, head=6, sn=60, en=2, slam=True, sf=-40, ef=30, hn=52, kn=64,
             hf=-28, kf=16, dust=0.55, heat=1.1),
        pose(STANCE, lean=22, head=2, sn=56, en=14, slam=True, sf=-30, ef=30, hn=40, kn=46,
             hf=-22, kf=12, dust=1.0),
        pose(STANCE, lean=10, head=-2, sn=50, en=60, blade=130, sf=-14, ef=30),
        pose(STANCE, GUARD, lean=5),
    ]


def hurt():
    base = pose(STANCE, GUARD, lean=5)
    hit = pose(STANCE, GUARD, lean=-14, head=-14, x=-0.08, sn=44, en=100, blade=205, sf=30,
               ef=30, heat=1.3)
    return [hit, blend(hit, base, 0.45), blend(hit, base, 0.8)]


def death():
    keys = [
        pose(STANCE, GUARD, lean=-16, head=-22, sn=50, en=95, blade=210, sf=40, ef=30,
             heat=1.3, x=-0.08),
        pose(lean=-10, head=-16, hn=20, kn=40, hf=-10, kf=40, sn=40, en=30, blade=100, sf=20,
             ef=30, heat=1.0, x=-0.1),
        pose(lean=10, head=-4, hn=60, kn=90, hf=-4, kf=96, af=-20, sn=20, en=20, blade=56,
             sf=0, ef=30, heat=0.8),
        pose(lean=24, head=6, hn=70, kn=100, hf=6, kf=110, af=-30, sn=10, en=10, blade=52,
             sf=-10, ef=20, heat=0.65),
        pose(rot=-30, lean=20, head=10, hn=70, kn=100, hf=30, kf=100, sn=40, en=20, blade=100,
             sf=30, ef=20, heat=0.5, x=0.2),
        pose(rot=-62, lean=10, head=16, hn=40, kn=60, hf=20, kf=50, sn=110, en=20, blade=150,
             sf=90, ef=20, heat=0.35, x=0.55),
        pose(rot=-88, lean=2, head=10, hn=12, kn=16, hf=4, kf=12, sn=170, en=10, blade=180,
             sf=150, ef=20, heat=0.2, x=0.85),
        pose(rot=-90, lean=0, head=8, hn=8, kn=10, hf=2, kf=8, sn=176, en=6, blade=182,
             sf=160, ef=14, heat=0.1, x=0.88),
    ]
    return keys


# ---------------------------------------------------------------- health bar

BAR_W, BAR_H = 8.0, 0.7
BORDER = (88, 22, 32, 22)  # left, top, right, bottom in pixels: end caps and rims


def healthbar_frame():
    w = int(BAR_W * PIXELS_PER_UNIT)
    h = int(round(BAR_H * PIXELS_PER_UNIT))
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    u = PIXELS_PER_UNIT
    l, t, r, bt = BORDER
    # body of the bar
    lw = 3
    x0, x1 = 50, w - 6
    ctx.new_sub_path()
    ctx.arc(x1 - 24, h / 2, h / 2 - 8, -math.pi / 2, math.pi / 2)
    ctx.line_to(x0, h / 2 + h / 2 - 8)
    ctx.line_to(x0, 8)
    ctx.close_path()
    grad = cairo.LinearGradient(0, 8, 0, h - 8)
    grad.add_color_stop_rgba(0, *style.rgb(style.shade(PLATE, 1.2)))
    grad.add_color_stop_rgba(1, *style.rgb(style.shade(ARMOUR, 0.8)))
    ctx.set_source(grad)
    ctx.fill_preserve()
    ctx.set_source_rgba(*style.OUTLINE, 1)
    ctx.set_line_width(lw)
    ctx.stroke()
    # trough the fill sits in: exactly the nine-slice centre
    ctx.rectangle(l, t, w - l - r, h - t - bt)
    ctx.set_source_rgba(*style.rgb(DARK, 0.92))
    ctx.fill_preserve()
    ctx.set_source_rgba(*style.OUTLINE, 1)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.move_to(l + 2, t + 3)
    ctx.line_to(w - r - 2, t + 3)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.set_line_width(3)
    ctx.stroke()
    # bronze rim lines
    for y in (10.5, h - 10.5):
        ctx.move_to(x0 + 6, y)
        ctx.line_to(w - r, y)
        set_colour(ctx, BRONZE, 0.9)
        ctx.set_line_width(2)
        ctx.stroke()
    # the boss's horned helm as the badge on the left cap
    ctx.save()
    ctx.translate(40, h / 2 + 3)
    ctx.scale(u * 0.8, u * 0.8)
    circle_path(ctx, (0, 0), 0.34)
    shaded(ctx, DARK, style.LINE)
    for side in (-1, 1):
        smooth_path(ctx, [(side * 0.12, -0.18), (side * 0.34, -0.28), (side * 0.42, -0.44),
                          (side * 0.3, -0.32), (side * 0.18, -0.27)], closed=True, tension=0.7)
        shaded(ctx, "#d8cbb0", style.LINE * 0.8)
    smooth_path(ctx, [(-0.2, -0.2), (0.2, -0.2), (0.24, 0.1), (0.1, 0.24), (-0.1, 0.24),
                      (-0.24, 0.1)], closed=True, tension=0.6)
    shaded(ctx, ARMOUR, style.LINE * 0.8)
    poly_path(ctx, [(-0.17, -0.06), (0.17, -0.06), (0.15, 0.02), (-0.15, 0.02)])
    flat(ctx, EMBER)
    ctx.restore()
    # rivets on the right cap
    for y in (h / 2 - 9, h / 2 + 9):
        circle_path(ctx, (w - r + 9, y), 3.2)
        set_colour(ctx, BRONZE)
        ctx.fill()
    return surf


def healthbar_fill():
    l, t, r, b = BORDER
    w = int(BAR_W * PIXELS_PER_UNIT) - l - r
    h = int(round(BAR_H * PIXELS_PER_UNIT)) - t - b
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    # vertical shading only, so any horizontal scale looks the same
    grad = cairo.LinearGradient(0, 0, 0, h)
    grad.add_color_stop_rgba(0, *style.rgb("#ffb347"))
    grad.add_color_stop_rgba(0.45, *style.rgb(EMBER))
    grad.add_color_stop_rgba(1, *style.rgb("#b8361a"))
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(grad)
    ctx.fill()
    ctx.rectangle(0, 2, w, 3)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()
    return surf


# ---------------------------------------------------------------- atlas

def boss():
    atlas = Atlas("boss")
    for clip, poses, fps, loop, marks in (
            ("boss_idle", idle(), 10, True, []),
            ("boss_walk", walk(), 10, True, [mark("step", 2), mark("step", 6)]),
            # The zones are live only while the blow lands (the kick's two stretched
            # frames, the baton's impact frame): they hurt on every physics step.
            ("boss_leg_attack", leg_attack(), 12, False,
             [mark("zone_on", 2), mark("strike", 2), mark("zone_off", 4)]),
            ("boss_baton_attack", baton_attack(), 12, False,
             [mark("zone_on", 3), mark("strike", 3), mark("zone_off", 4)]),
            ("boss_hurt", hurt(), 12, False, []),
            ("boss_death", death(), 10, False, [mark("death_sound", 0)])):
        add_clip(atlas, clip, poses, fps, loop, marks, draw_boss, CANVAS)
    frame = healthbar_frame()
    atlas.add_sprite("boss_healthbar_frame", frame, border=list(BORDER))
    fill = healthbar_fill()
    atlas.add_sprite("boss_healthbar_fill", fill, pivot=(0, fill.get_height() / 2))
    return atlas
