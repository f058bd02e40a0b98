#pragma once
// Which characters may start and continue a name: the classes of XML 1.0 (first edition) as bit
// tables over the Basic Multilingual Plane. A page index per high byte (nmstrtPages for
// name-start characters, namePages for name characters) selects a 256-bit page of namingBitmap.

#include <cstdint>

namespace gw {

extern const uint32_t* const namingBitmap;
extern const uint8_t* const nmstrtPages;
extern const uint8_t* const namePages;

// True when code point `c` (below 0x10000) may start a name.
inline bool XMLIsNameStartChar(uint32_t c) {
    return c < 0x10000 && (namingBitmap[(nmstrtPages[c >> 8] << 3) + ((c & 0xFF) >> 5)] >> (c & 31)) & 1u;
}
// True when code point `c` (below 0x10000) may stand inside a name.
inline bool XMLIsNameChar(uint32_t c) {
    return c < 0x10000 && (namingBitmap[(namePages[c >> 8] << 3) + ((c & 0xFF) >> 5)] >> (c & 31)) & 1u;
}

}  // namespace gw
