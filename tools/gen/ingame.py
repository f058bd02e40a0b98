"""The board's atlas "InGameAtlas": figures, the selection cursor, the capture cloud, the end-of-game
pictures and the three help pages; and the "glowtile" highlight."""
import math
import random

import cairo

import figures
from common import Atlas, ellipse, fill_stroke, line, out, rgb, rounded, shade, surface, text
from scenery import board, night, vignette

INK = (0.09, 0.07, 0.07, 1)


def selector(phase):
    img = surface(38, 38)
    ctx = cairo.Context(img)
    inset = 2.0 if phase == 0 else 4.0
    glow = 0.55 if phase == 0 else 0.3
    for width, colour in ((5.0, (0, 0, 0, 0.6)), (3.0, (1.0, 0.86, 0.2, 1)), (1.2, (1, 1, 0.85, 1))):
        for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            x = inset if sx == 0 else 38 - inset
            y = inset if sy == 0 else 38 - inset
            dx = 9 if sx == 0 else -9
            dy = 9 if sy == 0 else -9
            line(ctx, [(x + dx, y), (x, y), (x, y + dy)], colour, width)
    ellipse(ctx, 19, 31, 11, 3.2)
    ctx.set_source_rgba(1.0, 0.9, 0.3, glow)
    ctx.fill()
    return img


def puff(ctx, x, y, r, fade, tint):
    """One round smoke puff: a soft shadow, a shaded body and a highlight."""
    ellipse(ctx, x + r * 0.12, y + r * 0.15, r, r * 0.92)
    ctx.set_source_rgba(0.12, 0.12, 0.16, 0.45 * fade)
    ctx.fill()
    g = cairo.RadialGradient(x - r * 0.35, y - r * 0.4, r * 0.1, x, y, r)
    g.add_color_stop_rgba(0, 1, 1, 1, fade)
    g.add_color_stop_rgba(0.6, tint[0], tint[1], tint[2], fade)
    g.add_color_stop_rgba(1, tint[0] * 0.7, tint[1] * 0.7, tint[2] * 0.75, fade)
    ellipse(ctx, x, y, r, r * 0.92)
    ctx.set_source(g)
    ctx.fill()


def explosion(i):
    """Seven frames of the puff that marks a capture: a flash on the floor of the square, a cloud
    that billows up into a column, then drifts apart and fades."""
    w, h = 38, 84
    img = surface(w, h)
    ctx = cairo.Context(img)
    rng = random.Random(11 + i)
    floor = 78.0
    tint = (0.82, 0.86, 0.8)
    if i == 0:
        for r, c in ((13, (1, 1, 0.6, 0.45)), (8, (1, 1, 0.85, 0.9)), (4, (1, 1, 1, 1))):
            ellipse(ctx, 19, floor - 6, r, r * 0.75)
            ctx.set_source_rgba(*c)
            ctx.fill()
        for k in range(8):
            a = k * math.pi / 4 + 0.2
            line(ctx, [(19 + 9 * math.cos(a), floor - 6 + 7 * math.sin(a)),
                       (19 + 16 * math.cos(a), floor - 6 + 12 * math.sin(a))], (1, 0.95, 0.5, 0.95), 1.6)
        return img
    # (height above the floor, radius, sideways) of each puff, growing and then drifting apart
    rise = [0, 14, 30, 44, 52, 58][i - 1]
    spread = [0, 0, 0, 1, 2, 3][i - 1]
    fade = [1, 1, 1, 0.95, 0.7, 0.4][i - 1]
    size = [0.7, 0.95, 1.0, 1.0, 0.95, 0.85][i - 1]
    puffs = [(-8, 9, 7), (8, 9, 7), (0, 11, 9)]
    for k in range(4):
        f = (k + 1) / 4.0
        if f * 60 <= rise + 8:
            puffs.append(((-1) ** k * 3, 11 + f * rise, 7 - k * 0.4))
    if rise >= 30:
        puffs += [(-7, 8 + rise, 8), (7, 8 + rise, 8), (0, 14 + rise, 9)]
    for dx, up, r in sorted(puffs, key=lambda p: -p[1]):
        x = 19 + dx * (1 + spread * 0.12) + rng.uniform(-1, 1) * spread
        y = floor - up
        puff(ctx, x, y, r * size, fade, tint)
    if 1 <= i <= 4:
        # bits flung out: a bone, a button and drops of goo
        for k in range(5):
            a = -math.pi / 2 + (k - 2) * 0.55
            d = 10 + i * 5
            x = 19 + d * math.cos(a) * 0.75
            y = floor - 20 - rise * 0.5 + d * math.sin(a) * 0.6
            if k == 2:
                line(ctx, [(x - 3, y), (x + 3, y + 1)], INK, 2.8)
                line(ctx, [(x - 3, y), (x + 3, y + 1)], (0.97, 0.95, 0.86, 1), 1.7)
            else:
                ellipse(ctx, x, y, 1.6, 1.6)
                ctx.set_source_rgba(*(rgb("6fd34a") if k % 2 else rgb("c23030")))
                ctx.fill()
    if i <= 3:
        ellipse(ctx, 19, floor, 9 + i * 2.5, 2.4 + i * 0.4)
        ctx.set_source_rgba(1, 1, 0.9, 0.7 - i * 0.15)
        ctx.set_line_width(1.3)
        ctx.stroke()
    return img


