"""The snake: a long purple body with green markings, drawn along a wavy spine."""

import math

import cairo

import style
from atlas import Atlas
from character_rig import (add_clip, circle_path, ellipse_path, flat, poly_path, set_colour,
                           shaded, smooth_path)

BODY = "#7d3c98"
MARK = "#79d94f"
BELLY = "#d7ea8c"
EYE = "#ffde3b"
TONGUE = "#e8384f"

LENGTH = 2.1  # tail tip to the back of the head
CANVAS = (3.4, 1.5, (1.7, 1.25))


def radius(s):
    """Body thickness from tail (0) to neck (1)."""
    grow = math.sin(min(1.0, s / 0.7) * math.pi / 2) ** 0.8
    return 0.02 + 0.13 * grow - 0.02 * max(0.0, s - 0.8) / 0.2


def spine(p, n=64):
    """Centre line points and radii from the tail to the neck."""
    pts, rs = [], []
    for i in range(n + 1):
        s = i / n
        r = radius(s) * p.get("fat", 1.0)
        x = -LENGTH / 2 - 0.1 + LENGTH * s * p.get("squash", 1.0) + p.get("shift", 0.0)
        amp = p["amp"] * math.sin(math.pi * min(1.0, s / 0.92)) ** 0.7
        hump = 0.5 + 0.5 * math.sin(2 * math.pi * 1.6 * s + p["phase"])
        neck = p["neck"] * max(0.0, (s - 0.72) / 0.28) ** 2
        y = -r - amp * hump - neck
        pts.append((x, y))
        rs.append(r)
    return pts, rs


def body_outline(pts, rs):
    left, right = [], []
    n = len(pts)
    for i in range(n):
        a, b = pts[max(0, i - 1)], pts[min(n - 1, i + 1)]
        tx, ty = b[0] - a[0], b[1] - a[1]
        L = math.hypot(tx, ty) or 1.0
        nx, ny = ty / L, -tx / L  # points up the screen for a spine running right
        left.append((pts[i][0] + nx * rs[i], pts[i][1] + ny * rs[i]))
        right.append((pts[i][0] - nx * rs[i], pts[i][1] - ny * rs[i]))
    return left, right


def draw_body(ctx, p):
    pts, rs = spine(p)
    top, bottom = body_outline(pts, rs)

    def outline_path():
        smooth_path(ctx, top + bottom[::-1], closed=True, tension=0.5)

    outline_path()
    grad_y0 = min(q[1] for q in top)
    grad = cairo.LinearGradient(0, grad_y0, 0, 0)
    grad.add_color_stop_rgba(0, *style.rgb(style.shade(BODY, 1.3)))
    grad.add_color_stop_rgba(1, *style.rgb(style.shade(BODY, 0.72)))
    ctx.set_source(grad)
    ctx.fill()
    ctx.save()
    outline_path()
    ctx.clip()
    # pale belly along the underside
    ctx.move_to(*bottom[0])
    for q in bottom[1:]:
        ctx.line_to(*q)
    set_colour(ctx, BELLY if not p.get("belly_up") else style.shade(BELLY, 0.9))
    ctx.set_line_width(0.085)
    ctx.stroke()
    # green chevrons down the back
    n = len(pts)
    for k in range(3, n - 3, 5):
        r = rs[k]
        c = pts[k]
        a, b = pts[k - 1], pts[k + 1]
        ang = math.atan2(b[1] - a[1], b[0] - a[0])
        ctx.save()
        ctx.translate(*c)
        ctx.rotate(ang)
        poly_path(ctx, [(-r * 0.6, -r * 1.1), (r * 0.2, -r * 0.15), (-r * 0.6, r * 0.35),
                        (-r * 0.15, -r * 0.15)])
        set_colour(ctx, MARK)
        ctx.fill()
        ctx.restore()
    ctx.restore()
    outline_path()
    style.outline(ctx)
    return pts, rs


