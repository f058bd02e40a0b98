#pragma once
// The font description file ("<name>.dat" in the bundle): the glyph table and kerning pairs of a bitmap
// font and the name of its glyph page. All integers are 32-bit unsigned little-endian; texts carry no
// terminator.
//
//   name length N, font name (N bytes, not kept), metric 1, metric 2,
//   texture name length M, texture name (M bytes, the PNG resource without extension),
//   reserved, width (not 0), height (not 0),
//   glyph count G, G x (character byte, 12-byte glyph record),
//   kerning count K, K x (first character, second character, signed amount)

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

// One glyph as the file stores it (12 bytes).
struct Glyph {
    uint8_t x = 0;         // source position in the glyph page, pixels
    uint8_t y = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t advance = 0;   // pen movement after the glyph
    int8_t xOffset = 0;    // the glyph is drawn this far right of the pen
    uint32_t flags = 0;    // bit 0: drawn in opaque white whatever the colour (pictures)

    static constexpr uint32_t kWhite = 1;
};

struct FontDescription {
    uint32_t metric1 = 0;
    uint32_t metric2 = 0;
    std::string textureName;
    std::map<int8_t, Glyph> glyphs;                         // a later record of a character wins
    std::map<int8_t, std::map<int8_t, int8_t>> kerning;     // first -> second -> amount
};

// Reads a font description from `bytes`. On failure answers nothing and sets `error` (may be null) to
// the reason: "width != 0", "height != 0", or a text saying where the file ends early or what length
// field is too long. Never reads outside `bytes`.
std::optional<FontDescription> parseFontFile(std::span<const uint8_t> bytes, std::string* error);
