"""Composes the game's music as MIDI, renders it with fluidsynth and encodes OGG.

Run from the repository root with Debian's python (it has numpy):

    /usr/bin/python3 tools/music/make-music.py [NAME ...]

With names, only those tracks are rebuilt (e.g. `menu boss_1`). Every track is
written by the code below: a chord progression per section, a melody grown from
two-bar motifs (repeated, sequenced, varied and closed by cadences), a bass on
the chord roots, accompaniment figures and drum grooves with fills at phrase
ends. The MIDI file is rendered with the General MIDI sound font, cut on the
last bar line so it loops, and written to data/audio/music/NAME.ogg.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np

SR = 44100
PPQ = 480
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
OUT_DIR = os.path.join("data", "audio", "music")
QUALITY = "3"
BUDGET_BYTES = 24 * 1024 * 1024
TARGET_RMS_DB = -17.0
PEAK_LIMIT = 10 ** (-1.0 / 20)
END_FADE = 0.05

# ---------------------------------------------------------------- MIDI file


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class MidiTrack:
    # at the same tick: set-up first, then note-offs, then note-ons, so a
    # re-struck note is not silenced by its own predecessor's release
    SETUP, OFF, ON = 0, 1, 2

    def __init__(self, name):
        self.events = []
        self.meta(0, 0x03, name.encode("ascii"))

    def add(self, tick, order, data):
        self.events.append((max(0, int(tick)), order, len(self.events), bytes(data)))

    def meta(self, tick, kind, payload):
        self.add(tick, self.SETUP, bytes([0xFF, kind]) + vlq(len(payload)) + payload)

    def encode(self):
        out = bytearray()
        now = 0
        for tick, _, _, data in sorted(self.events):
            out += vlq(tick - now) + data
            now = tick
        out += b"\x00\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(out)) + bytes(out)


def write_midi(path, tracks):
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ))
        for track in tracks:
            f.write(track.encode())


# ---------------------------------------------------------------- harmony

MODES = {
    "ionian": (0, 2, 4, 5, 7, 9, 11),
    "dorian": (0, 2, 3, 5, 7, 9, 10),
    "phrygian": (0, 1, 3, 5, 7, 8, 10),
    "lydian": (0, 2, 4, 6, 7, 9, 11),
    "mixolydian": (0, 2, 4, 5, 7, 9, 10),
    "aeolian": (0, 2, 3, 5, 7, 8, 10),
    "harmonic": (0, 2, 3, 5, 7, 8, 11),
    "phrygian_dominant": (0, 1, 4, 5, 7, 8, 10),
}
NUMERALS = {"I": 0, "II": 2, "III": 4, "IV": 5, "V": 7, "VI": 9, "VII": 11}
CHORD_RE = re.compile(r"([b#]?)(VII|VI|IV|V|III|II|I|vii|vi|iv|v|iii|ii|i)(o|\+)?(M7|7|sus2|sus4|add9|5)?$")


class Chord:
    def __init__(self, symbol):
        m = CHORD_RE.match(symbol)
        if not m:
            raise ValueError(f"unknown chord symbol {symbol!r}")
        acc, numeral, alter, ext = m.groups()
        self.symbol = symbol
        self.root = (NUMERALS[numeral.upper()] + {"b": -1, "#": 1, "": 0}[acc]) % 12
        minor = numeral.islower()
        third = 3 if minor or alter == "o" else 4
        fifth = 6 if alter == "o" else 8 if alter == "+" else 7
        tones = [0, third, fifth]
        if ext == "7":
            tones.append(10)
        elif ext == "M7":
            tones.append(11)
        elif ext == "sus2":
            tones[1] = 2
        elif ext == "sus4":
            tones[1] = 5
        elif ext == "add9":
            tones.append(14)
        elif ext == "5":
            tones = [0, 7]
        self.intervals = tones
        # pitch classes relative to the key's tonic
        self.pcs = {(self.root + i) % 12 for i in tones}


def parse_bars(bars):
    """Each bar string holds one or more chords that share the bar equally."""
    return [[Chord(s) for s in bar.split()] for bar in bars]


# ---------------------------------------------------------------- rhythm cells

METERS = {
    # quarter notes a bar, strong beats, sixteenth steps a bar
    "4/4": (4, (0.0, 2.0), 16, (4, 4)),
    "3/4": (3, (0.0,), 12, (3, 4)),
    "6/8": (3, (0.0, 1.5), 12, (6, 8)),
}

CELLS = {
    "4/4": {
        "active": [[1, 0.5, 0.5, 1, 1], [0.5, 0.5, 1, 1, 1], [1.5, 0.5, 1, 1], [1, 1, 0.5, 0.5, 1],
                   [0.75, 0.25, 0.5, 0.5, 1, 1], [1, 0.5, 0.5, 2], [0.5, 0.5, 0.5, 0.5, 1, 1]],
        "calm": [[2, 1, 1], [1, 1, 2], [1.5, 0.5, 2], [3, 1], [2, 2]],
        "end": [[2, 2], [1, 1, 2], [1.5, 0.5, 2], [4]],
        "drive": [[0.75, 0.75, 0.5, 1, 1], [1.5, 0.5, 0.5, 0.5, 1], [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1],
                  [0.75, 0.25, 0.75, 0.25, 1, 1], [1, 0.5, 0.5, 0.5, 0.5, 1]],
        "lyric": [[3, 1], [2, 1, 1], [1.5, 0.5, 2], [2, 2], [1, 3]],
    },
    "3/4": {
        "active": [[1, 0.5, 0.5, 1], [0.5, 0.5, 1, 1], [1.5, 0.5, 1], [1, 1, 0.5, 0.5]],
        "calm": [[2, 1], [1, 2], [3], [1.5, 0.5, 1]],
        "end": [[3]],
        "drive": [[1, 0.5, 0.5, 1], [0.5, 0.5, 0.5, 0.5, 1], [1.5, 0.5, 1]],
        "lyric": [[2, 1], [3], [1.5, 0.5, 1], [1, 2]],
    },
    "6/8": {
        "active": [[1, 0.5, 1, 0.5], [0.5, 0.5, 0.5, 1, 0.5], [1.5, 1, 0.5], [1, 0.5, 0.5, 0.5, 0.5]],
        "calm": [[1.5, 1.5], [1, 0.5, 1.5], [1.5, 1, 0.5]],
        "end": [[1.5, 1.5], [3], [1, 0.5, 1.5]],
        "drive": [[1, 0.5, 1, 0.5], [0.5, 0.5, 0.5, 0.5, 0.5, 0.5], [1, 0.5, 0.5, 0.5, 0.5]],
        "lyric": [[1.5, 1.5], [3], [1, 0.5, 1.5]],
    },
}


def pick(rng, items):
    return items[int(rng.integers(len(items)))]


def cell_rhythm(cells, offset):
    out, t = [], offset
    for d in cells:
        out.append((t, float(d)))
        t += d
    return out


def make_steps(rng, count, leap=0.2, rise=0.0):
    """Scale-step contour: mostly steps, some skips, leaps recovered by a step back."""
    steps = [0]
    direction = 1 if rng.random() < 0.5 + rise else -1
    for _ in range(count - 1):
        last = steps[-1]
        r = rng.random()
        if abs(last) >= 3:
            s = -int(np.sign(last))
        elif r < leap:
            s = direction * int(pick(rng, [2, 2, 3, 4]))
        elif r < leap + 0.12:
            s = 0
        else:
            s = direction
        steps.append(s)
        if rng.random() < 0.3 - rise * 0.2:
            direction = -direction
    return steps


class Motif:
    """A two-bar idea: an active bar, then a calmer one.

    Many contours are drawn and tried over the section's opening bars; the most
    singable is kept: a span of about a sixth, one leap, few repeated notes, a
    turn or two, and an end away from where it began.
    """

    def __init__(self, rng, song, sec, start, lo, hi, first, second, leap, rise=0.0):
        cells = CELLS[song.meter]
        bar = song.bar_beats
        self.head = cell_rhythm(pick(rng, cells[first]), 0.0)
        self.rhythm = self.head + cell_rhythm(pick(rng, cells[second]), bar)
        self.end = pick(rng, cells["end"])
        best = None
        for _ in range(60):
            steps = make_steps(rng, len(self.rhythm), leap, rise)
            line = [n[2] for n in realise(song, sec, self.rhythm, steps, sec.start, start, lo, hi)]
            c = self.cost(line, rise)
            if best is None or c < best[0]:
                best = (c, steps)
        self.steps = best[1]

    @staticmethod
    def cost(line, rise):
        line = np.array(line)
        diffs = np.diff(line)
        moves = diffs[diffs != 0]
        span = line.max() - line.min()
        leaps = int(np.sum(np.abs(diffs) >= 3))
        c = abs(span - 5) + 1.2 * int(np.sum(diffs == 0)) + abs(leaps - 1) * 0.7
        c += 1.5 * int(np.sum(np.abs(diffs) >= 5))
        turns = int(np.sum(moves[1:] * moves[:-1] < 0)) if len(moves) > 1 else 0
        c += 1.5 if turns == 0 else max(0, turns - 3) * 0.5
        c += 1.0 if line[-1] == line[0] else 0
        c += max(0, line[0] - 5 - line.min())  # do not sink far under the opening note
        if rise:
            c += max(0, 3 - (line.max() - line[0])) * 0.8  # the climbing idea has to climb
        return c


class Theme:
    """Built on first use, so its motifs are chosen against real harmony."""

    def __init__(self, song, seed, style, sec):
        rng = np.random.default_rng(seed)
        first = style.get("cells", "active")
        second = style.get("calm", "calm")
        self.home = style.get("home", 4)
        self.lo = style.get("lo", -3)
        self.hi = style.get("hi", 11)
        leap = style.get("leap", 0.2)
        self.a = Motif(rng, song, sec, self.home, self.lo, self.hi, first, second, leap)
        self.c = Motif(rng, song, sec, self.home + 2, self.lo, self.hi, first, second, leap, rise=0.35)
        self.seq = int(pick(rng, [1, -1, 2, -2]))


# ---------------------------------------------------------------- song model


class Section:
    def __init__(self, song, plan, start, index, count):
        self.plan = plan
        self.start = start
        self.chords = parse_bars(plan["chords"])
        self.bars = len(self.chords)
        self.length = self.bars * song.bar_beats
        self.index = index
        self.final = index == count - 1
        self.timeline = []
        for b, bar in enumerate(self.chords):
            span = song.bar_beats / len(bar)
            for k, chord in enumerate(bar):
                t = start + b * song.bar_beats + k * span
                self.timeline.append((t, t + span, chord))
        self.melody = []

    def chord_at(self, t):
        for a, b, chord in self.timeline:
            if a - 1e-6 <= t < b - 1e-6:
                return chord
        return self.timeline[-1][2] if t >= self.timeline[-1][0] else self.timeline[0][2]

    def bar_of(self, t):
        return int((t - self.start + 1e-6) // self.plan["_bar"])

    @property
    def end(self):
        return self.start + self.length


class Song:
    def __init__(self, plan):
        self.plan = plan
        self.name = plan["name"]
        self.meter = plan["meter"]
        self.bar_beats, self.strong, self.steps_per_bar, self.signature = METERS[self.meter]
        self.tonic = plan["tonic"]
        self.mode = MODES[plan["mode"]]
        self.mode_set = set(self.mode)
        self.tempo = plan["tempo"]
        self.seed = zlib.crc32(self.name.encode())
        self.parts = plan["parts"]
        self.notes = {name: [] for name in self.parts}
        self.state = {}  # voice-leading memory carried from section to section
        self.themes = {}

    # pitch of a scale index (0 = tonic), bent to fit the chord's altered tones
    def pitch(self, idx, chord=None):
        octave, deg = divmod(idx, 7)
        off = self.mode[deg]
        p = self.tonic + 12 * octave + off
        if chord is not None and off % 12 not in chord.pcs:
            for d in (1, -1):
                if (off + d) % 12 in chord.pcs and (off + d) % 12 not in self.mode_set:
                    return p + d
        return p

    def is_chord_tone(self, idx, chord):
        return (self.pitch(idx, chord) - self.tonic) % 12 in chord.pcs

    def snap(self, idx, chord, direction=0):
        s = 1 if direction >= 0 else -1
        for d in (0, s, -s, 2 * s, -2 * s, 3 * s, -3 * s):
            if self.is_chord_tone(idx + d, chord):
                return idx + d
        return idx

    def is_strong(self, t):
        pos = t % self.bar_beats
        return any(abs(pos - s) < 1e-6 for s in self.strong)

    def bar_pos(self, t):
        return t % self.bar_beats


# ---------------------------------------------------------------- melody


def realise(song, sec, motif_rhythm, steps, t0, start_idx, lo, hi):
    notes, idx = [], None
    for (on, du), st in zip(motif_rhythm, steps):
        t = t0 + on
        chord = sec.chord_at(t)
        if idx is None:
            idx = song.snap(start_idx, chord, 0)
        else:
            nxt = idx + st
            if nxt > hi or nxt < lo:
                nxt = idx - st
            prev = idx
            idx = nxt
            # strong beats, long notes and the ends of leaps sit on chord tones;
            # a one-beat note on a weak beat may pass by step
            if song.is_strong(t) or du >= 1.5 - 1e-6 or abs(st) >= 2 or (du >= 1.0 - 1e-6 and abs(st) != 1):
                idx = song.snap(idx, chord, st)
                if idx == prev and st != 0:
                    idx = song.snap(idx + (1 if st > 0 else -1), chord, st)
        notes.append([t, du, idx])
    return notes


def cadence(song, sec, theme, t0, kind, lo, hi):
    motif = theme.a
    head_steps = motif.steps[: len(motif.head)]
    notes = realise(song, sec, motif.head, head_steps, t0, theme.home, lo, hi)
    prev = notes[-1][2]
    end_t = t0 + song.bar_beats
    chord = sec.chord_at(end_t)
    if kind == "full":
        candidates = [i for i in range(lo, hi + 1) if i % 7 == 0]
    else:
        candidates = [i for i in range(lo, hi + 1) if song.is_chord_tone(i, chord) and i % 7 != 0]
    target = min(candidates, key=lambda i: (abs(i - prev), i))
    side = 1 if prev >= target else -1
    # the closing bar of a track lands on its tonic at the downbeat
    cells = cell_rhythm([song.bar_beats] if sec.final else motif.end, song.bar_beats)
    for k, (on, du) in enumerate(cells):
        left = len(cells) - 1 - k
        notes.append([t0 + on, du, target + side * left])
    return notes


def ornament(song, sec, notes, rng):
    """Fills skips with passing notes and gives long notes a turn, on weak eighths."""
    out = []
    for i, (t, du, idx) in enumerate(notes):
        nxt = notes[i + 1] if i + 1 < len(notes) else None
        last_bar = nxt is None or sec.bar_of(t) >= sec.bars - 1
        if nxt and not last_bar and du >= 1.0 and abs(nxt[2] - idx) == 2 and rng.random() < 0.7:
            out.append([t, du - 0.5, idx])
            out.append([t + du - 0.5, 0.5, idx + int(np.sign(nxt[2] - idx))])
        elif nxt and not last_bar and du >= 2.0 and rng.random() < 0.6:
            out.append([t, du - 1.0, idx])
            out.append([t + du - 1.0, 0.5, idx + 1])
            out.append([t + du - 0.5, 0.5, idx])
        else:
            out.append([t, du, idx])
    return out


def melody_for(song, sec):
    info = sec.plan
    key = info["theme"]
    if key not in song.themes:
        style = song.plan["themes"][key]
        seed = zlib.crc32((style.get("seed_from", song.name) + ":" + key).encode())
        song.themes[key] = Theme(song, seed, style, sec)
    theme = song.themes[key]
    lo, hi = theme.lo, theme.hi
    bar = song.bar_beats
    if sec.bars not in (4, 8, 16):
        raise ValueError(f"{song.name}: a melody section needs 4, 8 or 16 bars, not {sec.bars}")
    end = info.get("end", "full")
    phrases = {
        4: [("a", 0, "home"), ("cad", 2, end)],
        8: [("a", 0, "home"), ("a", 2, "seq"), ("a", 4, "home"), ("cad", 6, end)],
        16: [("a", 0, "home"), ("a", 2, "seq"), ("a", 4, "home"), ("cad", 6, "half"),
             ("a", 8, "home"), ("a", 10, "seq"), ("c", 12, "climb"), ("cad", 14, end)],
    }[sec.bars]
    notes = []
    for kind, b, how in phrases:
        t0 = sec.start + b * bar
        if kind == "cad":
            notes += cadence(song, sec, theme, t0, how, lo, hi)
            continue
        motif = theme.a if kind == "a" else theme.c
        start = theme.home + (theme.seq if how == "seq" else 2 if how == "climb" else 0)
        notes += realise(song, sec, motif.rhythm, motif.steps, t0, start, lo, hi)
    var = info.get("var", 0)
    rng = np.random.default_rng(song.seed + 101 * sec.index)
    if var >= 1:
        notes = ornament(song, sec, notes, rng)
    return notes


# ---------------------------------------------------------------- part writers


def add(song, part, t, dur, pitch, vel):
    song.notes[part].append((t, dur, int(pitch), int(np.clip(vel, 1, 127))))


def last_release(song, sec, t, dur):
    """In the closing bar everything lets go about a second before the loop point."""
    if sec.final:
        limit = sec.end - max(1.0, round(2.0 * song.tempo / 60.0) / 2.0)
        if t >= limit:
            return None
        return min(dur, limit - t)
    return dur


def w_lead(song, sec, part, o):
    gate = o.get("gate", 0.92)
    for t, du, idx in sec.melody:
        chord = sec.chord_at(t)
        d = last_release(song, sec, t, du * gate)
        if d is None:
            continue
        vel = o.get("vel", 90) + (8 if song.is_strong(t) else 0) + (6 if du >= 2 else 0)
        add(song, part, t, d, song.pitch(idx + 7 * o.get("up", 0), chord) + o.get("octave", 0), vel)


def w_harm(song, sec, part, o):
    """A second voice a third or sixth under the tune, chord tones on strong notes."""
    for t, du, idx in sec.melody:
        chord = sec.chord_at(t)
        top = song.pitch(idx, chord)
        h = idx - 2
        if song.is_strong(t) or du >= 1:
            for cand in (idx - 2, idx - 3, idx - 4, idx - 5):
                if song.is_chord_tone(cand, chord) and top - song.pitch(cand, chord) >= 3:
                    h = cand
                    break
        d = last_release(song, sec, t, du * o.get("gate", 0.9))
        if d is None:
            continue
        add(song, part, t, d, song.pitch(h, chord) + o.get("octave", 0), o.get("vel", 70) + (6 if song.is_strong(t) else 0))


def w_bells(song, sec, part, o):
    """Doubles the tune's long notes, higher."""
    for t, du, idx in sec.melody:
        if du < o.get("min", 1.5):
            continue
        d = last_release(song, sec, t, du)
        if d is None:
            continue
        add(song, part, t, d, song.pitch(idx, sec.chord_at(t)) + o.get("octave", 12), o.get("vel", 70))


