"""Synthesises every sound effect of the game into data/audio/sfx/*.wav.

Run from the repository root with Debian's python (it has numpy):

    /usr/bin/python3 tools/sound/make-sounds.py [NAME ...]

With names, only those effects are rebuilt (e.g. `coin_1 fire_loop`).
Every effect has its own seed, derived from its name, so a rebuild gives the
same samples whatever else is built alongside it. Files are 48 kHz mono
16-bit WAV, peak-normalised to -3 dBFS: the game reads them as they are, with
no decoding when a level loads. One-shots are trimmed and get short
fades; loops are built circularly so their last sample runs on into the first.
"""

import os
import sys
import wave
import zlib

import numpy as np

SR = 48000
OUT_DIR = os.path.join("data", "audio", "sfx")
PEAK = 10 ** (-3 / 20)
BUDGET_BYTES = 6 * 1024 * 1024


# ---------------------------------------------------------------- basics

def nsamp(dur):
    return max(1, int(round(dur * SR)))


def timeline(dur):
    return np.arange(nsamp(dur)) / SR


def silence(dur):
    return np.zeros(nsamp(dur))


def place(out, sig, at, gain=1.0, wrap=False):
    """Mixes sig into out starting at `at` seconds; loops wrap around the end."""
    start = int(round(at * SR))
    if wrap:
        idx = (start + np.arange(len(sig))) % len(out)
        np.add.at(out, idx, sig * gain)
        return out
    end = min(len(out), start + len(sig))
    lost = sig[max(0, end - start):]
    if len(lost) and np.max(np.abs(lost)) > 0.003 * (np.max(np.abs(sig)) + 1e-12):
        # a buffer too short for its contents would end in an audible cut
        raise ValueError(f"place: {len(lost) / SR:.3f} s of a sound would be cut off at {len(out) / SR:.3f} s")
    if start < len(out):
        out[start:end] += sig[: end - start] * gain
    return out


def perc(t, attack, decay):
    """Smooth-onset exponential decay, peak near 1."""
    a = 1.0 - np.exp(-t / max(attack, 1e-5))
    return a * np.exp(-t / decay)


def hump(t, peak, shape=2.5):
    """Gamma-shaped swell: 0 at t=0, 1 at `peak`, then falls away."""
    x = np.maximum(t, 0) / peak
    return x ** shape * np.exp(shape * (1.0 - x))


def ramp_fade(n, fade_in, fade_out):
    g = np.ones(n)
    a = min(n, nsamp(fade_in))
    b = min(n, nsamp(fade_out))
    if a > 1:
        g[:a] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, a))
    if b > 1:
        g[-b:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, b))
    return g


def sweep_phase(freq):
    """Phase (radians) of an oscillator following a per-sample frequency."""
    return 2 * np.pi * np.cumsum(freq) / SR


def exp_glide(t, f_start, f_end, tau):
    return f_end + (f_start - f_end) * np.exp(-t / tau)


# ---------------------------------------------------------------- noise

def white(n, rng):
    return rng.standard_normal(n)


def smooth_random(n, rate, rng, circular=False):
    """Slowly wandering value around 0 (about unit deviation) at `rate` Hz."""
    if circular:
        g = lambda f: lowpass_gain(f, rate, 2)
        x = spectral(white(n, rng), g, circular=True)
        return x / (np.std(x) + 1e-12)
    pts = rng.standard_normal(int(n / SR * rate) + 4)
    pos = np.arange(n) / SR * rate
    i = np.floor(pos).astype(int)
    f = pos - i
    f = f * f * (3 - 2 * f)
    return pts[i] * (1 - f) + pts[i + 1] * f


# ---------------------------------------------------------------- filters

def lowpass_gain(f, fc, order=2):
    return 1.0 / np.sqrt(1.0 + (f / fc) ** (2 * order))


def highpass_gain(f, fc, order=2):
    return 1.0 / np.sqrt(1.0 + (fc / np.maximum(f, 1e-3)) ** (2 * order))


def band_gain(f, fc, octaves):
    return np.exp(-0.5 * (np.log2(np.maximum(f, 1.0) / fc) / octaves) ** 2)


