"""The menu atlas "menuAtlas" (buttons, backgrounds, the board picture, carousel and slot pictures),
the title picture "titleSplash2", the start prompt "start" and the volume slider's images."""
import math
import random

import cairo

import figures
from common import Atlas, ellipse, fill_stroke, line, out, rgb, rounded, shade, surface, text
from scenery import board, night, tombstone, vignette

INK = (0.09, 0.07, 0.07, 1)
GOLD = rgb("f2cf3a")

# The screens draw two translucent veils straight from these areas of the atlas, so whatever lies
# there must be fully opaque: the whole-screen veil from (229, 323, 480, 320) and the lobby's band
# from (434, 866, 480, 200), which runs 42 rows past the bottom edge (the clamped last row covers them).
VEIL_AT = (229, 323)
BAND_AT = (434, 704)


def figure(key, d="down", step=0, atk=None, scale=2):
    if key.startswith("zom"):
        return figures.zombie_frame(key, d, step, atk, scale)
    return figures.cop_frame(key, d, step, atk, scale)


def board_background():
    """The board screen: the square paved as the board at (121, 41), 34-point squares."""
    w, h = 480, 320
    img = surface(w, h)
    ctx = cairo.Context(img)
    rng = random.Random(42)
    # grass
    ctx.rectangle(0, 0, w, h)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.13, 0.2, 0.1)
    g.add_color_stop_rgb(1, 0.08, 0.13, 0.06)
    ctx.set_source(g)
    ctx.fill()
    for _ in range(900):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        line(ctx, [(x, y), (x + rng.uniform(-1.5, 1.5), y - rng.uniform(2, 5))],
             (0.2 + rng.uniform(0, 0.1), 0.32 + rng.uniform(0, 0.12), 0.14, 0.8), 0.8)
    # left: the graveyard the zombies crawled out of
    for (x, y, s) in ((30, 60, 1.1), (75, 95, 1.0), (40, 150, 1.2), (88, 190, 0.9), (28, 225, 1.0),
                      (80, 40, 0.8)):
        tombstone(ctx, x, y, s, rng)
    ellipse(ctx, 62, 128, 14, 5)  # an open grave
    fill_stroke(ctx, rgb("1c120b"), rgb("4a3523"), 1.5)
    # right: the police station's lamp posts and a patrol car
    for (x, y) in ((400, 70), (450, 170)):
        line(ctx, [(x, y), (x, y - 40)], INK, 3.5)
        line(ctx, [(x, y), (x, y - 40)], rgb("4b4f5c"), 2)
        glow = cairo.RadialGradient(x, y - 44, 1, x, y - 44, 30)
        glow.add_color_stop_rgba(0, 1, 0.9, 0.5, 0.55)
        glow.add_color_stop_rgba(1, 1, 0.9, 0.5, 0)
        ctx.rectangle(x - 30, y - 74, 60, 60)
        ctx.set_source(glow)
        ctx.fill()
        ellipse(ctx, x, y - 44, 4, 4)
        fill_stroke(ctx, rgb("fff2b0"), INK, 1)
    patrol_car(ctx, 392, 196)
    # the board
    board(ctx, 121, 41, 34, rng)
    # the town's name on a plaque under the board
    rounded(ctx, 175, 289, 130, 22, 6)
    fill_stroke(ctx, rgb("3b2f25"), GOLD, 1.5)
    text(ctx, "BRAINLOAF SQUARE", 240, 304.5, 10, GOLD, align="center")
    vignette(ctx, w, h, 0.45)
    return img


