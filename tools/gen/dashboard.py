"""The dashboard's bundle images under assets/dashboard/: the navigation bar, the page pattern, the
cell backgrounds (stretched over whole cells) and the badge parts. Sizes suit the stretch caps the
code gives: the bar stretches from a 5-point left cap, badges have 14-point caps around a 1-point
stretchable centre."""
import os

import cairo

from common import ASSETS, rgb, shade, surface

DIR = os.path.join(ASSETS, "dashboard")


def save(s, name):
    os.makedirs(DIR, exist_ok=True)
    s.write_to_png(os.path.join(DIR, name))


def vertical(ctx, w, h, top, bottom):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *top)
    g.add_color_stop_rgba(1, *bottom)
    ctx.set_source(g)
    ctx.rectangle(0, 0, w, h)
    ctx.fill()


def nav_bar():
    w, h = 11, 44
    s = surface(w, h)
    ctx = cairo.Context(s)
    vertical(ctx, w, h, rgb("#6e7f78"), rgb("#2c3a35"))
    ctx.set_source_rgba(*rgb("#aef2b8", 0.6))
    ctx.rectangle(0, 0, w, 1)
    ctx.fill()
    save(s, "GWNavBar.png")


def panel_patterns():
    for name, light, dark in (("GWButtonPanelBackgroundPattern.png", "#2c3a35", "#26302b"),
                              ("GWProfileBackgroundPattern.png", "#e3e9e2", "#d6dfd8")):
        s = surface(8, 8)
        ctx = cairo.Context(s)
        ctx.set_source_rgba(*rgb(light))
        ctx.rectangle(0, 0, 8, 8)
        ctx.fill()
        ctx.set_source_rgba(*rgb(dark))
        ctx.rectangle(0, 0, 4, 4)
        ctx.rectangle(4, 4, 4, 4)
        ctx.fill()
        save(s, name)
    s = surface(21, 21)
    ctx = cairo.Context(s)
    ctx.set_line_width(1.5)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    rounded(ctx, 0.75, 0.75, 19.5, 19.5, 9.75)
    ctx.stroke()
    save(s, "GWRoundedRectBorder.png")


def pattern():
    w = h = 16
    s = surface(w, h)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(1, 1, 1, 0.05)
    for x, y in ((0, 0), (8, 8)):
        ctx.rectangle(x, y, 8, 8)
    ctx.fill()
    ctx.set_source_rgba(0, 0, 0, 0.05)
    ctx.rectangle(8, 0, 8, 8)
    ctx.rectangle(0, 8, 8, 8)
    ctx.fill()
    save(s, "GWIntroPattern.png")


def cell(name, top, bottom, line):
    w, h = 320, 44
    s = surface(w, h)
    ctx = cairo.Context(s)
    vertical(ctx, w, h, top, bottom)
    ctx.set_source_rgba(*line)
    ctx.rectangle(0, h - 1, w, 1)
    ctx.fill()
    save(s, name)


def cells():
    even, odd = rgb("#f4f6f2"), rgb("#e3e9e2")
    cell("GWTableCellDefaultBackground.png", even, shade(even, 0.96), rgb("#b5c2b7"))
    cell("GWTableCellDefaultBackgroundOdd.png", odd, shade(odd, 0.96), rgb("#b5c2b7"))
    cell("GWTableCellDefaultBackgroundSelected.png", rgb("#3c6e51"), rgb("#18514f"), rgb("#0e302f"))
    cell("GWTableCellDefaultBackgroundOddSelected.png", rgb("#36664a"), rgb("#154946"), rgb("#0e302f"))
    cell("GWLeadingCellBackground.png", rgb("#aef2b8"), rgb("#6fb27e"), rgb("#3c6e51"))


def segments():
    """Overlapping header segments: a slanted left edge inside a 27-point cap, stretched to the right."""
    for variant, h in (("", 33), ("IPad", 40)):
        for state, top, bottom in (("", "#c9d3cc", "#9aa89e"), ("Active", "#f4f6f2", "#d6dfd8")):
            w = 60
            s = surface(w, h)
            ctx = cairo.Context(s)
            ctx.move_to(0, h)
            ctx.line_to(14, 2)
            ctx.curve_to(16, 0, 18, 0, 20, 0)
            ctx.line_to(w, 0)
            ctx.line_to(w, h)
            ctx.close_path()
            g = cairo.LinearGradient(0, 0, 0, h)
            g.add_color_stop_rgba(0, *rgb(top))
            g.add_color_stop_rgba(1, *rgb(bottom))
            ctx.set_source(g)
            ctx.fill_preserve()
            ctx.set_source_rgba(*rgb("#3c6e51", 0.8))
            ctx.set_line_width(1)
            ctx.stroke()
            save(s, "GWTabBarOverlappingSegment%s%s.png" % (state, variant))


