// The font description reader on any bytes: it either describes a font whose every glyph fits the
// 256 x 256 page addressing, or says why not; it never reads outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/font/FontFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto font = parseFontFile(std::span<const uint8_t>(data, size), &error);
    if (!font) {
        if (error.empty()) std::abort();
        return 0;
    }
    // Nine 4-byte fields (two lengths, two metrics, reserved, width, height, two counts), the texture
    // name, 13 bytes a distinct glyph and 3 a distinct kerning pair at least.
    size_t pairs = 0;
    for (const auto& [first, seconds] : font->kerning) pairs += seconds.size();
    if (size < 36 + font->textureName.size() + 13 * font->glyphs.size() + 3 * pairs) std::abort();
    if (font->glyphs.size() > 256) std::abort();
    return 0;
}
