#include "promo/json/MQUtf8.h"

#include <array>
#include <cstring>

#include "platform/foundation/TextCodec.h"
#include "platform/foundation/Utf8Blocks.h"

namespace gw {

bool mqIsValidUtf8(std::string_view text) noexcept { return TextCodec::isValidUtf8(text); }

#if defined(__SSE2__)
namespace {

// The bytes of `block` before the first that stops a run, handed to the UTF-8 check; answers how many.
[[gnu::always_inline]] inline unsigned mqTakeRun(Utf8Blocks& check, __m128i block) {
    const unsigned stops = mqBlockMasks(block).stops;
    const unsigned run = stops ? static_cast<unsigned>(__builtin_ctz(stops)) : 16;
    check.take(block, run);
    return run;
}

}  // namespace
#endif

[[gnu::hot]] const char* mqScanPlainRun(const char* p, const char* end, bool& utf8) noexcept {
#if defined(__SSE2__)
    // Sixteen bytes at a time: the bytes that stop the run found as a bit mask, the UTF-8 of the bytes
    // before the first of them checked on the way.
    const char* const begin = p;
    Utf8Blocks check;
    for (; end - p >= 16; p += 16) {
        if (const unsigned run = mqTakeRun(check, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); run < 16) {
            utf8 = check.complete();
            return p + run;
        }
    }
    // The last few bytes, padded with zeros (which stop a run as control bytes do).
    const unsigned run = mqTakeRun(check, Utf8Blocks::lastBytes(begin, p, end));
    utf8 = check.complete();
    return p + run;
#else
    // Bytes that end a run: the quote, the backslash and control bytes.
    static constexpr std::array<bool, 256> kStops = [] {
        std::array<bool, 256> t{};
        for (int i = 0; i < 32; ++i) t[i] = true;
        t['"'] = true;
        t['\\'] = true;
        return t;
    }();
    const char* const from = p;
    bool ascii = true;
    for (; p < end && !kStops[static_cast<unsigned char>(*p)]; ++p) ascii &= static_cast<unsigned char>(*p) < 0x80;
    utf8 = ascii || TextCodec::isValidUtf8(std::string_view(from, static_cast<size_t>(p - from)));
    return p;
#endif
}

}  // namespace gw