def profile():
    """The picture frame (stretched over a picture 12 wider and 14 higher), the default pictures, the
    Game Center frame and the Plaza badge."""
    for name, colour in (("GWProfilePhotoFrame.png", "#3c6e51"), ("GWGameCenterProfileFrame.png", "#0a74b4")):
        w, h = 60, 62
        s = surface(w, h)
        ctx = cairo.Context(s)
        ctx.set_line_width(4)
        ctx.set_source_rgba(*rgb(colour))
        ctx.rectangle(4, 3, w - 8, h - 8)
        ctx.stroke()
        ctx.set_source_rgba(0, 0, 0, 0.3)
        ctx.rectangle(6, h - 4, w - 10, 2)
        ctx.fill()
        save(s, name)
    for name, colour in (("GWProfileIconDefault.png", "#9aa89e"), ("GWProfileIconDefaultSelf.png", "#aef2b8")):
        s = surface(48, 48)
        ctx = cairo.Context(s)
        ctx.set_source_rgba(*rgb("#18514f"))
        ctx.rectangle(0, 0, 48, 48)
        ctx.fill()
        ctx.set_source_rgba(*rgb(colour))
        ctx.arc(24, 18, 9, 0, 6.2832)
        ctx.fill()
        ctx.arc(24, 48, 17, 3.1416, 6.2832)
        ctx.fill()
        save(s, name)
    s = surface(14, 14)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(*rgb("#3b5998"))
    ctx.rectangle(0, 0, 14, 14)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.rectangle(6, 3, 3, 10)
    ctx.rectangle(5, 6, 6, 2)
    ctx.fill()
    save(s, "GWProfilePicturePlazaIcon.png")


def button(name, top, bottom, w, h, radius, border=None, shadow=False):
    s = surface(w, h)
    ctx = cairo.Context(s)
    inset = 3 if shadow else 0.5
    if shadow:
        ctx.set_source_rgba(0, 0, 0, 0.35)
        rounded(ctx, inset + 1, inset + 2, w - 2 * inset, h - 2 * inset - 1, radius)
        ctx.fill()
    rounded(ctx, inset, inset, w - 2 * inset - (1 if shadow else 0), h - 2 * inset - (1 if shadow else 0), radius)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *rgb(top))
    g.add_color_stop_rgba(1, *rgb(bottom))
    ctx.set_source(g)
    ctx.fill_preserve()
    if border:
        ctx.set_line_width(1.5)
        ctx.set_source_rgba(*rgb(border))
        ctx.stroke()
    ctx.new_path()
    save(s, name)


def rounded(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -1.5708, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, 1.5708)
    ctx.arc(x + r, y + h - r, r, 1.5708, 3.1416)
    ctx.arc(x + r, y + r, r, 3.1416, 4.7124)
    ctx.close_path()


def buttons():
    """Button backgrounds, stretched from a left cap of half their width (bevel and shadowed buttons
    have their own caps: 0 and 1, 20 and 20)."""
    green, greenHit, red, redHit = ("#6fc27e", "#2f8a44"), ("#2f8a44", "#6fc27e"), ("#e0574f", "#a3201a"), ("#a3201a", "#e0574f")
    grey, greyHit = ("#c9d3cc", "#8e9a92"), ("#8e9a92", "#c9d3cc")
    for variant, h in (("", 37), ("IPad", 44)):
        button("GWButtonGreen%s.png" % variant, *green, 41, h, 8, "#18514f")
        button("GWButtonGreenHit%s.png" % variant, *greenHit, 41, h, 8, "#18514f")
        button("GWButtonRed%s.png" % variant, *red, 41, h, 8, "#5c110d")
        button("GWButtonRedHit%s.png" % variant, *redHit, 41, h, 8, "#5c110d")
    button("GWButtonGreenHit.png", *greenHit, 41, 37, 8, "#18514f")
    button("GWButtonSmallGreen.png", *green, 21, 30, 6)
    button("GWButtonSmallGreenHit.png", *greenHit, 21, 30, 6)
    button("GWButtonSmallGrey.png", *grey, 21, 30, 6)
    button("GWButtonSmallGreyHit.png", *greyHit, 21, 30, 6)
    button("GWButtonGrey.png", *grey, 41, 37, 8, "#5d6a62")
    button("GWButtonBevel.png", "#4b5a52", "#26302b", 3, 44, 0.5)
    button("GWButtonBevelHit.png", "#26302b", "#4b5a52", 3, 44, 0.5)
    button("GWButtonShadowGreen.png", *green, 41, 41, 8, "#18514f", shadow=True)
    button("GWButtonShadowGrey.png", *grey, 41, 41, 8, "#5d6a62", shadow=True)


def text_view_frame():
    """The frame behind text views, stretched from caps of 7 and 7."""
    s = surface(21, 21)
    ctx = cairo.Context(s)
    rounded(ctx, 0.5, 0.5, 20, 20, 6)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb("#5d6a62"))
    ctx.set_line_width(1)
    ctx.stroke()
    save(s, "GWTextViewFrame.png")


def badge(colour, name):
    """A pill 29 high: a white ring around the colour. The caps are the halves of a circle; the centre
    is a uniform column of the ring's top and bottom edges and the fill between, stretched sideways."""
    h = 29
    fill = rgb(colour)
    for part, w, dx in (("Left", 14, 0), ("Right", 14, -15)):
        s = surface(w, h)
        ctx = cairo.Context(s)
        ctx.translate(dx, 0)
        ctx.arc(14.5, 14.5, 13, 0, 6.2832)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        ctx.arc(14.5, 14.5, 11, 0, 6.2832)
        ctx.set_source_rgba(*fill)
        ctx.fill()
        save(s, "GWBadge%s%s.png" % (part, name))
    s = surface(4, h)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.rectangle(0, 1.5, 4, 26)
    ctx.fill()
    ctx.set_source_rgba(*fill)
    ctx.rectangle(0, 3.5, 4, 22)
    ctx.fill()
    save(s, "GWBadgeCenter%s.png" % name)


if __name__ == "__main__":
    nav_bar()
    pattern()
    panel_patterns()
    cells()
    segments()
    profile()
    buttons()
    text_view_frame()
    badge("#d0231c", "Red")
    badge("#2f9b3d", "Green")
