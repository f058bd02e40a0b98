"""The board's figures: four zombies, two cops and the mayor, each facing three ways, walking,
attacking and standing. Drawn small (38 x 48 or 36 x 48 pixels) with dark outlines so they read
on the board; the board's own frames are shrunk to stand inside their square (see BOARD_FIT)."""
import math

import cairo

from common import ellipse, fill_stroke, limb, line, mirrored, rgb, rounded, shade, surface

INK = (0.09, 0.07, 0.07, 1)
GROUND = 46.0

# The board draws a figure's picture 15 pixels above its 34-pixel square, feet at the bottom. At full
# size a figure reaches 15 pixels above its square: the piece in front hides most of the one behind
# it and the top row stands out of the board. Shrunk about its feet by this much, a standing figure
# keeps its head within a few pixels of its own square; the outlines are kept as thick as at full size.
BOARD_FIT = 0.74
FEET = 47.5
outline = 1.0  # outline widths are multiplied by this while a board frame is drawn


def fit_to_square(ctx, cx):
    global outline
    ctx.translate(cx, FEET)
    ctx.scale(BOARD_FIT, BOARD_FIT)
    ctx.translate(-cx, -FEET)
    outline = 1.0 / BOARD_FIT

ZOMBIES = {
    "zom1_": dict(skin=rgb("7fb05a"), shirt=rgb("8a6a45"), pants=rgb("3d4f74"), hair=rgb("3b2a1c"),
                  brain=False, style="rags"),
    "zom2_": dict(skin=rgb("8fb8b4"), shirt=rgb("e07a2a"), pants=rgb("e07a2a"), hair=None,
                  brain=True, style="prisoner"),
    "zom3_": dict(skin=rgb("a99cc4"), shirt=rgb("c9507f"), pants=rgb("c9507f"), hair=rgb("2b1d2e"),
                  brain=False, style="dress"),
    "zom4_": dict(skin=rgb("b9bb63"), shirt=rgb("6b6f78"), pants=rgb("4a4d55"), hair=rgb("6e5a3a"),
                  brain=True, style="suit"),
}

COPS = {
    "girl": dict(skin=rgb("f2c6a0"), shirt=rgb("3f6fc4"), pants=rgb("1f2f5c"), hair=rgb("f0c24a"),
                 cap=rgb("1b2a55"), kind="girl"),
    "copm": dict(skin=rgb("d9a27a"), shirt=rgb("2e4f9e"), pants=rgb("1a2547"), hair=rgb("3a2616"),
                 cap=rgb("15224a"), kind="man"),
    "mayor": dict(skin=rgb("f0c0a0"), shirt=rgb("3a3547"), pants=rgb("4a4658"), hair=rgb("d4d4d4"),
                  cap=rgb("141418"), kind="mayor"),
}


def part(ctx, fill, width=1.0):
    fill_stroke(ctx, fill, INK, width * outline)


# ---------------------------------------------------------------------------------------------
# Shared pieces

def shadow(ctx, cx, rx=10.5):
    ellipse(ctx, cx, GROUND, rx, 2.6)
    ctx.set_source_rgba(0, 0, 0, 0.38)
    ctx.fill()


def leg(ctx, hip, foot, colour, shoe, width=4.6):
    limb(ctx, [hip, foot], colour, width)
    ellipse(ctx, foot[0], foot[1] + 0.4, 2.9, 1.8)
    part(ctx, shoe, 0.8)


def front_legs(ctx, cx, hip_y, step, colour, shoe, spread=3.4):
    lf = GROUND - 1.0
    dl = {0: (0, 0), 1: (0.8, -2.6), 2: (-2.6, 0.8)}[step]
    leg(ctx, (cx - spread, hip_y), (cx - spread - 0.3, lf + dl[0]), colour, shoe)
    leg(ctx, (cx + spread, hip_y), (cx + spread + 0.3, lf + dl[1]), colour, shoe)


def side_legs(ctx, cx, hip_y, step, colour, shoe, near):
    """Profile legs facing left; near=False draws the far leg, near=True the near one."""
    lf = GROUND - 1.0
    pos = {0: (-1.5, 1.5), 1: (-5.5, 4.5), 2: (4.5, -5.5)}[step]
    x = pos[0] if near else pos[1]
    c = colour if near else shade(colour, 0.72)
    lift = -1.2 if (step and ((step == 1) != near)) else 0
    limb(ctx, [(cx, hip_y), (cx + x, lf + lift)], c, 4.6)
    ellipse(ctx, cx + x - 1.3, lf + lift + 0.4, 3.3, 1.8)
    part(ctx, shoe if near else shade(shoe, 0.8), 0.8)


def eye(ctx, x, y, r=1.6, white=True, pupil_dx=0.0, pupil_dy=0.0, pr=0.9):
    if white:
        ellipse(ctx, x, y, r, r * 1.1)
        part(ctx, (1, 1, 1, 1), 0.7)
        ellipse(ctx, x + pupil_dx, y + pupil_dy, pr, pr)
        ctx.set_source_rgba(*INK)
        ctx.fill()
    else:
        ellipse(ctx, x, y, r * 0.7, r * 0.85)
        ctx.set_source_rgba(*INK)
        ctx.fill()


