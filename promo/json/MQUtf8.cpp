#include "promo/json/MQUtf8.h"

#include <array>
#include <cstring>

#include "platform/foundation/TextCodec.h"

namespace gw {

bool mqIsValidUtf8(std::string_view text) noexcept { return TextCodec::isValidUtf8(text); }

void mqAppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

const char* mqScanPlainRun(const char* p, const char* end, bool& ascii) noexcept {
    // Bytes that end a run: the quote, the backslash and control bytes.
    static constexpr std::array<bool, 256> kStops = [] {
        std::array<bool, 256> t{};
        for (int i = 0; i < 32; ++i) t[i] = true;
        t['"'] = true;
        t['\\'] = true;
        return t;
    }();
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    auto anyZero = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    uint64_t seen = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the bytes that stop the run and those of 0x80 and above as bit masks.
    unsigned high = 0;
    while (end - p >= 16) {
        const auto [stopMask, highMask] = mqBlockMasks(p);
        if (stopMask != 0) {
            const int at = __builtin_ctz(stopMask);
            high |= highMask & ((1u << at) - 1);
            ascii = high == 0;
            return p + at;
        }
        high |= highMask;
        p += 16;
    }
    if (high) seen = kHighs;
#endif
    // Eight bytes at a time while none of them stops the run.
    while (end - p >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        // A quote, a backslash or a byte below 0x20 (bytes of 0x80 and above never count as below).
        if (anyZero(v ^ (kOnes * '"')) | anyZero(v ^ (kOnes * '\\')) | ((v - kOnes * 0x20) & ~v & kHighs)) break;
        seen |= v;
        p += 8;
    }
    while (p < end && !kStops[static_cast<unsigned char>(*p)]) seen |= static_cast<unsigned char>(*p++);
    ascii = (seen & kHighs) == 0;
    return p;
}

}  // namespace gw
