"""Skeleton, posing and the small drawing kit shared by the character art.

Angles are in degrees and measured from "hanging straight down" towards "forward"
(the way the character faces, +x): 0 is down, 90 is forward, 180 is up, -90 is back.
The whole figure can be turned about the pelvis by `rot` (positive tips it onto its back).
Drawing units are world units with the origin at the pivot (between the feet, on the
ground) and y growing downwards, as in cairo.
"""

import math
from dataclasses import dataclass, replace

import cairo
import numpy as np

import style
from atlas import PIXELS_PER_UNIT


def d(angle):
    """Unit vector for an angle in the 0-is-down convention."""
    r = math.radians(angle)
    return (math.sin(r), math.cos(r))


def add(p, v, s=1.0):
    return (p[0] + v[0] * s, p[1] + v[1] * s)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(p, q, t):
    return (lerp(p[0], q[0], t), lerp(p[1], q[1], t))


def dist(p, q):
    return math.hypot(q[0] - p[0], q[1] - p[1])


def rotate(v, cw_degrees):
    """Rotate a vector clockwise on screen (the cairo sense)."""
    r = math.radians(cw_degrees)
    c, s = math.cos(r), math.sin(r)
    return (v[0] * c - v[1] * s, v[0] * s + v[1] * c)


@dataclass(frozen=True)
class Build:
    """Body proportions in world units (the hero's by default)."""
    head_r: float = 0.23
    neck: float = 0.03
    torso: float = 0.5
    chest: float = 0.165  # half the torso's depth seen from the side
    waist: float = 0.14
    shoulder_drop: float = 0.08
    upper: float = 0.31
    fore: float = 0.28
    hand_r: float = 0.068
    thigh: float = 0.4
    shin: float = 0.37
    ankle_h: float = 0.075
    toe: float = 0.17
    heel: float = 0.06
    upper_r: tuple = (0.075, 0.064)
    fore_r: tuple = (0.064, 0.054)
    thigh_r: tuple = (0.1, 0.082)
    shin_r: tuple = (0.08, 0.064)
    line: float = style.LINE

    def scaled(self, k, **over):
        fields = {}
        for name in ("head_r", "neck", "torso", "chest", "waist", "shoulder_drop", "upper",
                     "fore", "hand_r", "thigh", "shin", "ankle_h", "toe", "heel"):
            fields[name] = getattr(self, name) * k
        for name in ("upper_r", "fore_r", "thigh_r", "shin_r"):
            fields[name] = tuple(v * k for v in getattr(self, name))
        fields.update(over)
        return replace(self, **fields)


POSE_DEFAULTS = {
    "x": 0.0, "y": 0.0, "rot": 0.0, "lean": 0.0, "head": 0.0,
    # near (drawn on top) and far shoulder / elbow / hip / knee / ankle
    "sn": 8.0, "en": 18.0, "sf": -6.0, "ef": 14.0,
    "hn": 6.0, "kn": 8.0, "hf": -5.0, "kf": 6.0, "an": 0.0, "af": 0.0,
    "ground": True,  # drop the figure so its lowest point rests on the ground line
    "lift": 0.0,  # height above the ground after the drop (airborne frames)
}


def pose(*parts, **kw):
    """A full pose: defaults, then each dict in `parts`, then the keywords, later ones winning."""
    p = dict(POSE_DEFAULTS)
    for part in parts:
        p.update(part)
    p.update(kw)
    return p


def blend(a, b, t):
    """Pose between two poses; numbers are interpolated, anything else switches at 0.5."""
    out = {}
    for k in set(a) | set(b):
        va = a.get(k, POSE_DEFAULTS.get(k, b.get(k)))
        vb = b.get(k, POSE_DEFAULTS.get(k, va))
        if isinstance(va, (int, float)) and isinstance(vb, (int, float)) \
                and not isinstance(va, bool) and not isinstance(vb, bool):
            out[k] = lerp(va, vb, t)
        elif isinstance(va, tuple) and isinstance(vb, tuple) and len(va) == len(vb):
            out[k] = tuple(lerp(x, y, t) for x, y in zip(va, vb))
        else:
            out[k] = va if t < 0.5 else vb
    return out


def reach(shoulder, offset, upper, fore, bend):
    """Arm angles that put the hand at shoulder + offset; bend picks the elbow's side."""
    c = max(abs(upper - fore) + 1e-3, min(upper + fore - 1e-3, math.hypot(*offset)))
    base = math.degrees(math.atan2(offset[0], offset[1]))
    alpha = math.degrees(math.acos((upper * upper + c * c - fore * fore) / (2 * upper * c)))
    a = base + bend * alpha
    e = add(shoulder, d(a), upper)
    t = add(shoulder, offset, c / max(1e-6, math.hypot(*offset)))
    fa = math.degrees(math.atan2(t[0] - e[0], t[1] - e[1]))
    return a, fa