def swoosh(ctx, cx, cy, r, a0, a1):
    """A white motion arc that makes a strike read at a glance."""
    ctx.new_path()
    ctx.arc(cx, cy, r, a0, a1) if a1 > a0 else ctx.arc_negative(cx, cy, r, a0, a1)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.set_line_width(2.0)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(cx, cy, r - 2.5, a0, a1) if a1 > a0 else ctx.arc_negative(cx, cy, r - 2.5, a0, a1)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.set_line_width(1.2)
    ctx.stroke()
    ctx.new_path()


# ---------------------------------------------------------------------------------------------
# Zombies

def zombie_head(ctx, s, d, hx, hy, mouth_open):
    skin = s["skin"]
    if d == "left":
        ellipse(ctx, hx, hy, 8.2, 8.6)
        part(ctx, skin)
        if s["hair"] is not None and s["style"] == "dress":
            ctx.move_to(hx - 3, hy - 8.5)
            ctx.curve_to(hx + 6, hy - 10, hx + 11, hy - 1, hx + 8.5, hy + 10)
            ctx.curve_to(hx + 6, hy + 6, hx + 4, hy, hx - 3, hy - 8.5)
            part(ctx, s["hair"], 0.8)
        elif s["hair"] is not None:
            for k in range(3):
                ctx.move_to(hx - 2 + k * 3, hy - 8)
                ctx.line_to(hx + k * 3, hy - 11 + (k % 2))
                ctx.line_to(hx + 2 + k * 3, hy - 7.5)
                part(ctx, s["hair"], 0.7)
        if s["brain"]:
            ellipse(ctx, hx + 1, hy - 6.5, 4.6, 2.8)
            part(ctx, rgb("f08aa0"), 0.8)
            line(ctx, [(hx - 1.5, hy - 7), (hx + 0.5, hy - 6), (hx + 3, hy - 7.2)], shade(rgb("f08aa0"), 0.6), 0.6)
        # ear
        ellipse(ctx, hx + 2.5, hy + 0.5, 1.8, 2.4)
        part(ctx, shade(skin, 0.85), 0.7)
        eye(ctx, hx - 4.2, hy - 1.2, 1.9, pupil_dx=-0.7, pupil_dy=0.5)
        # sunken socket shadow
        ellipse(ctx, hx - 4.2, hy + 1.4, 1.8, 0.6)
        ctx.set_source_rgba(*shade(skin, 0.55))
        ctx.fill()
        if mouth_open:
            ctx.move_to(hx - 8.0, hy + 2.5)
            ctx.line_to(hx - 3, hy + 3.5)
            ctx.line_to(hx - 7.5, hy + 7.5)
            ctx.close_path()
            part(ctx, rgb("5a1010"), 0.7)
            line(ctx, [(hx - 7.6, hy + 3.0), (hx - 6.3, hy + 4.2)], (1, 1, 1, 1), 0.9)
        else:
            line(ctx, [(hx - 7.4, hy + 4.3), (hx - 4.5, hy + 4.6), (hx - 3.5, hy + 3.8)], INK, 1.0)
        return
    ellipse(ctx, hx, hy, 8.6, 8.4)
    part(ctx, skin)
    if d == "up":
        if s["hair"] is not None:
            if s["style"] == "dress":
                ctx.move_to(hx - 8.6, hy - 1)
                ctx.curve_to(hx - 9, hy - 11, hx + 9, hy - 11, hx + 8.6, hy - 1)
                ctx.line_to(hx + 8, hy + 11)
                ctx.line_to(hx + 3, hy + 8)
                ctx.line_to(hx, hy + 11)
                ctx.line_to(hx - 3, hy + 8)
                ctx.line_to(hx - 8, hy + 11)
                ctx.close_path()
                part(ctx, s["hair"], 0.8)
            else:
                ellipse(ctx, hx, hy - 2.5, 7.6, 5.8)
                part(ctx, s["hair"], 0.8)
                ellipse(ctx, hx + 2.5, hy + 0.5, 2.2, 2.0)  # bald patch
                ctx.set_source_rgba(*skin)
                ctx.fill()
        if s["brain"]:
            ellipse(ctx, hx - 1, hy - 4, 5.2, 3.4)
            part(ctx, rgb("f08aa0"), 0.8)
            line(ctx, [(hx - 4, hy - 4.5), (hx - 1, hy - 3.2), (hx + 2.5, hy - 4.8)], shade(rgb("f08aa0"), 0.6), 0.6)
        # ears
        for sx in (-1, 1):
            ellipse(ctx, hx + sx * 8.4, hy + 1, 1.6, 2.3)
            part(ctx, shade(skin, 0.85), 0.7)
        # stitches on the scalp
        line(ctx, [(hx - 3, hy + 4), (hx + 3, hy + 3)], INK, 0.7)
        return
    # down: the face
    if s["hair"] is not None:
        if s["style"] == "dress":
            ctx.move_to(hx - 9, hy + 10)
            ctx.curve_to(hx - 11, hy - 12, hx + 11, hy - 12, hx + 9, hy + 10)
            ctx.line_to(hx + 6.5, hy + 2)
            ctx.curve_to(hx + 5, hy - 5, hx - 2, hy - 6, hx - 6.5, hy + 2)
            ctx.close_path()
            part(ctx, s["hair"], 0.8)
        else:
            for k in range(4):
                ctx.move_to(hx - 6 + k * 3.5, hy - 6.5)
                ctx.line_to(hx - 5 + k * 3.5, hy - 10.5 + (k % 2) * 1.5)
                ctx.line_to(hx - 3 + k * 3.5, hy - 6.8)
                part(ctx, s["hair"], 0.7)
    if s["brain"]:
        ellipse(ctx, hx + 2, hy - 6.4, 4.8, 2.6)
        part(ctx, rgb("f08aa0"), 0.8)
        line(ctx, [(hx - 0.5, hy - 6.8), (hx + 2, hy - 5.8), (hx + 4.5, hy - 7)], shade(rgb("f08aa0"), 0.6), 0.6)
    # uneven eyes: one bulging, one half shut
    eye(ctx, hx - 3.4, hy - 0.6, 2.3, pupil_dx=0.4, pupil_dy=0.6, pr=0.9)
    eye(ctx, hx + 3.6, hy, 1.5, pupil_dx=-0.2, pupil_dy=0.2, pr=0.8)
    line(ctx, [(hx + 1.9, hy - 1.4), (hx + 5.2, hy - 0.9)], shade(skin, 0.45), 1.0)
    ellipse(ctx, hx - 3.4, hy + 2.1, 2.0, 0.6)
    ctx.set_source_rgba(*shade(skin, 0.6))
    ctx.fill()
    if mouth_open:
        ellipse(ctx, hx, hy + 5.0, 3.6, 2.6)
        part(ctx, rgb("5a1010"), 0.8)
        for tx in (-1.8, 0.2, 2.0):
            ctx.rectangle(hx + tx - 0.5, hy + 2.7, 1.0, 1.3)
            ctx.set_source_rgba(1, 1, 0.92, 1)
            ctx.fill()
    else:
        line(ctx, [(hx - 3.6, hy + 4.8), (hx - 1.2, hy + 4.0), (hx + 1.2, hy + 5.0), (hx + 3.6, hy + 4.2)], INK, 1.0)
        for tx in (-1.8, 0.8):
            ctx.rectangle(hx + tx, hy + 4.3, 0.9, 1.1)
            ctx.set_source_rgba(1, 1, 0.92, 1)
            ctx.fill()
    # a stitched scar
    line(ctx, [(hx + 3.5, hy + 2.5), (hx + 6.5, hy + 5)], shade(skin, 0.45), 0.7)
    for t in (0.3, 0.7):
        px, py = hx + 3.5 + 3 * t, hy + 2.5 + 2.5 * t
        line(ctx, [(px - 0.8, py + 0.9), (px + 0.8, py - 0.9)], shade(skin, 0.45), 0.5)