def figure(key, d="down", step=0, atk=None, scale=2):
    if key.startswith("zom"):
        return figures.zombie_frame(key, d, step, atk, scale)
    return figures.cop_frame(key, d, step, atk, scale)


def banner_picture(title, colour, team, cheer):
    """An end-of-game picture: a panel with the result and the figures of one side."""
    w, h = 272, 160
    img = surface(w, h)
    ctx = cairo.Context(img)
    rounded(ctx, 3, 3, w - 6, h - 6, 18)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *shade(colour, 1.35))
    g.add_color_stop_rgba(0.5, *colour)
    g.add_color_stop_rgba(1, *shade(colour, 0.55))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(3)
    ctx.stroke()
    rounded(ctx, 9, 9, w - 18, h - 18, 13)
    ctx.set_source_rgba(1, 0.9, 0.45, 0.9)
    ctx.set_line_width(2)
    ctx.stroke()
    # rays behind the figures
    cx, cy = w / 2, 112
    for k in range(16):
        a0 = k * 2 * math.pi / 16
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, 120, a0, a0 + math.pi / 16)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 0.08)
        ctx.fill()
    ctx.save()
    rounded(ctx, 9, 9, w - 18, h - 18, 13)
    ctx.clip()
    for k, (key, atk) in enumerate(team):
        f = figure(key, "down", 0, atk, 2)
        x = w / 2 - f.get_width() / 2 + (k - (len(team) - 1) / 2) * 62
        ctx.set_source_surface(f, x, h - 10 - f.get_height() + 6)
        ctx.paint()
    ctx.restore()
    text(ctx, title, w / 2, 46, 26, (1, 1, 1, 1), align="center", outline=INK, outline_width=5)
    if not cheer:
        # tears of the losers: a grey wash over the lower half
        ctx.rectangle(9, 60, w - 18, h - 69)
        ctx.set_source_rgba(0.1, 0.1, 0.2, 0.25)
        ctx.fill()
    return img


HELP = [
    ("How to Play", [
        "Eight zombies shamble onto the town square. Four cops guard the Mayor in the middle.",
        "Zombies move first, then the sides take turns. A piece slides any number of free squares "
        "in a straight line, like a rook in chess.",
        "Only the Mayor may stop on a corner or the centre square, or walk across the centre.",
    ]),
    ("Capturing", [
        "Sandwich an enemy between the piece you move and another of your own to capture it.",
        "A corner, or the centre when it is empty, counts as one of your own pieces.",
        "The Mayor never captures, and a sandwich cannot take him.",
    ]),
    ("Winning", [
        "Cops win when the Mayor reaches a corner house, or when the zombies cannot move.",
        "Zombies win when each side of the Mayor is a zombie, the board's edge, a corner or the "
        "empty centre, or when the cops cannot move.",
        "Hunt well, and mind the brains!",
    ]),
]


def wrap(ctx, paragraph, width):
    lines, cur = [], ""
    for word in paragraph.split():
        trial = (cur + " " + word).strip()
        if cur and ctx.text_extents(trial).x_advance > width:
            lines.append(cur)
            cur = word
        else:
            cur = trial
    if cur:
        lines.append(cur)
    return lines


