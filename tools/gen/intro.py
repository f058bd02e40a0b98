"""The 17 intro frames "cp01" .. "cp17" (480 x 320, shown at 18 frames a second): a zombie claws
its way out of a grave and the title drops in with a splat."""
import math
import random

import cairo

import figures
from common import ellipse, fill_stroke, line, out, rgb, rounded, surface, text
from scenery import night, tombstone

INK = (0.09, 0.07, 0.07, 1)
FRAMES = 17


def backdrop():
    img = surface(480, 320)
    ctx = cairo.Context(img)
    night(ctx, 480, 320, seed=31, horizon=0.7)
    tombstone(ctx, 130, 262, 2.6, random.Random(2))
    tombstone(ctx, 360, 258, 2.2, random.Random(5))
    return img


def frame(i, base):
    img = surface(480, 320)
    ctx = cairo.Context(img)
    ctx.set_source_surface(base, 0, 0)
    ctx.paint()
    # the grave's earth mound
    ellipse(ctx, 240, 300, 120, 22)
    fill_stroke(ctx, rgb("3a2818"), INK, 2)
    rise = min(1.0, i / 11.0)
    # the zombie rises from the mound, clipped by the ground
    ctx.save()
    ctx.rectangle(0, 0, 480, 296)
    ctx.clip()
    f = figures.zombie_frame("zom1_", "down", 0, 0 if i >= 8 else None, 4)
    y = 300 - rise * 190
    ctx.set_source_surface(f, 240 - f.get_width() / 2, y)
    ctx.paint()
    ctx.restore()
    # flying clods of earth while it breaks out
    rng = random.Random(100 + i)
    if 2 <= i <= 10:
        for k in range(10):
            a = rng.uniform(math.pi * 1.1, math.pi * 1.9)
            d = 20 + (i - 2) * 12 + rng.uniform(0, 20)
            x, y = 240 + math.cos(a) * d * 1.5, 290 + math.sin(a) * d
            ellipse(ctx, x, y, 4, 3)
            fill_stroke(ctx, rgb("4a3220"), INK, 1)
    if i >= 11:
        # the title drops from above and lands with a splat on the last frames
        t = min(1.0, (i - 11) / 3.0)
        ty = -40 + t * 130
        if i >= 14:
            for k in range(12):
                a = k * 2 * math.pi / 12
                r = 150 + (i - 14) * 10
                x, y = 240 + math.cos(a) * r, 80 + math.sin(a) * r * 0.35
                ellipse(ctx, x, y, 6, 4)
                ctx.set_source_rgba(*rgb("8ee05a"))
                ctx.fill()
        text(ctx, "BRAINLOAF", 243, ty + 3, 64, (0, 0, 0, 0.6), align="center")
        text(ctx, "BRAINLOAF", 240, ty, 64, rgb("8ee05a"), align="center", outline=INK, outline_width=8)
    # fade in from black over the first frames
    if i < 4:
        ctx.rectangle(0, 0, 480, 320)
        ctx.set_source_rgba(0, 0, 0, 1 - i / 4.0)
        ctx.fill()
    return img


def build():
    base = backdrop()
    for i in range(FRAMES):
        frame(i, base).write_to_png(out("cp%02d.png" % (i + 1)))


if __name__ == "__main__":
    build()