def zombie_torso(ctx, s, d, cx, top, w, h):
    rounded(ctx, cx - w / 2, top, w, h, 3.5)
    part(ctx, s["shirt"])
    if s["style"] == "prisoner":
        for k in range(1, 4):
            y = top + k * h / 4
            line(ctx, [(cx - w / 2 + 0.8, y), (cx + w / 2 - 0.8, y)], shade(s["shirt"], 0.7), 0.9)
    elif s["style"] == "suit" and d != "up":
        ctx.move_to(cx - 2.2, top + 0.5)
        ctx.line_to(cx + 2.2, top + 0.5)
        ctx.line_to(cx + 1.0, top + h * 0.7)
        ctx.line_to(cx - 1.0, top + h * 0.7)
        ctx.close_path()
        part(ctx, (0.95, 0.95, 0.95, 1), 0.6)
        line(ctx, [(cx, top + 1.5), (cx + 1.5, top + h * 0.6)], rgb("b02020"), 1.6)
    elif s["style"] == "rags":
        # torn hem and a blood stain
        for k in range(3):
            x = cx - w / 2 + 2 + k * (w - 4) / 2
            ctx.move_to(x - 1.8, top + h - 0.3)
            ctx.line_to(x, top + h + 2.2)
            ctx.line_to(x + 1.8, top + h - 0.3)
            part(ctx, s["shirt"], 0.7)
        ellipse(ctx, cx + 2.5, top + 4.5, 2.0, 1.5)
        ctx.set_source_rgba(*rgb("8c1d1d"))
        ctx.fill()
    elif s["style"] == "dress":
        ctx.move_to(cx - w / 2 + 0.5, top + h * 0.55)
        ctx.line_to(cx - w / 2 - 2.5, top + h + 3)
        ctx.line_to(cx + w / 2 + 2.5, top + h + 3)
        ctx.line_to(cx + w / 2 - 0.5, top + h * 0.55)
        ctx.close_path()
        part(ctx, s["shirt"], 0.9)
        for k in range(4):
            x = cx - w / 2 - 1.5 + k * (w + 3) / 3
            ctx.move_to(x - 1.5, top + h + 2.6)
            ctx.line_to(x, top + h + 0.8)
            ctx.line_to(x + 1.5, top + h + 2.6)
            ctx.set_source_rgba(*shade(s["shirt"], 0.7))
            ctx.fill()


