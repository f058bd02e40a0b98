/*
 * Turns bytes into Base64 text and back, three bytes to four characters, through a 24-bit group
 * held in one integer. Both directions write straight to the caller's buffer without a bounds
 * check, so the caller sizes it first with the two length functions.
 */
#include "game/screens/Base64.h"

#include <cstdint>

namespace gw::base64 {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of an alphabet character, or -1 for any other character.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

unsigned char* encode(const unsigned char* begin, const unsigned char* end, unsigned char* out) {
    while (end - begin >= 3) {
        // The first byte takes the top bits, so 77, 97, 110 split into 19, 22, 5, 46 and give
        // "TWFu".
        const uint32_t group = (uint32_t{begin[0]} << 16) | (uint32_t{begin[1]} << 8) | begin[2];
        for (int shift = 18; shift >= 0; shift -= 6) *out++ = kBase64Alphabet[(group >> shift) & 0x3F];
        begin += 3;
    }
    const long left = end - begin;
    if (left > 0) {
        // The absent bytes count as zero bits: a lone 77 gives 19 and 16, hence "TQ==".
        const uint32_t group = (uint32_t{begin[0]} << 16) | (left == 2 ? uint32_t{begin[1]} << 8 : 0);
        *out++ = kBase64Alphabet[(group >> 18) & 0x3F];
        *out++ = kBase64Alphabet[(group >> 12) & 0x3F];
        *out++ = left == 2 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=';
        *out++ = '=';
    }
    return out;
}

int decode(const char* begin, const char* end, unsigned char* out) {
    int written = 0;
    uint32_t group = 0;
    int count = 0;  // characters in the group being read
    for (; begin != end && *begin != '='; ++begin) {
        const int value = base64Value(static_cast<unsigned char>(*begin));
        // A skipped character leaves the group and its count as they were, so line breaks may fall
        // inside a group.
        if (value < 0) continue;
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++count < 4) continue;
        out[written++] = static_cast<unsigned char>(group >> 16);
        out[written++] = static_cast<unsigned char>(group >> 8);
        out[written++] = static_cast<unsigned char>(group);
        group = 0;
        count = 0;
    }
    if (count >= 2) {
        // Moves a short group up to where a full one would lie: "TQ" holds 1232, and shifted by 12
        // its top byte is 77 again.
        group <<= 6 * (4 - count);
        out[written++] = static_cast<unsigned char>(group >> 16);
        if (count == 3) out[written++] = static_cast<unsigned char>(group >> 8);
    }
    return written;
}

// For 3 bytes this gives 8, though encode writes 4.
int GetByteLengthEncoded(int bytes) { return 4 * (bytes / 3 + 1); }

int GetByteLengthDecoded(int characters) { return 3 * ((characters + 3) / 4); }

}  // namespace gw::base64
