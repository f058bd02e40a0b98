"""Backgrounds and the board: a night-time town square paved as a 7 x 7 board."""
import math
import random

import cairo

from common import ellipse, fill_stroke, line, rgb, rounded, shade

INK = (0.09, 0.07, 0.07, 1)
CORNERS = ((0, 0), (6, 0), (0, 6), (6, 6))


def board(ctx, ox, oy, cell, rng=None):
    """Seven by seven paving stones; corners are red-and-gold refuges, the centre is the town hall seal."""
    rng = rng or random.Random(7)
    n = 7
    rounded(ctx, ox - 6, oy - 6, cell * n + 12, cell * n + 12, 6)
    fill_stroke(ctx, rgb("3b2f25"), INK, 1.5)
    for y in range(n):
        for x in range(n):
            px, py = ox + x * cell, oy + y * cell
            base = rgb("b9ad94") if (x + y) % 2 == 0 else rgb("9f937b")
            j = rng.uniform(-0.04, 0.04)
            base = (base[0] + j, base[1] + j, base[2] + j, 1)
            ctx.rectangle(px, py, cell, cell)
            g = cairo.LinearGradient(px, py, px + cell, py + cell)
            g.add_color_stop_rgba(0, *shade(base, 1.08))
            g.add_color_stop_rgba(1, *shade(base, 0.9))
            ctx.set_source(g)
            ctx.fill()
            # cracks
            if rng.random() < 0.35:
                sx, sy = px + rng.uniform(3, cell - 3), py + rng.uniform(3, cell - 3)
                pts = [(sx, sy)]
                for _ in range(3):
                    sx += rng.uniform(-cell * 0.2, cell * 0.2)
                    sy += rng.uniform(-cell * 0.2, cell * 0.2)
                    pts.append((min(max(sx, px + 1), px + cell - 1), min(max(sy, py + 1), py + cell - 1)))
                line(ctx, pts, shade(base, 0.7), 0.6 * cell / 34)
            ctx.rectangle(px + 0.5, py + 0.5, cell - 1, cell - 1)
            ctx.set_source_rgba(0.25, 0.2, 0.15, 0.8)
            ctx.set_line_width(1.0)
            ctx.stroke()
    k = cell / 34.0
    for (x, y) in CORNERS:
        px, py = ox + x * cell, oy + y * cell
        ctx.rectangle(px + 1, py + 1, cell - 2, cell - 2)
        ctx.set_source_rgba(*rgb("8e1f1f"))
        ctx.fill()
        ctx.rectangle(px + 3 * k, py + 3 * k, cell - 6 * k, cell - 6 * k)
        ctx.set_source_rgba(*rgb("f2cf3a"))
        ctx.set_line_width(1.6 * k)
        ctx.stroke()
        # a small house: the refuge the mayor runs for
        cx, cy = px + cell / 2, py + cell / 2
        ctx.move_to(cx - 9 * k, cy - 1 * k)
        ctx.line_to(cx, cy - 9 * k)
        ctx.line_to(cx + 9 * k, cy - 1 * k)
        ctx.close_path()
        fill_stroke(ctx, rgb("f2cf3a"), INK, 0.8 * k)
        ctx.rectangle(cx - 6.5 * k, cy - 1 * k, 13 * k, 9 * k)
        fill_stroke(ctx, rgb("f5e9c8"), INK, 0.8 * k)
        ctx.rectangle(cx - 1.8 * k, cy + 3 * k, 3.6 * k, 5 * k)
        fill_stroke(ctx, rgb("6b3b1c"), INK, 0.5 * k)
    # the centre: town hall seal
    px, py = ox + 3 * cell, oy + 3 * cell
    ctx.rectangle(px + 1, py + 1, cell - 2, cell - 2)
    ctx.set_source_rgba(*rgb("28406e"))
    ctx.fill()
    cx, cy = px + cell / 2, py + cell / 2
    ellipse(ctx, cx, cy, 13 * k, 13 * k)
    fill_stroke(ctx, rgb("f2cf3a"), INK, 0.9 * k)
    ellipse(ctx, cx, cy, 10 * k, 10 * k)
    fill_stroke(ctx, rgb("28406e"), rgb("b8961e"), 0.8 * k)
    ctx.move_to(cx, cy - 7.5 * k)
    for i in range(1, 10):
        r = (7.5 if i % 2 == 0 else 3.2) * k
        a = -math.pi / 2 + i * math.pi / 5
        ctx.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()
    fill_stroke(ctx, rgb("f2cf3a"), INK, 0.5 * k)


