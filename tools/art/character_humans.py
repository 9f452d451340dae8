"""Drawing of the human fighters (both hero forms, the enemy swordsman and archer).

A figure is drawn from its Skeleton part by part, far side first, so that limbs on the
far side sit behind the body and limbs on the near side in front of it.
"""

import math
from dataclasses import dataclass

import cairo

import style
from character_rig import (Skeleton, add, capsule_path, circle_path, d, dist, ellipse_path,
                           flat, glow, limb, mix, outlined_line, poly_path, rotate, set_colour,
                           shaded, smooth_path)

FAR = 0.74  # far limbs are darker, which reads as depth


@dataclass(frozen=True)
class Look:
    tunic: str
    trim: str
    sleeve: str
    pants: str
    boots: str
    bracer: str
    belt: str
    skin: str = style.SKIN
    hair: str = "#6b3f22"
    head: str = "hair"  # hair, hood, helmet, cowl
    hood: str = "#2f8a3a"
    weapon: str = "sword"  # sword, sabre, bow
    blade: str = "#d9e2ec"
    guard: str = "#f2c14e"
    grip: str = "#5a3a24"
    wood: str = "#9a5b2e"
    string: str = "#f6efd9"
    fletch: str = "#f2c14e"
    arrow_head: str = "#d9e2ec"
    quiver: str = ""
    pauldron: str = ""
    plume: str = ""
    mask: str = ""
    eye: str = "#2b1d2e"
    glint: bool = True  # white catchlight in the eye (friendly); enemies get a hard glare
    brow: float = 0.0  # tilt of the brow; positive frowns
    chest_mark: str = ""  # emblem colour on the chest
    toe_cap: str = ""  # a lighter cap on the boot's toe, so that dark boots show their way


def far(c):
    return style.shade(c, FAR)


# ---------------------------------------------------------------- limbs

def draw_leg(ctx, sk, s, look):
    b = sk.build
    k = (lambda c: far(c)) if s == "f" else (lambda c: c)
    hip, knee, ankle = sk.hip[s], sk.knee[s], sk.ankle[s]
    # boot shaft from mid-shin down, foot, then the trouser leg on top of the knee
    limb(ctx, knee, ankle, b.shin_r[0], b.shin_r[1], k(look.pants), b.line)
    cuff = mix(knee, ankle, 0.38)
    capsule_path(ctx, cuff, ankle, b.shin_r[0] * 1.08, b.shin_r[1] * 1.1)
    shaded(ctx, k(look.boots), b.line)
    draw_boot(ctx, sk, s, k(look.boots), k(look.toe_cap) if look.toe_cap else "")
    limb(ctx, hip, knee, b.thigh_r[0], b.thigh_r[1], k(look.pants), b.line)


def draw_boot(ctx, sk, s, colour, toe_cap=""):
    b = sk.build
    ctx.save()
    ctx.translate(*sk.ankle[s])
    ctx.rotate(math.radians(-sk.foot_a[s]))
    ah, toe, heel = b.ankle_h, b.toe, b.heel
    r = b.shin_r[1] * 1.12
    pts = [(-r, -0.03 * ah / 0.08), (-heel - 0.005, ah * 0.35), (-heel, ah), (toe - 0.03, ah),
           (toe + 0.012, ah * 0.55), (toe - 0.04, ah * 0.05), (r * 0.9, -0.04 * ah / 0.08)]
    smooth_path(ctx, pts, closed=True, tension=0.6)
    shaded(ctx, colour, b.line)
    if toe_cap:
        ctx.save()
        smooth_path(ctx, pts, closed=True, tension=0.6)
        ctx.clip()
        ctx.new_path()
        ctx.move_to(toe * 0.45, ah + 0.02)
        ctx.curve_to(toe * 0.42, ah * 0.45, toe * 0.55, ah * 0.05, toe * 0.7, -0.02)
        ctx.line_to(toe + 0.05, -0.02)
        ctx.line_to(toe + 0.05, ah + 0.02)
        ctx.close_path()
        shaded(ctx, toe_cap, b.line * 0.7)
        ctx.restore()
    # sole
    ctx.move_to(-heel + 0.01, ah - 0.012)
    ctx.line_to(toe - 0.035, ah - 0.012)
    set_colour(ctx, style.shade(colour, 0.55))
    ctx.set_line_width(0.018 * ah / 0.08)
    ctx.stroke()
    ctx.restore()


