"""The game pages' bundle images under assets/dashboard/: the hub's grid buttons (top, middle and bottom
rows, stretched from 1-point caps), the featured banner's backgrounds, challenge icons (results, new,
default, several people, the leader's mark) and the speech bubble (8-point left and 16-point top caps),
achievement icons and the progress bar (10-point left cap), the score list's map, download and
disclosure marks, and the map pin's blank icon and callout disclosure button."""
import math

import cairo

from common import rgb, surface
from dashboard import rounded, save, vertical


def grid_buttons():
    for row, (top, bottom) in {"Top": ("#3f6e55", "#2a4c3a"), "Middle": ("#386450", "#264536"),
                               "Bottom": ("#315a48", "#213e31")}.items():
        for hit in (False, True):
            w, h = 21, 21
            s = surface(w, h)
            ctx = cairo.Context(s)
            vertical(ctx, w, h, rgb(bottom if hit else top), rgb(top if hit else bottom))
            ctx.set_source_rgba(*rgb("#aef2b8", 0.35))
            ctx.rectangle(0, 0, w, 1)
            ctx.rectangle(0, 0, 1, h)
            ctx.fill()
            ctx.set_source_rgba(0, 0, 0, 0.35)
            ctx.rectangle(0, h - 1, w, 1)
            ctx.rectangle(w - 1, 0, 1, h)
            ctx.fill()
            save(s, "GWGameProfileButton%s%s.png" % (row, "Hit" if hit else ""))


def banner(name, w, h, online):
    s = surface(w, h)
    ctx = cairo.Context(s)
    vertical(ctx, w, h, rgb("#1f3b2e" if online else "#3a3a3a"), rgb("#0f2119" if online else "#222222"))
    ctx.set_source_rgba(*rgb("#aef2b8" if online else "#bbbbbb", 0.8))
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(h * 0.38)
    text = "NOW PLAYING" if online else "NOW PLAYING (OFFLINE)"
    ext = ctx.text_extents(text)
    ctx.move_to((w - ext.width) / 2 - ext.x_bearing, (h - ext.height) / 2 - ext.y_bearing)
    ctx.show_text(text)
    save(s, name)


def disc(name, size, fill, mark=None, ring="#ffffff"):
    s = surface(size, size)
    ctx = cairo.Context(s)
    r = size / 2
    ctx.arc(r, r, r - 1.5, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(fill))
    ctx.fill_preserve()
    ctx.set_line_width(1.5)
    ctx.set_source_rgba(*rgb(ring, 0.9))
    ctx.stroke()
    if mark:
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(size * 0.5)
        ext = ctx.text_extents(mark)
        ctx.move_to(r - ext.width / 2 - ext.x_bearing, r - ext.height / 2 - ext.y_bearing)
        ctx.show_text(mark)
    save(s, name)


def square_icon(name, size, top, bottom, mark, corner=6):
    s = surface(size, size)
    ctx = cairo.Context(s)
    g = cairo.LinearGradient(0, 0, 0, size)
    g.add_color_stop_rgba(0, *rgb(top))
    g.add_color_stop_rgba(1, *rgb(bottom))
    rounded(ctx, 1, 1, size - 2, size - 2, corner)
    ctx.set_source(g)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size * 0.45)
    ext = ctx.text_extents(mark)
    ctx.move_to(size / 2 - ext.width / 2 - ext.x_bearing, size / 2 - ext.height / 2 - ext.y_bearing)
    ctx.show_text(mark)
    save(s, name)


def speech_bubble():
    w, h = 33, 33
    s = surface(w, h)
    ctx = cairo.Context(s)
    rounded(ctx, 0.5, 0.5, w - 1, h - 1, 8)
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.fill_preserve()
    ctx.set_line_width(1)
    ctx.set_source_rgba(*rgb("#7a9a86"))
    ctx.stroke()
    save(s, "GWChallengeSpeechBubble.png")
    s = surface(10, 14)
    ctx = cairo.Context(s)
    ctx.move_to(0, 0)
    ctx.line_to(10, 7)
    ctx.line_to(0, 14)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.fill()
    save(s, "GWChallengeSpeechBubbleArrow.png")


