#include "sdk/kernel/Base64.h"

#include <cstring>
#include <initializer_list>

namespace gw {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kGroupsPerLine = 18;  // 72 characters

// Decoding table: 0-63 the value of a character, kSkip for whitespace, kPad for '=', kBad otherwise.
constexpr uint8_t kBad = 0xFF, kSkip = 0xFE, kPad = 0xFD;

struct DecodeTable {
    uint8_t value[256];
    constexpr DecodeTable() : value() {
        for (auto& v : value) v = kBad;
        for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
        for (unsigned char c : {' ', '\t', '\r', '\n'}) value[c] = kSkip;
        value[static_cast<unsigned char>('=')] = kPad;
    }
};
constexpr DecodeTable kDecode;

// The two characters of every 12-bit value, so a group of three bytes takes two lookups.
struct PairTable {
    char pair[4096][2];
    constexpr PairTable() : pair() {
        for (int v = 0; v < 4096; ++v) {
            pair[v][0] = kAlphabet[v >> 6];
            pair[v][1] = kAlphabet[v & 63];
        }
    }
};
constexpr PairTable kPairs;

inline void encodeGroup(const uint8_t* in, char* out) {
    const uint32_t v = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    std::memcpy(out, kPairs.pair[v >> 12], 2);
    std::memcpy(out + 2, kPairs.pair[v & 0xFFF], 2);
}

}  // namespace

size_t EstimateBas64EncodedDataSize(size_t length) {
    size_t groups = length / 3 + (length % 3 ? 1 : 0);
    return (groups % kGroupsPerLine) * 4 + (groups / kGroupsPerLine) * 74;
}

bool Base64EncodeData(const void* data, size_t length, char* output, size_t* outputSize) {
    if (!outputSize) return false;
    const size_t needed = EstimateBas64EncodedDataSize(length);
    if (*outputSize < needed) return false;
    *outputSize = needed;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    char* out = output;

    size_t i = 0;
    // Whole lines first: 18 groups and a line end.
    constexpr size_t kLineBytes = kGroupsPerLine * 3;
    for (; i + kLineBytes <= length; i += kLineBytes) {
        for (size_t g = 0; g < kGroupsPerLine; ++g, out += 4) encodeGroup(in + i + 3 * g, out);
        *out++ = '\r';
        *out++ = '\n';
    }
    size_t groupsInLine = 0;
    for (; i + 3 <= length; i += 3, out += 4, ++groupsInLine) encodeGroup(in + i, out);
    if (size_t rest = length - i) {
        uint32_t v = uint32_t(in[i]) << 16 | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
        out[0] = kAlphabet[v >> 18];
        out[1] = kAlphabet[(v >> 12) & 63];
        out[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out[3] = '=';
        out += 4;
        if (++groupsInLine == kGroupsPerLine) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    return true;
}

size_t EstimateBase64DecodedDataSize(size_t length) { return length / 4 * 3 + (length % 4 ? 3 : 0); }

bool Base64DecodeData(const char* text, size_t length, uint8_t* output, size_t* outputSize) {
    if (!outputSize || (length && !text)) return false;
    const size_t capacity = *outputSize;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    size_t written = 0;
    size_t i = 0;

    // Whole groups of four alphabet characters: the common case, line after line.
    auto fastGroups = [&]() {
        while (i + 4 <= length && written + 3 <= capacity) {
            uint8_t a = kDecode.value[in[i]], b = kDecode.value[in[i + 1]];
            uint8_t c = kDecode.value[in[i + 2]], d = kDecode.value[in[i + 3]];
            if ((a | b | c | d) & 0xC0) return;  // not four data characters
            uint32_t v = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | d;
            output[written] = static_cast<uint8_t>(v >> 16);
            output[written + 1] = static_cast<uint8_t>(v >> 8);
            output[written + 2] = static_cast<uint8_t>(v);
            written += 3;
            i += 4;
        }
    };

    uint32_t acc = 0;
    int have = 0;     // data characters in the current group
    int padding = 0;  // '=' seen; after one, only more '=' and whitespace may follow
    for (;;) {
        if (have == 0 && padding == 0) fastGroups();
        if (i >= length) break;
        uint8_t v = kDecode.value[in[i++]];
        if (v == kSkip) continue;
        if (v == kBad) return false;
        if (v == kPad) {
            // Padding completes a group of two or three data characters.
            if (have < 2 || have + padding >= 4) return false;
            ++padding;
            continue;
        }
        if (padding) return false;  // data after padding
        acc = acc << 6 | v;
        if (++have == 4) {
            if (written + 3 > capacity) return false;
            output[written++] = static_cast<uint8_t>(acc >> 16);
            output[written++] = static_cast<uint8_t>(acc >> 8);
            output[written++] = static_cast<uint8_t>(acc);
            acc = 0;
            have = 0;
        }
    }
    if (have == 1) return false;  // six bits cannot make a byte
    if (padding && have + padding != 4) return false;
    if (have >= 2) {
        const size_t tail = have == 2 ? 1 : 2;
        if (written + tail > capacity) return false;
        acc <<= 6 * (4 - have);
        output[written++] = static_cast<uint8_t>(acc >> 16);
        if (tail == 2) output[written++] = static_cast<uint8_t>(acc >> 8);
    }
    *outputSize = written;
    return true;
}

}  // namespace gw