def draw_arm(ctx, sk, s, look, hand=True, open_hand=False):
    b = sk.build
    k = (lambda c: far(c)) if s == "f" else (lambda c: c)
    sh, el, ha = sk.shoulder[s], sk.elbow[s], sk.hand[s]
    limb(ctx, el, ha, b.fore_r[0], b.fore_r[1], k(look.skin), b.line)
    cuff = mix(el, ha, 0.15)
    capsule_path(ctx, cuff, mix(el, ha, 0.8), b.fore_r[0] * 1.12, b.fore_r[1] * 1.15)
    shaded(ctx, k(look.bracer), b.line)
    limb(ctx, sh, el, b.upper_r[0], b.upper_r[1], k(look.sleeve), b.line)
    if hand:
        draw_hand(ctx, sk, s, look, open_hand)


def draw_hand(ctx, sk, s, look, open_hand=False):
    b = sk.build
    c = sk.hand[s]
    col = far(look.skin) if s == "f" else look.skin
    if open_hand:
        a = sk.fore_a[s]
        capsule_path(ctx, add(c, d(a), -0.01), add(c, d(a), b.hand_r * 1.1), b.hand_r * 0.9,
                     b.hand_r * 0.55)
    else:
        circle_path(ctx, c, b.hand_r)
    shaded(ctx, col, b.line)


def draw_pauldron(ctx, sk, colour, rim):
    b = sk.build
    a = sk.arm_a["n"]
    c = add(sk.shoulder["n"], d(a), b.upper * 0.1)
    ctx.save()
    ctx.translate(*c)
    ctx.rotate(math.radians(-a))
    w, h = b.upper_r[0] * 1.55, b.upper * 0.5
    ctx.move_to(-w, h * 0.5)
    ctx.curve_to(-w * 1.25, -h * 0.75, w * 1.25, -h * 0.75, w, h * 0.5)
    ctx.curve_to(w * 0.45, h * 0.68, -w * 0.45, h * 0.68, -w, h * 0.5)
    ctx.close_path()
    shaded(ctx, colour, b.line)
    ctx.move_to(-w * 0.98, h * 0.36)
    ctx.curve_to(-w * 0.45, h * 0.55, w * 0.45, h * 0.55, w * 0.98, h * 0.36)
    set_colour(ctx, rim)
    ctx.set_line_width(0.032)
    ctx.stroke()
    ctx.restore()


# ---------------------------------------------------------------- body

def skirt_points(sk, length):
    """Tunic hem that follows the legs, so a stride opens the skirt instead of cutting it."""
    down = sk.p["rot"] - sk.p["lean"]
    rel = sorted(max(-42.0, min(48.0, sk.thigh_a[s] - down)) for s in ("n", "f"))
    back_a, front_a = down + rel[0] - 14, down + rel[1] + 14
    wb = add(sk.pelvis, rotate((-sk.build.waist, -0.05), sk.tor))
    wf = add(sk.pelvis, rotate((sk.build.waist, -0.05), sk.tor))
    hb = add(add(sk.pelvis, d(back_a), length), rotate((-0.03, 0), sk.tor))
    hf = add(add(sk.pelvis, d(front_a), length), rotate((0.03, 0), sk.tor))
    mid = add(sk.pelvis, d(down + (rel[0] + rel[1]) / 2), length * 1.08)
    return wb, wf, hf, mid, hb


def draw_skirt(ctx, sk, look, length):
    wb, wf, hf, mid, hb = skirt_points(sk, length)
    ctx.move_to(*wb)
    ctx.line_to(*wf)
    ctx.line_to(*hf)
    ctx.curve_to(*mix(hf, mid, 0.6), *mix(hb, mid, 0.6), *hb)
    ctx.close_path()
    shaded(ctx, look.tunic, sk.build.line)
    ctx.move_to(*mix(hf, wf, 0.08))
    ctx.curve_to(*mix(hf, mid, 0.6), *mix(hb, mid, 0.6), *mix(hb, wb, 0.08))
    set_colour(ctx, look.trim)
    ctx.set_line_width(0.035)
    ctx.stroke()


