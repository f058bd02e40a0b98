"""The bundle images of the dashboard's game lists under assets/dashboard/: the points mark of a game
row (plain and the winner's), the divider between two players' columns, the favourite heart and the
cart of a game the player does not have."""
import math

import cairo

from common import rgb, surface
from dashboard import rounded, save


def points(name, fill, ring):
    s = surface(16, 16)
    ctx = cairo.Context(s)
    ctx.arc(8, 8, 7, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(fill))
    ctx.fill_preserve()
    ctx.set_line_width(1.5)
    ctx.set_source_rgba(*rgb(ring))
    ctx.stroke()
    # A "W" across the coin.
    ctx.set_line_width(1.4)
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.move_to(4, 5)
    ctx.line_to(6, 11)
    ctx.line_to(8, 7)
    ctx.line_to(10, 11)
    ctx.line_to(12, 5)
    ctx.stroke()
    save(s, name)


def divider():
    s = surface(2, 36)
    ctx = cairo.Context(s)
    ctx.rectangle(0, 0, 1, 36)
    ctx.set_source_rgba(*rgb("#1d2a25", 0.35))
    ctx.fill()
    ctx.rectangle(1, 0, 1, 36)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()
    save(s, "GWComparisonDivider.png")


def heart():
    s = surface(12, 9)
    ctx = cairo.Context(s)
    ctx.move_to(6, 8.5)
    ctx.curve_to(0, 4.5, 0.5, 0, 3.2, 0.5)
    ctx.curve_to(4.8, 0.8, 5.6, 2, 6, 2.8)
    ctx.curve_to(6.4, 2, 7.2, 0.8, 8.8, 0.5)
    ctx.curve_to(11.5, 0, 12, 4.5, 6, 8.5)
    ctx.close_path()
    ctx.set_source_rgba(*rgb("#d8405a"))
    ctx.fill()
    save(s, "GWFavoriteGameIcon.png")


def cart():
    s = surface(40, 32)
    ctx = cairo.Context(s)
    rounded(ctx, 0.5, 0.5, 39, 31, 6)
    ctx.set_source_rgba(*rgb("#3c9a4e"))
    ctx.fill_preserve()
    ctx.set_line_width(1)
    ctx.set_source_rgba(*rgb("#1f5e2b"))
    ctx.stroke()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(2)
    ctx.move_to(9, 9)
    ctx.line_to(13, 9)
    ctx.line_to(16, 20)
    ctx.line_to(28, 20)
    ctx.line_to(31, 12)
    ctx.line_to(14, 12)
    ctx.stroke()
    for x in (17, 27):
        ctx.arc(x, 24, 2, 0, 2 * math.pi)
        ctx.fill()
    save(s, "GWShoppingCart.png")


if __name__ == "__main__":
    points("GWTableWeavePoints.png", "#4f8fbf", "#2d5a7c")
    points("GWTableWeavePointsWin.png", "#e3a826", "#9c6d0c")
    divider()
    heart()
    cart()
