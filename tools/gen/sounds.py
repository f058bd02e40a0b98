"""The game's sound effects, synthesised and written as Core Audio files (.caff)."""
import math

from common import out
from synth import (RATE, biquad, decay, env, fade_edges, mix_into, n, noise, normalise, osc, silence,
                   voice, write_caf)

VOWEL = {"u": (320, 800, 2400), "o": (450, 850, 2500), "a": (750, 1200, 2600), "e": (500, 1750, 2500),
         "r": (420, 1100, 1600)}


def note(f, seconds, shape="square", duty=0.25, tau=0.15, attack=0.004):
    return decay(osc(f, seconds, shape, duty), attack, tau)


def ms1():
    # a short soft slide-off blip
    s = osc(lambda t: 880 - 2400 * t, 0.09, "tri")
    return normalise(decay(s, 0.003, 0.03), 0.55)


def confirm():
    s = silence(0.32)
    mix_into(s, note(659.3, 0.12, "square", 0.25, 0.05), 0.0, 0.5)
    mix_into(s, note(987.8, 0.25, "square", 0.25, 0.08), 0.07, 0.5)
    mix_into(s, note(1318.5, 0.2, "tri", tau=0.08), 0.07, 0.4)
    return normalise(s, 0.7)


def groan():
    t = 1.4
    pitch = lambda x: 92 + 14 * math.sin(2 * math.pi * 5.2 * x) * (0.3 + x) + 20 * math.sin(math.pi * x / t)
    v = voice(pitch, t, [(0, VOWEL["u"]), (0.45, VOWEL["o"]), (0.9, VOWEL["a"]), (1.4, VOWEL["r"])],
              breath=0.35, seed=5)
    v = env(v, [(0, 0), (0.15, 0.8), (0.5, 1.0), (1.0, 0.8), (1.4, 0)])
    rasp = biquad(noise(t, 9), "band", 900, 1.5)
    rasp = env(rasp, [(0, 0), (0.3, 0.25), (1.1, 0.3), (1.4, 0)])
    return normalise([a + b for a, b in zip(v, rasp)], 0.85)


def baton():
    s = silence(0.42)
    swoosh = biquad(noise(0.2, 2), "band", lambda t: 600 + 9000 * t, 1.2)
    mix_into(s, env(swoosh, [(0, 0), (0.14, 0.8), (0.2, 0)]), 0.0)
    thump = decay(osc(lambda t: 140 - 200 * t, 0.22, "sine"), 0.002, 0.06)
    crack = decay(biquad(noise(0.08, 4), "high", 1500), 0.001, 0.015)
    mix_into(s, thump, 0.19, 1.0)
    mix_into(s, crack, 0.19, 0.9)
    return normalise(s, 0.9)


def zombie_attack():
    s = silence(0.7)
    growl = voice(lambda t: 75 + 40 * t, 0.45, [(0, VOWEL["r"]), (0.45, VOWEL["a"])], breath=0.6, seed=8)
    growl = [g * (0.6 + 0.4 * math.sin(2 * math.pi * 28 * i / RATE)) for i, g in enumerate(growl)]
    mix_into(s, env(growl, [(0, 0), (0.08, 1), (0.35, 0.9), (0.45, 0)]), 0.0, 1.0)
    for k, at in enumerate((0.38, 0.45, 0.5)):
        crunch = decay(biquad(noise(0.08, 20 + k), "band", 2200 - k * 500, 1.0), 0.001, 0.02)
        mix_into(s, crunch, at, 1.4)
    return normalise(s, 0.9)


def cop_step(variant):
    s = silence(0.14)
    heel = decay(biquad(noise(0.05, 30 + variant), "band", 2600 + variant * 500, 2.0), 0.0008, 0.008)
    body = decay(osc(120 + variant * 18, 0.1, "sine"), 0.001, 0.025)
    mix_into(s, heel, 0.006, 1.0)
    mix_into(s, body, 0.006, 0.7)
    return normalise(s, 0.6)


def zombie_step(variant):
    t = 0.32
    scrape = biquad(noise(t, 40 + variant), "band", lambda x: 500 + 700 * x + 150 * variant, 1.4)
    scrape = env(scrape, [(0, 0), (0.05, 0.5), (0.22, 0.35), (0.32, 0)])
    thud = decay(osc(70 + variant * 10, 0.15, "sine"), 0.004, 0.04)
    s = silence(t)
    mix_into(s, scrape, 0.0, 1.0)
    mix_into(s, thud, 0.0, 0.9)
    return normalise(s, 0.55)