def patrol_car(ctx, x, y):
    rounded(ctx, x, y + 10, 76, 22, 7)
    fill_stroke(ctx, (0.95, 0.95, 0.97, 1), INK, 1.5)
    rounded(ctx, x + 14, y, 44, 16, 6)
    fill_stroke(ctx, (0.95, 0.95, 0.97, 1), INK, 1.5)
    ctx.rectangle(x + 1, y + 17, 74, 6)
    ctx.set_source_rgba(*rgb("1f3b8c"))
    ctx.fill()
    for k, c in ((0, rgb("e02020")), (1, rgb("2060ff"))):
        rounded(ctx, x + 28 + k * 9, y - 5, 8, 5, 2)
        fill_stroke(ctx, c, INK, 0.8)
    for wx in (x + 16, x + 60):
        ellipse(ctx, wx, y + 32, 7, 7)
        fill_stroke(ctx, rgb("222226"), INK, 1)
        ellipse(ctx, wx, y + 32, 3, 3)
        ctx.set_source_rgba(0.7, 0.7, 0.72, 1)
        ctx.fill()
    rounded(ctx, x + 18, y + 3, 17, 10, 3)
    fill_stroke(ctx, rgb("8fb6d8"), INK, 0.8)
    rounded(ctx, x + 38, y + 3, 17, 10, 3)
    fill_stroke(ctx, rgb("8fb6d8"), INK, 0.8)


def slot_screen():
    img = surface(480, 320)
    ctx = cairo.Context(img)
    night(ctx, 480, 320, seed=9, horizon=0.6)
    vignette(ctx, 480, 320, 0.5)
    return img


def panel(ctx, x, y, w, h, r, top, bottom, border=GOLD):
    rounded(ctx, x, y, w, h, r)
    g = cairo.LinearGradient(0, y, 0, y + h)
    g.add_color_stop_rgba(0, *top)
    g.add_color_stop_rgba(1, *bottom)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(3)
    ctx.stroke()
    rounded(ctx, x + 3.5, y + 3.5, w - 7, h - 7, r - 3)
    ctx.set_source_rgba(*border)
    ctx.set_line_width(1.6)
    ctx.stroke()
    # gloss on the upper half
    ctx.save()
    rounded(ctx, x + 4, y + 4, w - 8, h - 8, r - 4)
    ctx.clip()
    ellipse(ctx, x + w / 2, y - h * 0.15, w * 0.75, h * 0.5)
    ctx.set_source_rgba(1, 1, 1, 0.16)
    ctx.fill()
    ctx.restore()


def wide_button():
    # The game-type and multiplayer screens draw it 435 x 81 from x = 240 - width / 2, so it is
    # that wide itself; other screens squeeze it. The confirmation screen stacks two of them 76
    # points apart, so the panel leaves a clear margin above and below.
    w, h = 435, 81
    img = surface(w, h)
    ctx = cairo.Context(img)
    panel(ctx, 3, 5, w - 6, h - 10, 20, rgb("5d4a86"), rgb("2a1f45"))
    return img


# ----- icons for the main menu and the carousel, drawn in a 100 x 100 box ----------------------

def icon_resume(ctx):
    ctx.move_to(36, 24)
    ctx.line_to(78, 50)
    ctx.line_to(36, 76)
    ctx.close_path()
    fill_stroke(ctx, rgb("7ee05a"), INK, 3)


def icon_newgame(ctx):
    board(ctx, 22, 22, 8, random.Random(3))
    f = figure("zom1_", scale=1)
    ctx.save()
    ctx.translate(56, 34)
    ctx.scale(0.95, 0.95)
    ctx.set_source_surface(f, 0, 0)
    ctx.paint()
    ctx.restore()


def gear(ctx, cx, cy, r, colour):
    teeth = 8
    ctx.new_path()
    for i in range(teeth * 2):
        a = i * math.pi / teeth
        rr = r if i % 2 == 0 else r * 0.78
        for da in (-0.16, 0.16):
            ctx.line_to(cx + rr * math.cos(a + da), cy + rr * math.sin(a + da))
    ctx.close_path()
    ctx.new_sub_path()
    ctx.arc_negative(cx, cy, r * 0.36, 0, -2 * math.pi)
    fill_stroke(ctx, colour, INK, 3)


def icon_settings(ctx):
    gear(ctx, 50, 50, 32, rgb("c9ccd6"))