def torso_path(ctx, b):
    T, C, W = b.torso, b.chest, b.waist
    pts = [(W, -0.02), (W + 0.015, -0.3 * T), (C, -0.68 * T), (C * 0.8, -0.93 * T),
           (0.05, -T - 0.01), (-0.06, -T), (-C * 0.82, -0.92 * T), (-C * 0.98, -0.66 * T),
           (-W - 0.01, -0.28 * T), (-W, -0.02)]
    smooth_path(ctx, pts, closed=True, tension=0.9)


def draw_torso(ctx, sk, look):
    b = sk.build
    ctx.save()
    sk.to_torso(ctx)
    torso_path(ctx, b)
    shaded(ctx, look.tunic, b.line)
    T, C, W = b.torso, b.chest, b.waist
    # clip the details to the tunic
    ctx.save()
    torso_path(ctx, b)
    ctx.clip()
    if look.quiver:  # strap across the chest
        ctx.move_to(-C, -0.92 * T)
        ctx.line_to(C, -0.12 * T)
        ctx.set_source_rgba(*style.OUTLINE, 1.0)
        ctx.set_line_width(0.075)
        ctx.stroke()
        ctx.move_to(-C, -0.92 * T)
        ctx.line_to(C, -0.12 * T)
        set_colour(ctx, look.belt)
        ctx.set_line_width(0.045)
        ctx.stroke()
    if look.chest_mark:  # chevron emblem
        ctx.move_to(-0.02, -0.72 * T)
        ctx.line_to(C * 0.62, -0.58 * T)
        ctx.line_to(-0.02, -0.44 * T)
        set_colour(ctx, look.chest_mark)
        ctx.set_line_width(0.045)
        ctx.set_line_join(cairo.LINE_JOIN_MITER)
        ctx.stroke()
    # collar
    ctx.move_to(-0.07, -T - 0.02)
    ctx.curve_to(-0.04, -T + 0.07, 0.06, -T + 0.07, 0.08, -T - 0.02)
    set_colour(ctx, look.trim)
    ctx.set_line_width(0.04)
    ctx.stroke()
    ctx.restore()
    # belt and buckle
    ctx.rectangle(-W - 0.015, -0.16 * T, 2 * W + 0.04, 0.1 * T)
    shaded(ctx, look.belt, b.line)
    ctx.rectangle(W * 0.25, -0.175 * T, 0.075, 0.13 * T)
    shaded(ctx, look.trim, b.line * 0.8)
    ctx.restore()


def draw_quiver(ctx, sk, look):
    b = sk.build
    ctx.save()
    sk.to_torso(ctx)
    ctx.translate(-b.chest - 0.06, -0.6 * b.torso)
    ctx.rotate(math.radians(26))
    for i, (x, c) in enumerate(((-0.035, look.fletch), (0.0, "#f6efd9"), (0.035, look.fletch))):
        y = -0.27 - 0.03 * (i % 2)
        ctx.move_to(x, -0.18)
        ctx.line_to(x, y)
        set_colour(ctx, "#6b4a2f")
        ctx.set_line_width(0.015)
        ctx.stroke()
        poly_path(ctx, [(x, y - 0.06), (x + 0.03, y + 0.03), (x, y + 0.06), (x - 0.03, y + 0.03)])
        shaded(ctx, c, b.line * 0.7)
    ctx.move_to(-0.075, -0.2)
    ctx.line_to(0.075, -0.2)
    ctx.line_to(0.062, 0.26)
    ctx.curve_to(0.05, 0.3, -0.05, 0.3, -0.062, 0.26)
    ctx.close_path()
    shaded(ctx, look.quiver, b.line)
    for y in (-0.15, 0.18):
        ctx.move_to(-0.07, y)
        ctx.line_to(0.066, y)
        set_colour(ctx, look.trim)
        ctx.set_line_width(0.028)
        ctx.stroke()
    ctx.restore()


# ---------------------------------------------------------------- head

