"""The game's tracks: instruments, progressions, grooves and form of each.

Chords are Roman numerals against the track's key (upper case major, lower
case minor, `b` for a lowered root, `o` diminished, suffixes 7, M7, sus2,
sus4, add9, 5). One string is one bar; several chords in it share the bar.
"""

# General MIDI programs
HARP, STRINGS, SLOW_STRINGS, TREMOLO, PIZZ = 46, 48, 49, 44, 45
VIOLIN, CELLO, CONTRABASS = 40, 42, 43
FLUTE, RECORDER, PAN_FLUTE, SHAKUHACHI, OBOE, ENGLISH_HORN, CLARINET = 73, 74, 75, 77, 68, 69, 71
TRUMPET, TROMBONE, HORNS, BRASS = 56, 57, 60, 61
TIMPANI, TAIKO, CHOIR, VOICES, WARM_PAD, BOWED_GLASS = 47, 116, 52, 53, 89, 92
CELESTA, GLOCKENSPIEL, TUBULAR_BELLS, KALIMBA = 8, 9, 14, 108
NYLON, ACOUSTIC_BASS, SHAMISEN, KOTO, SHENAI = 24, 32, 106, 107, 111

# drum keys of channel 10
KICK, STICK, SNARE, CLAP, FLOOR, HAT, TOM_LO, TOM_MID, CRASH, TOM_HI, RIDE = 36, 37, 38, 39, 41, 42, 45, 47, 49, 50, 51
TAMB, BONGO_HI, BONGO_LO, CONGA_MUTE, CONGA_HI, CONGA_LO, SHAKER, TRIANGLE = 54, 60, 61, 62, 63, 64, 70, 81
STANDARD_KIT, POWER_KIT = 0, 16


def part(role, program, vol=100, pan=64, rev=50, cho=0, **opts):
    return dict(role=role, program=program, vol=vol, pan=pan, rev=rev, cho=cho, opts=opts)


def fill(start, **rows):
    return {"from": start, "grid": {KEYS[k]: v for k, v in rows.items()}}


def groove(**rows):
    return {KEYS[k]: v for k, v in rows.items()}


KEYS = dict(kick=KICK, stick=STICK, snare=SNARE, clap=CLAP, floor=FLOOR, hat=HAT, tom_lo=TOM_LO, tom_mid=TOM_MID,
            crash=CRASH, tom_hi=TOM_HI, ride=RIDE, tamb=TAMB, bongo_hi=BONGO_HI, bongo_lo=BONGO_LO,
            conga_mute=CONGA_MUTE, conga_hi=CONGA_HI, conga_lo=CONGA_LO, shaker=SHAKER, triangle=TRIANGLE)

# --------------------------------------------------------------- grooves (4/4: 16 steps)

MARCH = groove(snare="x..g x.gg x..g x.g.", kick="x... .... x... ....")
MARCH_FULL = groove(snare="X.gg x.gg X.gg x.xg", kick="x... ..x. x... ..x.", ride="o.o. o.o. o.o. o.o.")
ROLL_SMALL = fill(12, snare="xxXx")
TOMS_BIG = fill(8, tom_hi="xx......", tom_mid="..xx....", tom_lo="....xx..", floor="......xX", kick="x...x...")
SOFT_TOMS = groove(floor="x... .... x... ....", snare="g... g... g... g.g.")

FOREST = groove(shaker="gogo gogo gogo gogo", kick="x... ..x. x... ....", stick=".... x... .... x...")
FOREST_FULL = groove(shaker="gogo gogo gogo gogo", kick="x... ..x. x... ..x.", stick=".... x... .... x...",
                     tamb="..o. ..o. ..o. ..o.")
FOREST_SMALL = fill(12, tom_hi="x.x.", tom_lo=".x.x")
FOREST_BIG = fill(8, tom_hi="x.x.....", tom_mid="..x.x...", tom_lo="....x.xX", kick="x.......")

MAQSUM = groove(conga_lo="X... .... x... ....", conga_mute="..x. ..x. .... x...", bongo_lo=".g.g .g.g .g.g .g.g",
                tamb="o.o. o.o. o.o. o.o.")
MAQSUM_FULL = groove(conga_lo="X... .... x... ..o.", conga_mute="..x. ..x. .... x.x.", bongo_lo=".g.g .g.g .g.g .g.g",
                     tamb="oxox oxox oxox oxox", triangle="o... .... .... ....")
