#pragma once
// UTF-8 checks, encoding and string scanning shared by the JSON reader and writer.

#include <cstdint>
#include <string>
#include <string_view>

namespace gw {

// True when `text` is well-formed UTF-8: no overlong forms, no encoded surrogates, nothing above
// U+10FFFF, no sequence cut short.
bool mqIsValidUtf8(std::string_view text) noexcept;

// Appends the UTF-8 encoding of `codePoint` (at most U+10FFFF, not a surrogate).
void mqAppendUtf8(std::string& out, uint32_t codePoint);

// The end of the run of bytes from `p` that a JSON string holds as they are: up to the first quote,
// backslash or control byte (below 0x20), or `end`. `ascii` tells whether the run is plain ASCII,
// which needs no UTF-8 check.
const char* mqScanPlainRun(const char* p, const char* end, bool& ascii) noexcept;

}  // namespace gw
