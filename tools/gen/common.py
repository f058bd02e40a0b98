"""Shared helpers of the bundle generators: drawing, rectangle packing and the description files."""
import math
import os
import struct

import cairo

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def out(name):
    return os.path.join(ASSETS, name)


def surface(w, h):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)


def rgb(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


def shade(c, f):
    """Darker (f < 1) or lighter (f > 1) version of an RGBA colour."""
    if f <= 1:
        return (c[0] * f, c[1] * f, c[2] * f, c[3])
    g = f - 1
    return (c[0] + (1 - c[0]) * g, c[1] + (1 - c[1]) * g, c[2] + (1 - c[2]) * g, c[3])


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def rounded(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def fill_stroke(ctx, fill, stroke=None, width=1.0):
    ctx.set_source_rgba(*fill)
    if stroke is None:
        ctx.fill()
        return
    ctx.fill_preserve()
    ctx.set_source_rgba(*stroke)
    ctx.set_line_width(width)
    ctx.stroke()


def line(ctx, pts, colour, width, cap=cairo.LINE_CAP_ROUND):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.set_line_cap(cap)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgba(*colour)
    ctx.set_line_width(width)
    ctx.stroke()


def limb(ctx, pts, colour, width, outline=(0.08, 0.06, 0.06, 1)):
    """A limb: a thick round-capped stroke over a slightly thicker outline."""
    line(ctx, pts, outline, width + 1.6)
    line(ctx, pts, colour, width)


def text(ctx, s, x, y, size, colour=(1, 1, 1, 1), face="DejaVu Sans", bold=True, align="left",
         outline=None, outline_width=3.0):
    ctx.select_font_face(face, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    if align == "center":
        x = x - ext.x_advance / 2
    elif align == "right":
        x = x - ext.x_advance
    ctx.move_to(x, y)
    ctx.text_path(s)
    if outline is not None:
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(outline_width)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
    ctx.set_source_rgba(*colour)
    ctx.fill()
    return ext.x_advance


def mirrored(img):
    w, h = img.get_width(), img.get_height()
    s = surface(w, h)
    ctx = cairo.Context(s)
    ctx.translate(w, 0)
    ctx.scale(-1, 1)
    ctx.set_source_surface(img, 0, 0)
    ctx.paint()
    return s


class Packer:
    """MaxRects packing (best short side fit) with room for frames placed at fixed spots."""

    def __init__(self, w, h, pad):
        self.w, self.h, self.pad = w, h, pad
        self.free = [(0, 0, w, h)]

    def _occupy(self, r):
        x, y, w, h = r
        out_free = []
        for f in self.free:
            fx, fy, fw, fh = f
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                out_free.append(f)
                continue
            if x > fx:
                out_free.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                out_free.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                out_free.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                out_free.append((fx, y + h, fw, fy + fh - y - h))
        # drop free rectangles contained in others
        keep = []
        for i, a in enumerate(out_free):
            inside = False
            for j, b in enumerate(out_free):
                if i != j and a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2] \
                        and a[1] + a[3] <= b[1] + b[3] and (a != b or i > j):
                    inside = True
                    break
            if not inside:
                keep.append(a)
        self.free = keep

    def place_at(self, x, y, w, h):
        self._occupy((x, y, w + self.pad, h + self.pad))

    def place(self, w, h):
        pw, ph = w + self.pad, h + self.pad
        best = None
        for fx, fy, fw, fh in self.free:
            if pw <= fw and ph <= fh:
                score = (min(fw - pw, fh - ph), max(fw - pw, fh - ph))
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            raise RuntimeError("atlas full: no room for %dx%d" % (w, h))
        _, x, y = best
        self._occupy((x, y, pw, ph))
        return x, y


class Atlas:
    """A texture atlas: frames packed into one picture, written as a PNG and a frame table."""

    def __init__(self, name, w, h, pad=2):
        self.name, self.w, self.h = name, w, h
        self.packer = Packer(w, h, pad)
        self.frames = []  # (name, surface or None, x, y, w, h)
        self.fixed = []

    def add_fixed(self, name, img, x, y):
        self.packer.place_at(x, y, img.get_width(), img.get_height())
        self.fixed.append((name, img, x, y, img.get_width(), img.get_height()))

    def add(self, name, img):
        self.frames.append((name, img, None, None, img.get_width(), img.get_height()))

    def alias(self, name, other):
        """A second name for the rectangle of an existing frame."""
        self.frames.append((name, None, other, None, 0, 0))

    def build(self):
        placed = {}
        for f in self.fixed:
            placed[f[0]] = (f[1], f[2], f[3], f[4], f[5])
        # largest first packs tightest
        order = [f for f in self.frames if f[1] is not None]
        order.sort(key=lambda f: (-f[5], -f[4]))
        for name, img, _, _, w, h in order:
            x, y = self.packer.place(w, h)
            placed[name] = (img, x, y, w, h)
        sheet = surface(self.w, self.h)
        ctx = cairo.Context(sheet)
        for img, x, y, w, h in placed.values():
            ctx.set_source_surface(img, x, y)
            ctx.paint()
        records = []
        for f in self.fixed:
            _, x, y, w, h = placed[f[0]]
            records.append((f[0], x, y, w, h))
        for name, img, other, _, _, _ in self.frames:
            src = placed[name] if img is not None else placed[other]
            records.append((name, src[1], src[2], src[3], src[4]))
        return sheet, records

    def write(self):
        sheet, records = self.build()
        sheet.write_to_png(out(self.name + ".png"))
        write_sheet_dat(out(self.name + ".dat"), records)
        return sheet, records


def write_sheet_dat(path, records):
    """Frame table: count, then per frame a zero-terminated name with its length and x, y, w, h."""
    data = bytearray(struct.pack("<i", len(records)))
    for name, x, y, w, h in records:
        raw = name.encode("ascii") + b"\0"
        data += struct.pack("<I", len(raw)) + raw + struct.pack("<iiii", x, y, w, h)
    with open(path, "wb") as f:
        f.write(data)
