"""The bundle images of the dashboard's account pages under assets/dashboard/: the picture of a
credential whose network has not given one, and the check mark on the profile picture in use."""
import cairo

from common import rgb, surface
from dashboard import save


def unknown_picture():
    s = surface(48, 48)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(*rgb("#2b3a36"))
    ctx.rectangle(0, 0, 48, 48)
    ctx.fill()
    ctx.set_source_rgba(*rgb("#6f7f78"))
    ctx.arc(24, 18, 9, 0, 6.2832)
    ctx.fill()
    ctx.arc(24, 48, 17, 3.1416, 6.2832)
    ctx.fill()
    # A question mark over the head.
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(2.5)
    ctx.arc(24, 15, 4, 3.1416, 6.2832 + 0.8)
    ctx.line_to(24, 22)
    ctx.stroke()
    ctx.arc(24, 26, 1.5, 0, 6.2832)
    ctx.fill()
    save(s, "GWUnknownProfilePicture.png")


def checkmark():
    s = surface(24, 24)
    ctx = cairo.Context(s)
    ctx.arc(12, 12, 11, 0, 6.2832)
    ctx.set_source_rgba(*rgb("#3c9a4e"))
    ctx.fill_preserve()
    ctx.set_line_width(1)
    ctx.set_source_rgba(*rgb("#1f5e2b"))
    ctx.stroke()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(3)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.move_to(6.5, 12.5)
    ctx.line_to(10.5, 16.5)
    ctx.line_to(17.5, 7.5)
    ctx.stroke()
    save(s, "GWProfilePictureCheckmark.png")


if __name__ == "__main__":
    unknown_picture()
    checkmark()