def draw_head(ctx, neck, ang, p):
    ctx.save()
    ctx.translate(*neck)
    ctx.rotate(ang)
    ctx.scale(1.3, 1.3)
    gape = p.get("gape", 0.0)
    if gape > 0:  # inside of the open mouth
        a = math.radians(18 * gape)
        poly_path(ctx, [(0.0, 0.03), (0.33, 0.02),
                        (0.3 * math.cos(a) - 0.05 * math.sin(a), 0.3 * math.sin(a) + 0.05)])
        flat(ctx, "#6a1f2f")
    # lower jaw
    ctx.save()
    ctx.rotate(math.radians(18 * gape))
    smooth_path(ctx, [(-0.06, 0.0), (0.14, 0.02), (0.3, 0.04), (0.3, 0.075), (0.1, 0.1),
                      (-0.05, 0.09)], closed=True, tension=0.6)
    shaded(ctx, BELLY, style.LINE / 1.3)
    ctx.restore()
    if p.get("tongue"):
        t = p["tongue"]
        x0, x1 = 0.28, 0.28 + 0.2 * t
        ctx.move_to(x0, 0.04)
        ctx.line_to(x1, 0.05)
        ctx.line_to(x1 + 0.06, 0.02)
        ctx.move_to(x1, 0.05)
        ctx.line_to(x1 + 0.06, 0.085)
        set_colour(ctx, TONGUE)
        ctx.set_line_width(0.022)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
    # skull: wide at the back, tapering to a blunt snout
    smooth_path(ctx, [(-0.12, -0.02), (-0.04, -0.14), (0.12, -0.16), (0.27, -0.11),
                      (0.35, -0.04), (0.34, 0.03), (0.16, 0.05), (-0.06, 0.1)],
                closed=True, tension=0.7)
    shaded(ctx, BODY, style.LINE / 1.3)
    ctx.move_to(0.34, 0.03)
    ctx.curve_to(0.25, 0.045, 0.15, 0.045, 0.06, 0.03)
    ctx.set_source_rgba(*style.OUTLINE, 1)
    ctx.set_line_width(0.02)
    ctx.stroke()
    # green crown mark
    poly_path(ctx, [(-0.02, -0.12), (0.16, -0.13), (0.05, -0.07)])
    flat(ctx, MARK)
    # eye, with a slit pupil (or crossed out)
    ellipse_path(ctx, (0.15, -0.07), 0.055, 0.05)
    if p.get("dead"):
        flat(ctx, style.shade(BELLY, 0.8))
        for sx in (-1, 1):
            ctx.move_to(0.12, -0.07 - 0.03 * sx)
            ctx.line_to(0.18, -0.07 + 0.03 * sx)
        ctx.set_source_rgba(*style.OUTLINE, 1)
        ctx.set_line_width(0.018)
        ctx.stroke()
    else:
        shaded(ctx, EYE, style.LINE * 0.6)
        squint = p.get("squint", 0.0)
        ellipse_path(ctx, (0.16, -0.07), 0.012, 0.036 * (1 - 0.7 * squint))
        ctx.set_source_rgba(*style.OUTLINE, 1)
        ctx.fill()
    # angry brow ridge and nostril
    ctx.move_to(0.08, -0.135)
    ctx.line_to(0.22, -0.1)
    ctx.set_source_rgba(*style.OUTLINE, 1)
    ctx.set_line_width(0.028)
    ctx.stroke()
    circle_path(ctx, (0.31, -0.05), 0.011)
    ctx.fill()
    ctx.restore()


def draw_snake(ctx, p):
    pts, rs = draw_body(ctx, p)
    a, b = pts[-4], pts[-1]
    ang = math.atan2(b[1] - a[1], b[0] - a[0]) + math.radians(p.get("head_tilt", 0.0))
    draw_head(ctx, pts[-1], ang, p)


def frame(**kw):
    p = {"amp": 0.14, "phase": 0.0, "neck": 0.26, "head_tilt": 8.0}
    p.update(kw)
    return p


def crawl():
    out = []
    for i in range(8):
        ph = 2 * math.pi * i / 8
        out.append(frame(phase=ph, neck=0.27 + 0.025 * math.sin(ph),
                         head_tilt=6 + 5 * math.cos(ph), tongue=[0, 0, 0.6, 1.0, 0.5, 0, 0, 0][i]))
    return out


def hurt():
    base = frame()
    return [frame(squash=0.88, shift=-0.12, amp=0.22, neck=0.4, head_tilt=-18, gape=1.0,
                  squint=1.0, phase=1.0),
            frame(squash=0.93, shift=-0.07, amp=0.18, neck=0.34, head_tilt=-8, gape=0.6,
                  squint=0.6, phase=0.6),
            dict(base, phase=0.3, neck=0.29)]


def death():
    keys = [
        frame(squash=0.88, shift=-0.12, amp=0.24, neck=0.42, head_tilt=-22, gape=1.0,
              squint=1.0, phase=1.0),
        frame(squash=0.9, shift=-0.1, amp=0.3, neck=0.5, head_tilt=-35, gape=1.0, squint=1.0,
              phase=2.2),
        frame(squash=0.95, shift=-0.06, amp=0.26, neck=0.36, head_tilt=10, gape=0.7,
              squint=1.0, phase=3.6),
        frame(amp=0.16, neck=0.18, head_tilt=30, gape=0.5, squint=1.0, phase=4.6),
        frame(amp=0.08, neck=0.06, head_tilt=22, gape=0.6, dead=True, tongue=0.6, phase=5.2),
        frame(amp=0.03, neck=0.0, head_tilt=12, gape=0.5, dead=True, tongue=0.8, phase=5.5,
              fat=0.96),
        frame(amp=0.0, neck=-0.02, head_tilt=10, gape=0.45, dead=True, tongue=0.8, phase=5.6,
              fat=0.93),
    ]
    return keys


def snake():
    atlas = Atlas("snake")
    for clip, poses, fps, loop in (("snake_crawl", crawl(), 12, True),
                                   ("snake_hurt", hurt(), 12, False),
                                   ("snake_death", death(), 10, False)):
        add_clip(atlas, clip, poses, fps, loop, [], draw_snake, CANVAS)
    return atlas