HAND_SMALL = fill(12, bongo_hi="xxxX")
HAND_BIG = fill(8, conga_lo="X.......", bongo_hi="..x.x.xx", conga_hi=".x.x.x..")

SAIDI = groove(conga_lo="X... ..x. x... ....", conga_mute="..x. .... .... x...", bongo_hi="...g ...g ...g ...g",
               tamb="o.o. o.o. o.o. o.o.")
SAIDI_FULL = groove(conga_lo="X... ..x. x... ....", conga_mute="..x. .... .... x.x.", bongo_hi="...g ..gg ...g ..gg",
                    tamb="oxox oxox oxox oxox", clap=".... x... .... x...")

BOSS = groove(kick="x..x ..x. x..x ..x.", snare=".... x... .... x...", hat="x.x. x.x. x.x. x.x.")
BOSS_FULL = groove(kick="x.xx ..x. x.xx ..x.", snare=".... X... .... X..g", ride="x.x. x.x. x.x. x.x.")
BOSS_SMALL = fill(12, snare="xgxX")
BOSS_BIG = fill(8, snare="xgxg....", tom_hi="....x...", tom_mid=".....x..", floor="......xX", kick="x...x...")
GALLOP = groove(kick="x.xx x.xx x.xx x.xx", snare=".... x... .... x...", ride="x.x. x.x. x.x. x.x.")
GALLOP_HALF = groove(kick="x.xx .... x.xx ....", snare=".... .... .... x...", hat="x... x... x... x...")
TOMS_INTRO = groove(floor="x... ..x. x... ..x.", tom_lo=".... .... .... x.x.")

# 6/8 (12 steps: sixteenths)
JIG = groove(tom_lo="x..... x.....", stick="....o. ....o.", shaker="g.g.g. g.g.g.")
JIG_FULL = groove(tom_lo="x..... x.....", kick="x..... x.....", stick="..o.o. ..o.o.", tamb="o.o.o. o.o.o.")
JIG_SMALL = fill(6, tom_hi="x.x...", tom_lo="....xX")
JIG_BIG = fill(0, tom_hi="x.x.x.", tom_mid="......x.x...", tom_lo="..........xX")


# --------------------------------------------------------------- tracks

def menu_like(name, tonic, tempo, themes_from, warm_end):
    """The main theme; the end scene replays it, first in triumph then warmly."""
    a = ["I", "V", "vi", "IV", "I", "V", "IV", "V", "I", "V", "vi", "IV", "ii", "IV V", "I", "I"]
    b = ["vi", "IV", "I", "V", "vi", "IV", "ii", "V", "IV", "V", "iii", "vi", "ii", "V", "IV", "V"]
    parts = dict(
        horn=part("lead", HORNS, vol=108, pan=52, rev=60, gate=0.9),
        trumpet=part("lead", TRUMPET, vol=120, pan=72, rev=55, gate=0.88),
        horn_harm=part("harm", HORNS, vol=86, pan=46, rev=60),
        strings_lead=part("lead", STRINGS, vol=124, pan=64, rev=70, gate=0.98, vel=100),
        flute=part("lead", FLUTE, vol=96, pan=74, rev=65, octave=12),
        strings=part("pad", STRINGS, vol=84, pan=64, rev=70, lo=50, hi=74, size=4),
        ostinato=part("arp", STRINGS, vol=116, pan=40, rev=50, pattern=[0, 3, 2, 3, 0, 3, 2, 3], base=50, gate=0.7, vel=78),
        harp=part("arp", HARP, vol=108, pan=88, rev=60, pattern=[0, 1, 2, 3, 4, 3, 2, 1], base=55),
        counter=part("counter", HORNS, vol=100, pan=40, rev=60, lo=-5, hi=4),
        bass=part("bass", CONTRABASS, vol=100, pan=64, rev=40, lo=38, hi=52),
        timp=part("timpani", TIMPANI, vol=120, pan=60, rev=60, hits=[(0, "R", 100), (2, "5", 76)], roll=True),
        glock=part("bells", GLOCKENSPIEL, vol=96, pan=80, rev=60, octave=12, min=1.5, vel=90),
        drums=part("drums", STANDARD_KIT, vol=92, pan=64, rev=45),
    )
    themes = {"A": dict(seed_from=themes_from, home=4, lo=-3, hi=9, cells="active"),
              "B": dict(seed_from=themes_from, home=4, lo=0, hi=11, cells="lyric", calm="calm", leap=0.25)}
    triumph_a = dict(chords=a, theme="A", dyn=0.9, play=dict(
        horn={}, strings={}, bass={"pattern": "half"}, timp={"hits": [(0, "R", 90)]},
        drums={"groove": MARCH, "small": ROLL_SMALL, "fill": TOMS_BIG, "gain": 0.8}))
    triumph_a2 = dict(chords=a, theme="A", var=1, play=dict(
        horn={}, horn_harm={}, strings={}, ostinato={}, bass={"pattern": "pump"}, timp={},
        drums={"groove": MARCH_FULL, "small": ROLL_SMALL, "fill": TOMS_BIG}))
    b_sec = dict(chords=b, theme="B", end="half", dyn=0.85, play=dict(
        strings_lead={}, counter={}, harp={}, bass={"pattern": "half"},
        drums={"groove": SOFT_TOMS, "small": ROLL_SMALL, "fill": TOMS_BIG, "gain": 0.75}))
    finale = dict(chords=a, theme="A", var=1, play=dict(
        trumpet={}, horn_harm={}, strings={}, ostinato={}, bass={"pattern": "pump"}, timp={}, glock={},
        drums={"groove": MARCH_FULL, "small": ROLL_SMALL, "fill": TOMS_BIG}))
    if warm_end:
        warm_b = dict(chords=b, theme="W", end="half", dyn=0.8, play=dict(
            strings_lead={}, counter={}, harp={}, bass={"pattern": "whole"}))
        warm_a = dict(chords=a, theme="A", var=1, dyn=0.8, play=dict(
            horn={"vel": 80}, flute={"vel": 70, "gate": 0.95}, strings={"vel": 58}, harp={},
            bass={"pattern": "whole"}, timp={"hits": [(0, "R", 60)]}))
        themes["W"] = dict(seed_from=name, home=2, lo=-2, hi=10, cells="lyric", calm="lyric", leap=0.15)
        form = [triumph_a, triumph_a2, warm_b, warm_a]
    else:
        form = [triumph_a, triumph_a2, b_sec, finale]
    return dict(name=name, tempo=tempo, meter="4/4", tonic=tonic, mode="ionian", parts=parts, themes=themes,
                form=form)