def zombie_frame(prefix, d, step, atk, scale=1, board=False):
    global outline
    outline = 1.0
    s = ZOMBIES[prefix]
    W = 36
    img = surface(int(math.ceil(W * scale)), int(math.ceil(48 * scale)))
    ctx = cairo.Context(img)
    ctx.scale(scale, scale)
    cx = W / 2
    if board:
        fit_to_square(ctx, cx)
    bob = -1.0 if step else 0.0
    lean = 0.0
    mouth = False
    if atk is not None:
        bob = {0: -1.5, 1: 0.5, 2: 0.0}[atk]
        lean = {0: 1.8, 1: -3.2, 2: -1.0}[atk]
        mouth = atk == 1
    shadow(ctx, cx, 10.5)
    hip = 35.0 + bob
    top = 20.5 + bob
    skin = s["skin"]
    sleeve = s["shirt"]
    if d == "left":
        ox = cx + 1 + lean
        hx, hy = ox - 2.0 + lean * 0.4, 12.5 + bob + (1.5 if atk == 1 else 0)
        # far arm
        if atk is None:
            far = [(ox + 1, top + 3), (ox - 9, top + 3 + (step == 2) * 1.5)]
        else:
            far = {0: [(ox + 1, top + 3), (ox - 4, top - 6)], 1: [(ox, top + 3), (ox - 13, top + 5)],
                   2: [(ox + 1, top + 3), (ox - 10, top + 7)]}[atk]
        limb(ctx, far, shade(sleeve, 0.72), 3.4)
        ellipse(ctx, far[-1][0], far[-1][1], 2.1, 1.9)
        part(ctx, shade(skin, 0.75), 0.7)
        side_legs(ctx, ox + 1, hip, step, shade(s["pants"], 1.0), rgb("3a2e26"), near=False)
        zombie_torso(ctx, s, d, ox + 1, top, 10.5, 15)
        side_legs(ctx, ox + 1, hip, step, s["pants"], rgb("3a2e26"), near=True)
        zombie_head(ctx, s, d, hx, hy, mouth)
        if atk is None:
            near = [(ox + 2, top + 3.5), (ox - 10, top + 2 + (step == 1) * 1.5)]
        else:
            near = {0: [(ox + 2, top + 3), (ox - 2, top - 8)], 1: [(ox + 1, top + 3), (ox - 14, top + 2)],
                    2: [(ox + 2, top + 3), (ox - 11, top + 6)]}[atk]
        limb(ctx, near, sleeve, 3.6)
        hxn, hyn = near[-1]
        ellipse(ctx, hxn, hyn, 2.4, 2.1)
        part(ctx, skin, 0.8)
        for k in (-1, 0, 1):
            line(ctx, [(hxn - 1.5, hyn + k * 1.2), (hxn - 3.4, hyn + k * 1.4)], INK, 1.5)
            line(ctx, [(hxn - 1.5, hyn + k * 1.2), (hxn - 3.2, hyn + k * 1.4)], skin, 0.9)
        if atk == 1:
            for k in range(3):
                line(ctx, [(2 + k * 1.6, 15 + k * 3.2), (6.5 + k * 1.6, 13 + k * 3.2)], (1, 1, 1, 0.9), 1.1)
        return img
    if d == "down":
        hy = 12.5 + bob + (1.0 if atk == 1 else 0) - (1.0 if atk == 0 else 0)
        front_legs(ctx, cx, hip, step, s["pants"], rgb("3a2e26"))
        zombie_torso(ctx, s, d, cx, top, 14, 15)
        zombie_head(ctx, s, d, cx, hy, mouth)
        # arms reach toward the viewer: short forearms, hands in front of the chest
        if atk is None:
            sw = {0: (0, 0), 1: (1.2, -1.0), 2: (-1.0, 1.2)}[step]
            arms = [((cx - 7, top + 3), (cx - 8.5, top + 10 + sw[0])),
                    ((cx + 7, top + 3), (cx + 8.5, top + 10 + sw[1]))]
        else:
            arms = {0: [((cx - 7, top + 3), (cx - 12, top - 6)), ((cx + 7, top + 3), (cx + 12, top - 6))],
                    1: [((cx - 7, top + 3), (cx - 4, top + 12)), ((cx + 7, top + 3), (cx + 4, top + 12))],
                    2: [((cx - 7, top + 3), (cx - 9, top + 10)), ((cx + 7, top + 3), (cx + 9, top + 10))]}[atk]
        for sh, hand in arms:
            limb(ctx, [sh, hand], sleeve, 3.8)
            ellipse(ctx, hand[0], hand[1], 2.5, 2.5)
            part(ctx, skin, 0.8)
            for k in (-1, 0, 1):
                line(ctx, [(hand[0] + k * 1.1, hand[1] + 1.2), (hand[0] + k * 1.3, hand[1] + 3.0)], INK, 1.4)
                line(ctx, [(hand[0] + k * 1.1, hand[1] + 1.2), (hand[0] + k * 1.3, hand[1] + 2.8)], skin, 0.8)
        if atk == 1:
            for k in range(3):
                line(ctx, [(cx - 7 + k * 4.5, 38.5), (cx - 5 + k * 4.5, 44)], (1, 1, 1, 0.9), 1.1)
        return img
    # up: seen from behind, the arms reach away from the viewer
    hy = 12.5 + bob
    if atk is None:
        arms = [((cx - 6.5, top + 3), (cx - 8, top - 1)), ((cx + 6.5, top + 3), (cx + 8, top - 1))]
    else:
        arms = {0: [((cx - 6.5, top + 3), (cx - 12, top - 9)), ((cx + 6.5, top + 3), (cx + 12, top - 9))],
                1: [((cx - 6.5, top + 3), (cx - 4, top - 4)), ((cx + 6.5, top + 3), (cx + 4, top - 4))],
                2: [((cx - 6.5, top + 3), (cx - 9, top - 2)), ((cx + 6.5, top + 3), (cx + 9, top - 2))]}[atk]
    for sh, hand in arms:
        limb(ctx, [sh, hand], shade(sleeve, 0.85), 3.8)
        ellipse(ctx, hand[0], hand[1], 2.3, 2.3)
        part(ctx, shade(skin, 0.85), 0.8)
    front_legs(ctx, cx, hip, step, s["pants"], rgb("3a2e26"))
    zombie_torso(ctx, s, d, cx, top, 14, 15)
    # a rip across the back of the shirt
    line(ctx, [(cx - 4, top + 6), (cx - 1, top + 8), (cx + 2, top + 6.5), (cx + 4, top + 9)], shade(s["shirt"], 0.55), 1.0)
    zombie_head(ctx, s, d, cx, hy + (1.5 if atk == 1 else 0), False)
    if atk == 1:
        for k in range(3):
            line(ctx, [(cx - 8 + k * 5, 3), (cx - 6 + k * 5, 8)], (1, 1, 1, 0.9), 1.1)
    return img


