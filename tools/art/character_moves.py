"""Poses, frame by frame, for the human fighters.

Each clip function returns (poses, fps, loop, marks). Cycles are written as smooth
functions of the phase so they loop without a hitch; one-shot moves are key poses.
"""

import math

from character_rig import blend, pose

TAU = 2 * math.pi


def mark(name, frame):
    return {"name": name, "frame": frame}


# ---------------------------------------------------------------- shared motion

def stride(phi, hip_amp, hip_mid, knee_swing, knee_stance):
    """One leg of a walk or run; phi = pi/2 is the heel strike, 3pi/2 the toe-off."""
    c = math.cos(phi)
    hip = hip_mid + hip_amp * math.sin(phi)
    knee = 10 + knee_swing * max(0.0, c) ** 1.3 + knee_stance * max(0.0, -c)
    ankle = 12 * math.sin(phi) - 18 * max(0.0, math.sin(phi - math.pi * 0.75)) ** 2
    return hip, knee, ankle


def legs(phi, hip_amp, hip_mid, knee_swing, knee_stance):
    hn, kn, an = stride(phi, hip_amp, hip_mid, knee_swing, knee_stance)
    hf, kf, af = stride(phi + math.pi, hip_amp, hip_mid, knee_swing, knee_stance)
    return {"hn": hn, "kn": kn, "an": an, "hf": hf, "kf": kf, "af": af}


STANCE = {"hn": 12.0, "kn": 12.0, "hf": -9.0, "kf": 7.0}
LUNGE = {"hn": 38.0, "kn": 34.0, "hf": -24.0, "kf": 8.0, "af": 6.0}


def cycle(n, fn):
    return [fn(TAU * i / n, i) for i in range(n)]


# ---------------------------------------------------------------- arms per weapon

def sword_guard(sway=0.0):
    return {"sn": 22 + sway, "en": 48 - sway, "blade": 138 + sway * 0.5, "sf": -8 - sway,
            "ef": 26}


def bow_rest(sway=0.0):
    return {"sf": 32 + sway, "ef": 22, "bow": 86 + sway * 0.5, "sn": -4 - sway, "en": 22}


# ---------------------------------------------------------------- one-shot moves

def hurt_frames(arms, face="hurt"):
    a0 = dict(arms)
    a0.update({"sn": 45, "en": 40, "sf": 55, "ef": 35})
    if "blade" in arms:
        a0["blade"] = 165
    if "bow" in arms:
        a0["bow"] = 120
    base = pose(STANCE, arms)
    hit = pose(STANCE, a0, lean=-20, head=-16, x=-0.06, hn=20, kn=16, hf=-16, kf=12,
               face=face)
    reel = blend(hit, base, 0.35)
    reel.update(face=face)
    back = blend(hit, base, 0.75)
    back.update(face="normal")
    return [hit, reel, back]


def weapon_side(arms):
    """Which arm holds the weapon, and the pose key that aims it."""
    return ("n", "blade") if "blade" in arms else ("f", "bow")


def keyed(arms, keys):
    """Poses from keys that give the weapon arm as w/we, the free arm as o/oe, the weapon as aim."""
    side, key = weapon_side(arms)
    other = "f" if side == "n" else "n"
    out = []
    for k in keys:
        k = dict(k)
        p = pose(arms)
        p["s" + side], p["e" + side] = k.pop("w"), k.pop("we")
        p["s" + other], p["e" + other] = k.pop("o"), k.pop("oe")
        p[key] = k.pop("aim")[0 if key == "blade" else 1]
        p.update(k)
        out.append(p)
    return out


def death_frames(arms):
    """From the blow to lying on the back, weapon arm flung past the head; the last is held."""
    keys = [
        {"rot": 8, "lean": -22, "head": -18, "hn": 26, "kn": 48, "hf": -6, "kf": 60,
         "w": 80, "we": 40, "o": 60, "oe": 30, "aim": (168, 110), "x": -0.1, "face": "hurt"},
        {"rot": 30, "lean": -18, "head": -10, "hn": 40, "kn": 70, "hf": 10, "kf": 78,
         "w": 115, "we": 30, "o": 42, "oe": 25, "aim": (172, 60), "x": -0.2, "face": "hurt"},
        {"rot": 62, "lean": -10, "head": -6, "hn": 40, "kn": 55, "hf": 18, "kf": 60,
         "w": 145, "we": 20, "o": 26, "oe": 18, "aim": (175, 0), "x": -0.3, "face": "closed"},
        {"rot": 88, "lean": -4, "head": 4, "hn": 36, "kn": 40, "hf": 14, "kf": 35,
         "w": 160, "we": 12, "o": 16, "oe": 12, "aim": (178, -60), "x": -0.38, "face": "closed"},
        {"rot": 84, "lean": -2, "head": 0, "hn": 22, "kn": 20, "hf": 8, "kf": 14,
         "w": 166, "we": 8, "o": 10, "oe": 10, "aim": (176, -80), "x": -0.4, "face": "dead"},
        {"rot": 90, "lean": 0, "head": 2, "hn": 14, "kn": 14, "hf": 4, "kf": 8,
         "w": 166, "we": 6, "o": 8, "oe": 8, "aim": (176, -88), "x": -0.4, "face": "dead"},
    ]
    return [hurt_frames(arms)[0]] + keyed(arms, keys)


