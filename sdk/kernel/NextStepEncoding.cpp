/*
 * Converts text between UTF-8 and a one-byte character set through a single table for the upper
 * half, searched by value in one direction and indexed by byte in the other. Both directions build
 * the output character by character and give up the whole result at the first one that cannot be
 * converted, so a caller never gets partial or substituted text.
 */
#include "sdk/kernel/NextStepEncoding.h"

#include <cstdint>

namespace gw {
namespace {

// Characters of the bytes 0x80 to 0xFF; 0 where the byte has none. The lower half is ASCII.
constexpr char16_t kUpperHalf[128] = {
    0x00A0, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C7,  // 80
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // 88
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D9,  // 90
    0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00B5, 0x00D7, 0x00F7,  // 98
    0x00A9, 0x00A1, 0x00A2, 0x00A3, 0x2044, 0x00A5, 0x0192, 0x00A7,  // A0
    0x00A4, 0x2019, 0x201C, 0x00AB, 0x2039, 0x203A, 0xFB01, 0xFB02,  // A8
    0x00AE, 0x2013, 0x2020, 0x2021, 0x00B7, 0x00A6, 0x00B6, 0x2022,  // B0
    0x201A, 0x201E, 0x201D, 0x00BB, 0x2026, 0x2030, 0x00AC, 0x00BF,  // B8
    0x00B9, 0x02CB, 0x00B4, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9,  // C0
    0x00A8, 0x00B2, 0x02DA, 0x00B8, 0x00B3, 0x02DD, 0x02DB, 0x02C7,  // C8
    0x2014, 0x00B1, 0x00BC, 0x00BD, 0x00BE, 0x00E0, 0x00E1, 0x00E2,  // D0
    0x00E3, 0x00E4, 0x00E5, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,  // D8
    0x00EC, 0x00C6, 0x00ED, 0x00AA, 0x00EE, 0x00EF, 0x00F0, 0x00F1,  // E0
    0x0141, 0x00D8, 0x0152, 0x00BA, 0x00F2, 0x00F3, 0x00F4, 0x00F5,  // E8
    0x00F6, 0x00E6, 0x00F9, 0x00FA, 0x00FB, 0x0131, 0x00FC, 0x00FD,  // F0
    0x0142, 0x00F8, 0x0153, 0x00DF, 0x00FE, 0x00FF, 0x0000, 0x0000,  // F8
};

// Answers the byte for `c`, or -1. The position in the table gives the byte: U+00E9 stands at
// index 93, so it becomes 0x80 + 93 = 0xDD. The zero entries never match, because characters below
// 0x80 have already returned.
int toNextStep(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c > 0xFFFF) return -1;
    for (int i = 0; i < 128; ++i)
        if (kUpperHalf[i] == c) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at `i`; answers false on a malformed, overlong or surrogate sequence.
bool nextCodePoint(std::string_view s, size_t& i, char32_t& out) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t c;
    if (b < 0x80) {
        out = b;
        ++i;
        return true;
    } else if (b >= 0xC2 && b <= 0xDF) {
        // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms, so the
        // range check further down needs no two-byte case.
        extra = 1;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        c = b & 0x07;
    } else {
        return false;
    }
    // `i + extra` is the index of the sequence's last byte, so a sequence cut off by the end of
    // the text fails before it is read.
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: E2 80 99 goes 0x2, 0x80, 0x2019.
        c = c << 6 | (t & 0x3F);
    }
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    out = c;
    i += extra + 1;
    return true;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes are the longest form needed, since the table holds 16-bit values and no
        // surrogates.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::optional<std::string> utf8ToNextStep(std::string_view utf8) {
    std::string out;
    // Enough for the whole result, as each character takes at least one byte in UTF-8 and exactly
    // one here.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        if (!nextCodePoint(utf8, i, c)) return std::nullopt;
        int b = toNextStep(c);
        if (b < 0) return std::nullopt;
        out += static_cast<char>(b);
    }
    return out;
}

std::optional<std::string> nextStepToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        char32_t c = b < 0x80 ? b : kUpperHalf[b - 0x80];
        // The test on `b` keeps a zero byte valid: it also gives c == 0, but as the ASCII
        // character.
        if (b >= 0x80 && c == 0) return std::nullopt;
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace gw