# ---------------------------------------------------------------------------------------------
# Cops and the mayor

def cap_front(ctx, s, hx, hy):
    ctx.move_to(hx - 8.8, hy - 3)
    ctx.curve_to(hx - 9.5, hy - 13, hx + 9.5, hy - 13, hx + 8.8, hy - 3)
    ctx.close_path()
    part(ctx, s["cap"])
    ctx.move_to(hx - 9.5, hy - 3.5)
    ctx.curve_to(hx - 5, hy - 0.2, hx + 5, hy - 0.2, hx + 9.5, hy - 3.5)
    ctx.curve_to(hx + 5, hy - 1.8, hx - 5, hy - 1.8, hx - 9.5, hy - 3.5)
    part(ctx, INK, 0.6)
    ellipse(ctx, hx, hy - 7.4, 1.8, 2.0)
    part(ctx, rgb("f2cf3a"), 0.6)


def top_hat(ctx, s, hx, hy, side=False):
    ellipse(ctx, hx + (1 if side else 0), hy - 6.8, 9.5 if not side else 9.0, 2.2)
    part(ctx, s["cap"])
    rounded(ctx, hx - 6 + (1.5 if side else 0), hy - 19, 12, 12.5, 1.5)
    part(ctx, s["cap"])
    ctx.rectangle(hx - 5.6 + (1.5 if side else 0), hy - 10.5, 11.2, 2.6)
    ctx.set_source_rgba(*rgb("c0282d"))
    ctx.fill()


