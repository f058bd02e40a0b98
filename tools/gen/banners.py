"""The pictures of the SDK's banners, written to assets/banners/: strip backgrounds that stretch to any
width, status and profile icons, the achievement, challenge and high-score icons, the number icons,
and the dashboard strip with its disclosure arrow."""
import math
import os

import cairo

from common import ASSETS, ellipse, fill_stroke, line, rgb, rounded, surface

DIR = os.path.join(ASSETS, "banners")
INK = (0.05, 0.06, 0.09, 0.88)
RIM = rgb("8fb4e8")
GOLD = rgb("f2cf3a")


def save(img, name):
    img.write_to_png(os.path.join(DIR, name))


def strip(top_rim):
    """64 x 40: a dark strip, the same in every column so that it stretches or scales to any width.
    It is opaque: banners that arrive together lie over one another, and the one on top must hide the
    text beneath. The rim lies on the edge facing the screen's middle (the bottom edge for banners
    along the top)."""
    w, h = 64, 40
    img = surface(w, h)
    ctx = cairo.Context(img)
    ctx.rectangle(0, 0, w, h)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, 0.13, 0.16, 0.23, 1)
    g.add_color_stop_rgba(1, 0.04, 0.05, 0.08, 1)
    ctx.set_source(g)
    ctx.fill()
    y = h - 1 if top_rim else 1
    line(ctx, [(0, y), (w, y)], RIM, 2, cap=cairo.LINE_CAP_BUTT)
    # A faint highlight on the opposite edge.
    y = 0.5 if top_rim else h - 0.5
    line(ctx, [(0, y), (w, y)], (1, 1, 1, 0.12), 1, cap=cairo.LINE_CAP_BUTT)
    return img


def server_strip():
    """64 x 40: the server banner's fallback background, rounded at the right end, opaque as the
    strips are."""
    img = surface(64, 40)
    ctx = cairo.Context(img)
    ctx.rectangle(0, 0, 40, 40)
    rounded(ctx, 20, 0, 44, 40, 10)
    g = cairo.LinearGradient(0, 0, 0, 40)
    g.add_color_stop_rgba(0, 0.2, 0.12, 0.3, 1)
    g.add_color_stop_rgba(1, 0.07, 0.04, 0.1, 1)
    ctx.set_source(g)
    ctx.fill()
    return img


def failure_icon():
    img = surface(24, 24)
    ctx = cairo.Context(img)
    ellipse(ctx, 12, 12, 10.5, 10.5)
    fill_stroke(ctx, rgb("d23b2f"), rgb("ffffff"), 1.5)
    line(ctx, [(8, 8), (16, 16)], (1, 1, 1, 1), 2.6)
    line(ctx, [(16, 8), (8, 16)], (1, 1, 1, 1), 2.6)
    return img


def profile_icon(colour):
    img = surface(32, 32)
    ctx = cairo.Context(img)
    rounded(ctx, 0.5, 0.5, 31, 31, 4)
    fill_stroke(ctx, colour, (1, 1, 1, 0.9), 1)
    ellipse(ctx, 16, 12, 6, 6.5)
    fill_stroke(ctx, (1, 1, 1, 0.95))
    ctx.arc(16, 31, 11, math.pi, 2 * math.pi)
    fill_stroke(ctx, (1, 1, 1, 0.95))
    return img


def star(ctx, cx, cy, ro, ri, points=5):
    ctx.new_path()
    for i in range(points * 2):
        r = ro if i % 2 == 0 else ri
        a = -math.pi / 2 + i * math.pi / points
        ctx.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def achievement_icon():
    img = surface(32, 32)
    ctx = cairo.Context(img)
    ellipse(ctx, 16, 16, 15, 15)
    fill_stroke(ctx, rgb("3a2a08"), GOLD, 1.5)
    star(ctx, 16, 16.5, 11, 4.6)
    fill_stroke(ctx, GOLD, rgb("fff3b0"), 1)
    return img


def high_score_icon():
    img = surface(32, 32)
    ctx = cairo.Context(img)
    # A cup on a stand.
    ctx.move_to(8, 5)
    ctx.line_to(24, 5)
    ctx.curve_to(24, 16, 20, 19, 16, 19)
    ctx.curve_to(12, 19, 8, 16, 8, 5)
    ctx.close_path()
    fill_stroke(ctx, GOLD, rgb("7a5a10"), 1.2)
    ctx.rectangle(14.5, 19, 3, 5)
    fill_stroke(ctx, GOLD)
    rounded(ctx, 9, 24, 14, 4, 1.5)
    fill_stroke(ctx, rgb("c49a25"), rgb("7a5a10"), 1)
    return img


