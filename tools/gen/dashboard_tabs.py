"""The tabbed dashboard's bundle images under assets/dashboard/: the three tabs in their active ("Hit"),
inactive and disabled looks for the landscape, portrait and large-screen bars (each image is the whole
tab, icon and title, a third of the bar wide and 36 points high: the bar's style lays its items out by
their images' widths), the divider between tabs, and the news ticker's bar (stretched from a 40-point
left cap) with its close button."""
import math
import os

import cairo

from common import ASSETS, rgb, surface

DIR = os.path.join(ASSETS, "dashboard")

# Look: (top of the background, bottom of it, the icon's and title's colour).
LOOKS = {
    "Hit": (rgb("#3f5c4b"), rgb("#22352b"), rgb("#e1ffe6")),
    "": (rgb("#f1f3f1"), rgb("#d9dcd9"), rgb("#767676")),
    "Disabled": (rgb("#f1f3f1"), rgb("#d9dcd9"), rgb("#767676", 0.3)),
}
# Bar kind: the tab's width.
WIDTHS = {"Landscape": 160, "Portrait": 106, "IPad": 213}
TAB_HEIGHT = 36


def save(s, name):
    os.makedirs(DIR, exist_ok=True)
    s.write_to_png(os.path.join(DIR, name))


def now_playing(ctx, size):
    # A game piece on a board square.
    u = size / 24
    ctx.rectangle(3 * u, 14 * u, 18 * u, 6 * u)
    ctx.fill()
    ctx.arc(12 * u, 8 * u, 4 * u, 0, 2 * math.pi)
    ctx.fill()
    ctx.move_to(8 * u, 14 * u)
    ctx.line_to(12 * u, 9 * u)
    ctx.line_to(16 * u, 14 * u)
    ctx.close_path()
    ctx.fill()


def my_weave(ctx, size):
    # Two players side by side.
    u = size / 24
    for cx, r in ((8, 3.5), (16, 3.5)):
        ctx.arc(cx * u, 7 * u, r * u, 0, 2 * math.pi)
        ctx.fill()
        ctx.arc(cx * u, 19 * u, 6 * u, math.pi, 2 * math.pi)
        ctx.fill()


def discovery(ctx, size):
    # A magnifying glass.
    u = size / 24
    ctx.set_line_width(3 * u)
    ctx.arc(10 * u, 10 * u, 6 * u, 0, 2 * math.pi)
    ctx.stroke()
    ctx.move_to(14.5 * u, 14.5 * u)
    ctx.line_to(21 * u, 21 * u)
    ctx.stroke()


def tab_images():
    for stem, title, draw, looks in (("NowPlaying", "Now Playing", now_playing, ("Hit", "")),
                                     ("MyWeave", "My Weave", my_weave, ("Hit", "", "Disabled")),
                                     ("Discovery", "Games", discovery, ("Hit", "", "Disabled"))):
        for kind, w in WIDTHS.items():
            for look in looks:
                top, bottom, ink = LOOKS[look]
                s = surface(w, TAB_HEIGHT)
                ctx = cairo.Context(s)
                g = cairo.LinearGradient(0, 0, 0, TAB_HEIGHT)
                g.add_color_stop_rgba(0, *top)
                g.add_color_stop_rgba(1, *bottom)
                ctx.set_source(g)
                ctx.rectangle(0, 0, w, TAB_HEIGHT)
                ctx.fill()
                ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
                ctx.set_font_size(12)
                extents = ctx.text_extents(title)
                icon = 20
                left = (w - icon - 6 - extents.x_advance) / 2
                ctx.save()
                ctx.translate(round(left), (TAB_HEIGHT - icon) / 2)
                ctx.set_source_rgba(*ink)
                draw(ctx, icon)
                ctx.restore()
                ctx.set_source_rgba(*ink)
                ctx.move_to(round(left) + icon + 6, TAB_HEIGHT / 2 + 4.5)
                ctx.show_text(title)
                save(s, "GWDashboardTab%s%s%s.png" % (stem, kind, look))


def divider():
    s = surface(2, 36)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(*rgb("#b5bdb6"))
    ctx.rectangle(0, 4, 1, 28)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.rectangle(1, 4, 1, 28)
    ctx.fill()
    save(s, "GWTabBarDivider.png")


def ticker(suffix, h):
    w = 81
    s = surface(w, h)
    ctx = cairo.Context(s)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *rgb("#3d4a44"))
    g.add_color_stop_rgba(1, *rgb("#1f2824"))
    ctx.set_source(g)
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    # The news mark at the left, inside the 40-point cap.
    ctx.set_source_rgba(*rgb("#7fd68c"))
    ctx.arc(12, h / 2, h * 0.28, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgba(*rgb("#1f2824"))
    ctx.arc(12, h / 2, h * 0.12, 0, 2 * math.pi)
    ctx.fill()
    save(s, "GWTickerBar%s.png" % suffix)

    cw = 29
    s = surface(cw, h)
    ctx = cairo.Context(s)
    ctx.set_source(g)
    ctx.rectangle(0, 0, cw, h)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.rectangle(0, 2, 1, h - 4)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(2)
    r = h * 0.2
    ctx.move_to(cw / 2 - r, h / 2 - r)
    ctx.line_to(cw / 2 + r, h / 2 + r)
    ctx.move_to(cw / 2 + r, h / 2 - r)
    ctx.line_to(cw / 2 - r, h / 2 + r)
    ctx.stroke()
    save(s, "GWTickerClose%s.png" % suffix)


if __name__ == "__main__":
    tab_images()
    divider()
    ticker("", 24)
    ticker("IPad", 32)