def icon_trophy(ctx):
    ctx.move_to(30, 22)
    ctx.line_to(70, 22)
    ctx.curve_to(70, 50, 62, 60, 50, 62)
    ctx.curve_to(38, 60, 30, 50, 30, 22)
    ctx.close_path()
    fill_stroke(ctx, GOLD, INK, 3)
    for sx in (-1, 1):
        ctx.new_path()
        ctx.arc(50 + sx * 22, 34, 8, 0, 2 * math.pi)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(6)
        ctx.stroke()
        ctx.arc(50 + sx * 22, 34, 8, 0, 2 * math.pi)
        ctx.set_source_rgba(*GOLD)
        ctx.set_line_width(3)
        ctx.stroke()
    ctx.rectangle(45, 60, 10, 12)
    fill_stroke(ctx, GOLD, INK, 2.5)
    rounded(ctx, 34, 72, 32, 9, 2)
    fill_stroke(ctx, rgb("8a5a2a"), INK, 2.5)
    text(ctx, "1", 50, 47, 18, rgb("8a6a10"), align="center")


def icon_help(ctx):
    ellipse(ctx, 50, 50, 32, 32)
    fill_stroke(ctx, rgb("4a8fe0"), INK, 3)
    text(ctx, "?", 50, 66, 46, (1, 1, 1, 1), align="center", outline=INK, outline_width=3)


def icon_more_games(ctx):
    # the promotion's charts of other games: a fan of three game boxes, the front one starred
    for angle, dx, colour in ((-0.32, -14, rgb("d04a3a")), (0.32, 14, rgb("3aa0e0")), (0.0, 0, rgb("6cc050"))):
        ctx.save()
        ctx.translate(50 + dx, 56)
        ctx.rotate(angle)
        rounded(ctx, -17, -24, 34, 46, 5)
        fill_stroke(ctx, colour, INK, 3)
        rounded(ctx, -11, -18, 22, 22, 3)
        fill_stroke(ctx, shade(colour, 1.35), INK, 1.5)
        ctx.restore()
    ctx.new_path()
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = 11 if k % 2 == 0 else 4.6
        ctx.line_to(50 + r * math.cos(a), 45 + r * math.sin(a))
    ctx.close_path()
    fill_stroke(ctx, GOLD, INK, 2)


def icon_flag(ctx):
    line(ctx, [(34, 84), (34, 16)], INK, 6)
    line(ctx, [(34, 84), (34, 16)], rgb("8a5a2a"), 3.5)
    ctx.move_to(36, 20)
    ctx.curve_to(50, 12, 60, 30, 78, 22)
    ctx.line_to(78, 52)
    ctx.curve_to(60, 60, 50, 42, 36, 50)
    ctx.close_path()
    fill_stroke(ctx, (0.97, 0.97, 0.97, 1), INK, 3)


def icon_weave(ctx):
    # the network's mark: three woven rings
    for k, c in enumerate((rgb("e0503a"), rgb("f2cf3a"), rgb("3aa0e0"))):
        a = -math.pi / 2 + k * 2 * math.pi / 3
        x, y = 50 + 13 * math.cos(a), 52 + 13 * math.sin(a)
        ctx.new_path()
        ctx.arc(x, y, 17, 0, 2 * math.pi)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(9)
        ctx.stroke()
        ctx.arc(x, y, 17, 0, 2 * math.pi)
        ctx.set_source_rgba(*c)
        ctx.set_line_width(5.5)
        ctx.stroke()


def icon_cancel(ctx):
    # back to the game: a curved arrow
    ctx.new_path()
    ctx.arc(52, 54, 22, -math.pi * 0.9, math.pi * 0.55)
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(12)
    ctx.stroke()
    ctx.arc(52, 54, 22, -math.pi * 0.9, math.pi * 0.55)
    ctx.set_source_rgba(*rgb("7ee05a"))
    ctx.set_line_width(7)
    ctx.stroke()
    ctx.move_to(16, 36)
    ctx.line_to(40, 34)
    ctx.line_to(26, 56)
    ctx.close_path()
    fill_stroke(ctx, rgb("7ee05a"), INK, 2.5)


def icon_home(ctx):
    ctx.move_to(18, 50)
    ctx.line_to(50, 20)
    ctx.line_to(82, 50)
    ctx.close_path()
    fill_stroke(ctx, rgb("d04a3a"), INK, 3)
    ctx.rectangle(27, 48, 46, 32)
    fill_stroke(ctx, rgb("f5e9c8"), INK, 3)
    ctx.rectangle(44, 60, 12, 20)
    fill_stroke(ctx, rgb("6b3b1c"), INK, 2)