def head_path(ctx, r):
    ctx.new_sub_path()
    ctx.arc(0, 0, r, math.radians(-150), math.radians(35))
    ctx.curve_to(r * 0.75, r * 0.85, r * 0.3, r * 1.05, -r * 0.05, r * 1.0)
    ctx.curve_to(-r * 0.6, r * 0.95, -r * 0.95, r * 0.5, -r * 0.95, -r * 0.2)
    ctx.close_path()


def draw_face(ctx, b, look, face):
    r = b.head_r
    ex, ey = r * 0.48, -r * 0.02
    # nose
    ctx.arc(r * 0.97, r * 0.12, r * 0.13, math.radians(-80), math.radians(110))
    set_colour(ctx, style.shade(look.skin, 0.88))
    ctx.fill()
    if face == "dead":
        for sx in (-1, 1):
            ctx.move_to(ex - r * 0.12, ey + sx * r * 0.12)
            ctx.line_to(ex + r * 0.12, ey - sx * r * 0.12)
        set_colour(ctx, look.eye)
        ctx.set_line_width(0.03)
        ctx.stroke()
    elif face == "hurt":
        ctx.move_to(ex - r * 0.15, ey - r * 0.1)
        ctx.line_to(ex + r * 0.05, ey + r * 0.02)
        ctx.line_to(ex - r * 0.12, ey + r * 0.12)
        set_colour(ctx, look.eye)
        ctx.set_line_width(0.028)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
    elif face == "closed":
        ctx.move_to(ex - r * 0.14, ey + r * 0.02)
        ctx.curve_to(ex - r * 0.05, ey + r * 0.1, ex + r * 0.08, ey + r * 0.1, ex + r * 0.14, ey)
        set_colour(ctx, look.eye)
        ctx.set_line_width(0.025)
        ctx.stroke()
    else:
        ellipse_path(ctx, (ex, ey), r * 0.11, r * 0.17)
        flat(ctx, look.eye)
        if look.glint:
            circle_path(ctx, (ex + r * 0.04, ey - r * 0.07), r * 0.045)
            flat(ctx, "#ffffff")
    # brow
    tilt = look.brow + (12 if face in ("hurt", "shout") else 0)
    by = ey - r * 0.3
    ctx.move_to(ex - r * 0.18, by - math.sin(math.radians(tilt)) * r * 0.12)
    ctx.line_to(ex + r * 0.18, by + math.sin(math.radians(tilt)) * r * 0.12)
    set_colour(ctx, look.eye if look.head != "helmet" else "#1b1420")
    ctx.set_line_width(0.028)
    ctx.stroke()
    # mouth
    if face in ("hurt", "shout", "dead"):
        ellipse_path(ctx, (r * 0.62, r * 0.6), r * 0.1, r * 0.12 if face != "dead" else r * 0.05)
        flat(ctx, "#5a2230")
    else:
        ctx.move_to(r * 0.5, r * 0.58)
        ctx.line_to(r * 0.72, r * 0.56)
        set_colour(ctx, style.shade(look.skin, 0.55))
        ctx.set_line_width(0.02)
        ctx.stroke()