def forest_1():
    a = ["I", "IV", "I", "V", "vi", "IV", "ii", "V", "I", "IV", "I", "V", "vi", "IV", "V", "I"]
    b = ["IV", "V", "iii", "vi", "ii", "V", "I", "vi", "IV", "V", "iii", "vi", "ii", "IV", "Vsus4 V", "V"]
    parts = dict(
        flute=part("lead", FLUTE, vol=104, pan=70, rev=55),
        oboe=part("lead", OBOE, vol=98, pan=58, rev=55),
        clarinet=part("harm", CLARINET, vol=80, pan=46, rev=55),
        pizz=part("arp", PIZZ, vol=108, pan=38, rev=45, pattern=[0, 2, 1, 2, 3, 2, 1, 2], base=55, gate=0.5),
        strings=part("pad", SLOW_STRINGS, vol=74, pan=64, rev=70, lo=55, hi=76, size=3),
        bass=part("bass", ACOUSTIC_BASS, vol=96, pan=64, rev=35, lo=40, hi=55),
        glock=part("bells", GLOCKENSPIEL, vol=112, pan=84, rev=60, octave=12, min=1.0, vel=92),
        drums=part("drums", STANDARD_KIT, vol=100, pan=64, rev=40),
    )
    themes = {"A": dict(home=4, lo=-2, hi=10, cells="active", leap=0.25),
              "B": dict(home=2, lo=-2, hi=9, cells="active", calm="lyric", leap=0.2)}
    A = dict(chords=a, theme="A", dyn=0.9, play=dict(
        flute={}, pizz={}, strings={}, bass={"pattern": "half"},
        drums={"groove": FOREST, "small": FOREST_SMALL, "fill": FOREST_BIG}))
    A2 = dict(chords=a, theme="A", var=1, play=dict(
        flute={}, clarinet={}, pizz={}, strings={}, bass={"pattern": "walk"},
        drums={"groove": FOREST_FULL, "small": FOREST_SMALL, "fill": FOREST_BIG}))
    B = dict(chords=b, theme="B", end="half", dyn=0.9, play=dict(
        oboe={}, pizz={"pattern": [0, None, 2, None, 1, None, 2, None]}, strings={"vel": 72},
        bass={"pattern": "whole"}, drums={"groove": FOREST, "small": FOREST_SMALL, "fill": FOREST_BIG}))
    A3 = dict(chords=a, theme="A", var=1, play=dict(
        flute={}, clarinet={}, glock={}, pizz={}, strings={}, bass={"pattern": "walk"},
        drums={"groove": FOREST_FULL, "small": FOREST_SMALL, "fill": FOREST_BIG}))
    return dict(name="forest_1", tempo=116, meter="4/4", tonic=67, mode="ionian", parts=parts, themes=themes,
                form=[A, A2, B, A3])


