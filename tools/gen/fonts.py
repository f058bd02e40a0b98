"""The three bitmap fonts, rendered from DejaVu (fonts-dejavu): a 256 x 256 glyph page each and a
description file. Glyphs are white with a dark rim, so the game can tint them and they still read
over light pictures."""
import math
import struct

import cairo

from common import out, surface

FONTS = [
    # name, face, pixel size, rim width
    ("PericlesB18", "DejaVu Sans Condensed", 19.0, 2.2),
    ("PericlesB12", "DejaVu Sans Condensed", 14.0, 2.0),
    ("pericles8x", "DejaVu Sans", 10.0, 1.6),
]
PAGE = 256
CHARS = [chr(c) for c in range(32, 127)]


def make_font(name, face, size, rim):
    probe = cairo.Context(surface(8, 8))
    opts = cairo.FontOptions()
    opts.set_antialias(cairo.ANTIALIAS_GRAY)
    opts.set_hint_style(cairo.HINT_STYLE_SLIGHT)
    opts.set_hint_metrics(cairo.HINT_METRICS_ON)

    def setup(ctx):
        ctx.select_font_face(face, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(size)
        ctx.set_font_options(opts)

    setup(probe)
    ascent, descent, _, _, _ = probe.font_extents()
    pad = int(math.ceil(rim / 2)) + 1
    baseline = int(math.ceil(ascent)) + pad
    height = baseline + int(math.ceil(descent)) + pad
    page = surface(PAGE, PAGE)
    ctx = cairo.Context(page)
    setup(ctx)
    glyphs = []
    x, y = 0, 0
    for ch in CHARS:
        ext = probe.text_extents(ch)
        advance = int(round(ext.x_advance))
        if ch == " ":
            glyphs.append((ch, 0, 0, 0, 0, advance, 0))
            continue
        left = int(math.floor(ext.x_bearing)) - pad
        right = int(math.ceil(ext.x_bearing + ext.width)) + pad
        w = right - left
        if x + w > PAGE:
            x, y = 0, y + height + 1
        if y + height > PAGE:
            raise RuntimeError("glyph page full for " + name)
        ctx.move_to(x - left, y + baseline)
        ctx.text_path(ch)
        ctx.set_source_rgba(0.05, 0.04, 0.08, 0.9)
        ctx.set_line_width(rim)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        glyphs.append((ch, x, y, w, height, advance, left))
        x += w + 1
    page.write_to_png(out(name + ".png"))
    write_font_dat(out(name + ".dat"), name, name, height, baseline, glyphs)
    return glyphs


def write_font_dat(path, font_name, texture_name, line_height, baseline, glyphs):
    def s(text):
        raw = text.encode("ascii")
        return struct.pack("<I", len(raw)) + raw

    data = bytearray()
    data += s(font_name)
    data += struct.pack("<II", line_height, baseline)
    data += s(texture_name)
    data += struct.pack("<III", 0, PAGE, PAGE)
    data += struct.pack("<I", len(glyphs))
    for ch, x, y, w, h, adv, xoff in glyphs:
        data += struct.pack("<b", ord(ch))
        data += struct.pack("<xxBBBBBbI", x, y, w, h, adv, xoff, 0)
    data += struct.pack("<I", 0)  # no kerning pairs: the game never turns kerning on
    with open(path, "wb") as f:
        f.write(data)


def build():
    for name, face, size, rim in FONTS:
        make_font(name, face, size, rim)


if __name__ == "__main__":
    build()