def spectral(x, gain_fn, circular=False):
    """Zero-phase filter applied in the frequency domain.

    Circular filtering keeps a loop seamless; otherwise the signal is padded so
    the filter's ringing does not wrap onto the start.
    """
    n = len(x)
    size = n if circular else 1 << int(np.ceil(np.log2(n + min(n, SR // 2) + 1)))
    shape = np.fft.rfft(x, size)
    freqs = np.fft.rfftfreq(size, 1.0 / SR)
    y = np.fft.irfft(shape * gain_fn(freqs), size)
    return y[:n]


def lowpass(x, fc, order=2):
    return spectral(x, lambda f: lowpass_gain(f, fc, order))


def highpass(x, fc, order=2):
    return spectral(x, lambda f: highpass_gain(f, fc, order))


def bandpass(x, fc, octaves):
    return spectral(x, lambda f: band_gain(f, fc, octaves))


def svf(x, fc, q, mode="bp"):
    """Time-varying state-variable filter (trapezoidal, stable at any cutoff).

    `fc` and `q` may be arrays (one value a sample). Band-pass has unity gain
    at the centre frequency.
    """
    n = len(x)
    fc = np.broadcast_to(np.clip(np.asarray(fc, float), 5.0, SR * 0.45), (n,))
    q = np.broadcast_to(np.asarray(q, float), (n,))
    g = np.tan(np.pi * fc / SR)
    k = 1.0 / q
    a1 = 1.0 / (1.0 + g * (g + k))
    a2 = g * a1
    a3 = g * a2
    xs, a1s, a2s, a3s = x.tolist(), a1.tolist(), a2.tolist(), a3.tolist()
    v1s = [0.0] * n
    v2s = [0.0] * n
    ic1 = ic2 = 0.0
    for i in range(n):
        v3 = xs[i] - ic2
        v1 = a1s[i] * ic1 + a2s[i] * v3
        v2 = ic2 + a2s[i] * ic1 + a3s[i] * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        v1s[i] = v1
        v2s[i] = v2
    v1 = np.array(v1s)
    v2 = np.array(v2s)
    if mode == "lp":
        return v2
    if mode == "hp":
        return x - k * v1 - v2
    return k * v1


def resonator(x, freq, bw):
    """Two-pole resonator with unity gain at DC (a formant of a cascade)."""
    n = len(x)
    freq = np.broadcast_to(np.asarray(freq, float), (n,))
    bw = np.broadcast_to(np.asarray(bw, float), (n,))
    c = -np.exp(-2 * np.pi * bw / SR)
    b = 2 * np.exp(-np.pi * bw / SR) * np.cos(2 * np.pi * freq / SR)
    a = 1.0 - b - c
    xs, al, bl, cl = x.tolist(), a.tolist(), b.tolist(), c.tolist()
    out = [0.0] * n
    y1 = y2 = 0.0
    for i in range(n):
        y = al[i] * xs[i] + bl[i] * y1 + cl[i] * y2
        out[i] = y
        y2 = y1
        y1 = y
    return np.array(out)


def fft_convolve(x, h):
    size = 1 << int(np.ceil(np.log2(len(x) + len(h))))
    y = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(h, size), size)
    return y[: len(x) + len(h) - 1]


def reverb(x, rng, rt60=0.8, mix=0.25, bright=6000.0, predelay=0.012):
    """Small room: exponentially decaying filtered noise after a short pre-delay."""
    ir_t = timeline(rt60 * 1.2)
    ir = white(len(ir_t), rng) * np.exp(-6.9 * ir_t / rt60)
    ir = lowpass(ir, bright, 1)
    ir[: nsamp(predelay)] = 0.0
    ir /= np.sqrt(np.sum(ir ** 2)) + 1e-12
    wet = fft_convolve(x, ir)
    dry = np.concatenate([x, np.zeros(len(wet) - len(x))])
    wet *= np.sqrt(np.sum(dry ** 2) / (np.sum(wet ** 2) + 1e-12))
    return dry * (1 - mix) + wet * mix


# ---------------------------------------------------------------- sources

def partials(t, freqs, amps, decays, rng, attack=0.001):
    out = np.zeros_like(t)
    for f, a, d in zip(freqs, amps, decays):
        if f >= SR * 0.45:
            continue
        out += a * np.sin(2 * np.pi * f * t + rng.uniform(0, 2 * np.pi)) * perc(t, attack, d)
    return out * ramp_fade(len(t), 0.0, min(0.02, len(t) / SR / 4))


def chime(dur, f0, rng, ratios=(1.0, 2.0, 3.0, 4.16, 5.43), amps=(1.0, 0.4, 0.16, 0.08, 0.04),
          decay=0.35, attack=0.0015):
    t = timeline(max(dur, decay * 6.9))  # rings down to -60 dB before the buffer ends
    decays = [decay / (1 + 0.6 * i) for i in range(len(ratios))]
    return partials(t, [f0 * r for r in ratios], amps, decays, rng, attack)


def thud(dur, f_start, f_end, decay, glide=0.03, attack=0.002):
    t = timeline(dur)
    freq = exp_glide(t, f_start, f_end, glide)
    return np.sin(sweep_phase(freq)) * perc(t, attack, decay) * ramp_fade(len(t), 0.0, min(0.02, dur / 4))


def damped(t, f, decay, phase=0.0):
    return np.sin(2 * np.pi * f * t + phase) * np.exp(-t / decay)


def noise_burst(dur, rng, decay, attack=0.0005):
    t = timeline(dur)
    return white(len(t), rng) * perc(t, attack, decay) * ramp_fade(len(t), 0.0, min(0.01, dur / 4))


def clink(rng, f, decay, dur=None, inharm=(1.0, 2.32, 4.25)):
    """A small hard fragment: a few inharmonic modes ringing briefly."""
    dur = dur or min(0.25, decay * 6)
    t = timeline(dur)
    out = np.zeros_like(t)
    for i, r in enumerate(inharm):
        if f * r < SR * 0.45:
            out += damped(t, f * r, decay / (1 + i), rng.uniform(0, 6.28)) / (1 + i)
    return out * ramp_fade(len(t), 0.0004, 0.002)


def knock(rng, f, decay, dur=None):
    """Wood: lower, heavily damped modes with a noisy attack."""
    dur = dur or min(0.3, decay * 6)
    t = timeline(dur)
    body = damped(t, f, decay, rng.uniform(0, 6.28)) + 0.5 * damped(t, f * 2.7, decay * 0.6, rng.uniform(0, 6.28))
    tap = lowpass(white(len(t), rng), f * 4, 2) * np.exp(-t / 0.004) * 0.6
    return (body + tap) * ramp_fade(len(t), 0.0003, 0.003)


def grains(dur, rng, count, f_lo, f_hi, decay_lo, decay_hi, density=None, kind="clink", wrap=False):
    """Scatters `count` fragments over `dur`; `density(t)` shapes where they fall."""
    out = silence(dur)
    for _ in range(count):
        if density is None:
            at = rng.uniform(0, dur)
        else:
            for _ in range(50):
                at = rng.uniform(0, dur)
                if rng.uniform() < density(at):
                    break
        f = np.exp(rng.uniform(np.log(f_lo), np.log(f_hi)))
        d = rng.uniform(decay_lo, decay_hi)
        g = rng.uniform(0.25, 1.0) * (1 if rng.uniform() < 0.5 else -1)
        frag = clink(rng, f, d) if kind == "clink" else knock(rng, f, d)
        if not wrap:
            at = max(0.0, min(at, dur - len(frag) / SR))  # never cut a fragment off
        place(out, frag, at, g, wrap=wrap)
    return out


def glottal(f0, rng, tilt=2.0, jitter=0.012, shimmer=0.06, top=5500.0):
    """Band-limited glottal source with a -12 dB/oct slope and small irregularities."""
    n = len(f0)
    f = f0 * (1 + jitter * smooth_random(n, 30, rng))
    phase = sweep_phase(f)
    src = np.zeros(n)
    kmax = int(top / max(20.0, float(np.min(f)))) + 1
    for k in range(1, kmax + 1):
        hk = k * f
        taper = np.clip((top - hk) / (0.2 * top), 0, 1)
        if not np.any(taper):
            break
        src += np.sin(k * phase) * taper / k ** tilt
    src *= 1 + shimmer * smooth_random(n, 40, rng)
    return src, phase


VOWELS = {
    # F1..F4 (Hz) of a grown man's voice
    "uh": (640, 1190, 2390, 3300),
    "ah": (730, 1090, 2440, 3400),
    "oo": (320, 870, 2250, 3300),
    "er": (500, 1450, 2450, 3350),
    "oh": (480, 860, 2400, 3300),
    "eh": (560, 1700, 2500, 3400),
}
BANDWIDTHS = (80, 100, 140, 220)


def vowel_track(n, seq, scale=1.0):
    """Formant frequency tracks moving through (position 0..1, vowel) points."""
    pos = np.linspace(0, 1, n)
    keys = [p for p, _ in seq]
    tracks = []
    for i in range(4):
        vals = [VOWELS[v][i] * scale for _, v in seq]
        tracks.append(np.interp(pos, keys, vals))
    return tracks


def voice(f0, amp, formants, rng, breath=0.05, tilt=2.0, jitter=0.012, bw_scale=1.0, fry=None):
    """Source-filter voice: glottal source and breath noise through a formant cascade."""
    n = len(f0)
    src, phase = glottal(f0, rng, tilt=tilt, jitter=jitter)
    src /= np.max(np.abs(src)) + 1e-12
    if fry is not None:
        # creak: every cycle's strength wanders, as in a failing voice
        cyc = np.floor(phase / (2 * np.pi)).astype(int)
        weights = rng.uniform(0.2, 1.0, cyc.max() + 2)
        src *= 1 - fry + fry * weights[cyc]
    breath = np.broadcast_to(np.asarray(breath, float), (n,))
    asp = highpass(white(n, rng), 400, 1) * (0.6 + 0.4 * np.cos(phase)) * breath
    y = (src + asp) * amp
    for track, bw in zip(formants, BANDWIDTHS):
        y = resonator(y, track, bw * bw_scale)
    y = np.diff(y, prepend=0.0)  # radiation from the lips
    return highpass(y, 70, 2)


def brass_note(dur, freq, rng, vel=1.0, attack=0.04, release=0.12, vibrato=0.004):
    """Additive brass: the louder the note, the more upper harmonics sound."""
    t = timeline(dur + release)
    env = np.clip(t / attack, 0, 1) ** 1.5
    env *= np.where(t < dur, 1.0 - 0.18 * np.clip((t - attack) / max(dur - attack, 1e-3), 0, 1),
                    0.82 * np.exp(-(t - dur) / (release * 0.35)))
    env *= vel
    vib = 1 + vibrato * np.sin(2 * np.pi * 5.3 * t) * np.clip((t - 0.18) / 0.25, 0, 1)
    scoop = 1 - 0.025 * np.exp(-t / 0.025)
    f = freq * vib * scoop
    phase = sweep_phase(f)
    out = np.zeros_like(t)
    for k in range(1, 24):
        if k * freq > 12000:
            break
        out += np.sin(k * phase + rng.uniform(0, 0.3)) * env ** (1 + 0.45 * (k - 1)) / k ** 0.6
    return out


def string_pluck(dur, freq, rng, bright=1.0, pluck_pos=0.18, decay=0.25, glide=0.05):
    t = timeline(dur)
    f = freq * (1 + glide * np.exp(-t / 0.015))
    phase = sweep_phase(f)
    out = np.zeros_like(t)
    for k in range(1, 20):
        if k * freq > 9000:
            break
        a = abs(np.sin(k * np.pi * pluck_pos)) / k ** (1.6 - 0.4 * bright)
        out += a * np.sin(k * phase) * np.exp(-t * (1 + 0.45 * k) / decay)
    return out * ramp_fade(len(t), 0.0005, 0.01)


def whoosh(dur, rng, peak, f_lo, f_hi, q=1.4, shape=2.5, rise=1.3):
    """Air moving past: band-passed noise whose centre rides the swell."""
    t = timeline(dur)
    env = hump(t, peak, shape)
    fc = f_lo + (f_hi - f_lo) * env ** rise
    n = white(len(t), rng)
    # two passes give steeper skirts, so the moving band is heard as a pitch
    return svf(svf(n, fc, q), fc, q) * env, env


def rumble(dur, rng, fc=180.0, circular=False):
    n = nsamp(dur)
    x = spectral(white(n, rng), lambda f: lowpass_gain(f, fc, 2) * highpass_gain(f, 25, 2), circular)
    return x / (np.std(x) + 1e-12)


# ---------------------------------------------------------------- effects

def sword_swing(v, rng):
    peak = (0.114, 0.086, 0.143, 0.1)[v]
    dur = peak * 5
    lo, hi = (500, 600, 420, 550)[v], (3100, 3600, 2700, 3300)[v]
    air, env = whoosh(dur, rng, peak, lo, hi, q=1.5)
    edge, _ = whoosh(dur, rng, peak, lo * 1.8, hi * 1.6, q=5.0, shape=3.5)
    out = np.concatenate([air + 0.35 * edge, silence(0.5)])
    if v in (1, 3):
        ring = chime(dur - peak, 2950 * (1 + 0.03 * v), rng, ratios=(1.0, 1.49, 2.11), amps=(1, 0.6, 0.4), decay=0.12)
        place(out, ring * 0.05, peak * 0.8)
    return out


def enemy_sword(v, rng):
    peak = (0.185, 0.152)[v]
    dur = peak * 4.5
    air, env = whoosh(dur, rng, peak, 260, (1500, 1800)[v], q=1.3)
    body, _ = whoosh(dur, rng, peak, 120, 420, q=2.0, shape=3.0)
    return air + 0.8 * body


def bow_shot(v, rng, low=False):
    dur = 0.7
    base = (96, 104, 90)[v % 3] * (0.75 if low else 1.0)
    out = silence(dur)
    place(out, string_pluck(0.6, base, rng, bright=1.3, decay=0.22, glide=0.08), 0.0, 0.9)
    slap = lowpass(noise_burst(0.05, rng, 0.008), 1400, 2)
    place(out, slap, 0.0, 0.6)
    place(out, thud(0.12, 190 if not low else 140, 120 if not low else 90, 0.035), 0.0, 0.5)
    arrow, _ = whoosh(0.34, rng, 0.07, 1800, (4200, 4600, 3900)[v % 3] * (0.8 if low else 1), q=2.2, shape=1.8)
    place(out, arrow, 0.01, 0.55)
    return out


def hero_hurt(v, rng):
    shape = (
        # duration, f0 start, peak, end, vowel path, breath, tilt
        (0.32, 172, 192, 118, ((0, "uh"), (0.7, "uh"), (1, "er")), 0.05, 2.0),
        (0.38, 158, 170, 104, ((0, "er"), (0.5, "uh"), (1, "uh")), 0.07, 2.1),
        (0.28, 186, 204, 132, ((0, "oo"), (0.35, "uh"), (1, "uh")), 0.09, 1.9),
        (0.34, 198, 222, 126, ((0, "ah"), (0.6, "ah"), (1, "uh")), 0.05, 1.6),
    )[v]
    dur, f_a, f_b, f_c, vowels, breath, tilt = shape
    t = timeline(dur)
    n = len(t)
    x = t / dur
    f0 = np.where(x < 0.15, f_a + (f_b - f_a) * (x / 0.15), f_b + (f_c - f_b) * np.clip((x - 0.15) / 0.85, 0, 1) ** 1.3)
    amp = np.clip(t / 0.012, 0, 1) * np.where(x < 0.45, 1.0, np.exp(-(x - 0.45) * 4.5))
    # "gh": voicing fades into breath at the end
    breath_track = breath + 0.25 * np.clip((x - 0.6) / 0.4, 0, 1)
    y = voice(f0, amp, vowel_track(n, vowels), rng, breath=breath_track, tilt=tilt, fry=0.4 if v == 1 else None)
    tail = bandpass(noise_burst(0.25, rng, 0.04), 1400, 1.2) * 0.05
    out = np.concatenate([y, np.zeros(nsamp(0.25))])
    place(out, tail, dur * 0.85)
    return out


def hero_death(rng):
    dur = 1.35
    t = timeline(dur)
    n = len(t)
    x = t / dur
    f0 = np.interp(x, (0, 0.08, 0.35, 0.8, 1.0), (205, 226, 178, 112, 88))
    shake = 1 + 0.02 * np.sin(2 * np.pi * 6.5 * t) * np.clip(x * 2, 0, 1) + 0.015 * smooth_random(n, 9, rng)
    amp = np.clip(t / 0.02, 0, 1) * np.interp(x, (0, 0.3, 0.75, 1.0), (1.0, 0.85, 0.45, 0.0)) ** 1.2
    breath = np.interp(x, (0, 0.6, 1.0), (0.05, 0.12, 0.5))
    y = voice(f0 * shake, amp, vowel_track(n, ((0, "ah"), (0.45, "ah"), (0.8, "uh"), (1, "er"))), rng,
              breath=breath, tilt=1.8, fry=np.interp(x, (0, 0.6, 1.0), (0.0, 0.1, 0.7)))
    out = np.concatenate([y, np.zeros(nsamp(0.45))])
    exhale = bandpass(noise_burst(0.5, rng, 0.18, attack=0.05), 1100, 1.0) * 0.08
    place(out, exhale, 1.1)
    fall = lowpass(noise_burst(0.25, rng, 0.05), 500, 2) * 0.35 + thud(0.25, 110, 65, 0.07) * 0.5
    place(out, fall, 1.18)
    return out


def step(v, rng):
    dur = 0.18
    t = timeline(dur)
    out = silence(dur)
    out += thud(dur, 100 - 6 * v, 62, 0.022) * 0.45
    dirt = lowpass(white(len(t), rng), (2200, 2600, 2000, 2400)[v], 2) * perc(t, 0.0015, (0.028, 0.024, 0.034, 0.03)[v])
    out += dirt * 0.6
    rustle = bandpass(white(len(t), rng), (4200, 3600, 4800, 3900)[v], 0.6) * hump(t, 0.022, 1.8) * np.exp(-t / 0.05)
    out += rustle * 0.22
    crunch = silence(dur)
    place(crunch, grains(0.07, rng, 12, 1500, 4200, 0.0008, 0.0025), 0.004)
    return out + crunch * 0.18


def enemy_step(v, rng):
    dur = 0.36
    t = timeline(dur)
    out = thud(dur, (78, 72, 84)[v], 44, 0.06, glide=0.02) * 1.0
    out += lowpass(white(len(t), rng), (1100, 1300, 950)[v], 2) * perc(t, 0.002, 0.045) * 0.7
    gravel = silence(dur)
    place(gravel, grains(0.09, rng, 16, 900, 3200, 0.001, 0.003), 0.006)
    out += gravel * 0.25
    if v == 1:
        place(out, chime(0.12, 2300, rng, ratios=(1.0, 1.62), amps=(1, 0.5), decay=0.04) * 0.05, 0.012)
    return out


def switch_sound(rng):
    dur = 2.2
    t = timeline(dur)
    air, env = whoosh(dur, rng, 0.24, 380, 5200, q=1.2, shape=1.6, rise=1.0)
    out = air * 0.55
    notes = (1318.5, 1661.2, 1975.5, 2637.0, 3322.4)
    for i, f in enumerate(notes):
        tone = chime(0.6, f, rng, ratios=(1.0, 2.0, 3.01), amps=(1.0, 0.25, 0.08), decay=0.28)
        place(tone, chime(0.6, f * 1.004, rng, ratios=(1.0,), amps=(0.5,), decay=0.25), 0.0)
        place(out, tone * 0.16, 0.05 * i)
    sparkle = silence(dur)
    place(sparkle, grains(0.55, rng, 40, 5000, 9500, 0.004, 0.012, density=lambda s: np.exp(-s / 0.3)), 0.2)
    out += sparkle * 0.1
    return reverb(out, rng, rt60=0.9, mix=0.3)


def coin(v, rng):
    f1, f2 = ((987.77, 1318.51), (1046.50, 1567.98))[v]
    dur = 1.7
    out = silence(dur)
    first = chime(0.09, f1, rng, decay=0.2)
    first *= np.exp(-np.maximum(np.arange(len(first)) / SR - 0.075, 0) / 0.04)  # damped by the second
    place(out, first, 0.0, 0.75)
    place(out, chime(0.5, f2, rng, decay=0.22), 0.075, 0.9)
    tick = highpass(noise_burst(0.01, rng, 0.0015), 6000, 2)
    place(out, tick * 0.3, 0.0)
    place(out, tick * 0.2, 0.075)
    return reverb(out, rng, rt60=0.5, mix=0.15, bright=9000)


def gem(rng):
    dur = 2.5
    out = silence(dur)
    glass = (1.0, 2.76, 5.40, 8.93)
    for i, f in enumerate((1318.5, 1661.2, 1975.5, 2637.0)):
        note = chime(0.8, f, rng, ratios=glass, amps=(1.0, 0.45, 0.2, 0.1), decay=0.32 if i == 3 else 0.22)
        place(out, note * (0.6 if i < 3 else 0.85), 0.045 * i)
    sparkle = silence(dur)
    place(sparkle, grains(0.7, rng, 30, 6000, 11000, 0.003, 0.01, density=lambda s: np.exp(-s / 0.35)), 0.14)
    out += sparkle * 0.12
    return reverb(out, rng, rt60=1.0, mix=0.28, bright=10000)


def bubble(rng, f0, dur=0.09):
    t = timeline(dur)
    f = f0 * (1 + 5.0 * t)
    return np.sin(sweep_phase(f)) * perc(t, 0.003, 0.03)


def bottle(rng):
    dur = 2.5
    out = silence(dur)
    for i, (at, f) in enumerate(((0.0, 330), (0.14, 380), (0.27, 300))):
        g = bubble(rng, f) + lowpass(noise_burst(0.09, rng, 0.02), 700, 2) * 0.3
        place(g, bubble(rng, f * 1.7, 0.06), 0.0, 0.5)
        place(out, g, at, 0.8 - 0.1 * i)
    arp = (1046.5, 1318.5, 1568.0, 2093.0)
    for i, f in enumerate(arp):
        place(out, chime(0.8, f, rng, ratios=(1.0, 2.0, 3.0), amps=(1, 0.3, 0.1), decay=0.25) * 0.35, 0.42 + 0.07 * i)
    shimmer = silence(dur)
    place(shimmer, grains(0.8, rng, 45, 4500, 9000, 0.004, 0.012, density=lambda s: hump(np.array(s), 0.25, 1.5)), 0.45)
    out += shimmer * 0.12
    return reverb(out, rng, rt60=0.9, mix=0.25)


def chest_open(rng):
    dur = 1.2
    out = silence(dur)
    creak_len = 0.56
    t = timeline(creak_len)
    rate = 42 + 70 * np.sin(np.pi * t / creak_len) ** 1.5 + 8 * smooth_random(len(t), 12, rng)
    ph = np.cumsum(rate) / SR
    pulses = np.zeros(len(t))
    hits = np.nonzero(np.diff(np.floor(ph)) > 0)[0]
    pulses[hits] = rng.uniform(0.5, 1.0, len(hits))
    wood = lambda f: sum(g * band_gain(f, fc, 0.06) for fc, g in ((430, 1.0), (990, 0.8), (1660, 0.55), (2480, 0.35)))
    creak = spectral(pulses, wood) * hump(t, creak_len * 0.45, 1.5)
    place(out, creak, 0.0, 0.8)
    thunk_at = creak_len + 0.06
    place(out, thud(0.3, 120, 70, 0.07), thunk_at, 0.9)
    place(out, knock(rng, 190, 0.04), thunk_at, 0.7)
    place(out, knock(rng, 420, 0.025), thunk_at + 0.002, 0.4)
    place(out, chime(0.15, 2150, rng, ratios=(1.0, 1.58), amps=(1, 0.6), decay=0.03) * 0.12, thunk_at + 0.01)
    rattle = silence(0.2)
    place(rattle, grains(0.1, rng, 6, 600, 1600, 0.006, 0.015, kind="knock"), 0.0)
    place(out, rattle, thunk_at + 0.04, 0.25)
    return out


def bomb_fuse(rng):
    dur = 1.5
    n = nsamp(dur)
    hiss = spectral(white(n, rng), lambda f: band_gain(f, 5200, 0.9) * highpass_gain(f, 1500, 2), circular=True)
    hiss /= np.std(hiss)
    flutter = 0.75 + 0.25 * smooth_random(n, 18, rng, circular=True)
    out = hiss * np.clip(flutter, 0.3, 1.3) * 0.5
    sparks = silence(dur)
    grains_out = grains(dur, rng, 70, 2500, 8000, 0.0015, 0.005, wrap=True)
    sparks += grains_out
    pops = grains(dur, rng, 9, 900, 2200, 0.003, 0.008, kind="knock", wrap=True)
    return out + sparks * 0.45 + pops * 0.35


def explosion(v, rng):
    dur = (3.2, 2.6)[v]
    t = timeline(dur)
    n = len(t)
    out = silence(dur)
    crack = highpass(noise_burst(0.03, rng, 0.006), 900, 2)
    place(out, crack, 0.0, 1.1)
    cutoff = 180 + 3400 * np.exp(-t / (0.12, 0.09)[v])
    body = svf(white(n, rng), cutoff, 0.7, "lp") * perc(t, 0.004, (0.45, 0.32)[v])
    tail = rumble(dur, rng, 140) * perc(t, 0.05, (0.9, 0.6)[v]) * 0.35
    sub = thud(dur, 72, 34, (0.45, 0.3)[v], glide=0.12) * 0.9
    out += body * 1.2 + tail + sub
    debris = grains(dur, rng, (30, 45)[v], 600, 3500, 0.004, 0.015, density=lambda s: np.exp(-s / 0.6), kind=("knock", "clink")[v])
    out += debris * 0.12
    return np.tanh(out * 1.6) / 1.6


def cannon(rng):
    dur = 2.0
    t = timeline(dur)
    n = len(t)
    out = silence(dur)
    place(out, highpass(noise_burst(0.02, rng, 0.004), 1200, 2), 0.0, 1.3)
    cutoff = 160 + 2200 * np.exp(-t / 0.05)
    out += svf(white(n, rng), cutoff, 0.8, "lp") * perc(t, 0.002, 0.22) * 1.1
    out += thud(dur, 62, 38, 0.28, glide=0.08) * 0.9
    out += rumble(dur, rng, 120) * perc(t, 0.03, 0.55) * 0.25
    out += partials(t, (310, 845, 1520), (0.5, 0.3, 0.15), (0.3, 0.18, 0.1), rng) * 0.06
    return np.tanh(out * 1.5) / 1.5


def lever(rng):
    dur = 0.8
    out = silence(dur)
    for i, at in enumerate((0.0, 0.045, 0.085)):
        place(out, clink(rng, 2400 + 300 * i, 0.006) * 0.25, at)
    at = 0.13
    place(out, thud(0.3, 150, 85, 0.05), at, 0.8)
    place(out, knock(rng, 260, 0.03), at, 0.6)
    place(out, chime(0.25, 520, rng, ratios=(1.0, 2.71, 5.1), amps=(1, 0.6, 0.3), decay=0.09) * 0.25, at)
    return out


def checkpoint(rng):
    dur = 2.0
    air, env = whoosh(0.7, rng, 0.3, 300, 3600, q=1.3, shape=2.2, rise=1.0)
    out = silence(dur)
    place(out, air, 0.0, 0.7)
    place(out, chime(0.6, 1046.5, rng, decay=0.24) * 0.25, 0.28)
    place(out, chime(0.6, 1568.0, rng, decay=0.24) * 0.22, 0.34)
    return reverb(out, rng, rt60=0.8, mix=0.25)


def fanfare(rng):
    out = silence(3.2)
    c4, e4, g4, c5, e5, g5 = 261.63, 329.63, 392.0, 523.25, 659.26, 783.99
    f4, a4 = 349.23, 440.0
    line = ((0.00, 0.11, g4), (0.12, 0.11, c5), (0.24, 0.11, e5), (0.36, 0.42, g5),
            (0.82, 0.14, e5), (0.98, 1.25, g5))
    for at, d, f in line:
        place(out, brass_note(d, f, rng, vel=0.9), at, 0.5)
        place(out, brass_note(d, f * 1.003, rng, vel=0.85), at + 0.004, 0.3)
    harmony = ((0.36, 0.42, (c4, e4, c5)), (0.82, 0.14, (f4, a4, c5)), (0.98, 1.25, (c4, g4, c5, e5)))
    for at, d, chord in harmony:
        for f in chord:
            place(out, brass_note(d, f, rng, vel=0.75, attack=0.05), at, 0.22)
    timp = silence(3.2)
    place(timp, thud(1.6, 98, 96, 0.3, attack=0.002) + 0.4 * lowpass(noise_burst(1.6, rng, 0.05), 400), 0.36)
    place(timp, thud(2.2, 65.4, 65, 0.4, attack=0.002) + 0.4 * lowpass(noise_burst(2.2, rng, 0.06), 400), 0.98)
    out += timp * 0.35
    return reverb(out, rng, rt60=1.2, mix=0.22, bright=7000)


def click(rng):
    dur = 0.06
    t = timeline(dur)
    out = np.sin(2 * np.pi * 1750 * t) * perc(t, 0.0003, 0.008)
    out += 0.5 * np.sin(2 * np.pi * 3500 * t) * perc(t, 0.0002, 0.004)
    out += highpass(noise_burst(dur, rng, 0.002), 3000, 2) * 0.3
    return out


def snake_hiss(rng):
    dur = 2.0
    n = nsamp(dur)
    band = lambda f: band_gain(f, 6200, 0.7) * highpass_gain(f, 2500, 3)
    hiss = spectral(white(n, rng), band, circular=True)
    hiss /= np.std(hiss)
    t = np.arange(n) / SR
    # two breaths a loop, each a swell; whole cycles over the loop keep it seamless
    breath = 0.62 + 0.3 * np.cos(np.pi * t) ** 2 + 0.1 * smooth_random(n, 10, rng, circular=True)
    hiss *= np.clip(breath, 0.2, 1.2)
    rasp = spectral(white(n, rng), lambda f: band_gain(f, 3000, 0.4), circular=True)
    rasp /= np.std(rasp)
    rasp *= 0.25 * (0.5 + 0.5 * np.cos(2 * np.pi * 30 * t))
    return hiss + rasp


def snake_death(rng):
    dur = 1.5
    t = timeline(dur)
    n = len(t)
    fc = 6500 * np.exp(-t / 0.7) + 1500
    hiss = svf(white(n, rng), fc, 2.0) * perc(t, 0.01, 0.35)
    whine_f = 820 * np.exp(-t / 0.5) + 220
    whine_f *= 1 + 0.03 * np.sin(2 * np.pi * 11 * t)
    whine = np.sin(sweep_phase(whine_f)) * hump(t, 0.12, 1.5) * np.exp(-t / 0.4)
    choke = silence(dur)
    place(choke, grains(0.3, rng, 10, 300, 900, 0.006, 0.015, kind="knock"), 0.35)
    return hiss + whine * 0.25 + choke * 0.3


def boss_step(rng):
    dur = 1.4
    t = timeline(dur)
    out = thud(dur, 58, 31, 0.22, glide=0.05) * 1.0
    out += lowpass(white(len(t), rng), 320, 2) * perc(t, 0.003, 0.06) * 0.9
    out += rumble(dur, rng, 110) * perc(t, 0.02, 0.3) * 0.3
    debris = silence(dur)
    place(debris, grains(0.5, rng, 14, 500, 2500, 0.004, 0.012, density=lambda s: np.exp(-s / 0.2), kind="knock"), 0.03)
    return np.tanh((out + debris * 0.12) * 1.3) / 1.3


def boss_leg_hit(rng):
    dur = 0.5
    out = silence(dur)
    at = 0.0
    place(out, thud(0.4, 110, 48, 0.1, glide=0.02), at, 1.0)
    place(out, bandpass(noise_burst(0.2, rng, 0.03), 500, 1.0), at, 0.8)
    place(out, grains(0.12, rng, 8, 700, 2500, 0.002, 0.006, kind="knock"), at + 0.005, 0.2)
    return np.tanh(out * 1.4) / 1.4


def boss_baton_hit(rng):
    dur = 0.5
    out = silence(dur)
    at = 0.0
    place(out, highpass(noise_burst(0.03, rng, 0.004), 1500, 2), at, 0.9)
    place(out, knock(rng, 320, 0.05), at, 1.0)
    place(out, knock(rng, 710, 0.03), at, 0.6)
    place(out, thud(0.35, 95, 55, 0.08), at, 0.8)
    return np.tanh(out * 1.3) / 1.3


def boss_death(rng):
    groan_len = 2.1
    t = timeline(groan_len)
    n = len(t)
    x = t / groan_len
    f0 = np.interp(x, (0, 0.1, 0.6, 1.0), (82, 90, 62, 41))
    growl = 1 + 0.04 * np.sin(2 * np.pi * 27 * t)
    amp = np.clip(t / 0.08, 0, 1) * np.interp(x, (0, 0.4, 0.85, 1.0), (1.0, 0.9, 0.5, 0.0))
    groan = voice(f0 * growl, amp, vowel_track(n, ((0, "oh"), (0.5, "ah"), (1, "uh")), scale=0.72), rng,
                  breath=np.interp(x, (0, 1), (0.08, 0.35)), tilt=1.7, bw_scale=1.3, fry=0.5)
    groan = np.tanh(groan / (np.max(np.abs(groan)) + 1e-12) * 1.8)
    out = silence(4.2)
    place(out, groan, 0.0, 0.8)
    crash_at = 1.75
    ct = timeline(2.4)
    cut = 150 + 2500 * np.exp(-ct / 0.1)
    crash = svf(white(len(ct), rng), cut, 0.7, "lp") * perc(ct, 0.004, 0.4) * 1.1
    crash += thud(2.4, 60, 30, 0.4, glide=0.1)
    crash += rumble(2.4, rng, 120) * perc(ct, 0.05, 0.7) * 0.4
    crash += grains(2.4, rng, 40, 400, 3000, 0.004, 0.016, density=lambda s: np.exp(-s / 0.5), kind="knock") * 0.15
    place(out, np.tanh(crash * 1.4) / 1.4, crash_at, 1.0)
    return out


def fire_loop(rng):
    dur = 3.0
    n = nsamp(dur)
    roar = rumble(dur, rng, 380, circular=True)
    roar *= 0.7 + 0.3 * smooth_random(n, 3, rng, circular=True)
    breath = spectral(white(n, rng), lambda f: band_gain(f, 900, 0.9), circular=True)
    breath /= np.std(breath)
    breath *= np.clip(0.6 + 0.4 * smooth_random(n, 6, rng, circular=True), 0.1, 1.5)
    crackle = grains(dur, rng, 150, 1200, 6000, 0.0008, 0.003, wrap=True)
    pops = grains(dur, rng, 18, 500, 1500, 0.004, 0.012, kind="knock", wrap=True)
    return roar * 0.35 + breath * 0.18 + crackle * 0.7 + pops * 0.6


def trap(rng):
    dur = 0.9
    t = timeline(dur)
    out = silence(dur)
    out += highpass(noise_burst(dur, rng, 0.003), 2000, 2) * 0.9
    metal = partials(t, (740, 1930, 3310, 5120), (1.0, 0.7, 0.45, 0.3), (0.22, 0.14, 0.09, 0.06), rng, attack=0.0003)
    out += metal * 0.45
    out += thud(dur, 170, 90, 0.04) * 0.6
    spring = np.sin(sweep_phase(420 * (1 + 0.3 * np.sin(2 * np.pi * 28 * t) * np.exp(-t / 0.15)))) * perc(t, 0.002, 0.12)
    out += spring * 0.15
    return out


def rock_fall(rng):
    dur = 2.2
    t = timeline(dur)
    out = rumble(dur, rng, 200) * hump(t, 0.35, 1.6) * 0.25
    at = 0.0
    gain = 1.0
    for i in range(8):
        hit = thud(0.3, rng.uniform(90, 160), rng.uniform(50, 70), rng.uniform(0.04, 0.08))
        hit += knock(rng, rng.uniform(300, 700), rng.uniform(0.015, 0.03), 0.3) * 0.6
        hit += bandpass(noise_burst(0.3, rng, 0.02), rng.uniform(1200, 2600), 0.8) * 0.4
        place(out, hit, at, gain)
        at += rng.uniform(0.08, 0.2)
        gain *= rng.uniform(0.7, 0.9)
    trickle = grains(dur, rng, 50, 800, 3500, 0.002, 0.006, density=lambda s: np.exp(-s / 0.7))
    return out + trickle * 0.12


def crumble(rng):
    dur = 1.3
    t = timeline(dur)
    out = rumble(dur, rng, 260) * perc(t, 0.04, 0.4) * 0.3
    out += grains(dur, rng, 120, 600, 3800, 0.002, 0.007, density=lambda s: np.exp(-s / 0.35), kind="knock") * 0.45
    out += grains(dur, rng, 60, 1500, 5000, 0.001, 0.003, density=lambda s: np.exp(-s / 0.3)) * 0.25
    place(out, thud(0.3, 120, 70, 0.06) + knock(rng, 350, 0.03, 0.3) * 0.5, 0.0, 0.7)
    return out


def shatter(rng):
    dur = 0.95
    t = timeline(dur)
    out = silence(dur)
    place(out, noise_burst(0.05, rng, 0.007), 0.0, 0.8)
    place(out, knock(rng, 240, 0.035), 0.0, 0.8)
    place(out, thud(0.2, 140, 80, 0.04), 0.0, 0.5)
    bounce = lambda s: np.exp(-s / 0.22)
    out += grains(dur, rng, 55, 1600, 6500, 0.004, 0.02, density=bounce) * 0.55
    out += grains(dur, rng, 25, 400, 1300, 0.006, 0.02, density=bounce, kind="knock") * 0.65
    return out


def splash(rng):
    """Something heavy falling into water: the plunge, a wash of spray, droplets raining back."""
    dur = 1.4
    t = timeline(dur)
    out = silence(dur)
    # the plunge: a low thump and a cavity "bloop" gliding up
    place(out, thud(0.35, 150, 60, 0.07), 0.0, 0.8)
    place(out, bubble(rng, 170, 0.16) * 0.9, 0.01)
    place(out, bubble(rng, 260, 0.1) * 0.5, 0.07)
    # spray: a broad noise burst, bright at first and darkening as the water falls
    spray = white(len(t), rng) * perc(t, 0.004, 0.22)
    out += (lowpass(spray, 5200, 2) * 0.55 + bandpass(spray, 1400, 1.2) * 0.5)
    wash = white(len(t), rng) * hump(t, 0.25, 2.0) * np.exp(-t / 0.45)
    out += lowpass(wash, 2200, 2) * 0.35
    # droplets pattering back onto the surface
    for _ in range(22):
        at = 0.12 + rng.uniform(0, 0.75) ** 1.6
        f = rng.uniform(700, 2200)
        place(out, bubble(rng, f, rng.uniform(0.03, 0.06)), at, rng.uniform(0.08, 0.22) * np.exp(-at / 0.6))
    return reverb(out, rng, rt60=0.6, mix=0.18, bright=7000)


def variants(name, fn, count):
    return [(f"{name}_{i + 1}", (lambda rng, i=i: fn(i, rng)), False) for i in range(count)]


EFFECTS = (
    variants("sword_swing", sword_swing, 4)
    + variants("bow_shot", bow_shot, 3)
    + variants("hero_hurt", hero_hurt, 4)
    + [("hero_death", hero_death, False)]
    + variants("step", step, 4)
    + variants("enemy_step", enemy_step, 3)
    + [("switch", switch_sound, False)]
    + variants("coin", coin, 2)
    + [("gem", gem, False), ("bottle", bottle, False), ("chest_open", chest_open, False),
       ("bomb_fuse", bomb_fuse, True)]
    + variants("explosion", explosion, 2)
    + [("cannon", cannon, False), ("lever", lever, False), ("checkpoint", checkpoint, False),
       ("fanfare", fanfare, False), ("click", click, False)]
    + variants("enemy_sword", enemy_sword, 2)
    + [("enemy_bow", lambda rng: bow_shot(0, rng, low=True), False),
       ("snake_hiss", snake_hiss, True), ("snake_death", snake_death, False),
       ("boss_step", boss_step, False), ("boss_leg_hit", boss_leg_hit, False),
       ("boss_baton_hit", boss_baton_hit, False), ("boss_death", boss_death, False),
       ("fire_loop", fire_loop, True), ("trap", trap, False), ("rock_fall", rock_fall, False),
       ("crumble", crumble, False), ("shatter", shatter, False), ("splash", splash, False)]
)


# ---------------------------------------------------------------- output

def finish(x, loop):
    x = np.asarray(x, float)
    if not np.all(np.isfinite(x)):
        raise ValueError("synthesis produced a non-finite sample")
    if loop:
        x = x - np.mean(x)
    else:
        x = highpass(x, 20, 1)
        level = np.max(np.abs(x)) + 1e-12
        loud = np.nonzero(np.abs(x) > level * 0.003)[0]
        start = max(0, loud[0] - nsamp(0.001))
        # the end is where a 10 ms envelope falls 60 dB under the peak
        env = np.sqrt(np.convolve(x ** 2, np.ones(nsamp(0.01)) / nsamp(0.01), mode="same"))
        alive = np.nonzero(env > level * 1e-3)[0]
        end = min(len(x), alive[-1] + nsamp(0.005))
        x = x[start:end]
        # a tail still sounding at the cut gets a longer fade than a finished one
        tail = np.sqrt(np.mean(x[-nsamp(0.02):] ** 2))
        fade = 0.012 if tail < level * 10 ** (-50 / 20) else 0.15 * len(x) / SR
        x = x * ramp_fade(len(x), 0.003, min(fade, 0.25, len(x) / SR / 4))
    return x * (PEAK / (np.max(np.abs(x)) + 1e-12))


def write_wav(path, x):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        data = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float) / 32768
        rate, chans = w.getframerate(), w.getnchannels()
    return data.reshape(-1, chans).mean(axis=1), rate, chans


def write_at_peak(x, wav_path):
    """Writes the effect with its peak at -3 dBFS and reads back what was written."""
    write_wav(wav_path, x * (PEAK / (np.max(np.abs(x)) + 1e-12)))
    return read_wav(wav_path)


def measure(name, wav_path, loop, decoded):
    """Reports level, length and the loop join of what was written."""
    y, rate, chans = decoded
    if rate != SR or chans != 1:
        raise RuntimeError(f"{wav_path}: expected {SR} Hz mono, got {rate} Hz, {chans} channels")
    peak = np.max(np.abs(y))
    rms = np.sqrt(np.mean(y ** 2))
    if peak >= 0.999:
        raise RuntimeError(f"{wav_path}: clips (peak {peak:.3f})")
    w = nsamp(0.02)
    head = 20 * np.log10(np.sqrt(np.mean(y[:w] ** 2)) + 1e-9)
    tail = 20 * np.log10(np.sqrt(np.mean(y[-w:] ** 2)) + 1e-9)
    extra = ""
    if loop:
        # how unusual the step from the last sample to the first is among all steps
        jump = abs(y[0] - y[-1])
        rank = np.mean(np.abs(np.diff(y)) < jump) * 100
        extra = f"  join step {jump:.4f} (larger than {rank:.0f}% of steps)"
    print(f"{name:16s} {len(y) / SR:5.2f} s  peak {20 * np.log10(peak):6.2f} dBFS  "
          f"rms {20 * np.log10(rms + 1e-9):6.1f} dBFS  first/last 20 ms {head:6.1f}/{tail:6.1f} dB{extra}")


def main(argv):
    known = {name for name, _, _ in EFFECTS}
    wanted = set(argv)
    unknown = wanted - known
    if unknown:
        sys.exit(f"make-sounds: unknown effect name(s): {', '.join(sorted(unknown))}")
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, fn, loop in EFFECTS:
        if wanted and name not in wanted:
            continue
        x = finish(fn(np.random.default_rng(zlib.crc32(name.encode()))), loop)
        wav_path = os.path.join(OUT_DIR, name + ".wav")
        measure(name, wav_path, loop, write_at_peak(x, wav_path))
    total = sum(os.path.getsize(os.path.join(OUT_DIR, f)) for f in os.listdir(OUT_DIR) if f.endswith(".wav"))
    print(f"sfx total {total / 1024:.0f} KiB in {OUT_DIR}")
    if total > BUDGET_BYTES:
        sys.exit(f"make-sounds: {OUT_DIR} is {total} bytes, over the {BUDGET_BYTES} byte budget")


if __name__ == "__main__":
    main(sys.argv[1:])
