"""The dashboard shell's bundle images under assets/dashboard/: the content frame's border (stretched
from 25-point caps), the large screen's drop shadow (30-point caps), the loading overlay's edge
pattern, the player banner's parts (the background stretches from a 10-point left and 21-point
top cap, the points separator from a 1-point top cap) and the resume tab's background."""
import math

import cairo

from common import rgb, surface
from dashboard import rounded, save, vertical


def frame_border(name, radius):
    w = h = 51
    s = surface(w, h)
    ctx = cairo.Context(s)
    ctx.set_line_width(3)
    ctx.set_source_rgba(*rgb("#1d2a25", 0.9))
    rounded(ctx, 1.5, 1.5, w - 3, h - 3, radius)
    ctx.stroke()
    ctx.set_line_width(1)
    ctx.set_source_rgba(*rgb("#aef2b8", 0.45))
    rounded(ctx, 3.5, 3.5, w - 7, h - 7, max(radius - 2, 0))
    ctx.stroke()
    save(s, name)


def drop_shadow():
    w = h = 61
    s = surface(w, h)
    ctx = cairo.Context(s)
    for i in range(12):
        ctx.set_source_rgba(0, 0, 0, 0.05)
        rounded(ctx, i, i, w - 2 * i, h - 2 * i, 14)
        ctx.fill()
    save(s, "GWDashboardShadow.png")


def loading_edge():
    w, h = 16, 60
    s = surface(w, h)
    ctx = cairo.Context(s)
    vertical(ctx, w, h, rgb("#2c3a35", 0.95), rgb("#141b18", 0.95))
    ctx.set_source_rgba(*rgb("#aef2b8", 0.12))
    ctx.move_to(0, h)
    ctx.line_to(w / 2, 0)
    ctx.line_to(w, h)
    ctx.set_line_width(1)
    ctx.stroke()
    save(s, "GWLoadingScreenEdge.png")


def player_banner():
    w, h = 41, 58
    s = surface(w, h)
    ctx = cairo.Context(s)
    vertical(ctx, w, h, rgb("#3b6b52"), rgb("#173226"))
    ctx.set_source_rgba(*rgb("#aef2b8", 0.5))
    ctx.rectangle(0, 0, w, 1)
    ctx.fill()
    save(s, "GWPlayerBanner.png")
    s = surface(w, h)
    ctx = cairo.Context(s)
    vertical(ctx, w, h, rgb("#55605b"), rgb("#2b312e"))
    save(s, "GWNowPlayingBannerOffline.png")
    s = surface(2, 3)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(*rgb("#aef2b8", 0.6))
    ctx.rectangle(0, 0, 1, 3)
    ctx.fill()
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.rectangle(1, 0, 1, 3)
    ctx.fill()
    save(s, "GWPlayerWeavePts.png")
    s = surface(14, 14)
    ctx = cairo.Context(s)
    ctx.set_source_rgba(1, 1, 1, 1)
    for i in range(5):
        a = -math.pi / 2 + i * 4 * math.pi / 5
        x, y = 7 + 6 * math.cos(a), 7 + 6 * math.sin(a)
        (ctx.move_to if i == 0 else ctx.line_to)(x, y)
    ctx.close_path()
    ctx.fill()
    save(s, "GWWeavePointsWhite.png")
    for name, size in (("GWPlayerFrame.png", 42), ("GWPlayerFrameIPad.png", 58)):
        s = surface(size, size)
        ctx = cairo.Context(s)
        ctx.set_line_width(3)
        ctx.set_source_rgba(*rgb("#e3e9e2"))
        rounded(ctx, 1.5, 1.5, size - 3, size - 3, 5)
        ctx.stroke()
        save(s, name)


def table_header():
    w, h = 23, 45
    s = surface(w, h)
    ctx = cairo.Context(s)
    vertical(ctx, w, h, rgb("#e3e9e2"), rgb("#c3d0c6"))
    ctx.set_source_rgba(*rgb("#185150", 0.5))
    ctx.rectangle(0, h - 1, w, 1)
    ctx.fill()
    save(s, "GWPlainTableHeaderBackground.png")


def resume_tab():
    # A tab hanging from the top edge: square above, rounded below, a play mark in its visible part.
    w, h = 70, 50
    s = surface(w, h)
    ctx = cairo.Context(s)
    ctx.save()
    rounded(ctx, 0.5, -12, w - 1, h + 11.5, 10)
    ctx.clip()
    vertical(ctx, w, h, rgb("#3b6b52"), rgb("#173226"))
    ctx.restore()
    rounded(ctx, 0.5, -12, w - 1, h + 11.5, 10)
    ctx.set_line_width(1)
    ctx.set_source_rgba(*rgb("#aef2b8", 0.6))
    ctx.stroke()
    ctx.set_source_rgba(*rgb("#f4fff6"))
    ctx.move_to(w / 2 - 7, h - 30)
    ctx.line_to(w / 2 + 9, h - 21)
    ctx.line_to(w / 2 - 7, h - 12)
    ctx.close_path()
    ctx.fill()
    save(s, "GameweaveResumeButtonBackground.png")


if __name__ == "__main__":
    frame_border("GWContentFrameBorder.png", 3)
    frame_border("GWContentFrameBorderRound.png", 12)
    drop_shadow()
    loading_edge()
    player_banner()
    table_header()
    resume_tab()