def die():
    t = 0.8
    s = silence(t)
    poof = biquad(noise(0.6, 50), "low", lambda x: 4000 * math.exp(-x * 5) + 200, 0.9)
    mix_into(s, decay(poof, 0.005, 0.18), 0.0, 1.0)
    splat = decay(biquad(noise(0.12, 51), "band", 700, 0.8), 0.001, 0.03)
    mix_into(s, splat, 0.0, 1.0)
    wail = voice(lambda x: 220 - 160 * x, 0.5, [(0, VOWEL["e"]), (0.5, VOWEL["u"])], breath=0.2, seed=52)
    mix_into(s, env(wail, [(0, 0), (0.05, 0.7), (0.35, 0.5), (0.5, 0)]), 0.05, 0.8)
    return normalise(s, 0.9)


def gun_cock():
    s = silence(0.45)

    def click(seed, f):
        c = biquad(noise(0.03, seed), "band", f, 6)
        return decay(c, 0.0005, 0.006)

    mix_into(s, click(60, 3200), 0.0, 1.0)
    slide = biquad(noise(0.09, 61), "band", lambda x: 2500 + 8000 * x, 2.0)
    mix_into(s, env(slide, [(0, 0.2), (0.09, 0.4)]), 0.02, 0.5)
    mix_into(s, click(62, 4200), 0.14, 1.2)
    mix_into(s, decay(osc(900, 0.06, "sine"), 0.0005, 0.01), 0.14, 0.3)
    mix_into(s, click(63, 2600), 0.2, 0.8)
    return normalise(s, 0.85)


def win_tune():
    s = silence(2.6)
    beat = 0.13
    seq = [(523.3, 0), (659.3, 1), (784.0, 2), (1046.5, 3), (784.0, 4.5), (1046.5, 5)]
    for f, b in seq:
        mix_into(s, note(f, 0.3, "square", 0.25, 0.12), b * beat, 0.35)
    for f in (523.3, 659.3, 784.0, 1046.5):
        mix_into(s, env(osc(f, 1.6, "square", 0.5), [(0, 0), (0.02, 0.25), (1.0, 0.18), (1.6, 0)]), 6 * beat, 0.6)
    mix_into(s, env(osc(130.8, 1.8, "tri"), [(0, 0), (0.02, 0.9), (1.2, 0.6), (1.8, 0)]), 6 * beat, 0.8)
    for b in range(0, 7):
        mix_into(s, decay(biquad(noise(0.05, 70 + b), "high", 6000), 0.001, 0.01), b * beat, 0.3)
    return normalise(s, 0.8)


def lose_laugh():
    s = silence(2.2)
    at = 0.0
    for k in range(6):
        ln = 0.2 if k < 5 else 0.55
        base = 190 - k * 14
        syl = voice(lambda x, b=base: b * (1 + 0.25 * math.exp(-x * 12)) + 4 * math.sin(2 * math.pi * 6 * x),
                    ln, [(0, VOWEL["a"]), (ln, VOWEL["o"])], breath=0.3, seed=80 + k)
        h = biquad(noise(0.05, 90 + k), "band", 1800, 1.0)
        mix_into(s, env(h, [(0, 0), (0.01, 0.4), (0.05, 0)]), at, 0.6)
        mix_into(s, env(syl, [(0, 0), (0.03, 1.0), (ln * 0.6, 0.8), (ln, 0)]), at + 0.03, 1.0)
        at += 0.27 if k < 4 else 0.3
    return normalise(s, 0.85)


def logo():
    # the intro sting: a low groan under a bell that rings out
    s = silence(1.5)
    g = voice(lambda x: 80 + 10 * x, 1.2, [(0, VOWEL["u"]), (1.2, VOWEL["a"])], breath=0.3, seed=99)
    mix_into(s, env(g, [(0, 0), (0.3, 0.7), (0.9, 0.6), (1.2, 0)]), 0.0, 0.9)
    for f, a in ((440, 1.0), (440 * 2.76, 0.4), (440 * 5.4, 0.2)):
        mix_into(s, decay(osc(f, 1.4, "sine"), 0.002, 0.45), 0.05, a * 0.6)
    return normalise(s, 0.85)


CUES = {
    "ms1": ms1,
    "MAIN_MENU_CONFIRM": confirm,
    "ZOMBIE_GROAN_1": groan,
    "COP_ATTACK_3": baton,
    "ZOMBIE_ATTACK_2": zombie_attack,
    "BRAINLOAF_WIN_TUNE": win_tune,
    "BRAINLOAF_LOSE_LAUGH": lose_laugh,
    "COP_WALK_1": lambda: cop_step(0),
    "COP_WALK_2": lambda: cop_step(1),
    "ZOMBIE_WALK_1": lambda: zombie_step(0),
    "ZOMBIE_WALK_2": lambda: zombie_step(1),
    "COP_ZOMBIE_DIE_A": die,
    "GUN_COCK": gun_cock,
    "logo": logo,
}


def build():
    for name, make in CUES.items():
        write_caf(out(name + ".caff"), fade_edges(make()))


if __name__ == "__main__":
    build()