def help_page(n):
    w, h = 480, 320
    img = surface(w, h)
    ctx = cairo.Context(img)
    night(ctx, w, h, seed=20 + n, horizon=0.5)
    rounded(ctx, 10, 8, w - 20, 254, 14)
    ctx.set_source_rgba(0.04, 0.03, 0.08, 0.82)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb("f2cf3a"))
    ctx.set_line_width(2)
    ctx.stroke()
    title, lines = HELP[n]
    text(ctx, title, 240, 40, 24, rgb("f2cf3a"), align="center", outline=INK, outline_width=4)
    text(ctx, "%d / 3" % (n + 1), w - 26, 36, 12, (0.8, 0.8, 0.9, 1), align="right")
    # a small board diagram on the right
    bx, by, cell = 336, 70, 18
    board(ctx, bx, by, cell, random.Random(5))
    placements = {
        0: [("zom1_", 0, 2), ("zom2_", 0, 4), ("zom3_", 2, 0), ("zom4_", 4, 0), ("zom1_", 6, 2),
            ("zom2_", 6, 4), ("zom3_", 2, 6), ("zom4_", 4, 6), ("girl", 3, 2), ("copm", 2, 3),
            ("mayor", 3, 3), ("copm", 4, 3), ("girl", 3, 4)],
        1: [("zom1_", 1, 2), ("girl", 2, 2), ("zom3_", 3, 2), ("zom2_", 4, 5), ("copm", 5, 5)],
        2: [("mayor", 3, 3), ("zom1_", 3, 2), ("zom2_", 2, 3), ("zom3_", 4, 3), ("zom4_", 3, 4),
            ("mayor", 0, 0)],
    }[n]
    for key, x, y in placements:
        f = figure(key, "down", 0, None, 1)
        sc = 0.56
        ctx.save()
        ctx.translate(bx + x * cell + cell / 2 - f.get_width() * sc / 2, by + y * cell + cell - 3 - 48 * sc + 2)
        ctx.scale(sc, sc)
        ctx.set_source_surface(f, 0, 0)
        ctx.paint()
        ctx.restore()
    if n == 0:
        # arrows showing rook-like moves from a cop
        line(ctx, [(bx + 3.5 * cell, by + 2.5 * cell), (bx + 3.5 * cell, by + 0.6 * cell)], (1, 0.85, 0.2, 0.95), 2.2)
        line(ctx, [(bx + 3.5 * cell - 4, by + 0.6 * cell + 5), (bx + 3.5 * cell, by + 0.6 * cell),
                   (bx + 3.5 * cell + 4, by + 0.6 * cell + 5)], (1, 0.85, 0.2, 0.95), 2.2)
    if n == 1:
        line(ctx, [(bx + 0.5 * cell, by + 2.5 * cell), (bx + 1.5 * cell, by + 2.5 * cell)], (1, 0.85, 0.2, 0.95), 2.2)
        ellipse(ctx, bx + 2.5 * cell, by + 2.5 * cell, cell * 0.55, cell * 0.55)
        ctx.set_source_rgba(1, 0.2, 0.2, 0.95)
        ctx.set_line_width(2.2)
        ctx.stroke()
        line(ctx, [(bx + 4.5 * cell, by + 4.5 * cell), (bx + 4.5 * cell, by + 4.9 * cell)], (1, 0.85, 0.2, 0.95), 2.2)
    if n == 2:
        ellipse(ctx, bx + 0.5 * cell, by + 0.5 * cell, cell * 0.62, cell * 0.62)
        ctx.set_source_rgba(0.3, 1, 0.4, 0.95)
        ctx.set_line_width(2.2)
        ctx.stroke()
        ellipse(ctx, bx + 3.5 * cell, by + 3.5 * cell, cell * 1.6, cell * 1.6)
        ctx.set_source_rgba(1, 0.2, 0.2, 0.95)
        ctx.stroke()
    ctx.select_font_face("DejaVu Sans Condensed", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(13)
    y = 74
    for paragraph in lines:
        for s in wrap(ctx, paragraph, 294):
            text(ctx, s, 22, y, 13, (0.95, 0.95, 0.95, 1), face="DejaVu Sans Condensed")
            y += 19
        y += 9
    vignette(ctx, w, h, 0.3)
    return img


def glowtile():
    # Loaded with nearest filtering and drawn into a 34 x 33 square, so it is made at about that
    # size (the nearest power of two) to keep its rim even.
    img = surface(32, 32)
    ctx = cairo.Context(img)
    g = cairo.RadialGradient(16, 16, 2, 16, 16, 22)
    g.add_color_stop_rgba(0, 0.75, 1.0, 0.45, 0.25)
    g.add_color_stop_rgba(0.7, 0.55, 1.0, 0.3, 0.55)
    g.add_color_stop_rgba(1, 0.9, 1.0, 0.5, 0.9)
    rounded(ctx, 1, 1, 30, 30, 4)
    ctx.set_source(g)
    ctx.fill()
    rounded(ctx, 1.5, 1.5, 29, 29, 3.5)
    ctx.set_source_rgba(1, 1, 0.8, 0.95)
    ctx.set_line_width(2)
    ctx.stroke()
    return img


def build():
    atlas = Atlas("InGameAtlas", 1024, 1024, pad=1)
    for _, frames in figures.all_figures():
        for name, img in frames:
            atlas.add(name, img)
    atlas.add("selector0", selector(0))
    atlas.add("selector1", selector(1))
    for i in range(7):
        atlas.add("explosion_%d" % i, explosion(i))
    atlas.add("copwin", banner_picture("COPS WIN!", rgb("2f5db8"),
                                       [("girl", 0), ("mayor", None), ("copm", 0)], True))
    atlas.add("zombiewin", banner_picture("ZOMBIES WIN!", rgb("3f8a2a"),
                                          [("zom1_", 0), ("zom3_", 0), ("zom2_", 0)], True))
    atlas.add("zombielose", banner_picture("ZOMBIES LOSE", rgb("4b5a3a"),
                                           [("zom4_", None), ("zom1_", None), ("zom2_", None)], False))
    atlas.add("copslose", banner_picture("COPS LOSE", rgb("3a4560"),
                                         [("copm", None), ("mayor", None), ("girl", None)], False))
    atlas.alias("coplose", "copslose")
    for n in range(3):
        atlas.add("help%d" % (n + 1), help_page(n))
    atlas.write()
    glowtile().write_to_png(out("glowtile.png"))


if __name__ == "__main__":
    build()
