"""The bundle images of the dashboard's game lists under assets/dashboard/: the points mark of a game
row (plain and the winner's), the divider between two players' columns, the favourite heart and the
cart of a game the player does not have; the discovery page's grey patterns, divider lines, arrow and
icon frame (stretched from caps of 21 and 19); the fan club's row icons and the favourite form's
stars."""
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


def grey_pattern(name, base):
    """A 6 x 6 tile: a flat grey with a faint diagonal weave."""
    s = surface(6, 6)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(*rgb(base))
    ctx.paint()
    ctx.set_source_rgba(1, 1, 1, 0.07)
    for i in range(6):
        ctx.rectangle(i, i, 1, 1)
    ctx.fill()
    save(s, name)


def divider_line(name, colour):
    s = surface(4, 1)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(*colour)
    ctx.paint()
    save(s, name)


def disclosure(name, w, h):
    s = surface(w, h)
    ctx = cairo.Context(s)
    ctx.set_line_width(w / 4.5)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.move_to(w * 0.3, h * 0.2)
    ctx.line_to(w * 0.72, h * 0.5)
    ctx.line_to(w * 0.3, h * 0.8)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.stroke()
    save(s, name)


def icon_frame():
    s = surface(44, 40)
    ctx = cairo.Context(s)
    rounded(ctx, 1, 1, 42, 38, 6)
    ctx.set_source_rgba(*rgb("#f4f6f4"))
    ctx.fill_preserve()
    ctx.set_line_width(2)
    ctx.set_source_rgba(*rgb("#1f2a25", 0.55))
    ctx.stroke()
    save(s, "GWGameDiscoveryIconFrame.png")


def star_path(ctx, cx, cy, outer, inner):
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def star_button(name, size, filled):
    s = surface(size, size)
    ctx = cairo.Context(s)
    star_path(ctx, size / 2, size * 0.53, size * 0.46, size * 0.19)
    if filled:
        ctx.set_source_rgba(*rgb("#f2c230"))
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb("#9c6d0c"))
    else:
        ctx.set_source_rgba(1, 1, 1, 0.25)
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb("#5d6a62"))
    ctx.set_line_width(size / 24)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()
    save(s, name)


def fan_club_icon(name, draw):
    """A 32-point round badge with a white figure."""
    s = surface(32, 32)
    ctx = cairo.Context(s)
    ctx.arc(16, 16, 15, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("#3c7d5a"))
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(2)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    draw(ctx)
    save(s, name)


def fan_club_icons():
    def star(ctx):
        star_path(ctx, 16, 17, 10, 4.2)
        ctx.fill()

    def invite(ctx):
        ctx.rectangle(7, 10, 18, 13)
        ctx.stroke()
        ctx.move_to(7, 10)
        ctx.line_to(16, 18)
        ctx.line_to(25, 10)
        ctx.stroke()

    def announcements(ctx):
        ctx.move_to(8, 13)
        ctx.line_to(20, 8)
        ctx.line_to(20, 24)
        ctx.line_to(8, 19)
        ctx.close_path()
        ctx.fill()
        ctx.move_to(23, 12)
        ctx.line_to(26, 11)
        ctx.move_to(23, 20)
        ctx.line_to(26, 21)
        ctx.stroke()

    def newsletter(ctx):
        ctx.rectangle(9, 7, 14, 18)
        ctx.stroke()
        for y in (12, 16, 20):
            ctx.move_to(12, y)
            ctx.line_to(20, y)
        ctx.stroke()

    def idea(ctx):
        ctx.arc(16, 13, 6, 0, 2 * math.pi)
        ctx.stroke()
        ctx.move_to(13, 21)
        ctx.line_to(19, 21)
        ctx.move_to(14, 24)
        ctx.line_to(18, 24)
        ctx.stroke()

    def more_games(ctx):
        for x in (8, 17):
            for y in (8, 17):
                rounded(ctx, x, y, 7, 7, 1.5)
        ctx.fill()

    for name, draw in (("GWFanClubIconStar.png", star), ("GWFanClubIconSendInvite.png", invite),
                       ("GWFanClubIconDevAnnouncements.png", announcements), ("GWFanClubIconNewsLetter.png", newsletter),
                       ("GWFanClubIconIdea.png", idea), ("GWFanClubIconMoreGames.png", more_games)):
        fan_club_icon(name, draw)


def discovery():
    grey_pattern("GWGameDiscoveryGreyBG.png", "#5b6862")
    grey_pattern("GWGameDiscoveryGreyBGSelected.png", "#3f7d5c")
    divider_line("GWGameDiscoveryDividerTop.png", (1, 1, 1, 0.22))
    divider_line("GWGameDiscoveryDividerBottom.png", (0, 0, 0, 0.45))
    disclosure("GWCustomDisclosure.png", 14, 20)
    disclosure("GWCustomDisclosureIPad.png", 18, 26)
    icon_frame()
    fan_club_icons()
    star_button("GWButtonStarEmpty.png", 64, False)
    star_button("GWButtonStarFilled.png", 64, True)
    star_button("GWFavoriteThisGameIconRateOff.png", 96, False)
    star_button("GWFavoriteThisGameIconRateOn.png", 96, True)


if __name__ == "__main__":
    points("GWTableWeavePoints.png", "#4f8fbf", "#2d5a7c")
    points("GWTableWeavePointsWin.png", "#e3a826", "#9c6d0c")
    divider()
    heart()
    cart()
    discovery()