def draw_head(ctx, sk, look):
    b = sk.build
    r = b.head_r
    face = sk.p.get("face", "normal")
    ctx.save()
    sk.to_head(ctx)
    if look.head == "hood" or look.head == "cowl":
        # back of the hood behind the head
        smooth_path(ctx, [(0.05, -r * 1.2), (-r * 0.8, -r * 1.05), (-r * 1.55, -r * 0.15),
                          (-r * 1.05, r * 0.75), (-r * 0.1, r * 1.1)], closed=True, tension=0.8)
        shaded(ctx, style.shade(look.hood, 0.85), b.line)
    if look.plume:
        draw_plume(ctx, b, look.plume, sk.p.get("plume", 0.0))
    head_path(ctx, r)
    shaded(ctx, look.skin, b.line)
    draw_face(ctx, b, look, face)
    if look.mask:
        ctx.save()
        head_path(ctx, r)
        ctx.clip()
        ctx.move_to(r * 1.3, r * 0.22)
        ctx.line_to(-r * 0.2, r * 0.28)
        ctx.line_to(-r * 0.3, r * 1.3)
        ctx.line_to(r * 1.3, r * 1.3)
        ctx.close_path()
        shaded(ctx, look.mask, b.line)
        ctx.restore()
        head_path(ctx, r)
        style.outline(ctx, b.line)
    if look.head == "hair":
        # ear, then a swept fringe of hair
        ellipse_path(ctx, (-r * 0.3, r * 0.2), r * 0.13, r * 0.18)
        shaded(ctx, style.shade(look.skin, 0.95), b.line * 0.8)
        pts = [(r * 0.85, -r * 0.42), (r * 0.62, -r * 0.62), (r * 0.75, -r * 0.95),
               (r * 0.3, -r * 0.92), (r * 0.2, -r * 1.25), (-r * 0.25, -r * 1.05),
               (-r * 0.65, -r * 1.12), (-r * 0.85, -r * 0.7), (-r * 1.2, -r * 0.55),
               (-r * 1.02, -r * 0.1), (-r * 1.05, r * 0.3), (-r * 0.55, r * 0.2),
               (-r * 0.42, -r * 0.25), (r * 0.2, -r * 0.45)]
        poly_path(ctx, pts)
        shaded(ctx, look.hair, b.line)
        ctx.move_to(r * 0.78, -r * 0.52)
        ctx.curve_to(r * 0.2, -r * 0.72, -r * 0.5, -r * 0.62, -r * 0.98, -r * 0.35)
        set_colour(ctx, look.trim)
        ctx.set_line_width(0.04)
        ctx.stroke()
    elif look.head in ("hood", "cowl"):
        ctx.new_path()
        smooth_path(ctx, [(r * 0.78, -r * 0.95), (-r * 0.3, -r * 1.3), (-r * 1.22, -r * 0.45),
                          (-r * 1.1, r * 0.75), (-r * 0.1, r * 1.18), (r * 0.25, r * 1.05),
                          (-r * 0.05, r * 0.55), (-r * 0.02, -r * 0.2), (r * 0.45, -r * 0.5),
                          (r * 1.0, -r * 0.42)], closed=True, tension=0.7)
        shaded(ctx, look.hood, b.line)
        ctx.move_to(r * 1.0, -r * 0.45)
        ctx.curve_to(r * 0.45, -r * 0.55, -r * 0.02, -r * 0.25, -r * 0.05, r * 0.55)
        ctx.curve_to(-r * 0.02, r * 0.8, r * 0.1, r * 1.0, r * 0.25, r * 1.05)
        set_colour(ctx, look.trim)
        ctx.set_line_width(0.028)
        ctx.stroke()
    elif look.head == "helmet":
        draw_helmet(ctx, b, look)
    if not look.glint and face not in ("dead", "closed"):
        # enemies glare out of the shadow of their headgear
        ctx.save()
        head_path(ctx, r)
        ctx.clip()
        ctx.rectangle(-r * 0.2, -r * 0.42, r * 1.6, r * 0.5)
        ctx.set_source_rgba(*style.OUTLINE, 0.5)
        ctx.fill()
        ctx.restore()
        glow(ctx, (r * 0.5, -r * 0.03), r * 0.32, look.eye, 0.6)
        ellipse_path(ctx, (r * 0.5, -r * 0.03), r * 0.13, r * 0.09)
        flat(ctx, look.eye)
    ctx.restore()


def draw_plume(ctx, b, colour, sway):
    r = b.head_r
    sw = sway * r * 0.3
    pts = [(r * 0.1, -r * 1.05), (-r * 0.2, -r * 1.55), (-r * 0.9, -r * 1.6 + sw),
           (-r * 1.6, -r * 1.2 + sw * 1.5), (-r * 1.75, -r * 0.55 + sw * 1.8),
           (-r * 1.25, -r * 0.9 + sw), (-r * 0.6, -r * 0.95)]
    smooth_path(ctx, pts, closed=True, tension=0.8)
    shaded(ctx, colour, b.line)