def challenge_icon():
    img = surface(32, 32)
    ctx = cairo.Context(img)
    rounded(ctx, 0.5, 0.5, 31, 31, 6)
    fill_stroke(ctx, rgb("7d1d1d"), rgb("f0c0a0"), 1)
    # Two crossed blades.
    for (a, b) in (((7, 25), (25, 7)), ((25, 25), (7, 7))):
        line(ctx, [a, b], rgb("e8e8f0"), 3)
    for (x, y) in ((9, 23), (23, 23)):
        line(ctx, [(x - 3, y - 3), (x + 3, y + 3)] if x < 16 else [(x + 3, y - 3), (x - 3, y + 3)], GOLD, 2.5)
    return img


def weave_points():
    img = surface(14, 14)
    ctx = cairo.Context(img)
    ctx.move_to(7, 1)
    ctx.line_to(13, 7)
    ctx.line_to(7, 13)
    ctx.line_to(1, 7)
    ctx.close_path()
    fill_stroke(ctx, (1, 1, 1, 1))
    ctx.move_to(7, 4)
    ctx.line_to(10, 7)
    ctx.line_to(7, 10)
    ctx.line_to(4, 7)
    ctx.close_path()
    fill_stroke(ctx, (0.3, 0.35, 0.45, 1))
    return img


def weave_percent_lock():
    img = surface(14, 14)
    ctx = cairo.Context(img)
    ctx.arc(7, 6, 3.5, math.pi, 2 * math.pi)
    ctx.set_line_width(1.6)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.stroke()
    rounded(ctx, 2, 6, 10, 7, 1.5)
    fill_stroke(ctx, (1, 1, 1, 1))
    ellipse(ctx, 7, 9.5, 1.2, 1.2)
    fill_stroke(ctx, (0.3, 0.35, 0.45, 1))
    return img


def dashboard_strip():
    img = surface(32, 21)
    ctx = cairo.Context(img)
    ctx.rectangle(0, 0, 32, 21)
    g = cairo.LinearGradient(0, 0, 0, 21)
    g.add_color_stop_rgb(0, 0.2, 0.2, 0.22)
    g.add_color_stop_rgb(1, 0.1, 0.1, 0.11)
    ctx.set_source(g)
    ctx.fill()
    line(ctx, [(0, 20.5), (32, 20.5)], (0, 0, 0, 1), 1, cap=cairo.LINE_CAP_BUTT)
    return img


def disclosure_arrow():
    img = surface(10, 13)
    ctx = cairo.Context(img)
    line(ctx, [(2.5, 2), (7.5, 6.5), (2.5, 11)], (157 / 255, 157 / 255, 157 / 255, 1), 2.2)
    return img


def main():
    os.makedirs(DIR, exist_ok=True)
    top, bottom = strip(True), strip(False)
    for name in ("GWNotificationBackgroundIPhoneTop.png", "GWNotificationBackgroundIPadTopLeft.png",
                 "GWNotificationBackgroundIPadTopRight.png"):
        save(top, name)
    for name in ("GWNotificationBackgroundIPhoneBottom.png", "GWNotificationBackgroundIPadBottomLeft.png",
                 "GWNotificationBackgroundIPadBottomRight.png"):
        save(bottom, name)
    save(server_strip(), "GWNotificationBackground.png")
    save(failure_icon(), "GameweaveStatusIconNotificationFailure.png")
    save(profile_icon(rgb("2f6fb5")), "GWProfileIconDefaultSelf.png")
    save(profile_icon(rgb("6b6f78")), "GWProfileIconDefault.png")
    save(achievement_icon(), "GWUnlockedAchievementIcon.png")
    save(high_score_icon(), "HighScoreNotificationIcon.png")
    save(challenge_icon(), "GWDefaultChallengeIcon.png")
    save(weave_points(), "GWWeavePointsWhite.png")
    save(weave_percent_lock(), "GWWeavePercentLockWhite.png")
    save(dashboard_strip(), "GameweaveDashboardNotificationBackground.png")
    save(disclosure_arrow(), "GameweaveNotificationDisclosureArrow.png")


if __name__ == "__main__":
    main()
