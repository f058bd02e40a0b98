#pragma once
// Fonts of the view layer: DejaVu faces read with FreeType. Layout uses unhinted metrics in points,
// so a text measures the same headless and on screen whatever the drawing scale.
//
// Faces are found in the folder named by GW_FONT_DIR, else in Debian's DejaVu folder. A missing face
// is logged once; its texts then measure with a fixed estimate and draw nothing. Main thread only
// (faces and glyphs are cached without locks).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

namespace gw {

enum class LineBreak { WordWrap, CharacterWrap, Clip, TruncateTail, TruncateMiddle };

// One shaped line of a wrapped text.
struct TextLine {
    std::string text;
    double width = 0;
};

// A coverage bitmap of one glyph, rasterised at some scale.
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;  // pen position to the bitmap's top left, in pixels (y up)
    // Bytes from one row to the next: the width rounded up to a multiple of 4, as masks are laid out.
    int stride = 0;
    std::vector<uint8_t> coverage;  // stride × height
};

class Font {
public:
    enum class Weight { Regular, Bold };

    // The system font (DejaVu Sans) and its bold and italic faces, `size` points high.
    static Font system(double size) { return Font("DejaVuSans", Weight::Regular, size); }
    static Font boldSystem(double size) { return Font("DejaVuSans", Weight::Bold, size); }
    // The system font's sloping face (DejaVu Sans Oblique).
    static Font italicSystem(double size) { return Font("DejaVuSans-Oblique", Weight::Regular, size); }
    // `family` names a DejaVu face without its extension ("DejaVuSerif").
    Font(std::string family, Weight weight, double size);
    Font() : Font("DejaVuSans", Weight::Regular, 17) {}

    const std::string& family() const { return family_; }
    Weight weight() const { return weight_; }
    double pointSize() const { return size_; }
    Font withSize(double size) const { return Font(family_, weight_, size); }

    // Vertical metrics in points: ascender above the baseline, descender below it (positive), and the
    // distance from one baseline to the next.
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    // Width of one line of text in points (no wrapping; a newline counts as nothing).
    double widthOf(std::string_view utf8) const;
    // Breaks `utf8` into lines no wider than `maxWidth` (at spaces; a word wider than a line is broken
    // between characters) and at newlines. A non-positive `maxWidth` means one line per paragraph.
    std::vector<TextLine> wrap(std::string_view utf8, double maxWidth) const;
    // The size the wrapped text takes: the widest line and lines × lineHeight, capped at `maxLines`
    // lines when that is above 0.
    Size sizeOf(std::string_view utf8, double maxWidth, int maxLines = 0) const;
    // `utf8` cut to fit `maxWidth` with "…" at the end when it does not fit.
    std::string truncated(std::string_view utf8, double maxWidth) const;
    // `utf8` with its middle replaced by "…" so that it fits `maxWidth`, as much of its start and
    // end kept as fits (the start gets the odd character).
    std::string truncatedInMiddle(std::string_view utf8, double maxWidth) const;

    // Glyphs along a line: calls `fn(glyph, penX)` for each character, penX in points from the line's
    // start, the glyph rasterised at `scale` pixels a point. Answers the line's width in points.
    template <typename Fn>
    double forEachGlyph(std::string_view utf8, double scale, Fn&& fn) const;

    // Whether the face file was found.
    bool isAvailable() const;

    friend bool operator==(const Font& a, const Font& b) {
        return a.family_ == b.family_ && a.weight_ == b.weight_ && a.size_ == b.size_;
    }

private:
    struct Face;
    Face* face() const;
    double advance(uint32_t codepoint) const;
    const GlyphBitmap* glyph(uint32_t codepoint, double scale) const;

    std::string family_;
    Weight weight_;
    double size_;
};

// Decodes UTF-8; each malformed byte becomes U+FFFD. Answers the code point and advances `pos`.
uint32_t nextCodepoint(std::string_view s, size_t& pos);

template <typename Fn>
double Font::forEachGlyph(std::string_view utf8, double scale, Fn&& fn) const {
    double pen = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        uint32_t cp = nextCodepoint(utf8, pos);
        if (cp == '\n') continue;
        if (const GlyphBitmap* g = glyph(cp, scale)) fn(*g, pen);
        pen += advance(cp);
    }
    return pen;
}

}  // namespace gw