def cop_head(ctx, s, d, hx, hy, shout):
    skin = s["skin"]
    kind = s["kind"]
    if d == "left":
        if kind == "girl":
            # ponytail behind
            ctx.move_to(hx + 5, hy - 4)
            ctx.curve_to(hx + 13, hy - 4, hx + 12, hy + 6, hx + 9, hy + 9)
            ctx.curve_to(hx + 9, hy + 4, hx + 7, hy + 1, hx + 4, hy)
            part(ctx, s["hair"], 0.8)
        ellipse(ctx, hx, hy, 8.0, 8.2)
        part(ctx, skin)
        # hair at the back of the head
        ctx.move_to(hx + 1, hy - 7)
        ctx.curve_to(hx + 9, hy - 6, hx + 9, hy + 2, hx + 6.5, hy + 5)
        ctx.curve_to(hx + 5, hy + 1, hx + 3, hy - 2, hx + 1, hy - 7)
        part(ctx, s["hair"], 0.7)
        ellipse(ctx, hx + 2.2, hy + 0.8, 1.7, 2.2)
        part(ctx, shade(skin, 0.88), 0.6)
        # nose
        ctx.move_to(hx - 7.5, hy - 0.5)
        ctx.line_to(hx - 9.6, hy + 2.2)
        ctx.line_to(hx - 7.3, hy + 2.6)
        part(ctx, skin, 0.7)
        eye(ctx, hx - 4.6, hy - 1.0, 1.4, white=False)
        if kind == "man":
            line(ctx, [(hx - 8.2, hy + 3.7), (hx - 4.5, hy + 3.4)], s["hair"], 1.9)
        elif kind == "mayor":
            line(ctx, [(hx - 8.4, hy + 3.6), (hx - 4.2, hy + 3.2), (hx - 3, hy + 4.6)], s["hair"], 2.2)
            line(ctx, [(hx + 0.5, hy - 4), (hx + 1.5, hy + 3.5)], s["hair"], 2.2)
        if shout:
            ellipse(ctx, hx - 6.6, hy + 5.4, 1.4, 1.3)
            part(ctx, rgb("5a1010"), 0.5)
        elif kind == "girl":
            line(ctx, [(hx - 7.2, hy + 4.6), (hx - 5.2, hy + 4.8)], rgb("b0303a"), 1.0)
        if kind == "mayor":
            top_hat(ctx, s, hx, hy, side=True)
        else:
            ctx.move_to(hx - 8, hy - 3)
            ctx.curve_to(hx - 8.5, hy - 12.5, hx + 9, hy - 12.5, hx + 8.5, hy - 3)
            ctx.close_path()
            part(ctx, s["cap"])
            ctx.move_to(hx - 7.5, hy - 3.6)
            ctx.line_to(hx - 12.5, hy - 2.2)
            ctx.line_to(hx - 7.5, hy - 2.0)
            part(ctx, INK, 0.6)
            ellipse(ctx, hx - 4.5, hy - 7.2, 1.3, 1.7)
            part(ctx, rgb("f2cf3a"), 0.5)
        return
    if d == "up":
        ellipse(ctx, hx, hy, 8.4, 8.2)
        part(ctx, skin)
        for sx in (-1, 1):
            ellipse(ctx, hx + sx * 8.2, hy + 1, 1.5, 2.2)
            part(ctx, shade(skin, 0.88), 0.6)
        if kind == "mayor":
            # combed grey hair seen from behind
            ellipse(ctx, hx, hy - 0.5, 7.8, 6.8)
            part(ctx, shade(s["hair"], 0.82), 0.7)
            for dx in (-3.5, 0, 3.5):
                line(ctx, [(hx + dx, hy - 5), (hx + dx * 1.2, hy + 5)], shade(s["hair"], 0.6), 0.6)
        else:
            ellipse(ctx, hx, hy - 0.5, 7.8, 6.8)
            part(ctx, s["hair"], 0.7)
        if kind == "girl":
            # ponytail hanging down the back, tied with a dark band
            ctx.move_to(hx - 2.2, hy + 2.5)
            ctx.curve_to(hx - 3.8, hy + 11, hx + 3.8, hy + 11, hx + 2.2, hy + 2.5)
            ctx.close_path()
            part(ctx, shade(s["hair"], 0.92), 0.8)
            ctx.rectangle(hx - 2.3, hy + 2.6, 4.6, 1.4)
            part(ctx, rgb("1b2a55"), 0.4)
        if kind == "mayor":
            top_hat(ctx, s, hx, hy)
        else:
            ctx.move_to(hx - 8.8, hy - 3)
            ctx.curve_to(hx - 9.5, hy - 13, hx + 9.5, hy - 13, hx + 8.8, hy - 3)
            ctx.close_path()
            part(ctx, s["cap"])
        return
    # down
    if kind == "girl":
        for sx in (-1, 1):
            ctx.move_to(hx + sx * 7, hy - 2)
            ctx.curve_to(hx + sx * 11.5, hy + 1, hx + sx * 11, hy + 8, hx + sx * 8.5, hy + 10)
            ctx.curve_to(hx + sx * 8.5, hy + 6, hx + sx * 7.5, hy + 2, hx + sx * 6, hy)
            part(ctx, s["hair"], 0.8)
    ellipse(ctx, hx, hy, 8.4, 8.2)
    part(ctx, skin)
    for sx in (-1, 1):
        ellipse(ctx, hx + sx * 8.3, hy + 1, 1.5, 2.2)
        part(ctx, shade(skin, 0.88), 0.6)
    if kind == "mayor":
        for sx in (-1, 1):
            line(ctx, [(hx + sx * 7.6, hy - 3.5), (hx + sx * 7.6, hy + 2.5)], s["hair"], 2.4)
    eye(ctx, hx - 3.1, hy + 0.2, 1.45, white=False)
    eye(ctx, hx + 3.1, hy + 0.2, 1.45, white=False)
    if kind == "girl":
        for sx in (-1, 1):
            line(ctx, [(hx + sx * 2.3, hy - 1.3), (hx + sx * 4.3, hy - 1.7)], INK, 0.7)
        ellipse(ctx, hx - 5, hy + 3, 1.3, 0.8)
        ctx.set_source_rgba(1, 0.5, 0.5, 0.55)
        ctx.fill()
        ellipse(ctx, hx + 5, hy + 3, 1.3, 0.8)
        ctx.fill()
    if kind in ("man", "mayor"):
        w = 2.4 if kind == "mayor" else 2.0
        line(ctx, [(hx - 3.8, hy + 3.6), (hx, hy + 2.9), (hx + 3.8, hy + 3.6)], s["hair"], w)
    if shout:
        ellipse(ctx, hx, hy + 5.6, 1.7, 1.4)
        part(ctx, rgb("5a1010"), 0.5)
    elif kind == "girl":
        line(ctx, [(hx - 1.6, hy + 4.9), (hx, hy + 5.5), (hx + 1.6, hy + 4.9)], rgb("b0303a"), 1.0)
    elif kind == "mayor":
        line(ctx, [(hx - 1.4, hy + 5.4), (hx + 1.4, hy + 5.4)], INK, 0.8)
    if kind == "mayor":
        top_hat(ctx, s, hx, hy)
    else:
        cap_front(ctx, s, hx, hy)


