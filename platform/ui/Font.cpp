/*
 * Measures, wraps and shortens UTF-8 text, and rasterises glyphs through FreeType. Measuring rests
 * on one chain: nextCodepoint splits the bytes into characters, advance looks up the width of one,
 * and widthOf sums them for wrap, sizeOf and the truncation methods. Fonts that name the same file
 * share one Face, which caches advances per em, good for every size, and bitmaps by pixel size. A
 * missing face is cached like a found one, with its default metrics.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/Log.h"

namespace gw {

// `pos` must be below s.size(), as the first byte is read unchecked. It moves forward by at least
// one byte, so loops over a text end.
uint32_t nextCodepoint(std::string_view s, size_t& pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    // The lead byte's top bits tell how many bytes follow: 110 one, 1110 two, 11110 three.
    // Anything else, such as a stray continuation byte, gives -1.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || pos + extra >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. For E2 80 A6 that leaves 2,
    // and the loop makes 0x80 and then 0x2026.
    uint32_t cp = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char cc = static_cast<unsigned char>(s[pos + i]);
        if ((cc & 0xC0) != 0x80) {
            // Just the lead byte is skipped, so what follows it is decoded afresh.
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

std::string fontDirectory() {
    if (const char* d = std::getenv("GW_FONT_DIR"); d && *d) return d;
    return "/usr/share/fonts/truetype/dejavu";
}

}  // namespace

struct Font::Face {
    FT_Face face = nullptr;
    double unitsPerEm = 2048;
    double ascender = 0.76, descender = 0.24, lineGap = 1.16;  // per em, replaced by the face's own
    std::unordered_map<uint32_t, double> advances;              // per em
    std::map<std::pair<uint32_t, long>, GlyphBitmap> glyphs;    // by code point and pixel size × 64
};

// A zero, negative, infinite or NaN size becomes 1, so no such size reaches the metrics.
Font::Font(std::string family, Weight weight, double size)
    : family_(std::move(family)), weight_(weight), size_(size > 0 && std::isfinite(size) ? size : 1) {}

Font::Face* Font::face() const {
    // Callers get raw pointers, which stay good because entries are never erased and unique_ptr
    // keeps the Face in place.
    static std::map<std::string, std::unique_ptr<Face>> faces;
    std::string file = family_ + (weight_ == Weight::Bold ? "-Bold" : "") + ".ttf";
    auto it = faces.find(file);
    if (it != faces.end()) return it->second.get();
    auto f = std::make_unique<Face>();
    std::string path = fontDirectory() + "/" + file;
    if (!library() || FT_New_Face(library(), path.c_str(), 0, &f->face) != 0) {
        f->face = nullptr;
        logLine("font face missing: " + path);
    } else {
        f->unitsPerEm = f->face->units_per_EM;
        f->ascender = f->face->ascender / f->unitsPerEm;
        f->descender = -f->face->descender / f->unitsPerEm;
        f->lineGap = f->face->height / f->unitsPerEm;
    }
    return faces.emplace(file, std::move(f)).first->second.get();
}

bool Font::isAvailable() const { return face()->face != nullptr; }

double Font::ascender() const { return face()->ascender * size_; }
double Font::descender() const { return face()->descender * size_; }
double Font::lineHeight() const { return face()->lineGap * size_; }

double Font::advance(uint32_t cp) const {
    Face* f = face();
    auto it = f->advances.find(cp);
    if (it == f->advances.end()) {
        // The estimate for a missing face or a glyph that fails to load; it is cached like a real
        // advance.
        double adv = 0.6;
        if (f->face) {
            FT_UInt index = FT_Get_Char_Index(f->face, cp);
            // Unscaled loading gives font units: 1024 units of 2048 per em is 0.5, or 8 points at
            // size 16.
            if (FT_Load_Glyph(f->face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
                adv = f->face->glyph->advance.x / f->unitsPerEm;
        }
        it = f->advances.emplace(cp, adv).first;
    }
    return it->second * size_;
}

const GlyphBitmap* Font::glyph(uint32_t cp, double scale) const {
    Face* f = face();
    if (!f->face) return nullptr;
    // FreeType takes sizes in 1/64 units, and at 72 dpi a point is a pixel: 17 points at scale 2
    // is 2176.
    long px64 = std::lround(size_ * scale * 64);
    auto key = std::make_pair(cp, px64);
    auto it = f->glyphs.find(key);
    if (it != f->glyphs.end()) return &it->second;
    // If loading fails, the empty bitmap is cached and returned, so null means just a missing
    // face.
    GlyphBitmap g;
    if (FT_Set_Char_Size(f->face, 0, px64, 72, 72) == 0 &&
        FT_Load_Char(f->face, cp, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
        FT_GlyphSlot slot = f->face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.width = int(bm.width);
        g.height = int(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.stride = (g.width + 3) & ~3;
        g.coverage.assign(size_t(g.stride) * g.height, 0);
        // Copied row by row, since FreeType's pitch can differ from the stride: a width of 5 has a
        // stride of 8, its last 3 bytes left at 0.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) g.coverage[size_t(y) * g.stride + x] = bm.buffer[y * bm.pitch + x];
    }
    return &f->glyphs.emplace(key, std::move(g)).first->second;
}

double Font::widthOf(std::string_view utf8) const {
    double w = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        uint32_t cp = nextCodepoint(utf8, pos);
        if (cp != '\n') w += advance(cp);
    }
    return w;
}

std::vector<TextLine> Font::wrap(std::string_view text, double maxWidth) const {
    std::vector<TextLine> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (maxWidth <= 0 || widthOf(para) <= maxWidth) {
            lines.push_back({std::string(para), widthOf(para)});
        } else {
            // Greedy: take words while they fit; a lone word too wide is cut between characters.
            size_t i = 0;
            while (i < para.size()) {
                while (i < para.size() && para[i] == ' ') ++i;
                if (i >= para.size()) break;
                // lastFit stays npos until a whole word fits. It marks the end of a word, so
                // spaces at a break belong to neither line: with room for seven equal characters,
                // "aaa bbb ccc" gives "aaa bbb" and "ccc".
                size_t lineStart = i, lastFit = std::string_view::npos, j = i;
                while (j < para.size()) {
                    size_t wordEnd = para.find(' ', j);
                    if (wordEnd == std::string_view::npos) wordEnd = para.size();
                    if (widthOf(para.substr(lineStart, wordEnd - lineStart)) > maxWidth) break;
                    lastFit = wordEnd;
                    j = wordEnd;
                    while (j < para.size() && para[j] == ' ') ++j;
                }
                size_t end = lastFit;
                if (end == std::string_view::npos) {
                    // Cut the word at the last character that fits (at least one character).
                    size_t p = lineStart, fit = lineStart;
                    while (p < para.size() && para[p] != ' ') {
                        size_t q = p;
                        nextCodepoint(para, q);
                        // The fit > lineStart test lets the first character through however narrow
                        // the line; without it `i` would stay put and the loop never end.
                        if (widthOf(para.substr(lineStart, q - lineStart)) > maxWidth && fit > lineStart) break;
                        fit = p = q;
                    }
                    end = fit;
                }
                std::string_view line = para.substr(lineStart, end - lineStart);
                lines.push_back({std::string(line), widthOf(line)});
                i = end;
            }
            if (lines.empty() || para.empty()) lines.push_back({"", 0});
        }
        if (nl == std::string_view::npos) break;
        // A newline at the end of the text gives one more, empty line.
        start = nl + 1;
    }
    return lines;
}

Size Font::sizeOf(std::string_view text, double maxWidth, int maxLines) const {
    // wrap would answer one empty line here, so an empty text needs its own case to take no room.
    if (text.empty()) return {0, 0};
    auto lines = wrap(text, maxWidth);
    if (maxLines > 0 && int(lines.size()) > maxLines) lines.resize(size_t(maxLines));
    double w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return {std::ceil(w), std::ceil(lines.size() * lineHeight())};
}

std::string Font::truncated(std::string_view text, double maxWidth) const {
    if (widthOf(text) <= maxWidth) return std::string(text);
    const std::string ellipsis = "\xE2\x80\xA6";
    // May be negative; then no character fits and the ellipsis stands alone, even if it is itself
    // too wide.
    double room = maxWidth - widthOf(ellipsis);
    size_t pos = 0, fit = 0;
    while (pos < text.size()) {
        size_t next = pos;
        nextCodepoint(text, next);
        if (widthOf(text.substr(0, next)) > room) break;
        fit = pos = next;
    }
    return std::string(text.substr(0, fit)) + ellipsis;
}

std::string Font::truncatedInMiddle(std::string_view text, double maxWidth) const {
    if (widthOf(text) <= maxWidth) return std::string(text);
    const std::string ellipsis = "\xE2\x80\xA6";
    std::vector<size_t> starts;  // byte offset of each character
    for (size_t pos = 0; pos < text.size();) {
        starts.push_back(pos);
        nextCodepoint(text, pos);
    }
    const size_t n = starts.size();
    auto piece = [&](size_t head, size_t tail) {
        std::string s(text.substr(0, head < n ? starts[head] : text.size()));
        s += ellipsis;
        if (tail > 0) s += text.substr(starts[n - tail]);
        return s;
    };
    // Characters are taken from the start and the end in turn while the whole still fits.
    size_t head = 0, tail = 0;
    // With equal widths and room for five, "abcdefgh" grows through "a…", "a…h" and "ab…h" to
    // "ab…gh".
    while (head + tail < n) {
        size_t h = head, t = tail;
        (head <= tail ? h : t) += 1;
        if (widthOf(piece(h, t)) > maxWidth) break;
        head = h, tail = t;
    }
    return piece(head, tail);
}

}  // namespace gw
