#include "promo/util/MQStringUtil.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace gw {
namespace {

struct Entity {
    uint32_t codePoint;
    const char* text;
};

// Sorted by code point for the binary search.
constexpr std::array<Entity, 33> kEntityTable = {{
    {34, "&quot;"},     {38, "&amp;"},      {39, "&apos;"},     {60, "&lt;"},       {62, "&gt;"},
    {338, "&OElig;"},   {339, "&oelig;"},   {352, "&Scaron;"},  {353, "&scaron;"},  {376, "&Yuml;"},
    {710, "&circ;"},    {732, "&tilde;"},   {8194, "&ensp;"},   {8195, "&emsp;"},   {8201, "&thinsp;"},
    {8204, "&zwnj;"},   {8205, "&zwj;"},    {8206, "&lrm;"},    {8207, "&rlm;"},    {8211, "&ndash;"},
    {8212, "&mdash;"},  {8216, "&lsquo;"},  {8217, "&rsquo;"},  {8218, "&sbquo;"},  {8220, "&ldquo;"},
    {8221, "&rdquo;"},  {8222, "&bdquo;"},  {8224, "&dagger;"}, {8225, "&Dagger;"}, {8240, "&permil;"},
    {8249, "&lsaquo;"}, {8250, "&rsaquo;"}, {8364, "&euro;"},
}};

// Decodes one UTF-8 character at `i` (advancing it); U+FFFD for a malformed byte, which is skipped.
uint32_t decode(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xC2 && b <= 0xDF ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace

std::string MQStringUtil::stringByHtmlEscapingString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t run = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80 && b != '"' && b != '&' && b != '\'' && b != '<' && b != '>') {
            ++i;
            continue;
        }
        out.append(text, run, i - run);
        const uint32_t cp = b < 0x80 ? (++i, b) : decode(text, i);
        auto it = std::lower_bound(kEntityTable.begin(), kEntityTable.end(), cp,
                                   [](const Entity& e, uint32_t c) { return e.codePoint < c; });
        if (it != kEntityTable.end() && it->codePoint == cp)
            out += it->text;
        else
            out += "&#" + std::to_string(cp) + ";";
        run = i;
    }
    out.append(text, run, std::string_view::npos);
    return out;
}

}  // namespace gw