def tile_button(size, icon, label, top, bottom):
    img = surface(size, size)
    ctx = cairo.Context(img)
    panel(ctx, 2, 2, size - 4, size - 4, 18, top, bottom)
    s = (size - 34) / 100.0
    ctx.save()
    ctx.translate((size - 100 * s) / 2, 8)
    ctx.scale(s, s)
    icon(ctx)
    ctx.restore()
    if label:
        text(ctx, label, size / 2, size - 12, 14 if len(label) < 11 else 12.5, (1, 1, 1, 1), align="center",
             outline=INK, outline_width=3.5, face="DejaVu Sans Condensed")
    return img


def round_icon(size, icon, top, bottom):
    img = surface(size, size)
    ctx = cairo.Context(img)
    ellipse(ctx, size / 2, size / 2, size / 2 - 2, size / 2 - 2)
    g = cairo.LinearGradient(0, 0, 0, size)
    g.add_color_stop_rgba(0, *top)
    g.add_color_stop_rgba(1, *bottom)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(3)
    ctx.stroke()
    ellipse(ctx, size / 2, size / 2, size / 2 - 5, size / 2 - 5)
    ctx.set_source_rgba(*GOLD)
    ctx.set_line_width(1.5)
    ctx.stroke()
    s = size / 120.0
    ctx.save()
    ctx.translate(size / 2 - 50 * s, size / 2 - 50 * s)
    ctx.scale(s, s)
    icon(ctx)
    ctx.restore()
    return img


def arrow_button(forward):
    w, h = 67, 49
    img = surface(w, h)
    ctx = cairo.Context(img)
    panel(ctx, 2, 2, w - 4, h - 4, 12, rgb("5d4a86"), rgb("2a1f45"))
    ctx.save()
    if not forward:
        ctx.translate(w, 0)
        ctx.scale(-1, 1)
    ctx.move_to(18, 19)
    ctx.line_to(34, 19)
    ctx.line_to(34, 11)
    ctx.line_to(51, 24.5)
    ctx.line_to(34, 38)
    ctx.line_to(34, 30)
    ctx.line_to(18, 30)
    ctx.close_path()
    fill_stroke(ctx, GOLD, INK, 2.5)
    ctx.restore()
    return img


def main_menu_button():
    w, h = 58, 60
    img = surface(w, h)
    ctx = cairo.Context(img)
    panel(ctx, 2, 2, w - 4, h - 4, 12, rgb("5d4a86"), rgb("2a1f45"))
    for k in range(3):
        rounded(ctx, 15, 15 + k * 10, 28, 6, 3)
        fill_stroke(ctx, GOLD, INK, 1.5)
    text(ctx, "MENU", w / 2, 52, 9, (1, 1, 1, 1), align="center")
    return img


def side_picture(keys, w, h, tint):
    """A crowd of one side for the side selection: big figures over a coloured glow."""
    img = surface(w, h)
    ctx = cairo.Context(img)
    glow = cairo.RadialGradient(w / 2, h * 0.62, 10, w / 2, h * 0.62, w * 0.7)
    glow.add_color_stop_rgba(0, *tint[:3], 0.55)
    glow.add_color_stop_rgba(1, *tint[:3], 0)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(glow)
    ctx.fill()
    for key, x, y, sc, atk in keys:
        f = figure(key, "down", 0, atk, sc)
        ctx.set_source_surface(f, x, y)
        ctx.paint()
    return img


