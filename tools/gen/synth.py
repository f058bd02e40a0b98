"""A tiny synthesiser: oscillators, noise, a biquad filter and envelopes over plain float lists."""
import math
import random
import struct

RATE = 22050


def n(seconds):
    return int(seconds * RATE)


def silence(seconds):
    return [0.0] * n(seconds)


def mix_into(dst, src, at=0.0, gain=1.0):
    o = n(at)
    if o + len(src) > len(dst):
        dst.extend([0.0] * (o + len(src) - len(dst)))
    for i, v in enumerate(src):
        dst[o + i] += v * gain
    return dst


def osc(freq, seconds, shape="sine", duty=0.5, phase=0.0):
    """freq may be a number or a function of time in seconds."""
    out = []
    ph = phase
    f = freq if callable(freq) else (lambda t, v=freq: v)
    for i in range(n(seconds)):
        t = i / RATE
        ph = (ph + f(t) / RATE) % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * ph)
        elif shape == "square":
            v = 1.0 if ph < duty else -1.0
        elif shape == "saw":
            v = 2.0 * ph - 1.0
        elif shape == "tri":
            v = 4.0 * ph - 1.0 if ph < 0.5 else 3.0 - 4.0 * ph
        elif shape == "pulse":  # glottal-like pulse train for voices
            v = math.exp(-ph * 9.0) * 2.0 - 0.22
        else:
            raise ValueError(shape)
        out.append(v)
    return out


def noise(seconds, seed=1):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) for _ in range(n(seconds))]


def env(sig, points):
    """Piecewise-linear envelope through (time, level) points."""
    out = []
    k = 0
    for i, v in enumerate(sig):
        t = i / RATE
        while k + 1 < len(points) and points[k + 1][0] < t:
            k += 1
        if k + 1 >= len(points):
            g = points[-1][1]
        else:
            (t0, g0), (t1, g1) = points[k], points[k + 1]
            g = g0 if t1 <= t0 else g0 + (g1 - g0) * max(0.0, min(1.0, (t - t0) / (t1 - t0)))
        out.append(v * g)
    return out


def decay(sig, attack, tau):
    out = []
    for i, v in enumerate(sig):
        t = i / RATE
        g = t / attack if t < attack else math.exp(-(t - attack) / tau)
        out.append(v * g)
    return out


def biquad(sig, kind, freq, q=0.707):
    """RBJ cookbook filter; freq may be a function of time for sweeps."""
    out = []
    x1 = x2 = y1 = y2 = 0.0
    f = freq if callable(freq) else (lambda t, v=freq: v)
    last = None
    for i, x in enumerate(sig):
        fc = min(max(f(i / RATE), 20.0), RATE * 0.45)
        if fc != last:
            w = 2 * math.pi * fc / RATE
            cw, sw = math.cos(w), math.sin(w)
            a = sw / (2 * q)
            if kind == "low":
                b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
            elif kind == "high":
                b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
            else:  # band, peak gain 1
                b0, b1, b2 = a, 0.0, -a
            a0, a1, a2 = 1 + a, -2 * cw, 1 - a
            b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
            last = fc
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def voice(pitch, seconds, vowels, breath=0.15, seed=3):
    """A voiced sound: a pulse train through formant filters that glide between vowels.
    vowels: list of (time, (f1, f2, f3))."""
    src = osc(pitch, seconds, "pulse")
    br = noise(seconds, seed)
    src = [s + b * breath for s, b in zip(src, br)]

    def formant(k):
        def f(t):
            for j in range(len(vowels) - 1):
                t0, v0 = vowels[j]
                t1, v1 = vowels[j + 1]
                if t <= t1:
                    u = 0.0 if t1 <= t0 else max(0.0, min(1.0, (t - t0) / (t1 - t0)))
                    return v0[k] + (v1[k] - v0[k]) * u
            return vowels[-1][1][k]
        return f

    out = [0.0] * len(src)
    for k, (gain, q) in enumerate(((1.0, 6.0), (0.6, 8.0), (0.25, 10.0))):
        band = biquad(src, "band", formant(k), q)
        for i, v in enumerate(band):
            out[i] += v * gain
    return out


def normalise(sig, peak=0.9):
    m = max((abs(v) for v in sig), default=0.0)
    if m == 0:
        return sig
    return [v * peak / m for v in sig]


def fade_edges(sig, ms=4):
    k = min(len(sig) // 2, int(RATE * ms / 1000))
    for i in range(k):
        g = i / k
        sig[i] *= g
        sig[-1 - i] *= g
    return sig


def pcm16(sig):
    return b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in sig)


def write_caf(path, sig):
    """Core Audio file: big-endian chunk headers, 16-bit little-endian mono PCM at 22050 Hz."""
    data = pcm16(sig)
    desc = struct.pack(">d4sIIIII", float(RATE), b"lpcm", 2, 2, 1, 1, 16)  # flag 2: little-endian
    with open(path, "wb") as f:
        f.write(b"caff" + struct.pack(">HH", 1, 0))
        f.write(b"desc" + struct.pack(">q", len(desc)) + desc)
        f.write(b"data" + struct.pack(">q", len(data) + 4) + struct.pack(">I", 0) + data)
