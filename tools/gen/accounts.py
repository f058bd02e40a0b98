"""The account flow's bundle images under assets/dashboard/: the content frame borders (stretched from
caps of 25 × 25), the status icons of the social-network login, the connect buttons of the two networks
and their small icons; and Plaza's images under assets/PlazaConnect.bundle/images/: the stand-alone
login button's (login, wide login and logout, each with its pressed "_down" form), the dialog's icon
beside its title and its close cross."""
import math
import os

import cairo

from common import rgb, surface
from dashboard import rounded, save


def status_icon(name, colour, tick):
    s = surface(24, 24)
    ctx = cairo.Context(s)
    ctx.arc(12, 12, 11, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(colour))
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(3)
    if tick:
        ctx.move_to(6, 12.5)
        ctx.line_to(10.5, 17)
        ctx.line_to(18, 7.5)
    else:
        ctx.move_to(7, 7)
        ctx.line_to(17, 17)
        ctx.move_to(17, 7)
        ctx.line_to(7, 17)
    ctx.stroke()
    save(s, name)


def network_button(name, colour, letter):
    w, h = 180, 40
    s = surface(w, h)
    ctx = cairo.Context(s)
    rounded(ctx, 0.5, 0.5, w - 1, h - 1, 7)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *rgb(colour))
    g.add_color_stop_rgba(1, *[c * 0.7 for c in rgb(colour)[:3]], 1)
    ctx.set_source(g)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(24)
    ctx.move_to(14, 29)
    ctx.show_text(letter)
    save(s, name)


def network_icon(name, colour, letter):
    s = surface(20, 20)
    ctx = cairo.Context(s)
    rounded(ctx, 0.5, 0.5, 19, 19, 4)
    ctx.set_source_rgba(*rgb(colour))
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(14)
    ctx.move_to(5, 15)
    ctx.show_text(letter)
    save(s, name)


PLAZA_IMAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "PlazaConnect.bundle",
                            "images")


def plaza_button(name, width, text, pressed):
    h = 30
    s = surface(width, h)
    ctx = cairo.Context(s)
    rounded(ctx, 0.5, 0.5, width - 1, h - 1, 5)
    top, bottom = ("#4d6aa6", "#2f4a82") if pressed else ("#7b93c6", "#4d6aa6")
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *rgb(top))
    g.add_color_stop_rgba(1, *rgb(bottom))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb("#2b3f6b"))
    ctx.set_line_width(1)
    ctx.stroke()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(13)
    extents = ctx.text_extents(text)
    ctx.move_to((width - extents.width) / 2 - extents.x_bearing, 20)
    ctx.show_text(text)
    os.makedirs(PLAZA_IMAGES, exist_ok=True)
    s.write_to_png(os.path.join(PLAZA_IMAGES, name))


def plaza_icon():
    """Plaza's mark beside the dialog's title: a white tile with a blue arch over three steps."""
    n = 16
    s = surface(n, n)
    ctx = cairo.Context(s)
    rounded(ctx, 0.5, 0.5, n - 1, n - 1, 3)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb("#2b3f6b"))
    ctx.set_line_width(1)
    ctx.stroke()
    ctx.set_source_rgba(*rgb("#3b5998"))
    ctx.set_line_width(2)
    ctx.arc(8, 9, 4.5, math.pi, 2 * math.pi)
    ctx.stroke()
    for i, w in enumerate((10, 8, 6)):
        ctx.rectangle((n - w) / 2, 10 + i * 1.5, w, 1)
    ctx.fill()
    os.makedirs(PLAZA_IMAGES, exist_ok=True)
    s.write_to_png(os.path.join(PLAZA_IMAGES, "pzicon.png"))


def plaza_close():
    """The dialog's close button: a light cross on the title bar's blue, no ring, 29 points square as
    a finger needs."""
    n = 29
    s = surface(n, n)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(*rgb("#a7b8d8"))
    ctx.set_line_width(2.5)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    a, b = 9.5, n - 9.5
    ctx.move_to(a, a)
    ctx.line_to(b, b)
    ctx.move_to(b, a)
    ctx.line_to(a, b)
    ctx.stroke()
    os.makedirs(PLAZA_IMAGES, exist_ok=True)
    s.write_to_png(os.path.join(PLAZA_IMAGES, "close.png"))


if __name__ == "__main__":
    status_icon("GameweaveStatusIconNotificationSuccess.png", "#2f8a44", True)
    status_icon("GameweaveStatusIconNotificationFailure.png", "#a3201a", False)
    network_button("GameweaveAccountSetupPlazaConnectButton.png", "#6c84b4", "P")
    network_button("GameweaveAccountSetupTwitterConnectButton.png", "#3fa9e0", "t")
    network_icon("GWPlazaIcon.png", "#6c84b4", "P")
    network_icon("GWTwitterIcon.png", "#3fa9e0", "t")
    for pressed, suffix in ((False, ""), (True, "_down")):
        plaza_button("login" + suffix + ".png", 150, "Connect to Plaza", pressed)
        plaza_button("login2" + suffix + ".png", 220, "Connect with Plaza", pressed)
        plaza_button("logout" + suffix + ".png", 150, "Log out of Plaza", pressed)
    plaza_icon()
    plaza_close()