def forest_2():
    a = ["I", "bVII", "IV", "I", "vi", "IV", "ii", "V", "I", "bVII", "IV", "I", "IV", "bVII", "V", "I"]
    b = ["IV", "I", "bVII", "I", "IV", "I", "ii", "V", "vi", "IV", "I", "V", "IV", "bVII", "ii", "V"]
    parts = dict(
        recorder=part("lead", RECORDER, vol=100, pan=70, rev=55),
        fiddle=part("lead", VIOLIN, vol=96, pan=56, rev=60),
        flute_harm=part("harm", FLUTE, vol=94, pan=80, rev=60),
        harp=part("arp", HARP, vol=86, pan=40, rev=55, pattern=[0, 1, 2, 3, 2, 1], base=50),
        pizz=part("pad", PIZZ, vol=84, pan=88, rev=45, lo=55, hi=72, size=3, style="figure",
                  figure=[(0, 0.4), (1, 0.4), (1.5, 0.4), (2.5, 0.4)]),
        strings=part("pad", SLOW_STRINGS, vol=70, pan=64, rev=70, lo=55, hi=74, size=3),
        bass=part("bass", ACOUSTIC_BASS, vol=94, pan=64, rev=35, lo=38, hi=52),
        drums=part("drums", STANDARD_KIT, vol=100, pan=64, rev=40),
    )
    themes = {"A": dict(home=4, lo=-2, hi=10, cells="active", leap=0.25),
              "B": dict(home=2, lo=-2, hi=9, cells="calm", calm="lyric", leap=0.2)}
    A = dict(chords=a, theme="A", dyn=0.9, play=dict(
        recorder={}, harp={}, strings={}, bass={"pattern": "jig_long"},
        drums={"groove": JIG, "small": JIG_SMALL, "fill": JIG_BIG, "crash": False}))
    A2 = dict(chords=a, theme="A", var=1, play=dict(
        recorder={}, flute_harm={}, harp={}, pizz={}, strings={}, bass={"pattern": "jig"},
        drums={"groove": JIG_FULL, "small": JIG_SMALL, "fill": JIG_BIG, "crash": False}))
    B = dict(chords=b, theme="B", end="half", dyn=0.9, play=dict(
        fiddle={}, pizz={}, strings={"vel": 70}, bass={"pattern": "jig_long"},
        drums={"groove": JIG, "small": JIG_SMALL, "fill": JIG_BIG, "crash": False}))
    A3 = dict(chords=a, theme="A", var=1, play=dict(
        recorder={}, fiddle={"octave": -12}, harp={}, pizz={}, strings={}, bass={"pattern": "jig"},
        drums={"groove": JIG_FULL, "small": JIG_SMALL, "fill": JIG_BIG, "crash": False}))
    return dict(name="forest_2", tempo=112, meter="6/8", tonic=62, mode="mixolydian", parts=parts, themes=themes,
                form=[A, A2, B, A3])