class Skeleton:
    """Joint positions for one pose, in drawing units."""

    def __init__(self, build, p):
        self.build, self.p = build, p
        self._solve(0.0)
        if p["ground"]:
            self._solve(-self.lowest() - p["lift"])

    def _solve(self, dy):
        b, p = self.build, self.p
        rot = p["rot"]
        stand = b.thigh + b.shin + b.ankle_h
        self.pelvis = (p["x"], -stand + p["y"] + dy)
        self.tor = p["lean"] - rot  # clockwise screen rotation of the torso
        up = d(180 - p["lean"] + rot)
        self.up = up
        self.fwd = rotate((1.0, 0.0), self.tor)
        self.neck = add(self.pelvis, up, b.torso)
        self.head_rot = self.tor + p["head"]
        self.head = add(self.neck, d(180 - p["lean"] - p["head"] + rot), b.neck + b.head_r * 0.85)
        sh = add(self.neck, up, -b.shoulder_drop)
        self.shoulder = {"n": add(sh, self.fwd, 0.01), "f": add(sh, self.fwd, -0.02)}
        self.hip = {"n": add(self.pelvis, self.fwd, 0.02), "f": add(self.pelvis, self.fwd, -0.02)}
        self.elbow, self.hand, self.arm_a, self.fore_a = {}, {}, {}, {}
        self.knee, self.ankle, self.thigh_a, self.shin_a, self.foot_a = {}, {}, {}, {}, {}
        self.heel_pt, self.toe_pt = {}, {}
        for s in ("n", "f"):
            if p.get("reach_" + s):
                a, fa = reach(self.shoulder[s], p["reach_" + s], b.upper, b.fore,
                              p.get("bend_" + s, -1.0))
            else:
                a = rot + p["s" + s]
                fa = a + p["e" + s]
            e = add(self.shoulder[s], d(a), b.upper)
            self.arm_a[s], self.fore_a[s] = a, fa
            self.elbow[s] = e
            self.hand[s] = add(e, d(fa), b.fore)
            h = rot + p["h" + s]
            k = add(self.hip[s], d(h), b.thigh)
            sa = h - p["k" + s]
            an = add(k, d(sa), b.shin)
            self.thigh_a[s], self.shin_a[s] = h, sa
            self.knee[s], self.ankle[s] = k, an
            fa2 = sa + p["a" + s]
            self.foot_a[s] = fa2
            sole = add(an, d(fa2), b.ankle_h)
            self.heel_pt[s] = add(sole, d(fa2 + 90), -b.heel)
            self.toe_pt[s] = add(sole, d(fa2 + 90), b.toe)

    def lowest(self):
        b = self.build
        pts = [(self.head, b.head_r), (self.neck, b.chest * 0.8), (self.pelvis, b.waist)]
        for s in ("n", "f"):
            pts += [(self.heel_pt[s], 0.0), (self.toe_pt[s], 0.0), (self.knee[s], b.shin_r[0]),
                    (self.hand[s], b.hand_r), (self.elbow[s], b.fore_r[0])]
        return max(pt[1] + r for pt, r in pts)

    def to_torso(self, ctx):
        """Move the context into the torso frame (origin pelvis, up is -y, forward +x)."""
        ctx.translate(*self.pelvis)
        ctx.rotate(math.radians(self.tor))

    def to_head(self, ctx):
        ctx.translate(*self.head)
        ctx.rotate(math.radians(self.head_rot))


# ---------------------------------------------------------------- drawing kit

def set_colour(ctx, hex_colour, alpha=1.0):
    ctx.set_source_rgba(*style.rgb(hex_colour, alpha))


def capsule_path(ctx, a, b, ra, rb):
    """Hull of two circles: a tapered limb segment."""
    L = dist(a, b)
    ctx.new_sub_path()
    if L < 1e-6 or abs(ra - rb) >= L:
        c, r = (a, ra) if ra >= rb else (b, rb)
        ctx.arc(c[0], c[1], r, 0, 2 * math.pi)
        ctx.close_path()
        return
    th = math.atan2(b[1] - a[1], b[0] - a[0])
    al = math.acos((ra - rb) / L)
    ctx.arc(b[0], b[1], rb, th - al, th + al)
    ctx.arc(a[0], a[1], ra, th + al, th - al + 2 * math.pi)
    ctx.close_path()


def circle_path(ctx, c, r):
    ctx.new_sub_path()
    ctx.arc(c[0], c[1], r, 0, 2 * math.pi)
    ctx.close_path()


def ellipse_path(ctx, c, rx, ry, cw=0.0):
    ctx.save()
    ctx.translate(*c)
    ctx.rotate(math.radians(cw))
    ctx.scale(max(rx, 1e-4), max(ry, 1e-4))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.close_path()
    ctx.restore()


def poly_path(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for q in pts[1:]:
        ctx.line_to(*q)
    if close:
        ctx.close_path()


def smooth_path(ctx, pts, closed=True, tension=1.0):
    """Catmull-Rom curve through the points."""
    n = len(pts)
    ctx.move_to(*pts[0])
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1, p2 = pts[i], pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 6, p1[1] + (p2[1] - p0[1]) * tension / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 6, p2[1] - (p3[1] - p1[1]) * tension / 6)
        ctx.curve_to(*c1, *c2, *p2)
    if closed:
        ctx.close_path()


