#pragma once
// The NeXTSTEP 8-bit character set: how the keyed binary writers store text objects.

#include <optional>
#include <string>
#include <string_view>

namespace gw {

// `utf8` in the NeXTSTEP encoding, or nothing when the text is not valid UTF-8 or holds a character
// the encoding lacks.
std::optional<std::string> utf8ToNextStep(std::string_view utf8);
// Bytes of the NeXTSTEP encoding as UTF-8; nothing when a byte has no character (0xFE, 0xFF).
std::optional<std::string> nextStepToUtf8(std::string_view bytes);

}  // namespace gw