def cop_torso(ctx, s, d, cx, top, w, h):
    kind = s["kind"]
    if kind == "mayor":
        # a round belly in a dark suit, a white shirt front, red tie and the chain of office
        ellipse(ctx, cx, top + h * 0.55, w / 2, h * 0.58)
        part(ctx, s["shirt"])
        if d == "down":
            ctx.move_to(cx - 3, top + 0.5)
            ctx.line_to(cx + 3, top + 0.5)
            ctx.line_to(cx + 2, top + h - 1)
            ctx.line_to(cx - 2, top + h - 1)
            ctx.close_path()
            part(ctx, (0.96, 0.96, 0.96, 1), 0.6)
            line(ctx, [(cx, top + 1.5), (cx, top + h * 0.65)], rgb("c0282d"), 2.0)
            ctx.new_path()
            ctx.arc(cx, top + 1, 5.5, 0.25, math.pi - 0.25)
            ctx.set_source_rgba(*rgb("f2cf3a"))
            ctx.set_line_width(1.1)
            ctx.stroke()
            ellipse(ctx, cx, top + 7.0, 1.9, 1.9)
            part(ctx, rgb("f2cf3a"), 0.6)
        elif d == "left":
            ctx.move_to(cx - w / 2 + 0.5, top + 2)
            ctx.line_to(cx - w / 2 + 3, top + 2)
            ctx.line_to(cx - w / 2 + 2.5, top + h - 2)
            ctx.line_to(cx - w / 2 + 1, top + h - 3)
            ctx.close_path()
            part(ctx, (0.96, 0.96, 0.96, 1), 0.5)
            ellipse(ctx, cx - w / 2 + 2.2, top + 6.5, 1.5, 1.5)
            part(ctx, rgb("f2cf3a"), 0.5)
        else:
            # the back: a seam and the tails of the coat
            line(ctx, [(cx, top + 2), (cx, top + h + 1)], shade(s["shirt"], 0.6), 0.9)
        # a soft highlight on the belly
        ellipse(ctx, cx - w * 0.18, top + h * 0.35, w * 0.16, h * 0.22)
        ctx.set_source_rgba(1, 1, 1, 0.12)
        ctx.fill()
        return
    rounded(ctx, cx - w / 2, top, w, h, 3.2)
    part(ctx, s["shirt"])
    # belt
    ctx.rectangle(cx - w / 2 + 0.6, top + h - 4, w - 1.2, 2.2)
    ctx.set_source_rgba(0.1, 0.1, 0.12, 1)
    ctx.fill()
    if d == "down":
        ctx.rectangle(cx - 1.2, top + h - 4.1, 2.4, 2.4)
        ctx.set_source_rgba(*rgb("f2cf3a"))
        ctx.fill()
        # star badge
        bx, by = cx - 3.4, top + 4.5
        ctx.move_to(bx, by - 2.4)
        for k in range(1, 10):
            r = 2.4 if k % 2 == 0 else 1.0
            a = -math.pi / 2 + k * math.pi / 5
            ctx.line_to(bx + r * math.cos(a), by + r * math.sin(a))
        ctx.close_path()
        part(ctx, rgb("f2cf3a"), 0.4)
        line(ctx, [(cx, top + 1), (cx, top + h - 4.5)], shade(s["shirt"], 0.7), 0.7)
    elif d == "left":
        ctx.rectangle(cx - w / 2 - 0.5, top + h - 4.5, 3.5, 3.5)
        part(ctx, INK, 0.3)  # holster
    if kind == "girl" and d != "up":
        pass


def baton(ctx, hand, angle, length=10.5):
    x2 = hand[0] + length * math.cos(angle)
    y2 = hand[1] + length * math.sin(angle)
    line(ctx, [hand, (x2, y2)], INK, 3.2)
    line(ctx, [hand, (x2, y2)], rgb("3b3b44"), 2.0)
    line(ctx, [(hand[0] + 2.5 * math.cos(angle + 1.57), hand[1] + 2.5 * math.sin(angle + 1.57)),
               (hand[0] + 2.5 * math.cos(angle - 1.57), hand[1] + 2.5 * math.sin(angle - 1.57))], INK, 1.6)


def hand(ctx, p, skin):
    ellipse(ctx, p[0], p[1], 2.1, 2.1)
    part(ctx, skin, 0.8)