def revive_frames(arms):
    """From lying on the back up to standing, ending in the idle stance."""
    keys = [
        {"rot": 66, "lean": -30, "head": -20, "hn": 30, "kn": 50, "hf": 20, "kf": 60,
         "w": 120, "we": 25, "o": 20, "oe": 30, "aim": (170, -30), "x": -0.38, "face": "closed"},
        {"rot": 10, "lean": -5, "head": 0, "hn": 88, "kn": 95, "hf": 80, "kf": 110,
         "w": 20, "we": 40, "o": -30, "oe": 20, "aim": (140, 40), "x": -0.22},
        {"rot": 0, "lean": 22, "head": -8, "hn": 86, "kn": 86, "hf": -2, "kf": 92, "af": -30,
         "w": 40, "we": 40, "o": 10, "oe": 30, "aim": (130, 80), "x": -0.12},
        {"rot": 0, "lean": 16, "head": -6, "hn": 55, "kn": 62, "hf": -18, "kf": 58, "af": -15,
         "w": 30, "we": 40, "o": 0, "oe": 30, "aim": (132, 84), "x": -0.04},
        {"rot": 0, "lean": 8, "head": -2, "hn": 24, "kn": 24, "hf": -12, "kf": 16,
         "w": 24, "we": 44, "o": -6, "oe": 28, "aim": (136, 86), "x": 0.0},
    ]
    return [death_frames(arms)[-1]] + keyed(arms, keys) + [pose(STANCE, arms)]


def jump_frames(arms_up):
    take_off = pose(arms_up[0], ground=False, y=0.02, lean=8, head=-6, hn=-4, kn=6, hf=-26,
                    kf=20, an=-30, af=-35)
    tuck = pose(arms_up[1], ground=False, y=-0.04, lean=6, head=-4, hn=54, kn=92, hf=12, kf=70,
                an=-10, af=-25)
    rise = pose(arms_up[2], ground=False, y=-0.05, lean=4, head=-2, hn=40, kn=70, hf=4, kf=55,
                an=-5, af=-20)
    return [take_off, tuck, rise]


def fall_frames(arms_out):
    a = pose(arms_out[0], ground=False, lean=0, head=4, hn=26, kn=30, hf=-8, kf=42, an=8, af=-10)
    b = pose(arms_out[1], ground=False, lean=-2, head=6, hn=20, kn=36, hf=-14, kf=34, an=10, af=-6)
    return [a, blend(a, b, 0.5), b]


# ---------------------------------------------------------------- hero: swordsman

def swordsman_clips(enemy=False):
    clips = {}
    idle = cycle(6, lambda ph, i: pose(STANCE, sword_guard(3 * math.sin(ph)),
                                       y=0.012 * (1 - math.cos(ph)) / 2,
                                       lean=3 + 1.5 * math.sin(ph), head=-1.5 * math.sin(ph),
                                       plume=math.sin(ph)))
    clips["idle"] = (idle, 10, True, [])
    if enemy:
        def walk(ph, i):
            p = pose(legs(ph, 22, 4, 40, 8), lean=8, head=-4, plume=math.sin(ph * 2))
            p.update(sn=30 - 10 * math.sin(ph), en=50, blade=145 - 8 * math.sin(ph),
                     sf=-4 + 16 * math.sin(ph), ef=28)
            return p
        clips["walk"] = (cycle(8, walk), 10, True, [mark("step", 2), mark("step", 6)])
    else:
        def run(ph, i):
            p = pose(legs(ph, 36, 8, 66, 14), lean=14, head=-10)
            p.update(sn=18 - 28 * math.sin(ph), en=62, blade=158 - 10 * math.sin(ph),
                     sf=-10 + 38 * math.sin(ph), ef=70)
            return p
        clips["run"] = (cycle(8, run), 14, True, [mark("step", 2), mark("step", 6)])
        # the near arm swings up in front of the chest, never across the face: an arm over
        # the face leaves the ear and hair showing, and the head reads as turned away
        up = [{"sn": 126, "en": 40, "blade": 172, "sf": 112, "ef": 26},
              {"sn": 120, "en": 40, "blade": 160, "sf": 100, "ef": 30},
              {"sn": 105, "en": 45, "blade": 150, "sf": 85, "ef": 35}]
        clips["jump"] = (jump_frames(up), 12, False, [])
        out = [{"sn": 115, "en": 35, "blade": 150, "sf": 140, "ef": 20},
               {"sn": 125, "en": 30, "blade": 160, "sf": 150, "ef": 25}]
        clips["fall"] = (fall_frames(out), 10, True, [])
    # overhead cut: wind up, strike (the hit frame), follow through, settle
    keys = [
        dict(STANCE, lean=-2, head=-2, sn=110, en=55, blade=205, sf=-24, ef=40),
        dict(STANCE, lean=-10, head=-6, sn=168, en=42, blade=238, sf=-34, ef=46, hn=18,
             kn=18, face="shout"),
        dict(LUNGE, lean=8, head=-2, sn=128, en=12, blade=150, sf=-30, ef=30,
             smear=(232, 150, 0.55), face="shout"),
        dict(LUNGE, lean=20, head=4, sn=88, en=4, blade=94, sf=-40, ef=30,
             smear=(222, 94, 0.8), face="shout"),
        dict(LUNGE, lean=22, head=6, sn=52, en=8, blade=58, sf=-36, ef=34,
             smear=(140, 58, 0.4)),
        dict(LUNGE, lean=12, head=2, sn=34, en=30, blade=98, sf=-20, ef=30),
        dict(STANCE, lean=6, head=0, sn=24, en=44, blade=128, sf=-10, ef=28),
    ]
    if enemy:
        keys = keys[:5] + [keys[6]]
    clips["attack"] = ([pose(**k) for k in keys], 14 if not enemy else 12, False,
                       [mark("hit", 3)])
    arms = sword_guard()
    clips["hurt"] = (hurt_frames(arms), 12, False, [])
    clips["death"] = (death_frames(arms), 10, False, [])
    if not enemy:
        clips["revive"] = (revive_frames(arms), 10, False, [])
    return clips


