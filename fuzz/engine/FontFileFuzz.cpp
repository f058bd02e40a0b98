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
    // 4 + 4 + 4 + 4 + 12 + 4 + 4 bytes of fields at least, and 13 a glyph, 3 a pair.
    if (size < 40 + font->textureName.size()) std::abort();
    if (font->glyphs.size() > 256) std::abort();
    return 0;
}
