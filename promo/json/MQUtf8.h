#pragma once
// UTF-8 checks and encoding shared by the JSON reader and writer.

#include <cstdint>
#include <string>
#include <string_view>

namespace gw {

// True when `text` is well-formed UTF-8: no overlong forms, no encoded surrogates, nothing above
// U+10FFFF, no sequence cut short.
bool mqIsValidUtf8(std::string_view text) noexcept;

// Appends the UTF-8 encoding of `codePoint` (at most U+10FFFF, not a surrogate).
void mqAppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace gw