def slot_picture(filled):
    s = 128
    img = surface(s, s)
    ctx = cairo.Context(img)
    tombstone_shape(ctx, s)
    g = cairo.LinearGradient(0, 0, 0, s)
    if filled:
        g.add_color_stop_rgba(0, *rgb("6a7fc0"))
        g.add_color_stop_rgba(1, *rgb("2a3570"))
    else:
        g.add_color_stop_rgba(0, *rgb("8a8e98"))
        g.add_color_stop_rgba(1, *rgb("4a4d57"))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*INK)
    ctx.set_line_width(3.5)
    ctx.stroke()
    ctx.save()
    ctx.translate(6, 6)
    ctx.scale((s - 12) / s, (s - 12) / s)
    tombstone_shape(ctx, s)
    ctx.restore()
    ctx.set_source_rgba(*(GOLD if filled else (0.85, 0.85, 0.9, 1)))
    ctx.set_line_width(2)
    ctx.stroke()
    if filled:
        board(ctx, 36, 44, 8, random.Random(9))
        for key, x in (("zom1_", 16), ("copm", 74)):
            f = figure(key, scale=1)
            ctx.set_source_surface(f, x, 70)
            ctx.paint()
        text(ctx, "VS", 64, 112, 13, GOLD, align="center", outline=INK, outline_width=3)
    else:
        line(ctx, [(64, 48), (64, 96)], INK, 15)
        line(ctx, [(40, 72), (88, 72)], INK, 15)
        line(ctx, [(64, 48), (64, 96)], (0.95, 0.95, 0.95, 1), 10)
        line(ctx, [(40, 72), (88, 72)], (0.95, 0.95, 0.95, 1), 10)
        text(ctx, "EMPTY", 64, 116, 12, (0.95, 0.95, 0.95, 1), align="center", outline=INK, outline_width=3)
    return img


def tombstone_shape(ctx, s):
    ctx.new_path()
    ctx.move_to(10, s - 4)
    ctx.line_to(10, 50)
    ctx.arc(s / 2, 50, s / 2 - 10, math.pi, 0)
    ctx.line_to(s - 10, s - 4)
    ctx.close_path()


def mayor_options():
    w, h = 210, 250
    img = surface(w, h)
    ctx = cairo.Context(img)
    glow = cairo.RadialGradient(w / 2, h * 0.6, 10, w / 2, h * 0.6, w * 0.7)
    glow.add_color_stop_rgba(0, 0.95, 0.8, 0.3, 0.45)
    glow.add_color_stop_rgba(1, 0.95, 0.8, 0.3, 0)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(glow)
    ctx.fill()
    f = figure("mayor", "down", 0, None, 4)
    ctx.set_source_surface(f, (w - f.get_width()) / 2 - 10, h - f.get_height())
    ctx.paint()
    # a wrench in his raised hand
    gear(ctx, 168, 58, 24, rgb("c9ccd6"))
    return img


def build():
    atlas = Atlas("menuAtlas", 1024, 1024, pad=2)
    atlas.add_fixed("mpSlotScreen", slot_screen(), *VEIL_AT)
    atlas.add_fixed("background", board_background(), *BAND_AT)
    blue = (rgb("4a6fc8"), rgb("1e2f6e"))
    green = (rgb("4f9a3a"), rgb("1d4a18"))
    purple = (rgb("6e58a0"), rgb("2e2250"))
    red = (rgb("b84a3a"), rgb("5a1a14"))
    atlas.add("mmResume", tile_button(120, icon_resume, "Resume", *green))
    atlas.add("mmNewgame", tile_button(120, icon_newgame, "New Game", *purple))
    atlas.add("mmSettings", tile_button(120, icon_settings, "Settings", *purple))
    atlas.add("mmLeaderboards", tile_button(120, icon_trophy, "Leaderboards", *purple))
    atlas.add("mmHelp", tile_button(120, icon_help, "Help", *purple))
    atlas.add("mmMultiplayer", tile_button(120, icon_more_games, "More Games", *blue))
    atlas.add("widebutton", wide_button())
    atlas.add("mainMenu", main_menu_button())
    atlas.add("back", arrow_button(False))
    atlas.add("forward", arrow_button(True))
    atlas.add("zomMP", side_picture([("zom3_", 0, 28, 4, None), ("zom1_", 38, 60, 5, 0)], 220, 300,
                                    rgb("7ee05a")))
    atlas.add("copsMP", side_picture([("copm", 40, 26, 4, None), ("girl", -10, 60, 5, 0)], 190, 300,
                                     rgb("5a8aff")))
    atlas.add("mayorOptions", mayor_options())
    atlas.add("surrender", round_icon(80, icon_flag, *red))
    atlas.add("manic", round_icon(80, icon_weave, *purple))
    atlas.add("settings", round_icon(80, icon_settings, *purple))
    atlas.add("cancel", round_icon(80, icon_cancel, *green))
    atlas.add("mmCarousel", round_icon(80, icon_home, *blue))
    atlas.add("mpEmpty", slot_picture(False))
    atlas.add("mpFilled", slot_picture(True))
    sheet, records = atlas.write()
    return sheet, records