def mountains_1():
    a = ["i", "IV", "i", "bVII", "bIII", "bVII", "IV", "v", "i", "IV", "i", "bVII", "bIII", "IV", "v", "i"]
    b = ["bIII", "bVII", "i", "i", "bIII", "bVII", "IV", "IV", "ii", "v", "bIII", "IV", "bVII", "IV", "v", "v"]
    parts = dict(
        english_horn=part("lead", ENGLISH_HORN, vol=104, pan=58, rev=75),
        shakuhachi=part("lead", SHAKUHACHI, vol=100, pan=70, rev=80),
        choir=part("pad", CHOIR, vol=80, pan=64, rev=85, lo=50, hi=72, size=4),
        glass=part("pad", BOWED_GLASS, vol=60, pan=90, rev=85, lo=62, hi=81, size=3),
        cello=part("counter", CELLO, vol=92, pan=40, rev=70, lo=-10, hi=-2),
        bass=part("bass", CONTRABASS, vol=96, pan=64, rev=60, lo=33, hi=47),
        celesta=part("arp", CELESTA, vol=90, pan=96, rev=85, vel=88, pattern=[3, None, None, 4, None, 2, None, None],
                     base=74, gate=1.5),
        harp=part("arp", HARP, vol=100, pan=30, rev=75, pattern=[0, 2, 3, 4, 5, 4, 3, 2], base=50),
        taiko=part("hits", TAIKO, vol=90, pan=64, rev=70, pitch=45, hits=[(0, 80)], fill=[(0, 80), (3, 60), (3.5, 75)]),
        timp=part("timpani", TIMPANI, vol=122, pan=64, rev=75, hits=[(0, "R", 90)], roll=True),
    )
    themes = {"A": dict(home=4, lo=-3, hi=9, cells="calm", calm="lyric", leap=0.25),
              "B": dict(home=2, lo=-2, hi=10, cells="lyric", calm="lyric", leap=0.3)}
    A = dict(chords=a, theme="A", dyn=0.85, play=dict(
        english_horn={}, choir={}, bass={"pattern": "whole"}, celesta={}))
    B = dict(chords=b, theme="B", end="half", play=dict(
        shakuhachi={}, cello={}, choir={}, glass={}, bass={"pattern": "half"}, taiko={}))
    A2 = dict(chords=a, theme="A", var=1, play=dict(
        english_horn={}, cello={}, choir={}, harp={}, celesta={}, bass={"pattern": "whole"}, timp={}))
    return dict(name="mountains_1", tempo=80, meter="4/4", tonic=62, mode="dorian", parts=parts, themes=themes,
                form=[A, B, A2])


def mountains_2():
    a = ["i", "i", "bII", "i", "iv", "bVI", "bvii", "bII", "i", "i", "bII", "i", "iv", "bVI", "bII", "i"]
    b = ["bVI", "bIII", "iv", "i", "bVI", "bIII", "bII", "bII", "iv", "bvii", "bVI", "bIII", "iv", "bVI", "bII", "bII"]
    parts = dict(
        pan_flute=part("lead", PAN_FLUTE, vol=100, pan=70, rev=80),
        voices=part("lead", VOICES, vol=100, pan=56, rev=85),
        harp=part("arp", HARP, vol=104, pan=36, rev=75, pattern=[0, 1, 2, 3, 2, 1], base=52),
        low_strings=part("pad", SLOW_STRINGS, vol=84, pan=64, rev=75, lo=40, hi=62, size=3),
        pad=part("pad", WARM_PAD, vol=64, pan=80, rev=80, lo=60, hi=79, size=3),
        bass=part("bass", CONTRABASS, vol=96, pan=64, rev=60, lo=33, hi=47),
        cello=part("counter", CELLO, vol=86, pan=44, rev=70, lo=-9, hi=-2),
        bells=part("hits", TUBULAR_BELLS, vol=112, pan=90, rev=85, pitch=64, hits=[]),
        timp=part("timpani", TIMPANI, vol=118, pan=64, rev=75, hits=[(0, "R", 84)], roll=True),
    )
    themes = {"A": dict(home=4, lo=-3, hi=9, cells="active", calm="lyric", leap=0.3),
              "B": dict(home=2, lo=-2, hi=9, cells="lyric", calm="lyric", leap=0.25)}
    bell_first = {"hits": [], "first": [(0, 96)]}
    A = dict(chords=a, theme="A", dyn=0.85, play=dict(
        pan_flute={}, harp={}, low_strings={}, bass={"pattern": "waltz_long"}, bells=bell_first))
    A2 = dict(chords=a, theme="A", var=1, play=dict(
        pan_flute={}, cello={}, harp={}, low_strings={}, pad={}, bass={"pattern": "waltz"}, timp={}))
    B = dict(chords=b, theme="B", end="half", play=dict(
        voices={}, harp={"pattern": [0, 2, 4, 3, 2, 1]}, low_strings={}, pad={}, bass={"pattern": "waltz"},
        timp={}, bells=bell_first))
    A3 = dict(chords=a, theme="A", var=1, dyn=0.9, play=dict(
        pan_flute={}, voices={"octave": -12, "vel": 70}, harp={}, low_strings={}, bass={"pattern": "waltz_long"}))
    return dict(name="mountains_2", tempo=76, meter="3/4", tonic=64, mode="phrygian", parts=parts, themes=themes,
                form=[A, A2, B, A3])


