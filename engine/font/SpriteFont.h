#pragma once
// A bitmap font: glyph pictures on one texture page and a glyph table read from the font's
// description file (see FontFile.h). Draws one line of text into the caller's TextureController
// batch and measures text widths. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/font/FontFile.h"
#include "engine/texture/Texture2D.h"
#include "engine/utility/Color.h"
#include "engine/utility/Vector2.h"

class SpriteFont {
public:
    // An empty font: no glyphs, no texture, metrics 0, kerning off. Draws nothing and measures 0.
    SpriteFont() = default;
    // Gives back its reference to the texture.
    ~SpriteFont();
    SpriteFont(const SpriteFont&) = delete;
    SpriteFont& operator=(const SpriteFont&) = delete;

    // Reads "<name>.dat" from the bundle and takes one reference to its glyph page (16-bit, nearest
    // filtering). On failure logs the reason with the font's name ("fp != NULL" for a missing file,
    // "width != 0", "height != 0", "fontTexture != NULL" for a missing page, or where the file ends
    // early), answers false and leaves the font as it was.
    bool Load(const std::string& name);

    // Draws `text` (bytes) with the pen starting at `position` (the top-left of the first glyph's box
    // before its x offset), in `color` except for glyphs flagged white. No line breaks: every byte is
    // a glyph, and characters without a glyph are skipped.
    void DrawText(const std::string& text, const Vector2& position, const Color& color) const;
    // The width of `text` in pixels: the sum of the advances (and kerning, when on).
    int32_t MeasureString(const std::string& text) const;
    // The kerning amount of the pair, 0 when the file gives none.
    int CalcKern(char first, char second) const;

    void SetKerning(bool on) { kerning = on; }
    bool Kerning() const { return kerning; }
    Texture2D* Texture() const { return texture; }
    uint32_t Metric1() const { return metric1; }
    uint32_t Metric2() const { return metric2; }
    // The glyph of `c` (all zero when the font has none).
    const Glyph& GlyphOf(char c) const { return glyphs[static_cast<uint8_t>(c)]; }

private:
    bool kerning = false;
    std::array<Glyph, 256> glyphs{};                     // by byte value; missing ones are all zero
    std::map<int8_t, std::map<int8_t, int8_t>> kerningTable;
    Texture2D* texture = nullptr;  // one reference held
    uint32_t metric1 = 0;
    uint32_t metric2 = 0;
};
