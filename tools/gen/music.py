"""The menu and game music "8bit.mp3": a spooky chiptune loop in A minor, composed here note by
note, rendered with square, triangle and noise voices and encoded with lame at a low bitrate."""
import math
import os
import random
import subprocess
import tempfile
import wave

from common import out
from synth import RATE, pcm16

BPM = 140
EIGHTH = 60.0 / BPM / 2
NAMES = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def freq(name):
    pitch, octave = name[:-1], int(name[-1])
    midi = 12 * (octave + 1) + NAMES[pitch]
    return 440.0 * 2 ** ((midi - 69) / 12)


# Lead melody, bar by bar: (note or "-" for rest, length in eighths); each bar is 8 eighths.
PART_A = [
    [("A4", 2), ("C5", 1), ("E5", 1), ("D5", 2), ("C5", 2)],
    [("A4", 2), ("F4", 1), ("A4", 1), ("C5", 4)],
    [("G4", 2), ("C5", 1), ("E5", 1), ("G5", 2), ("E5", 2)],
    [("G#4", 2), ("B4", 2), ("E5", 2), ("D5", 2)],
    [("A4", 1), ("A4", 1), ("C5", 1), ("E5", 1), ("A5", 2), ("G5", 2)],
    [("F5", 2), ("E5", 1), ("D5", 1), ("C5", 2), ("A4", 2)],
    [("G4", 1), ("A4", 1), ("C5", 1), ("E5", 1), ("D5", 2), ("C5", 2)],
    [("B4", 2), ("G#4", 2), ("E4", 4)],
]
PART_B = [
    [("D5", 2), ("F5", 2), ("A5", 2), ("F5", 2)],
    [("E5", 2), ("C5", 2), ("A4", 4)],
    [("G#4", 2), ("B4", 2), ("D5", 2), ("B4", 2)],
    [("C5", 2), ("B4", 1), ("A4", 1), ("E4", 4)],
    [("D5", 1), ("E5", 1), ("F5", 2), ("A5", 2), ("G5", 2)],
    [("E5", 2), ("A5", 2), ("E5", 2), ("C5", 2)],
    [("F5", 2), ("E5", 2), ("D5", 2), ("C5", 2)],
    [("B4", 2), ("E5", 2), ("G#5", 2), ("-", 2)],
]
CHORDS_A = [("A", ["A", "C", "E"]), ("F", ["F", "A", "C"]), ("C", ["C", "E", "G"]), ("E", ["E", "G#", "B"])] * 2
CHORDS_B = [("D", ["D", "F", "A"]), ("A", ["A", "C", "E"]), ("E", ["E", "G#", "B"]), ("A", ["A", "C", "E"]),
            ("D", ["D", "F", "A"]), ("A", ["A", "C", "E"]), ("F", ["F", "A", "C"]), ("E", ["E", "G#", "B"])]


def square(f, ph, duty):
    return 1.0 if (ph * f) % 1.0 < duty else -1.0


def tri(f, ph):
    p = (ph * f) % 1.0
    return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p


def render():
    song = [(PART_A, CHORDS_A, 0), (PART_B, CHORDS_B, 0), (PART_A, CHORDS_A, 1), (PART_B, CHORDS_B, 1)]
    bars = sum(len(p) for p, _, _ in song)
    total = int(bars * 8 * EIGHTH * RATE)
    buf = [0.0] * total
    rng = random.Random(13)
    bar_i = 0
    for melody, chords, var in song:
        for b in range(len(melody)):
            t0 = bar_i * 8 * EIGHTH
            root, tones = chords[b]
            # lead: 12.5 % square with a little vibrato
            t = t0
            for name, ln in melody[b]:
                dur = ln * EIGHTH
                if name != "-":
                    f = freq(name) * (2 if var and name[-1] in "4" else 1)
                    start = int(t * RATE)
                    for i in range(int(dur * 0.92 * RATE)):
                        s = i / RATE
                        vib = 1 + 0.004 * math.sin(2 * math.pi * 5.5 * s) * min(1, s * 4)
                        g = 0.16 * (min(1, s / 0.005)) * (0.75 + 0.25 * math.exp(-s * 6))
                        buf[start + i] += g * square(f * vib, s, 0.125)
                t += dur
            # arpeggio in sixteenths, quiet
            for k in range(16):
                name = tones[k % 3] + ("5" if var else "4")
                f = freq(name)
                start = int((t0 + k * EIGHTH / 2) * RATE)
                for i in range(int(EIGHTH / 2 * 0.8 * RATE)):
                    s = i / RATE
                    buf[start + i] += 0.05 * math.exp(-s * 18) * square(f, s, 0.5)
            # bass: triangle, octave bounce on eighths
            for k in range(8):
                f = freq(root + ("2" if k % 2 == 0 else "3"))
                start = int((t0 + k * EIGHTH) * RATE)
                for i in range(int(EIGHTH * 0.85 * RATE)):
                    s = i / RATE
                    buf[start + i] += 0.3 * tri(f, s)
            # drums: kick on 1 and 3, snare on 2 and 4, hats on eighths
            for k in range(8):
                start = int((t0 + k * EIGHTH) * RATE)
                if k in (0, 4):
                    for i in range(int(0.12 * RATE)):
                        s = i / RATE
                        buf[start + i] += 0.45 * math.exp(-s * 30) * math.sin(2 * math.pi * (55 + 120 * math.exp(-s * 40)) * s)
                if k in (2, 6):
                    for i in range(int(0.1 * RATE)):
                        s = i / RATE
                        buf[start + i] += 0.16 * math.exp(-s * 28) * rng.uniform(-1, 1)
                for i in range(int(0.025 * RATE)):
                    s = i / RATE
                    buf[start + i] += 0.05 * math.exp(-s * 160) * (1 if rng.random() < 0.5 else -1)
            bar_i += 1
    peak = max(abs(v) for v in buf)
    return [v * 0.85 / peak for v in buf]


def build():
    samples = render()
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm16(samples))
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "40", "--noreplaygain", wav, out("8bit.mp3")],
                       check=True)


if __name__ == "__main__":
    build()
