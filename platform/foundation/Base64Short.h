#pragma once
// Base64 of up to twelve bytes (four groups, too short for a line end) in one go, without loops and
// inline where TextCodec::base64Encode is called, so that encoding a few bytes costs no call: six
// bytes at a time gathered into a word with loads that stay inside them, its 12-bit parts looked up as
// pairs of characters, the padding laid over what is past the data, and the text written with stores
// that overlap where it is shorter. TextCodec's encoder of longer input ends the same way, and uses
// the tables of character pairs as well.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gw {

class Base64Short {
public:
    static constexpr size_t kMaxBytes = 12;
    static constexpr size_t kWordBytes = 6;  // the bytes of eight characters, one word of text

    static constexpr char kStandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr char kUrlSafeAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

    // The two characters of every 12-bit value, so that a group of three bytes takes two lookups.
    struct PairTable {
        char pair[4096][2];
        constexpr explicit PairTable(const char* alphabet) : pair() {
            for (int v = 0; v < 4096; ++v) {
                pair[v][0] = alphabet[v >> 6];
                pair[v][1] = alphabet[v & 63];
            }
        }
    };
    static const PairTable standardPairs, urlSafePairs;

    // Encodes `length` (0 to kMaxBytes) bytes as TextCodec::base64Encode does.
    static bool encode(const PairTable& pairs, const uint8_t* in, size_t length, char* out, size_t* outputSize,
                       bool padding) {
        const size_t needed = characters(length, padding);
        if (*outputSize < needed) return false;
        *outputSize = needed;
        if (length == 0) return true;
        size_t last = needed;
        if (length > kWordBytes) {
            // A whole first word, then the rest as a shorter input.
            store(out, text(pairs, in, kWordBytes), 8);
            in += kWordBytes;
            length -= kWordBytes;
            out += 8;
            last -= 8;
        }
        store(out, text(pairs, in, length), last);
        return true;
    }

    // How many characters `length` (0 to kMaxBytes) bytes take, padded or not.
    static size_t characters(size_t length, bool padding) { return tables.characters[padding][length]; }

    // The characters of `length` (1 to kWordBytes) bytes, lowest first, padded with '=' to whole groups.
    [[gnu::always_inline]] static uint64_t text(const PairTable& pairs, const uint8_t* in, size_t length) {
        auto pair = [&pairs](uint64_t twelveBits) {
            uint16_t two;
            std::memcpy(&two, pairs.pair[twelveBits], 2);
            return uint64_t{two};
        };
        uint64_t text;
        if (length <= 3) {
            // One group: its bytes, first byte highest, zeros after them.
            uint32_t bytes = uint32_t{in[0]} << 16;
            if (length > 1) bytes |= uint32_t{in[1]} << 8;
            if (length > 2) bytes |= in[2];
            text = pair(bytes >> 12) | pair(bytes & 0xFFF) << 16;
        } else {
            // Two groups: the bytes from the top of a word, from two loads of four that may overlap.
            uint32_t first, last;
            std::memcpy(&first, in, 4);
            std::memcpy(&last, in + length - 4, 4);
            const uint64_t bytes =
                uint64_t{__builtin_bswap32(first)} << 32 | uint64_t{__builtin_bswap32(last)} << (64 - 8 * length);
            text = pair(bytes >> 52) | pair((bytes >> 40) & 0xFFF) << 16 | pair((bytes >> 28) & 0xFFF) << 32 |
                   pair((bytes >> 16) & 0xFFF) << 48;
        }
        return (text & tables.data[length]) | tables.equals[length];
    }

    // Writes the first `n` bytes (0 to 8) of `text`, lowest first.
    static void store(char* out, uint64_t text, size_t n) {
        if (n >= 4) {
            const auto first = static_cast<uint32_t>(text), last = static_cast<uint32_t>(text >> (8 * (n - 4)));
            std::memcpy(out, &first, 4);
            std::memcpy(out + n - 4, &last, 4);
        } else if (n >= 2) {
            const auto first = static_cast<uint16_t>(text), last = static_cast<uint16_t>(text >> (8 * (n - 2)));
            std::memcpy(out, &first, 2);
            std::memcpy(out + n - 2, &last, 2);
        } else if (n == 1) {
            out[0] = static_cast<char>(text);
        }
    }

private:
    struct ShortTables {
        // For each length of input, the characters written: of the data alone, and padded to whole
        // groups (rows of sixteen, so that a row is found with a shift).
        uint8_t characters[2][16] = {{0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15, 16},
                                     {0, 4, 4, 4, 8, 8, 8, 12, 12, 12, 16, 16, 16}};
        // For each length of input up to a word's, the bytes of a word of eight characters that hold
        // data, and '=' in the others.
        uint64_t data[kWordBytes + 1] = {};
        uint64_t equals[kWordBytes + 1] = {};
        constexpr ShortTables() {
            for (size_t length = 0; length <= kWordBytes; ++length) {
                for (size_t at = 0; at < 8; ++at) {
                    if (at < characters[0][length])
                        data[length] |= uint64_t{0xFF} << (8 * at);
                    else
                        equals[length] |= uint64_t{'='} << (8 * at);
                }
            }
        }
    };
    static const ShortTables tables;
};

}  // namespace gw