def voicing(song, chord, prev, lo, hi, size):
    """The inversion in [lo, hi] that moves least from the previous voicing."""
    pcs = sorted({(song.tonic + chord.root + i) % 12 for i in chord.intervals})
    root_pc = (song.tonic + chord.root) % 12
    best, cost = None, None
    for base in range(lo, hi - 6):
        if base % 12 not in pcs:
            continue
        v, p = [], base
        order = pcs[pcs.index(base % 12):] + pcs[: pcs.index(base % 12)]
        k = 0
        while len(v) < size:
            pc = order[k % len(order)]
            while p % 12 != pc:
                p += 1
            v.append(p)
            p += 1
            k += 1
        if v[-1] > hi:
            continue
        if prev:
            c = sum(abs(a - b) for a, b in zip(v, prev)) + 0.5 * abs(len(v) - len(prev))
        else:
            c = abs(np.mean(v) - (lo + hi) / 2)
        if size >= 3 and root_pc not in {x % 12 for x in v}:
            c += 6
        if cost is None or c < cost:
            best, cost = v, c
    return best


def w_pad(song, sec, part, o):
    lo, hi, size = o.get("lo", 52), o.get("hi", 76), o.get("size", 3)
    style = o.get("style", "hold")
    prev = song.state.get(("voicing", part))
    for a, b, chord in sec.timeline:
        v = voicing(song, chord, prev, lo, hi, size)
        prev = v
        if style == "hold":
            hits = [(a, b - a - 0.05)]
        elif style == "pulse":
            step = o.get("step", 1.0)
            hits = [(t, step * 0.8) for t in np.arange(a, b - 1e-6, step)]
        else:  # rhythmic figure within each bar: list of (onset, length)
            hits = []
            for on, ln in o["figure"]:
                t = a - song.bar_pos(a) + on
                if a - 1e-6 <= t < b - 1e-6:
                    hits.append((t, ln))
        for t, d in hits:
            d = last_release(song, sec, t, d)
            if d is None:
                continue
            accent = 10 if song.is_strong(t) else 0
            for k, p in enumerate(v):
                lag = o.get("strum", 0.0) * k
                add(song, part, t + lag, d - lag, p, o.get("vel", 64) + accent)
    song.state[("voicing", part)] = prev


