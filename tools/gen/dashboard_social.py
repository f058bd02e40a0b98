"""The images of the dashboard's social pages under assets/dashboard/: chat and forum icons, the
message boxes' backgrounds and keyboard buttons, the conversation bubbles (stretched from an 8-point
left and 16-point top cap around a 1-point centre), the inbox icons, arrows and action-row inlay
(caps 15 and 35), check boxes, stars and the friendship mark."""
import math
import os

import cairo

from common import ASSETS, rgb, rounded, shade, surface

DIR = os.path.join(ASSETS, "dashboard")
GREEN = rgb("#3c6e51")
DARK = rgb("#185150")
BRIGHT = rgb("#aef2b8")
GREY = rgb("#8a8f8c")


def save(s, name):
    os.makedirs(DIR, exist_ok=True)
    s.write_to_png(os.path.join(DIR, name))


def canvas(w, h):
    s = surface(w, h)
    return s, cairo.Context(s)


def bubble(ctx, x, y, w, h, fill):
    rounded(ctx, x, y, w, h, 8)
    ctx.set_source_rgba(*fill)
    ctx.fill_preserve()
    ctx.set_source_rgba(*shade(fill, 0.8))
    ctx.set_line_width(1)
    ctx.stroke()


def chat_icon(full):
    s, ctx = canvas(30, 30)
    bubble(ctx, 2.5, 3.5, 25, 17, rgb("#c0392b") if full else GREEN)
    ctx.move_to(8, 20)
    ctx.line_to(7, 27)
    ctx.line_to(14, 20)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    for i in range(3):
        ctx.arc(9 + i * 6, 12, 1.6, 0, 2 * math.pi)
        ctx.fill()
    save(s, "GWIconChatFull.png" if full else "GWIconChat.png")


def forum_icons():
    for name, colour, locked in (("GWForumTopicSmall.png", GREEN, False), ("GWForumThreadNormalIcon.png", DARK, False),
                                 ("GWForumThreadLockedIcon.png", GREY, True)):
        s, ctx = canvas(30, 30)
        rounded(ctx, 4.5, 3.5, 21, 23, 3)
        ctx.set_source_rgba(*colour)
        ctx.fill()
        ctx.set_source_rgba(1, 1, 1, 0.85)
        for i in range(4):
            ctx.rectangle(8, 8 + i * 4.5, 14 - (i % 2) * 4, 2)
        ctx.fill()
        if locked:
            ctx.set_source_rgba(*rgb("#f1c40f"))
            rounded(ctx, 16, 16, 11, 9, 2)
            ctx.fill()
            ctx.set_line_width(2)
            ctx.arc(21.5, 16, 3.5, math.pi, 0)
            ctx.stroke()
        save(s, name)


def reply_button():
    s, ctx = canvas(40, 30)
    rounded(ctx, 0.5, 0.5, 39, 29, 5)
    ctx.set_source_rgba(*GREEN)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.move_to(9, 15)
    ctx.line_to(18, 8)
    ctx.line_to(18, 12)
    ctx.curve_to(26, 12, 31, 16, 32, 23)
    ctx.curve_to(28, 18, 24, 17, 18, 17)
    ctx.line_to(18, 21)
    ctx.close_path()
    ctx.fill()
    save(s, "GWButtonReplyToThread.png")


def star(ctx, cx, cy, r, filled):
    ctx.new_path()
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        ctx.line_to(cx + rr * math.cos(a), cy + rr * math.sin(a))
    ctx.close_path()
    ctx.set_source_rgba(*rgb("#f1c40f"))
    if filled:
        ctx.fill_preserve()
    ctx.set_line_width(1.2)
    ctx.set_source_rgba(*rgb("#b7950b"))
    ctx.stroke()


def stars():
    for name, filled in (("GWButtonStarFilledSmall.png", True), ("GWButtonStarEmptySmall.png", False)):
        s, ctx = canvas(20, 20)
        star(ctx, 10, 10.5, 8.5, filled)
        save(s, name)


def boxes():
    for name, background in (("GWChatMessageBoxBackground.png", rgb("#e9e9e9")),
                             ("GWConversationMessageBoxBackground.png", rgb("#e9e9e9")),
                             ("GWCustomBottomViewBackgroundIPad.png", rgb("#d9dfdb"))):
        s, ctx = canvas(8, 44)
        g = cairo.LinearGradient(0, 0, 0, 44)
        g.add_color_stop_rgba(0, *shade(background, 1.05))
        g.add_color_stop_rgba(1, *shade(background, 0.9))
        ctx.set_source(g)
        ctx.rectangle(0, 0, 8, 44)
        ctx.fill()
        ctx.set_source_rgba(*shade(background, 0.7))
        ctx.rectangle(0, 0, 8, 1)
        ctx.fill()
        save(s, name)


def keyboard_buttons():
    for name, up in (("GWKeyboardUp.png", True), ("GWKeyboardDown.png", False)):
        s, ctx = canvas(38, 36)
        rounded(ctx, 3.5, 6.5, 31, 23, 4)
        ctx.set_source_rgba(*GREY)
        ctx.fill()
        ctx.set_source_rgba(1, 1, 1, 0.9)
        for row in range(2):
            for col in range(5):
                ctx.rectangle(7 + col * 5, 10 + row * 5, 3.5, 3)
        ctx.fill()
        ctx.move_to(13, 25 if up else 21)
        ctx.line_to(19, 21 if up else 25)
        ctx.line_to(25, 25 if up else 21)
        ctx.set_line_width(2)
        ctx.stroke()
        save(s, name)