def desert_1():
    a = ["I", "bII", "I", "I", "iv", "bII", "iv", "bII", "I", "bII", "I", "bvii", "iv", "bII", "bII", "I"]
    b = ["iv", "bIII", "bII", "I", "iv", "bIII", "bII", "I", "bVI", "bvii", "iv", "I", "iv", "bIII", "bII", "bII"]
    parts = dict(
        shenai=part("lead", SHENAI, vol=122, pan=60, rev=60),
        violin=part("lead", VIOLIN, vol=100, pan=70, rev=65),
        oud=part("arp", SHAMISEN, vol=124, pan=40, rev=45, pattern=[0, 0, 2, 0, 1, 0, 2, 3], base=52, gate=0.6, vel=84),
        guitar=part("pad", NYLON, vol=80, pan=86, rev=45, lo=52, hi=71, size=4, style="figure", strum=0.03,
                    figure=[(0, 0.4), (1.5, 0.4), (2.5, 0.4), (3, 0.4)]),
        drone=part("drone", STRINGS, vol=86, pan=64, rev=70, pitches=(-24, -17, -12)),
        strings=part("pad", STRINGS, vol=72, pan=64, rev=70, lo=55, hi=76, size=3),
        bass=part("bass", ACOUSTIC_BASS, vol=96, pan=64, rev=35, lo=40, hi=52),
        drums=part("drums", STANDARD_KIT, vol=96, pan=64, rev=40),
    )
    themes = {"A": dict(home=4, lo=-3, hi=9, cells="active", leap=0.2),
              "B": dict(home=3, lo=-2, hi=10, cells="drive", calm="calm", leap=0.2)}
    A = dict(chords=a, theme="A", dyn=0.9, play=dict(
        shenai={}, oud={}, drone={}, bass={"pattern": "doum"},
        drums={"groove": MAQSUM, "small": HAND_SMALL, "fill": HAND_BIG, "crash": False}))
    A2 = dict(chords=a, theme="A", var=1, play=dict(
        shenai={}, oud={}, guitar={}, drone={}, bass={"pattern": "doum"},
        drums={"groove": MAQSUM_FULL, "small": HAND_SMALL, "fill": HAND_BIG, "crash": False}))
    B = dict(chords=b, theme="B", end="half", play=dict(
        violin={}, oud={}, strings={}, bass={"pattern": "half"},
        drums={"groove": MAQSUM, "small": HAND_SMALL, "fill": HAND_BIG, "crash": False}))
    A3 = dict(chords=a, theme="A", var=1, play=dict(
        shenai={}, violin={"octave": -12, "vel": 74}, oud={}, guitar={}, drone={}, bass={"pattern": "doum"},
        drums={"groove": MAQSUM_FULL, "small": HAND_SMALL, "fill": HAND_BIG, "crash": False}))
    return dict(name="desert_1", tempo=100, meter="4/4", tonic=64, mode="phrygian_dominant", parts=parts,
                themes=themes, form=[A, A2, B, A3])


def desert_2():
    a = ["i", "i", "iv", "V", "i", "bVI", "iv", "V", "i", "i", "iv", "V", "bVI", "iv", "V", "i"]
    b = ["bVI", "bVII", "i", "i", "bVI", "bVII", "V", "V", "iv", "i", "bVI", "V", "iv", "bVI", "V", "V"]
    parts = dict(
        guitar=part("lead", NYLON, vol=127, pan=60, rev=55, octave=12, gate=0.8, vel=112),
        oboe=part("lead", OBOE, vol=98, pan=70, rev=60, octave=12),
        koto=part("arp", KOTO, vol=100, pan=36, rev=50, vel=80, pattern=[0, 2, 1, 2, 3, 2, 1, 2], base=57, step=0.5, gate=0.7),
        pizz=part("pad", PIZZ, vol=80, pan=90, rev=45, lo=55, hi=72, size=3, style="figure",
                  figure=[(0.5, 0.3), (1.5, 0.3), (2.5, 0.3), (3.5, 0.3)]),
        strings=part("pad", STRINGS, vol=74, pan=64, rev=70, lo=52, hi=74, size=4),
        bass=part("bass", ACOUSTIC_BASS, vol=98, pan=64, rev=35, lo=33, hi=48),
        drums=part("drums", STANDARD_KIT, vol=96, pan=64, rev=40),
    )
    themes = {"A": dict(home=4, lo=-3, hi=9, cells="drive", leap=0.2),
              "B": dict(home=2, lo=-2, hi=9, cells="active", calm="lyric", leap=0.25)}
    A = dict(chords=a, theme="A", dyn=0.9, play=dict(
        guitar={}, koto={}, strings={"vel": 56}, bass={"pattern": "pump"},
        drums={"groove": SAIDI, "small": HAND_SMALL, "fill": HAND_BIG, "crash": False}))
    A2 = dict(chords=a, theme="A", var=1, play=dict(
        guitar={}, oboe={"octave": 0, "vel": 70}, koto={}, pizz={}, strings={}, bass={"pattern": "pump"},
        drums={"groove": SAIDI_FULL, "small": HAND_SMALL, "fill": HAND_BIG, "crash": False}))
    B = dict(chords=b, theme="B", end="half", play=dict(
        oboe={}, pizz={}, strings={}, bass={"pattern": "half"},
        drums={"groove": SAIDI, "small": HAND_SMALL, "fill": HAND_BIG, "crash": False}))
    A3 = dict(chords=a, theme="A", var=1, play=dict(
        guitar={}, oboe={"octave": 0, "vel": 74}, koto={}, pizz={}, strings={}, bass={"pattern": "pump"},
        drums={"groove": SAIDI_FULL, "small": HAND_SMALL, "fill": HAND_BIG, "crash": False}))
    return dict(name="desert_2", tempo=124, meter="4/4", tonic=57, mode="harmonic", parts=parts, themes=themes,
                form=[A, A2, B, A3])


