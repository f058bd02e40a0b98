/*
 * Filters typed UTF-8 and finds its last character, stepping by whole characters so that none is
 * split.
 */
#include "platform/ui/TextEditing.h"

#include "platform/ui/Font.h"

namespace gw {

std::string typedCharacters(std::string_view utf8, bool keepLineFeeds) {
    std::string clean;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t start = pos;
        uint32_t cp = nextCodepoint(utf8, pos);
        // U+FFFD may stand for malformed input or be really typed; the source bytes tell which.
        if (cp == 0xFFFD && utf8.compare(start, 3, "\xEF\xBF\xBD") != 0) continue;
        if ((cp < 0x20 && !(keepLineFeeds && cp == '\n')) || cp == 0x7F) continue;
        clean.append(utf8, start, pos - start);
    }
    return clean;
}

size_t lastCharacterStart(const std::string& text) {
    if (text.empty()) return 0;
    // For "aé" (61 C3 A9) this steps back from 2 over A9 to 1.
    size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return start;
}

}  // namespace gw