def title_splash():
    """The title picture: 512 x 512, of which the screen shows the top-left 480 x 320."""
    img = surface(512, 512)
    ctx = cairo.Context(img)
    night(ctx, 512, 320, seed=1, horizon=0.66)
    ctx.rectangle(0, 320, 512, 192)
    ctx.set_source_rgb(0.05, 0.07, 0.04)
    ctx.fill()
    # zombies on the left, the cops and the mayor on the right
    for key, x, y, sc, atk in (("zom2_", 2, 170, 3, None), ("zom1_", 52, 150, 3.5, 0), ("zom3_", 108, 196, 2.5, None)):
        f = figure(key, "down", 0, atk, sc)
        ctx.set_source_surface(f, x, y)
        ctx.paint()
    for key, x, y, sc, atk in (("girl", 300, 196, 2.5, None), ("mayor", 344, 150, 3.5, None), ("copm", 408, 170, 3, 0)):
        f = figure(key, "down", 0, atk, sc)
        ctx.set_source_surface(f, x, y)
        ctx.paint()
    # the title
    ctx.save()
    ctx.translate(240, 96)
    ctx.rotate(-0.05)
    text(ctx, "BRAINLOAF", 4, 4, 66, (0, 0, 0, 0.6), align="center")
    text(ctx, "BRAINLOAF", 0, 0, 66, rgb("8ee05a"), align="center", outline=INK, outline_width=8)
    ctx.restore()
    text(ctx, "ZOMBIES  vs  COPS", 240, 132, 20, GOLD, align="center", outline=INK, outline_width=5)
    # drips under the title
    rng = random.Random(4)
    for k in range(9):
        x = 90 + k * 36 + rng.uniform(-8, 8)
        y0 = 100 + (x - 240) * 0.05
        ln = rng.uniform(6, 18)
        line(ctx, [(x, y0), (x, y0 + ln)], rgb("5aa03a"), 3)
        ellipse(ctx, x, y0 + ln + 1.5, 2.6, 3)
        ctx.set_source_rgba(*rgb("5aa03a"))
        ctx.fill()
    vignette(ctx, 480, 320, 0.4)
    return img


def start_prompt():
    img = surface(256, 32)
    ctx = cairo.Context(img)
    text(ctx, "TAP TO START", 128, 24, 22, (1, 1, 1, 1), align="center", outline=INK, outline_width=5)
    return img


def slider_images():
    """The volume slider: a blue filled track, a white empty track (both stretched from the
    middle, caps of 9 pixels) and a white thumb."""
    for name, colour in (("bluetrack", rgb("3a7ae0")), ("whitetrack", (0.95, 0.95, 0.97, 1))):
        img = surface(19, 9)
        ctx = cairo.Context(img)
        rounded(ctx, 0.5, 0.5, 18, 8, 4)
        g = cairo.LinearGradient(0, 0, 0, 9)
        g.add_color_stop_rgba(0, *shade(colour, 1.3))
        g.add_color_stop_rgba(1, *shade(colour, 0.75))
        ctx.set_source(g)
        ctx.fill_preserve()
        ctx.set_source_rgba(0.1, 0.1, 0.2, 0.9)
        ctx.set_line_width(1)
        ctx.stroke()
        img.write_to_png(out(name + ".png"))
    img = surface(23, 23)
    ctx = cairo.Context(img)
    ellipse(ctx, 11.5, 12.5, 10, 10)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.fill()
    ellipse(ctx, 11.5, 11.5, 10, 10)
    g = cairo.RadialGradient(9, 8, 1, 11.5, 11.5, 10)
    g.add_color_stop_rgb(0, 1, 1, 1)
    g.add_color_stop_rgb(1, 0.78, 0.8, 0.86)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(0.25, 0.25, 0.35, 1)
    ctx.set_line_width(1)
    ctx.stroke()
    img.write_to_png(out("whiteslide.png"))


if __name__ == "__main__":
    build()
    title_splash().write_to_png(out("titleSplash2.png"))
    start_prompt().write_to_png(out("start.png"))
    slider_images()