def draw_helmet(ctx, b, look):
    r = b.head_r
    metal = look.blade
    pts = [(r * 1.08, -r * 0.25), (r * 1.05, -r * 0.75), (r * 0.5, -r * 1.18),
           (-r * 0.3, -r * 1.2), (-r * 1.0, -r * 0.8), (-r * 1.15, -r * 0.1),
           (-r * 1.0, r * 0.55), (-r * 0.55, r * 0.75), (-r * 0.25, r * 0.35),
           (-r * 0.05, r * 0.05), (r * 0.2, -r * 0.18)]
    smooth_path(ctx, pts, closed=True, tension=0.55)
    shaded(ctx, metal, b.line)
    # brim band and nose guard
    ctx.move_to(r * 1.1, -r * 0.3)
    ctx.curve_to(r * 0.5, -r * 0.42, -r * 0.4, -r * 0.38, -r * 1.12, -r * 0.05)
    set_colour(ctx, look.trim)
    ctx.set_line_width(0.05)
    ctx.stroke()
    poly_path(ctx, [(r * 0.88, -r * 0.36), (r * 1.04, -r * 0.36), (r * 0.98, r * 0.25),
                    (r * 0.86, r * 0.22)])
    shaded(ctx, metal, b.line * 0.8)
    for x, y in ((-r * 0.6, -r * 0.55), (-r * 0.85, -r * 0.25)):
        circle_path(ctx, (x, y), 0.016)
        flat(ctx, "#1b1420")


# ---------------------------------------------------------------- weapons

def blade_angle(sk):
    if "blade" in sk.p:  # held at a set angle to the body
        return sk.p["rot"] + sk.p["blade"]
    return sk.fore_a["n"] + sk.p.get("wpn", 100.0)


def to_weapon(ctx, sk, s, angle):
    """Frame at the hand with +y along the weapon."""
    ctx.translate(*sk.hand[s])
    ctx.rotate(math.radians(-angle))


def draw_sword(ctx, sk, look, curved=False):
    b = sk.build
    ctx.save()
    to_weapon(ctx, sk, "n", blade_angle(sk))
    L = 0.74 if not curved else 0.68
    # grip and pommel behind the fist
    ctx.rectangle(-0.022, -0.12, 0.044, 0.2)
    shaded(ctx, look.grip, b.line * 0.8)
    circle_path(ctx, (0, -0.135), 0.036)
    shaded(ctx, look.guard, b.line * 0.8)
    # blade
    if curved:  # broad, curving blade with the edge on the outside of the curve
        ctx.move_to(-0.034, 0.09)
        ctx.curve_to(-0.03, 0.1 + L * 0.4, 0.0, 0.1 + L * 0.75, 0.1, 0.1 + L + 0.03)
        ctx.curve_to(0.1, 0.1 + L * 0.6, 0.085, 0.1 + L * 0.3, 0.04, 0.09)
        ctx.close_path()
    else:
        poly_path(ctx, [(-0.036, 0.09), (0.036, 0.09), (0.032, 0.1 + L - 0.09), (0, 0.1 + L),
                        (-0.032, 0.1 + L - 0.09)])
    shaded(ctx, look.blade, b.line)
    ctx.move_to(-0.002 + (0.01 if curved else 0), 0.13)
    ctx.line_to(-0.002 + (0.025 if curved else 0), 0.1 + L * 0.7)
    set_colour(ctx, "#ffffff", 0.7)
    ctx.set_line_width(0.016)
    ctx.stroke()
    # cross-guard
    ctx.move_to(-0.11, 0.06)
    ctx.curve_to(-0.05, 0.1, 0.05, 0.1, 0.11, 0.06)
    ctx.line_to(0.11, 0.1)
    ctx.curve_to(0.05, 0.135, -0.05, 0.135, -0.11, 0.1)
    ctx.close_path()
    shaded(ctx, look.guard, b.line * 0.8)
    ctx.restore()