def chord_tones_from(song, chord, base, count):
    root = song.tonic + chord.root
    while root - 12 >= base - 6:
        root -= 12
    while root < base - 6:
        root += 12
    ivs = chord.intervals
    return [root + ivs[i % len(ivs)] + 12 * (i // len(ivs)) for i in range(count)]


def w_arp(song, sec, part, o):
    pattern, step = o["pattern"], o.get("step", 0.5)
    base = o.get("base", 55)
    gate = o.get("gate", 0.9)
    per_bar = int(round(song.bar_beats / step))
    for b in range(sec.bars):
        for j in range(per_bar):
            k = pattern[j % len(pattern)]  # the figure starts again every bar
            if k is None:
                continue
            t = sec.start + b * song.bar_beats + j * step
            tones = chord_tones_from(song, sec.chord_at(t), base, 8)
            d = last_release(song, sec, t, step * gate)
            if d is None:
                continue
            on_beat = abs((j * step) % 1.0) < 1e-6
            vel = o.get("vel", 62) + (10 if song.is_strong(t) else 4 if on_beat else 0)
            add(song, part, t, d, tones[k], vel)


BASS = {
    "whole": [(0, 4, "R")],
    "half": [(0, 2, "R"), (2, 2, "5")],
    "roots": [(0, 1.5, "R"), (1.5, 0.5, "R"), (2, 2, "R")],
    "pump": [(0, 1.5, "R"), (1.5, 0.5, "R"), (2, 1.5, "5"), (3.5, 0.5, "A")],
    "walk": [(0, 1, "R"), (1, 1, "5"), (2, 1, "8"), (3, 1, "A")],
    "drive": [(i * 0.5, 0.45, "8" if i == 6 else "R") for i in range(8)],
    "gallop": [(0, 0.5, "R"), (0.75, 0.25, "R"), (1, 0.5, "R"), (1.5, 0.5, "R"), (2, 0.5, "R"),
               (2.75, 0.25, "R"), (3, 0.5, "5"), (3.5, 0.5, "A")],
    "doum": [(0, 1, "R"), (1.5, 0.5, "R"), (2, 1, "5"), (3, 1, "R")],
    "waltz": [(0, 1, "R"), (2, 1, "5")],
    "waltz_long": [(0, 3, "R")],
    "jig": [(0, 1, "R"), (1, 0.5, "5"), (1.5, 1, "R"), (2.5, 0.5, "5")],
    "jig_long": [(0, 1.5, "R"), (1.5, 1.5, "5")],
    "pedal8": [(i * 0.5, 0.45, "T") for i in range(8)],
}


def w_bass(song, sec, part, o):
    lo, hi = o.get("lo", 36), o.get("hi", 50)
    prev = song.state.get(("bass", part), (lo + hi) // 2)
    pattern = BASS[o["pattern"]]
    for b in range(sec.bars):
        bar_t = sec.start + b * song.bar_beats
        for on, du, what in pattern:
            t = bar_t + on
            if on >= song.bar_beats - 1e-6:
                continue
            chord = sec.chord_at(t)
            root = song.tonic + chord.root
            while root > hi:
                root -= 12
            while root < lo:
                root += 12
            if abs(root - 12 - prev) < abs(root - prev) and root - 12 >= lo:
                root -= 12
            fifth = chord.intervals[2] if len(chord.intervals) > 2 else chord.intervals[-1]
            if what == "R":
                p = root
            elif what == "5":
                p = root + fifth if root + fifth <= hi + 4 else root + fifth - 12
            elif what == "8":
                p = root + 12 if root + 12 <= hi + 7 else root
            elif what == "T":
                p = song.tonic - 24 if song.tonic - 24 >= lo else song.tonic - 12
            else:  # a step into the next chord's root
                nxt = sec.chord_at(t + du + 1e-3) if t + du < sec.end - 1e-6 else sec.chord_at(sec.start)
                target = song.tonic + nxt.root
                while target > root + 6:
                    target -= 12
                while target < root - 6:
                    target += 12
                side = -1 if target >= root else 1
                p = target + side * 2
                for step in (1, 2):
                    if (target + side * step - song.tonic) % 12 in song.mode_set:
                        p = target + side * step
                        break
            if what in ("R", "T"):
                prev = p
            d = last_release(song, sec, t, du * o.get("gate", 0.92))
            if d is None:
                continue
            add(song, part, t, d, p, o.get("vel", 84) + (8 if song.is_strong(t) else 0))
    song.state[("bass", part)] = prev


def w_counter(song, sec, part, o):
    """A slow inner line: one chord tone a chord, always the nearest one."""
    lo, hi = o.get("lo", -7), o.get("hi", 4)
    prev = song.state.get(("counter", part), (lo + hi) // 2)
    rng = np.random.default_rng(song.seed + 7 + sec.index)
    for a, b, chord in sec.timeline:
        spans = [(a, b - a)]
        if b - a >= 4 - 1e-6 and rng.random() < 0.5:
            spans = [(a, (b - a) / 2), (a + (b - a) / 2, (b - a) / 2)]
        for t, du in spans:
            cands = [i for i in range(lo, hi + 1) if song.is_chord_tone(i, chord) and i != prev]
            if not cands:
                continue
            # prefer the third of the chord: it carries its colour
            cur = min(cands, key=lambda i: (abs(i - prev) + (0 if (song.pitch(i, chord) - song.tonic - chord.root) % 12 in (3, 4) else 0.6)))
            prev = cur
            d = last_release(song, sec, t, du - 0.05)
            if d is None:
                continue
            add(song, part, t, d, song.pitch(cur, chord) + o.get("octave", 0), o.get("vel", 66))
    song.state[("counter", part)] = prev


def w_timpani(song, sec, part, o):
    pattern = o.get("hits", [(0, "R", 90)])
    for b in range(sec.bars):
        bar_t = sec.start + b * song.bar_beats
        last_bar = b == sec.bars - 1
        for on, what, vel in pattern:
            t = bar_t + on
            chord = sec.chord_at(t)
            root = song.tonic + chord.root
            while root > 55:
                root -= 12
            while root < 43:
                root += 12
            fifth = chord.intervals[2] if len(chord.intervals) > 2 else chord.intervals[-1]
            p = root if what == "R" else root + fifth if root + fifth <= 57 else root + fifth - 12
            if last_bar and o.get("roll") and on >= song.bar_beats - 2:
                continue
            d = last_release(song, sec, t, 0.5)
            if d is not None:
                add(song, part, t, d, p, vel)
        if last_bar and o.get("roll") and not sec.final:
            start = bar_t + song.bar_beats - 2
            n = 12
            root = song.tonic + sec.chord_at(start).root
            while root > 55:
                root -= 12
            while root < 43:
                root += 12
            for k in range(n):
                add(song, part, start + k * 2 / n, 2 / n, root, 50 + int(60 * k / n))


def w_hits(song, sec, part, o):
    """Single-pitch hits on a bar pattern (taiko and the like)."""
    for b in range(sec.bars):
        bar_t = sec.start + b * song.bar_beats
        pat = o["hits"]
        if o.get("first") is not None and b == 0:
            pat = o["first"]
        elif o.get("fill") and b == sec.bars - 1:
            pat = o["fill"]
        for on, vel in pat:
            t = bar_t + on
            d = last_release(song, sec, t, 0.5)
            if d is not None:
                add(song, part, t, d, o.get("pitch", 48), vel)


VEL = {"X": 118, "x": 96, "o": 72, "g": 44}


def grid_hits(song, grid, bar_t, from_step=0):
    step = song.bar_beats / song.steps_per_bar
    hits = []
    for key, row in grid.items():
        row = row.replace(" ", "")
        for i, ch in enumerate(row):
            if ch in VEL and from_step + i < song.steps_per_bar:
                hits.append((bar_t + (from_step + i) * step, key, VEL[ch]))
    return hits


def w_drums(song, sec, part, o):
    groove = o["groove"]
    for b in range(sec.bars):
        bar_t = sec.start + b * song.bar_beats
        fill = None
        if b == sec.bars - 1 and o.get("fill"):
            fill = o["fill"]
        elif (b + 1) % 4 == 0 and o.get("small"):
            fill = o["small"]
        hits = []
        if fill:
            cut = fill["from"]
            step = song.bar_beats / song.steps_per_bar
            hits = [h for h in grid_hits(song, groove, bar_t) if h[0] < bar_t + cut * step - 1e-6]
            hits += grid_hits(song, fill["grid"], bar_t, cut)
        else:
            hits = grid_hits(song, groove, bar_t)
        if b == 0 and o.get("crash", True) and sec.index > 0:
            hits.append((bar_t, 49, 100))
        for t, key, vel in hits:
            add(song, part, t, 0.25, key, vel * o.get("gain", 1.0))


def w_drone(song, sec, part, o):
    """Held tonic (and fifth), struck again every few bars."""
    every = o.get("every", 4) * song.bar_beats
    for t in np.arange(sec.start, sec.end - 1e-6, every):
        d = last_release(song, sec, t, min(every, sec.end - t) - 0.1)
        if d is None:
            continue
        for off in o.get("pitches", (-12, -5)):
            add(song, part, t, d, song.tonic + off, o.get("vel", 60))


WRITERS = {"drone": w_drone,
    "lead": w_lead, "harm": w_harm, "bells": w_bells, "pad": w_pad, "arp": w_arp,
    "bass": w_bass, "counter": w_counter, "timpani": w_timpani, "hits": w_hits, "drums": w_drums,
}


# ---------------------------------------------------------------- assembly


def compose(plan):
    song = Song(plan)
    t = 0.0
    sections = []
    form = plan["form"]
    for i, sec_plan in enumerate(form):
        sec_plan = dict(sec_plan)
        sec_plan["_bar"] = song.bar_beats
        sec = Section(song, sec_plan, t, i, len(form))
        if "theme" in sec_plan:
            sec.melody = melody_for(song, sec)
        dyn = sec_plan.get("dyn", 1.0)
        for part, opts in sec_plan["play"].items():
            if part not in song.parts:
                raise ValueError(f"{song.name}: section {i} plays unknown part {part!r}")
            merged = dict(song.parts[part].get("opts", {}))
            merged.update(opts)
            before = len(song.notes[part])
            WRITERS[song.parts[part]["role"]](song, sec, part, merged)
            if dyn != 1.0:
                song.notes[part][before:] = [(a, b, p, int(np.clip(v * dyn, 1, 127)))
                                             for a, b, p, v in song.notes[part][before:]]
        sections.append(sec)
        t += sec.length
    return song, t


def humanise(song, part, notes, rng, drums):
    out = []
    sigma = 0.006 if drums else 0.01
    for t, d, p, v in notes:
        jt = 0.0 if t < 1e-6 else float(np.clip(rng.normal(0, sigma), -0.025, 0.025))
        jv = int(rng.integers(-5, 6))
        out.append((max(0.0, t + jt), max(0.05, d), p, int(np.clip(v + jv, 1, 127))))
    return out


def to_midi(song, total_beats, path):
    conductor = MidiTrack("conductor")
    us = int(round(60_000_000 / song.tempo))
    conductor.meta(0, 0x51, us.to_bytes(3, "big"))
    num, den = song.signature
    conductor.meta(0, 0x58, bytes([num, {4: 2, 8: 3}[den], 24, 8]))
    # keep the file running a little past the loop point, so the render reaches it
    conductor.meta(int((total_beats + 2 * song.bar_beats) * PPQ), 0x01, b"end")
    tracks = [conductor]
    rng = np.random.default_rng(song.seed)
    channel_of = {}
    free = [c for c in range(16) if c != 9]
    for name, part in song.parts.items():
        drums = part["role"] == "drums"
        ch = 9 if drums else free.pop(0)
        channel_of[name] = ch
        tr = MidiTrack(name)
        if drums:
            tr.add(0, tr.SETUP, [0xC9, part.get("program", 0)])
        else:
            tr.add(0, tr.SETUP, [0xB0 | ch, 0, part.get("bank", 0)])
            tr.add(0, tr.SETUP, [0xC0 | ch, part["program"]])
        for cc, val in ((7, part.get("vol", 100)), (10, part.get("pan", 64)),
                        (91, part.get("rev", 50)), (93, part.get("cho", 0)), (11, 127)):
            tr.add(0, tr.SETUP, [0xB0 | ch, cc, val])
        notes = sorted(humanise(song, name, song.notes[name], rng, drums))
        # a note that would overlap its own pitch ends where the next one starts
        by_pitch = {}
        trimmed = []
        for t, d, p, v in reversed(notes):
            nxt = by_pitch.get(p)
            if nxt is not None and t + d > nxt - 0.02:
                d = max(0.03, nxt - t - 0.02)
            by_pitch[p] = t
            trimmed.append((t, d, p, v))
        for t, d, p, v in trimmed:
            on = int(round(t * PPQ))
            off = int(round((t + d) * PPQ))
            tr.add(on, tr.ON, [0x90 | ch, p, v])
            tr.add(max(off, on + 1), tr.OFF, [0x80 | ch, p, 0])
        tracks.append(tr)
    write_midi(path, tracks)


# ---------------------------------------------------------------- audio


def render(mid_path, raw_path, gain):
    cmd = ["fluidsynth", "-n", "-i", "-q", "-r", str(SR), "-g", str(gain),
           "-o", "synth.polyphony=512", "-o", "synth.reverb.room-size=0.55",
           "-o", "synth.reverb.damp=0.4", "-o", "synth.reverb.width=0.8", "-o", "synth.reverb.level=0.7",
           "-o", "synth.chorus.level=1.2",
           "-F", raw_path, "-T", "raw", "-O", "float", "-E", "little", SOUNDFONT, mid_path]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return np.fromfile(raw_path, dtype="<f4").astype(np.float64).reshape(-1, 2)


def limiter(x, threshold):
    """Block-wise look-ahead gain riding, so peaks sit under the threshold."""
    block = 256
    n = len(x)
    nb = (n + block - 1) // block
    pad = np.zeros((nb * block, 2))
    pad[:n] = x
    peaks = np.abs(pad).max(axis=1).reshape(nb, block).max(axis=1)
    g = np.minimum(1.0, threshold / np.maximum(peaks, 1e-9))
    g = np.minimum(g, np.minimum(np.roll(g, 1), np.roll(g, -1)))
    centres = np.arange(nb) * block + block / 2
    gain = np.interp(np.arange(n), centres, g)
    return x * gain[:, None]


def master(audio, loop_samples, level_db):
    if len(audio) < loop_samples:
        audio = np.vstack([audio, np.zeros((loop_samples - len(audio), 2))])
    x = audio[:loop_samples].copy()
    x -= x.mean(axis=0)
    rms = np.sqrt(np.mean(x ** 2))
    x *= 10 ** ((TARGET_RMS_DB + level_db) / 20) / max(rms, 1e-9)
    x = limiter(x, PEAK_LIMIT * 0.97)
    x = np.clip(x, -PEAK_LIMIT, PEAK_LIMIT)
    fade = int(END_FADE * SR)
    x[-fade:] *= np.linspace(1.0, 0.0, fade)[:, None]
    return x


def write_wav(path, x, seed):
    rng = np.random.default_rng(seed)
    dither = (rng.random(x.shape) - rng.random(x.shape)) / 32768
    pcm = np.clip(np.round((x + dither) * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def measure(name, path, tmp, seconds):
    dec = os.path.join(tmp, "check.wav")
    subprocess.run(["oggdec", "-Q", "-o", dec, path], check=True)
    with wave.open(dec, "rb") as w:
        y = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float).reshape(-1, w.getnchannels()) / 32768
        rate = w.getframerate()
    if rate != SR or y.shape[1] != 2:
        raise RuntimeError(f"{path}: expected {SR} Hz stereo")
    peak = np.abs(y).max()
    if peak >= 0.999:
        raise RuntimeError(f"{path}: clips (peak {peak:.3f})")
    win = int(0.02 * SR)
    db = lambda v: 20 * np.log10(np.sqrt(np.mean(v ** 2)) + 1e-9)
    # the level just before the fade, against the first 20 ms after the loop point
    pre = y[-int(END_FADE * SR) - win: -int(END_FADE * SR)]
    length = len(y) / SR
    if not 90 <= length <= 180:
        raise RuntimeError(f"{path}: {length:.1f} s is outside 1.5 to 3 minutes")
    print(f"{name:12s} {length:6.1f} s  peak {20 * np.log10(peak):5.1f} dBFS  rms {db(y):5.1f} dBFS  "
          f"loop: last 20 ms {db(y[-win:]):5.1f} dB, before fade {db(pre):5.1f} dB, first 20 ms {db(y[:win]):5.1f} dB  "
          f"{os.path.getsize(path) / 1024:.0f} KiB")


def build(plan, tmp):
    song, total_beats = compose(plan)
    name = song.name
    mid = os.path.join(tmp, name + ".mid")
    raw = os.path.join(tmp, name + ".raw")
    wav = os.path.join(tmp, name + ".wav")
    out = os.path.join(OUT_DIR, name + ".ogg")
    to_midi(song, total_beats, mid)
    audio = render(mid, raw, plan.get("gain", 0.5))
    loop_samples = int(round(total_beats * 60.0 / song.tempo * SR))
    x = master(audio, loop_samples, plan.get("level", 0.0))
    write_wav(wav, x, song.seed)
    subprocess.run(["oggenc", "-Q", "-q", QUALITY, "--serial", str(song.seed & 0x7FFFFFFF), "-o", out, wav],
                   check=True)
    measure(name, out, tmp, loop_samples / SR)
    if os.environ.get("KEEP_MIDI"):
        shutil.copy(mid, os.path.join(os.environ["KEEP_MIDI"], name + ".mid"))


# ---------------------------------------------------------------- the tracks

from songs import SONGS  # noqa: E402  (the compositions live beside this file)


def main(argv):
    names = [s["name"] for s in SONGS]
    unknown = [a for a in argv if a not in names]
    if unknown:
        sys.exit(f"make-music: unknown track(s): {', '.join(unknown)}; known: {', '.join(names)}")
    for tool in ("fluidsynth", "oggenc", "oggdec"):
        if shutil.which(tool) is None:
            sys.exit(f"make-music: {tool} not found")
    if not os.path.exists(SOUNDFONT):
        sys.exit(f"make-music: sound font {SOUNDFONT} not found (package fluid-soundfont-gm)")
    os.makedirs(OUT_DIR, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for plan in SONGS:
            if argv and plan["name"] not in argv:
                continue
            build(plan, tmp)
    total = sum(os.path.getsize(os.path.join(OUT_DIR, f)) for f in os.listdir(OUT_DIR) if f.endswith(".ogg"))
    print(f"music total {total / 1024 / 1024:.1f} MiB in {OUT_DIR}")
    if total > BUDGET_BYTES:
        sys.exit(f"make-music: {OUT_DIR} is {total} bytes, over the {BUDGET_BYTES} byte budget")


if __name__ == "__main__":
    main(sys.argv[1:])