def boss(name, tonic, tempo, a, b, intro, groove_a, groove_full, bass_a, lead_prog, lead_octave, harm_prog):
    parts = dict(
        lead=part("lead", lead_prog, vol=110, pan=58, rev=55, octave=lead_octave, gate=0.85),
        lead_b=part("lead", TRUMPET if lead_prog != TRUMPET else HORNS, vol=127, pan=70, rev=55, gate=0.85, vel=100),
        harm=part("harm", harm_prog, vol=92, pan=44, rev=55, octave=lead_octave),
        horns=part("counter", HORNS, vol=92, pan=80, rev=60, lo=-5, hi=4),
        ostinato=part("arp", STRINGS, vol=122, pan=36, rev=45, pattern=[0, 0, 3, 0, 0, 3, 2, 3], base=48, gate=0.6, vel=82),
        tremolo=part("pad", TREMOLO, vol=80, pan=92, rev=60, lo=55, hi=76, size=3),
        choir=part("pad", CHOIR, vol=84, pan=64, rev=75, lo=52, hi=72, size=4),
        bass=part("bass", CONTRABASS, vol=104, pan=64, rev=35, lo=31, hi=45),
        timp=part("timpani", TIMPANI, vol=112, pan=64, rev=55, hits=[(0, "R", 112), (1.5, "R", 80), (2, "5", 96)],
                  roll=True),
        taiko=part("hits", TAIKO, vol=84, pan=64, rev=60, pitch=41,
                   hits=[(0, 112), (0.75, 76), (2, 100), (3, 84), (3.5, 90)],
                   fill=[(0, 112), (1, 90), (2, 100), (2.5, 100), (3, 110), (3.25, 96), (3.5, 116), (3.75, 120)]),
        drums=part("drums", POWER_KIT, vol=80, pan=64, rev=40),
    )
    themes = {"A": dict(home=4, lo=-3, hi=9, cells="drive", calm="active", leap=0.25),
              "B": dict(home=2, lo=-2, hi=10, cells="active", calm="calm", leap=0.3)}
    I = dict(chords=intro, play=dict(
        ostinato={}, bass={"pattern": bass_a}, timp={}, taiko={},
        drums={"groove": TOMS_INTRO, "small": BOSS_SMALL, "fill": BOSS_BIG, "crash": False}))
    A = dict(chords=a, theme="A", play=dict(
        lead={}, ostinato={}, bass={"pattern": bass_a}, timp={},
        drums={"groove": groove_a, "small": BOSS_SMALL, "fill": BOSS_BIG}))
    A2 = dict(chords=a, theme="A", var=1, play=dict(
        lead={}, harm={}, ostinato={}, choir={}, bass={"pattern": bass_a}, timp={}, taiko={},
        drums={"groove": groove_full, "small": BOSS_SMALL, "fill": BOSS_BIG}))
    B = dict(chords=b, theme="B", end="half", play=dict(
        lead_b={}, horns={}, tremolo={}, choir={}, bass={"pattern": "whole"}, taiko={},
        drums={"groove": GALLOP_HALF, "small": BOSS_SMALL, "fill": BOSS_BIG}))
    A3 = dict(chords=a, theme="A", var=1, play=dict(
        lead={}, harm={}, horns={}, ostinato={}, choir={}, bass={"pattern": bass_a}, timp={}, taiko={},
        drums={"groove": groove_full, "small": BOSS_SMALL, "fill": BOSS_BIG}))
    return dict(name=name, tempo=tempo, meter="4/4", tonic=tonic, mode="harmonic", parts=parts, themes=themes,
                form=[I, A, A2, B, A3])


