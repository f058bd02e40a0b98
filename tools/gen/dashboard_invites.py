"""The bundle images of the dashboard's invitation pages under assets/dashboard/: the two sources of
people (a leaf for the network's friends, a phone for the address book), the default invitation icon
and its frame (stretched with caps 21 and 19), the small phone and mail marks of a contact row, and the
invitation notice's background (stretched from its middle)."""
import math

import cairo

from common import rgb, surface
from dashboard import rounded, save

GREEN = "#3c9a4e"
DARK = "#1f5e2b"


def leaf():
    s = surface(32, 32)
    ctx = cairo.Context(s)
    ctx.move_to(6, 26)
    ctx.curve_to(4, 12, 14, 4, 27, 5)
    ctx.curve_to(28, 18, 20, 28, 6, 26)
    ctx.close_path()
    ctx.set_source_rgba(*rgb(GREEN))
    ctx.fill_preserve()
    ctx.set_line_width(1.2)
    ctx.set_source_rgba(*rgb(DARK))
    ctx.stroke()
    ctx.move_to(7, 25)
    ctx.curve_to(12, 18, 18, 12, 24, 8)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.set_line_width(1.4)
    ctx.stroke()
    save(s, "GWSelectInviteTypeLeaf.png")


def phone(name, size):
    s = surface(size, size)
    ctx = cairo.Context(s)
    k = size / 32
    rounded(ctx, 9 * k, 3 * k, 14 * k, 26 * k, 3 * k)
    ctx.set_source_rgba(*rgb("#3b4a52"))
    ctx.fill()
    ctx.rectangle(11 * k, 6.5 * k, 10 * k, 16 * k)
    ctx.set_source_rgba(*rgb("#bfe6f2"))
    ctx.fill()
    ctx.arc(16 * k, 25.5 * k, 1.6 * k, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()
    save(s, name)


def mail(name, size):
    s = surface(size, size)
    ctx = cairo.Context(s)
    k = size / 14
    ctx.rectangle(1.5 * k, 3.5 * k, 11 * k, 7.5 * k)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill_preserve()
    ctx.set_line_width(1)
    ctx.set_source_rgba(*rgb("#3b4a52"))
    ctx.stroke()
    ctx.move_to(1.5 * k, 3.5 * k)
    ctx.line_to(7 * k, 8 * k)
    ctx.line_to(12.5 * k, 3.5 * k)
    ctx.stroke()
    save(s, name)


def default_icon():
    s = surface(56, 56)
    ctx = cairo.Context(s)
    rounded(ctx, 0, 0, 56, 56, 8)
    g = cairo.LinearGradient(0, 0, 0, 56)
    g.add_color_stop_rgba(0, *rgb("#7fd18c"))
    g.add_color_stop_rgba(1, *rgb(GREEN))
    ctx.set_source(g)
    ctx.fill()
    # An envelope with a star: an invitation.
    ctx.rectangle(12, 18, 32, 22)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    ctx.move_to(12, 18)
    ctx.line_to(28, 31)
    ctx.line_to(44, 18)
    ctx.set_source_rgba(*rgb(DARK))
    ctx.set_line_width(1.5)
    ctx.stroke()
    save(s, "GWDefaultInviteIcon.png")


def rounded_panel(name, size, radius, top, bottom, border):
    """A square with rounded corners, a vertical gradient and a 2-point border, for stretching."""
    s = surface(size, size)
    ctx = cairo.Context(s)
    rounded(ctx, 1, 1, size - 2, size - 2, radius)
    g = cairo.LinearGradient(0, 0, 0, size)
    g.add_color_stop_rgba(0, *rgb(top))
    g.add_color_stop_rgba(1, *rgb(bottom))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_line_width(2)
    ctx.set_source_rgba(*rgb(border))
    ctx.stroke()
    save(s, name)


if __name__ == "__main__":
    leaf()
    phone("GWSelectInviteTypePhone.png", 32)
    phone("GWSelectInviteContactPhoneSmall.png", 14)
    mail("GWSelectInviteContactMailSmall.png", 14)
    default_icon()
    rounded_panel("GWInviteIconFrame.png", 70, 10, "#ffffff", "#ffffff", "#9db8a3")
    rounded_panel("GWInviteNotificationBackground.png", 40, 9, "#f4fbf3", "#d7ecd9", DARK)