def draw_smear(ctx, sk, smear):
    """Pale arc left by a fast swing, from angle a0 to a1 about the near shoulder."""
    a0, a1, alpha = smear
    c = sk.shoulder["n"]
    R = dist(c, sk.hand["n"]) + 0.62
    n = 24
    outer, inner = [], []
    for i in range(n + 1):
        t = i / n
        a = a0 + (a1 - a0) * t
        w = 0.42 * math.sin(math.pi * min(1.0, t * 1.15)) ** 0.7 * t ** 0.5
        outer.append(add(c, d(a), R))
        inner.append(add(c, d(a), R - 0.04 - w))
    poly_path(ctx, outer + inner[::-1])
    g = cairo.RadialGradient(c[0], c[1], R * 0.4, c[0], c[1], R)
    g.add_color_stop_rgba(0, 1, 1, 1, 0)
    g.add_color_stop_rgba(1, 0.92, 0.97, 1, alpha)
    ctx.set_source(g)
    ctx.fill()


def bow_frame(sk, look):
    """Grip, aim angle and string tension of the bow in the far hand."""
    grip = sk.hand["f"]
    if sk.p.get("string"):
        nock = sk.hand["n"]
        v = (grip[0] - nock[0], grip[1] - nock[1])
        aim = math.degrees(math.atan2(v[0], v[1]))
        tension = max(0.0, min(1.0, (dist(grip, nock) - 0.2) / 0.35))
    else:
        aim, nock, tension = sk.p["rot"] + sk.p.get("bow", 90.0), None, 0.0
    return grip, aim, nock, tension


def bow_tips(grip, aim, tension, size=1.0):
    def at(x, y):
        return add(grip, rotate((x * size, y * size), 90 - aim))
    back = -0.13 - 0.1 * tension
    return at(back, -0.47), at(back, 0.47), at


def draw_bow(ctx, sk, look, string_now=True):
    b = sk.build
    grip, aim, nock, tension = bow_frame(sk, look)
    top, bot, at = bow_tips(grip, aim, tension)
    back = -0.13 - 0.1 * tension

    def limbs(c):
        c.move_to(*top)
        c.curve_to(*at(0.02, -0.42), *at(0.11, -0.2), *at(0.0, 0))
        c.curve_to(*at(0.11, 0.2), *at(0.02, 0.42), *bot)

    if string_now:
        draw_string(ctx, top, bot, None, look)
        twang = sk.p.get("twang", 0.0)
        if twang:  # the string still shivering after the shot
            for off, alpha in ((0.05, 0.55), (-0.035, 0.35)):
                ctx.move_to(*top)
                ctx.curve_to(*at(back + off * twang, -0.2), *at(back + off * twang, 0.2), *bot)
                set_colour(ctx, look.string, alpha)
                ctx.set_line_width(0.012)
                ctx.stroke()
    outlined_line(ctx, limbs, look.wood, 0.052, b.line)
    for tip in (top, bot):
        circle_path(ctx, tip, 0.026)
        shaded(ctx, look.trim, b.line * 0.7)
    capsule_path(ctx, at(0.03, -0.07), at(0.03, 0.07), 0.04, 0.04)
    shaded(ctx, look.grip, b.line * 0.8)
    return top, bot, nock, back


def draw_string(ctx, top, bot, nock, look):
    pts = [top, nock, bot] if nock else [top, bot]
    for col, w in ((style.OUTLINE, 0.02), (None, 0.009)):
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        if col:
            ctx.set_source_rgba(*col, 1)
        else:
            set_colour(ctx, look.string)
        ctx.set_line_width(w)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()


def draw_arrow(ctx, tail, angle, look, length=0.8, line_w=style.LINE):
    """An arrow whose nock is at `tail`, flying along `angle`."""
    tip = add(tail, d(angle), length)
    outlined_line(ctx, lambda c: (c.move_to(*add(tail, d(angle), 0.02)), c.line_to(*tip)),
                  "#c89b6a", 0.026, line_w)
    ctx.save()
    ctx.translate(*tip)
    ctx.rotate(math.radians(-angle))
    poly_path(ctx, [(0, 0.1), (0.05, -0.02), (0.018, -0.01), (0.0, -0.03), (-0.018, -0.01),
                    (-0.05, -0.02)])
    shaded(ctx, look.arrow_head, line_w)
    ctx.restore()
    ctx.save()
    ctx.translate(*tail)
    ctx.rotate(math.radians(-angle))
    for sx in (-1, 1):
        poly_path(ctx, [(0, 0.03), (sx * 0.055, 0.0), (sx * 0.05, 0.12), (0, 0.17)])
        shaded(ctx, look.fletch, line_w * 0.8)
    ctx.restore()