def story():
    a = ["I", "vi", "IV", "V", "I", "vi", "ii", "V"]
    a_close = ["I", "vi", "IV", "V", "I", "vi", "IV V", "I"]
    b = ["vi", "iii", "IV", "I", "ii", "vi", "IV", "V"]
    parts = dict(
        flute=part("lead", FLUTE, vol=96, pan=70, rev=70, gate=0.96),
        oboe=part("lead", OBOE, vol=92, pan=60, rev=70, gate=0.96),
        cello=part("lead", CELLO, vol=100, pan=50, rev=70, octave=-12, gate=0.98),
        violin=part("lead", VIOLIN, vol=92, pan=74, rev=75, gate=0.98),
        cello_line=part("counter", CELLO, vol=80, pan=44, rev=70, lo=-9, hi=-2),
        harp=part("arp", HARP, vol=112, pan=40, rev=65, pattern=[0, 1, 2, 3, 4, 3, 2, 1], base=53),
        strings=part("pad", SLOW_STRINGS, vol=74, pan=64, rev=75, lo=53, hi=72, size=3),
        bass=part("bass", CONTRABASS, vol=84, pan=64, rev=60, lo=36, hi=50),
        celesta=part("bells", CELESTA, vol=116, pan=90, rev=80, octave=12, min=2.0, vel=92),
    )
    themes = {"A": dict(home=4, lo=-3, hi=9, cells="calm", calm="lyric", leap=0.25),
              "B": dict(home=2, lo=-2, hi=9, cells="lyric", calm="lyric", leap=0.2)}
    A = dict(chords=a, theme="A", end="half", dyn=0.85, play=dict(
        flute={}, harp={}, strings={"vel": 54}, bass={"pattern": "whole"}))
    A2 = dict(chords=a_close, theme="A", var=1, dyn=0.9, play=dict(
        flute={}, cello_line={}, harp={}, strings={}, bass={"pattern": "whole"}))
    B = dict(chords=b, theme="B", end="half", play=dict(
        cello={}, harp={"pattern": [0, 2, 4, 2, 3, 2, 4, 2]}, strings={}, bass={"pattern": "half"}))
    B2 = dict(chords=b, theme="B", var=1, end="half", play=dict(
        violin={}, cello_line={}, harp={}, strings={}, bass={"pattern": "half"}))
    A3 = dict(chords=a_close, theme="A", var=1, dyn=0.85, play=dict(
        oboe={}, celesta={}, harp={}, strings={}, bass={"pattern": "whole"}))
    return dict(name="story", tempo=72, meter="4/4", tonic=65, mode="ionian", parts=parts, themes=themes,
                form=[A, A2, B, B2, A3], level=-2.0)


SONGS = [
    menu_like("menu", tonic=62, tempo=100, themes_from="menu", warm_end=False),
    forest_1(),
    forest_2(),
    mountains_1(),
    mountains_2(),
    desert_1(),
    desert_2(),
    boss("boss_1", tonic=60, tempo=152,
         a=["i", "i", "bVI", "V", "i", "i", "bII", "V", "i", "iv", "bVI", "V", "iv", "bII", "V", "i"],
         b=["iv", "iv", "i", "i", "bVI", "bVI", "V", "V", "iv", "i", "bVI", "bII", "iv", "bVI", "V", "V"],
         intro=["i", "i", "bVI", "bVI", "i", "i", "V", "V"],
         groove_a=BOSS, groove_full=BOSS_FULL, bass_a="drive", lead_prog=BRASS, lead_octave=0, harm_prog=TROMBONE),
    boss("boss_2", tonic=62, tempo=168,
         a=["i", "bII", "i", "V", "i", "bII", "bVI", "V", "i", "bII", "i", "bVI", "iv", "bII", "V", "i"],
         b=["bVI", "bVII", "i", "i", "bVI", "bVII", "V", "V", "iv", "V", "i", "bVI", "bII", "bII", "V", "V"],
         intro=["i", "i", "bII", "bII", "i", "i", "V", "V"],
         groove_a=GALLOP, groove_full=GALLOP, bass_a="gallop", lead_prog=TROMBONE, lead_octave=-12,
         harm_prog=HORNS),
    story(),
    menu_like("end", tonic=60, tempo=96, themes_from="menu", warm_end=True),
]