def path_extents_y(ctx):
    x0, y0, x1, y1 = ctx.fill_extents()
    return y0, y1


def shaded(ctx, hex_colour, line=style.LINE):
    """Top-lit fill and plum outline of the current path, shading spread over its height."""
    y0, y1 = path_extents_y(ctx)
    style.shape(ctx, hex_colour, y0, y1 + 1e-3, line)


def flat(ctx, hex_colour, alpha=1.0):
    set_colour(ctx, hex_colour, alpha)
    ctx.fill()


def outlined_line(ctx, build_path, hex_colour, width, line=style.LINE, cap=cairo.LINE_CAP_ROUND):
    """A thick stroke with the plum outline around it (bows, shafts, strings)."""
    ctx.set_line_cap(cap)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    build_path(ctx)
    ctx.set_source_rgba(*style.OUTLINE, 1.0)
    ctx.set_line_width(width + 2 * line)
    ctx.stroke()
    build_path(ctx)
    set_colour(ctx, hex_colour)
    ctx.set_line_width(width)
    ctx.stroke()


def limb(ctx, a, b, ra, rb, hex_colour, line_w=style.LINE):
    capsule_path(ctx, a, b, ra, rb)
    shaded(ctx, hex_colour, line_w)


def sparkle_path(ctx, c, r, thin=0.22, cw=0.0):
    pts = []
    for i in range(8):
        a = math.radians(cw) - math.pi / 2 + i * math.pi / 4
        rr = r if i % 2 == 0 else r * thin
        pts.append((c[0] + rr * math.cos(a), c[1] + rr * math.sin(a)))
    poly_path(ctx, pts)


def glow(ctx, c, r, hex_colour, alpha=1.0):
    g = cairo.RadialGradient(c[0], c[1], 0, c[0], c[1], r)
    g.add_color_stop_rgba(0, *style.rgb(hex_colour, alpha))
    g.add_color_stop_rgba(1, *style.rgb(hex_colour, 0.0))
    ctx.set_source(g)
    circle_path(ctx, c, r)
    ctx.fill()


# ---------------------------------------------------------------- frames

class Frame:
    """A canvas for one frame. Draw with the origin on the pivot; `finish` trims it."""

    def __init__(self, w_units, h_units, pivot_units):
        self.w = int(round(w_units * PIXELS_PER_UNIT))
        self.h = int(round(h_units * PIXELS_PER_UNIT))
        self.surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.ctx = cairo.Context(self.surf)
        self.ctx.scale(PIXELS_PER_UNIT, PIXELS_PER_UNIT)
        self.ctx.translate(*pivot_units)
        self.pivot = (pivot_units[0] * PIXELS_PER_UNIT, pivot_units[1] * PIXELS_PER_UNIT)

    def finish(self, mirror=False, margin=2, name="frame"):
        """Trim the transparent border; return (surface, pivot in pixels)."""
        surf, px, py = self.surf, self.pivot[0], self.pivot[1]
        if mirror:
            flipped = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
            ctx = cairo.Context(flipped)
            ctx.translate(self.w, 0)
            ctx.scale(-1, 1)
            ctx.set_source_surface(surf, 0, 0)
            ctx.paint()
            surf, px = flipped, self.w - px
        surf.flush()
        stride = surf.get_stride()
        data = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(self.h, stride)
        alpha = data[:, 3:self.w * 4:4]
        ys, xs = np.nonzero(alpha)
        if len(xs) == 0:
            raise ValueError(f"{name}: nothing was drawn")
        x0, x1 = int(xs.min()), int(xs.max()) + 1
        y0, y1 = int(ys.min()), int(ys.max()) + 1
        if x0 == 0 or y0 == 0 or x1 == self.w or y1 == self.h:
            raise ValueError(f"{name}: drawing touches the canvas edge; enlarge the canvas")
        x0, y0 = max(0, x0 - margin), max(0, y0 - margin)
        x1, y1 = min(self.w, x1 + margin), min(self.h, y1 + margin)
        out = cairo.ImageSurface(cairo.FORMAT_ARGB32, x1 - x0, y1 - y0)
        ctx = cairo.Context(out)
        ctx.set_source_surface(surf, -x0, -y0)
        ctx.paint()
        return out, (px - x0, py - y0)


def add_clip(atlas, clip, poses, fps, loop, marks, draw, canvas, mirror=False):
    """Render every pose with draw(ctx, pose) on a canvas (w, h, pivot) and add the clip.

    Frames are drawn at full strength: no wash or fade is baked in, since a pale frame reads
    as see-through."""
    names = []
    for i, p in enumerate(poses):
        name = f"{clip}_{i}"
        f = Frame(*canvas)
        draw(f.ctx, p)
        surf, pivot = f.finish(mirror=mirror, name=f"{atlas.name}: {name}")
        atlas.add_sprite(name, surf, pivot)
        names.append(name)
    atlas.add_clip(clip, names, fps, loop, marks)