def cop_frame(key, d, step, atk, scale=1, board=False):
    global outline
    outline = 1.0
    s = COPS[key]
    W = 38
    img = surface(int(math.ceil(W * scale)), int(math.ceil(48 * scale)))
    ctx = cairo.Context(img)
    ctx.scale(scale, scale)
    cx = W / 2
    if board:
        fit_to_square(ctx, cx)
    mayor = s["kind"] == "mayor"
    bob = -1.0 if step else 0.0
    shout = atk == 1
    tw = 17 if mayor else 14
    shadow(ctx, cx, 11.5 if mayor else 10.5)
    hip = 35.0 + bob
    top = 20.5 + bob
    skin, sleeve = s["skin"], s["shirt"]
    shoe = rgb("111114")
    if d == "left":
        ox = cx + 1
        hx, hy = ox - 1.5, 12.5 + bob
        swing = {0: 0, 1: 1, 2: -1}[step]
        # far arm swings opposite to the near one
        far_hand = (ox + 1 - swing * 3.5, top + 11)
        if atk is None:
            limb(ctx, [(ox + 1, top + 3), far_hand], shade(sleeve, 0.72), 3.4)
            hand(ctx, far_hand, shade(skin, 0.8))
        side_legs(ctx, ox + 1, hip, step, s["pants"], shoe, near=False)
        cop_torso(ctx, s, d, ox + 1, top, tw - 4, 15)
        side_legs(ctx, ox + 1, hip, step, s["pants"], shoe, near=True)
        cop_head(ctx, s, d, hx, hy, shout)
        if atk is None:
            near_hand = (ox + 1 + swing * 3.5, top + 11.5)
            limb(ctx, [(ox + 1, top + 3.5), near_hand], sleeve, 3.6)
            hand(ctx, near_hand, skin)
        else:
            sh = (ox + 1, top + 3.5)
            hp, ang = {0: ((ox + 6, top - 5), -2.2), 1: ((ox - 8, top + 3), math.pi + 0.25),
                       2: ((ox - 5, top + 10), 2.0)}[atk]
            baton(ctx, hp, ang, 11)
            limb(ctx, [sh, hp], sleeve, 3.6)
            hand(ctx, hp, skin)
            if atk == 1:
                swoosh(ctx, ox - 2, top + 3, 16, -1.9, -3.6)
        return img
    if d == "down":
        hy = 12.5 + bob
        front_legs(ctx, cx, hip, step, s["pants"], shoe, 3.8 if mayor else 3.4)
        cop_torso(ctx, s, d, cx, top, tw, 15)
        sw = {0: (0, 0), 1: (-1.2, 1.2), 2: (1.2, -1.2)}[step]
        shl, shr = (cx - tw / 2 + 0.5, top + 3), (cx + tw / 2 - 0.5, top + 3)
        left_hand = (cx - tw / 2 - 1.8, top + 12 + sw[0])
        if atk is None:
            limb(ctx, [shl, left_hand], sleeve, 3.6)
            hand(ctx, left_hand, skin)
            rh = (cx + tw / 2 + 1.8, top + 12 + sw[1])
            limb(ctx, [shr, rh], sleeve, 3.6)
            hand(ctx, rh, skin)
            cop_head(ctx, s, d, cx, hy, False)
            return img
        limb(ctx, [shl, left_hand], sleeve, 3.6)
        hand(ctx, left_hand, skin)
        if atk == 0:
            cop_head(ctx, s, d, cx, hy, False)
            hp, ang = (cx + 11, top - 9), -1.9
            baton(ctx, hp, ang, 11)
            limb(ctx, [shr, hp], sleeve, 3.6)
            hand(ctx, hp, skin)
        elif atk == 1:
            cop_head(ctx, s, d, cx, hy, True)
            hp, ang = (cx + 4, top + 11), 2.0
            limb(ctx, [shr, hp], sleeve, 3.6)
            baton(ctx, hp, ang, 11)
            hand(ctx, hp, skin)
            swoosh(ctx, cx + 2, top + 2, 17, -1.2, 1.9)
        else:
            cop_head(ctx, s, d, cx, hy, False)
            hp, ang = (cx - 3, top + 12), 2.6
            limb(ctx, [shr, hp], sleeve, 3.6)
            baton(ctx, hp, ang, 10)
            hand(ctx, hp, skin)
        return img
    # up
    hy = 12.5 + bob
    front_legs(ctx, cx, hip, step, s["pants"], shoe, 3.8 if mayor else 3.4)
    sw = {0: (0, 0), 1: (1.2, -1.2), 2: (-1.2, 1.2)}[step]
    shl, shr = (cx - tw / 2 + 0.5, top + 3), (cx + tw / 2 - 0.5, top + 3)
    if atk is not None and atk >= 1:
        # the strike goes away from the viewer: the baton shows above the shoulder
        hp = (cx + 6, top - 2) if atk == 1 else (cx + 8, top + 2)
        baton(ctx, hp, -1.3 if atk == 1 else -0.6, 10)
    cop_torso(ctx, s, d, cx, top, tw, 15)
    lh = (cx - tw / 2 - 1.8, top + 12 + sw[0])
    limb(ctx, [shl, lh], sleeve, 3.6)
    hand(ctx, lh, skin)
    if atk is None:
        rh = (cx + tw / 2 + 1.8, top + 12 + sw[1])
        limb(ctx, [shr, rh], sleeve, 3.6)
        hand(ctx, rh, skin)
        cop_head(ctx, s, d, cx, hy, False)
    elif atk == 0:
        cop_head(ctx, s, d, cx, hy, False)
        hp = (cx + 10, top - 10)
        baton(ctx, hp, -2.4, 11)
        limb(ctx, [shr, hp], sleeve, 3.6)
        hand(ctx, hp, skin)
    else:
        hp = (cx + 6, top - 2) if atk == 1 else (cx + 8, top + 2)
        limb(ctx, [shr, hp], sleeve, 3.6)
        hand(ctx, hp, skin)
        cop_head(ctx, s, d, cx, hy, False)
        if atk == 1:
            swoosh(ctx, cx, top - 2, 15, -2.6, -0.5)
    return img


# ---------------------------------------------------------------------------------------------

def figure_set(draw, key, walk_prefix, atk_prefix):
    """Every board frame of one figure set, as (name, picture)."""
    frames = []
    for d in ("up", "down", "left"):
        for step in (0, 1, 2):
            frames.append(("%s%s_%d" % (walk_prefix, d, step), draw(key, d, step, None, board=True)))
    left0 = [img for name, img in frames if name == walk_prefix + "left_0"][0]
    frames.append((walk_prefix + "right_0", mirrored(left0)))
    if atk_prefix is not None:
        for d in ("up", "down", "left"):
            for a in (0, 1, 2):
                frames.append(("%s%s_atk_%d" % (atk_prefix, d, a), draw(key, d, 0, a, board=True)))
    return frames


def all_figures():
    sets = [("girl_", figure_set(cop_frame, "girl", "girl_", "girl_")),
            ("copm_", figure_set(cop_frame, "copm", "copm__", "copm_")),
            ("mayor_", figure_set(cop_frame, "mayor", "mayor_", None))]
    for z in ("zom1_", "zom2_", "zom3_", "zom4_"):
        sets.append((z, figure_set(zombie_frame, z, z, z)))
    return sets