# ---------------------------------------------------------------- hero: archer

DRAW = {"sn": -82, "en": 166, "sf": 90, "ef": 2, "string": True, "arrow": True}


def archer_clips(enemy=False):
    clips = {}
    idle = cycle(6, lambda ph, i: pose(STANCE, bow_rest(3 * math.sin(ph)),
                                       y=0.012 * (1 - math.cos(ph)) / 2,
                                       lean=2 + 1.5 * math.sin(ph), head=-1.5 * math.sin(ph)))
    clips["idle"] = (idle, 10, True, [])
    if enemy:
        def walk(ph, i):
            p = pose(legs(ph, 22, 4, 40, 8), lean=7, head=-4)
            p.update(sf=30 + 6 * math.sin(ph), ef=24, bow=84, sn=-6 - 18 * math.sin(ph), en=26)
            return p
        clips["walk"] = (cycle(8, walk), 10, True, [mark("step", 2), mark("step", 6)])
    else:
        def run(ph, i):
            p = pose(legs(ph, 36, 8, 66, 14), lean=14, head=-10)
            p.update(sf=30 + 18 * math.sin(ph), ef=40, bow=80 + 6 * math.sin(ph),
                     sn=-10 - 34 * math.sin(ph), en=70)
            return p
        clips["run"] = (cycle(8, run), 14, True, [mark("step", 2), mark("step", 6)])
        # as the swordsman's: the free arm stays clear of the face
        up = [{"sf": 108, "ef": 22, "bow": 106, "sn": 126, "en": 40},
              {"sf": 95, "ef": 30, "bow": 100, "sn": 125, "en": 35},
              {"sf": 80, "ef": 30, "bow": 96, "sn": 110, "en": 40}]
        clips["jump"] = (jump_frames(up), 12, False, [])
        out = [{"sf": 110, "ef": 25, "bow": 110, "sn": 140, "en": 25},
               {"sf": 118, "ef": 20, "bow": 116, "sn": 150, "en": 20}]
        clips["fall"] = (fall_frames(out), 10, True, [])
    # fetch an arrow, nock, draw, hold, loose (the release frame), follow through, lower
    keys = [
        dict(STANCE, lean=0, head=-2, sf=55, ef=18, bow=84, sn=200, en=-40,
             arrow_in_hand=200),
        dict(STANCE, lean=2, head=-2, sf=82, ef=6, reach_n=(0.24, 0.1), string=True,
             arrow=True),
        dict(STANCE, lean=2, head=-3, sf=89, ef=2, reach_n=(0.08, 0.07), string=True,
             arrow=True),
        dict(STANCE, lean=1, head=-4, **DRAW),
        dict(STANCE, lean=1, head=-4, **dict(DRAW, sn=-86, en=168)),
        dict(STANCE, lean=-3, head=-6, sf=92, ef=2, bow=94, sn=-104, en=118, open_hand=True,
             twang=1.0),
        dict(STANCE, lean=-1, head=-4, sf=86, ef=6, bow=92, sn=-96, en=104, open_hand=True,
             twang=0.4),
        dict(STANCE, lean=1, head=-2, sf=55, ef=16, bow=86, sn=-20, en=40),
    ]
    if enemy:
        poses = [pose(**k) for k in keys]
        clips["shoot"] = (poses, 12, False, [mark("bow", 3), mark("release", 5)])
    else:
        clips["attack"] = ([pose(**k) for k in keys], 14, False, [mark("release", 5)])
    arms = bow_rest()
    clips["hurt"] = (hurt_frames(arms), 12, False, [])
    clips["death"] = (death_frames(arms), 10, False, [])
    if not enemy:
        clips["revive"] = (revive_frames(arms), 10, False, [])
    return clips