def night(ctx, w, h, seed=3, horizon=0.62):
    """Night sky over a town and a graveyard."""
    rng = random.Random(seed)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.06, 0.05, 0.16)
    g.add_color_stop_rgb(0.6, 0.18, 0.12, 0.3)
    g.add_color_stop_rgb(1, 0.3, 0.2, 0.25)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    for _ in range(int(w * h / 900)):
        x, y = rng.uniform(0, w), rng.uniform(0, h * horizon)
        ellipse(ctx, x, y, 0.6, 0.6)
        ctx.set_source_rgba(1, 1, 0.9, rng.uniform(0.3, 0.9))
        ctx.fill()
    # moon with a glow
    mx, my = w * 0.8, h * 0.18
    glow = cairo.RadialGradient(mx, my, 5, mx, my, h * 0.3)
    glow.add_color_stop_rgba(0, 0.9, 1, 0.7, 0.35)
    glow.add_color_stop_rgba(1, 0.9, 1, 0.7, 0)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(glow)
    ctx.fill()
    ellipse(ctx, mx, my, h * 0.09, h * 0.09)
    ctx.set_source_rgba(*rgb("eef0c0"))
    ctx.fill()
    for dx, dy, r in ((-0.02, -0.01, 0.018), (0.025, 0.02, 0.012), (0.0, 0.035, 0.01)):
        ellipse(ctx, mx + dx * h * 2, my + dy * h * 2, r * h, r * h)
        ctx.set_source_rgba(0.8, 0.82, 0.6, 1)
        ctx.fill()
    # town skyline
    base = h * horizon
    x = 0
    while x < w:
        bw = rng.uniform(22, 48)
        bh = rng.uniform(h * 0.08, h * 0.3)
        ctx.rectangle(x, base - bh, bw, bh + 2)
        ctx.set_source_rgba(0.08, 0.07, 0.14, 1)
        ctx.fill()
        for wy in range(int(base - bh + 6), int(base - 4), 9):
            for wx in range(int(x + 4), int(x + bw - 5), 8):
                if rng.random() < 0.3:
                    ctx.rectangle(wx, wy, 3, 4)
                    ctx.set_source_rgba(1, 0.85, 0.4, 0.85)
                    ctx.fill()
        x += bw + rng.uniform(0, 6)
    # ground with a graveyard
    g = cairo.LinearGradient(0, base, 0, h)
    g.add_color_stop_rgb(0, 0.16, 0.22, 0.12)
    g.add_color_stop_rgb(1, 0.07, 0.1, 0.06)
    ctx.rectangle(0, base, w, h - base)
    ctx.set_source(g)
    ctx.fill()
    for i in range(int(w / 55)):
        tx = rng.uniform(10, w - 10)
        ty = base + rng.uniform(8, (h - base) * 0.7)
        s = 0.6 + (ty - base) / (h - base)
        tombstone(ctx, tx, ty, s, rng)


def tombstone(ctx, x, y, s, rng=None):
    rng = rng or random.Random(1)
    tilt = rng.uniform(-0.15, 0.15)
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(tilt)
    ctx.move_to(-7 * s, 0)
    ctx.line_to(-7 * s, -12 * s)
    ctx.arc(0, -12 * s, 7 * s, math.pi, 0)
    ctx.line_to(7 * s, 0)
    ctx.close_path()
    fill_stroke(ctx, rgb("7d8088"), INK, 1.0)
    line(ctx, [(-3 * s, -13 * s), (3 * s, -13 * s)], rgb("4c4f57"), 1.2 * s)
    line(ctx, [(0, -16 * s), (0, -8 * s)], rgb("4c4f57"), 1.2 * s)
    ctx.restore()
    ellipse(ctx, x, y + 1, 9 * s, 2 * s)
    ctx.set_source_rgba(0.05, 0.08, 0.03, 0.8)
    ctx.fill()


def vignette(ctx, w, h, strength=0.55):
    g = cairo.RadialGradient(w / 2, h / 2, min(w, h) * 0.35, w / 2, h / 2, max(w, h) * 0.75)
    g.add_color_stop_rgba(0, 0, 0, 0, 0)
    g.add_color_stop_rgba(1, 0, 0, 0, strength)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