def progress():
    for name, top, bottom in (("GWAchievementProgressBackground.png", "#c9d3cc", "#aab7ae"),
                              ("GWAchievementProgressBar.png", "#7ee08f", "#2f9a48")):
        w, h = 21, 12
        s = surface(w, h)
        ctx = cairo.Context(s)
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgba(0, *rgb(top))
        g.add_color_stop_rgba(1, *rgb(bottom))
        rounded(ctx, 0, 0, w, h, 6)
        ctx.set_source(g)
        ctx.fill()
        save(s, name)


def small_marks():
    # The map button: a folded map.
    s = surface(30, 30)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(*rgb("#e3e9e2"))
    for i, x in enumerate((4, 11, 18)):
        ctx.move_to(x, 7 + (i % 2) * 2)
        ctx.line_to(x + 7, 5 + ((i + 1) % 2) * 2)
        ctx.line_to(x + 7, 25 - (i % 2) * 2)
        ctx.line_to(x, 23 + ((i + 1) % 2) * 2)
        ctx.close_path()
    ctx.fill()
    save(s, "GWMapButton.png")
    # Download: an arrow into a tray.
    s = surface(30, 30)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(*rgb("#2f9a48"))
    ctx.arc(15, 15, 13, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.rectangle(13, 7, 4, 9)
    ctx.move_to(8, 15)
    ctx.line_to(22, 15)
    ctx.line_to(15, 22)
    ctx.close_path()
    ctx.fill()
    save(s, "GWDownloadBlobButton.png")
    # Disclosure: a chevron.
    s = surface(12, 16)
    ctx = cairo.Context(s)
    ctx.set_line_width(2.5)
    ctx.set_source_rgba(*rgb("#6f7f76"))
    ctx.move_to(3, 2)
    ctx.line_to(9, 8)
    ctx.line_to(3, 14)
    ctx.stroke()
    save(s, "GWDisclosureIndicator.png")
    # The map pin's own image is blank: the picture and the badge are its subviews.
    save(surface(1, 1), "GWBlankIcon.png")


if __name__ == "__main__":
    grid_buttons()
    banner("GWNowPlayingBanner.png", 320, 42, True)
    banner("GWNowPlayingBannerLandscape.png", 480, 42, True)
    banner("GWNowPlayingBannerIPad.png", 768, 62, True)
    # The portrait offline banner is the shell's (dashboard_shell.py).
    banner("GWNowPlayingBannerLandscapeOffline.png", 480, 42, False)
    banner("GWNowPlayingBannerIPadOffline.png", 768, 62, False)
    disc("GWChallengeIconWon.png", 28, "#2f9a48", "W")
    disc("GWChallengeIconLost.png", 28, "#b8322b", "L")
    disc("GWChallengeIconTied.png", 28, "#8a8a8a", "T")
    disc("GWChallengeIconNew.png", 28, "#d69a1e", "!")
    disc("GWChallengeWinnerIcon.png", 13, "#e0b81e", None, "#8a6d0e")
    square_icon("GWDefaultChallengeIcon.png", 50, "#4f7f63", "#2a4c3a", "VS")
    square_icon("GWMultiPeopleChallengeIcon.png", 44, "#5a6f9a", "#2e3d5e", "++")
    square_icon("GWDefaultApplicationIcon.png", 57, "#6e7f78", "#2c3a35", "G", 10)
    square_icon("GWLockedAchievementIcon.png", 40, "#8a8a8a", "#555555", "?")
    square_icon("GWUnlockedAchievementIcon.png", 40, "#e0b81e", "#a07d0e", "*")
    square_icon("GWUnlockedAchievementIconNotSquare.png", 37, "#e0b81e", "#a07d0e", "*", 18)
    speech_bubble()
    progress()
    small_marks()