# ---------------------------------------------------------------- whole figure

def draw_human(ctx, build, look, p):
    sk = Skeleton(build, p)
    archer = look.weapon == "bow"
    if look.quiver:
        draw_quiver(ctx, sk, look)
    draw_arm(ctx, sk, "f", look, hand=not archer)
    draw_leg(ctx, sk, "f", look)
    draw_leg(ctx, sk, "n", look)
    draw_skirt(ctx, sk, look, build.thigh * 0.62)
    draw_torso(ctx, sk, look)
    draw_head(ctx, sk, look)
    if archer:
        # the bow is always shown whole, in front of the body, so it reads at a glance
        top, bot, nock, _ = draw_bow(ctx, sk, look, string_now=not p.get("string"))
        draw_hand(ctx, sk, "f", look)
        if p.get("string"):
            draw_string(ctx, top, bot, nock, look)
            if p.get("arrow"):
                aim = bow_frame(sk, look)[1]
                draw_arrow(ctx, add(nock, d(aim), -0.03), aim, look)
    if archer and p.get("arrow_in_hand"):  # fetching an arrow from the quiver
        draw_arrow(ctx, add(sk.hand["n"], d(p["arrow_in_hand"]), -0.2), p["arrow_in_hand"], look)
    if not archer and p.get("smear"):
        draw_smear(ctx, sk, p["smear"])
    if archer:
        draw_arm(ctx, sk, "n", look, open_hand=p.get("open_hand", False))
    else:
        draw_arm(ctx, sk, "n", look, hand=False)
        draw_sword(ctx, sk, look, curved=look.weapon == "sabre")
        draw_hand(ctx, sk, "n", look)
    if look.pauldron:
        draw_pauldron(ctx, sk, look.pauldron, look.trim)
    return sk


# ---------------------------------------------------------------- the cast

HERO_SWORDSMAN = Look(
    tunic=style.SWORDSMAN["tunic"], trim=style.SWORDSMAN["trim"], sleeve="#2f66b8",
    pants="#26324f", boots="#6b4226", bracer=style.shade(style.SWORDSMAN["metal"], 0.9),
    belt="#5a3a24", blade=style.SWORDSMAN["metal"], guard=style.SWORDSMAN["trim"],
    pauldron=style.shade(style.SWORDSMAN["metal"], 0.86), chest_mark=style.SWORDSMAN["trim"])

HERO_ARCHER = Look(
    tunic=style.ARCHER["tunic"], trim=style.ARCHER["trim"], sleeve="#33923d", pants="#5b4330",
    boots="#7a4a26", bracer="#8a5a34", belt="#6b4226", head="hood", hood="#2f9a3c",
    weapon="bow", wood=style.ARCHER["wood"], quiver="#8a5a34", grip="#5a3a24")

ENEMY_SWORDSMAN = Look(
    tunic=style.ENEMY["accent"], trim="#3a1d26", sleeve=style.ENEMY["cloth"], pants="#3a2530",
    boots="#2e2128", bracer=style.ENEMY["metal"], belt="#2e2128", head="helmet",
    weapon="sabre", blade=style.ENEMY["metal"], guard="#3a1d26", grip="#2e2128",
    plume=style.ENEMY["accent"], pauldron=style.shade(style.ENEMY["metal"], 0.85),
    eye="#ffd23f", glint=False, brow=22, skin="#d9a066")

ENEMY_ARCHER = Look(
    tunic="#9a3340", trim="#e0a33a", sleeve=style.ENEMY["cloth"], pants="#3a2530",
    boots="#5e3a2c", bracer="#4a2a2a", belt="#2e2128", head="cowl",
    hood=style.ENEMY["accent"], weapon="bow", wood="#4a2f2a",
    string="#e8d9c0", fletch=style.ENEMY["accent"], arrow_head="#6b7480",
    quiver="#3a2530", grip="#1f1419", mask="#2e2128", eye="#ffd23f", glint=False, brow=22,
    skin="#d9a066", toe_cap=style.ENEMY["metal"])