def bubbles():
    for name, fill in (("GWConversationBubbleGreen.png", rgb("#c9f2cf")), ("GWConversationBubbleGrey.png", rgb("#e4e6e5"))):
        s, ctx = canvas(17, 33)  # 8-point left cap, 16-point top cap, one stretchable point
        bubble(ctx, 0.5, 0.5, 16, 32, fill)
        save(s, name)
    s, ctx = canvas(10, 14)
    ctx.move_to(10, 0)
    ctx.line_to(0, 7)
    ctx.line_to(10, 14)
    ctx.close_path()
    ctx.set_source_rgba(*rgb("#e4e6e5"))
    ctx.fill()
    save(s, "GWConversationBubbleArrow.png")


def inbox():
    for name, draw in (("GWInboxAcceptInviteIcon.png", "invite"), ("GWInboxIMIcon.png", "im"), ("GWInboxForumsIcon.png", "forum")):
        s, ctx = canvas(32, 32)
        rounded(ctx, 1.5, 1.5, 29, 29, 6)
        ctx.set_source_rgba(*GREEN)
        ctx.fill()
        ctx.set_source_rgba(1, 1, 1, 0.95)
        if draw == "invite":
            ctx.rectangle(7, 10, 18, 13)
            ctx.fill()
            ctx.set_source_rgba(*GREEN)
            ctx.set_line_width(1.5)
            ctx.move_to(7, 10)
            ctx.line_to(16, 17)
            ctx.line_to(25, 10)
            ctx.stroke()
        elif draw == "im":
            rounded(ctx, 6, 8, 20, 13, 4)
            ctx.fill()
            ctx.move_to(10, 20)
            ctx.line_to(9, 26)
            ctx.line_to(15, 20)
            ctx.fill()
        else:
            for i in range(4):
                ctx.rectangle(8, 8 + i * 4.5, 16, 2)
            ctx.fill()
        save(s, name)
    s, ctx = canvas(65, 46)
    rounded(ctx, 12.5, 4.5, 41, 38, 5)
    ctx.set_source_rgba(*DARK)
    ctx.set_line_width(2)
    ctx.stroke()
    save(s, "GWPlayerFrameIM.png")
    for name, up in (("GWButtonArrowUp.png", True), ("GWButtonArrowDown.png", False)):
        s, ctx = canvas(24, 24)
        ctx.arc(12, 12, 10.5, 0, 2 * math.pi)
        ctx.set_source_rgba(*GREY)
        ctx.fill()
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.move_to(7, 14 if up else 10)
        ctx.line_to(12, 9 if up else 15)
        ctx.line_to(17, 14 if up else 10)
        ctx.set_line_width(2.2)
        ctx.stroke()
        save(s, name)
    s, ctx = canvas(31, 71)  # 15-point left cap, 35-point top cap
    rounded(ctx, 2.5, 2.5, 26, 66, 6)
    ctx.set_source_rgba(*shade(GREEN, 0.7))
    ctx.fill()
    save(s, "GWIMActionInlay.png")


def player_marks():
    s, ctx = canvas(14, 14)
    ctx.arc(7, 7, 6, 0, 2 * math.pi)
    ctx.set_source_rgba(*GREEN)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(1.8)
    ctx.move_to(4, 7)
    ctx.line_to(6.3, 9.5)
    ctx.line_to(10.2, 4.5)
    ctx.stroke()
    save(s, "GWFriendshipIndicatorFollowedByLocalUser.png")
    s, ctx = canvas(14, 14)
    star(ctx, 7, 7.5, 6.2, True)
    save(s, "GWWeaveScoreIcon.png")
    for name, ticked in (("GWCheckBox.png", False), ("GWCheckBoxSelected.png", True)):
        s, ctx = canvas(30, 30)
        rounded(ctx, 3.5, 3.5, 23, 23, 4)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill_preserve()
        ctx.set_source_rgba(*GREY)
        ctx.set_line_width(1.5)
        ctx.stroke()
        if ticked:
            ctx.set_source_rgba(*GREEN)
            ctx.set_line_width(3)
            ctx.move_to(8, 15)
            ctx.line_to(13, 20)
            ctx.line_to(22, 9)
            ctx.stroke()
        save(s, name)
    s, ctx = canvas(57, 57)
    rounded(ctx, 1.5, 1.5, 54, 54, 10)
    g = cairo.LinearGradient(0, 0, 0, 57)
    g.add_color_stop_rgba(0, *BRIGHT)
    g.add_color_stop_rgba(1, *GREEN)
    ctx.set_source(g)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.arc(28.5, 28.5, 12, 0, 2 * math.pi)
    ctx.set_line_width(4)
    ctx.stroke()
    save(s, "GWDefaultApplicationIcon.png")


if __name__ == "__main__":
    chat_icon(False)
    chat_icon(True)
    forum_icons()
    reply_button()
    stars()
    boxes()
    keyboard_buttons()
    bubbles()
    inbox()
    player_marks()
