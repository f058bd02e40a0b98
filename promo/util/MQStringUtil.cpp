#include "promo/util/MQStringUtil.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "platform/foundation/Device.h"
#include "promo/json/MQUtf8.h"
#include "promo/util/MQJsonUtil.h"

namespace gw {
namespace {

constexpr char kBase64MappingWebSafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr char kHexDigits[] = "0123456789abcdef";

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

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text a query value is written as, before URL encoding.
std::string queryValueText(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::String:
        return v.asString();
    case Value::Kind::Bool:
        return v.asBool() ? "1" : "0";
    case Value::Kind::Integer:
        return std::to_string(v.asInt());
    case Value::Kind::Double: {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.asDouble());
        return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    default:
        // Arrays and dictionaries (a page's decoded parameters) travel as their JSON text.
        return MQJsonUtil::encode(v).value_or(std::string());
    }
}

std::string joinQuery(const Value& query) {
    std::string out;
    for (const auto& [key, value] : query.dictRef()) {
        if (!out.empty()) out += '&';
        out += key;
        out += '=';
        out += MQStringUtil::stringByUrlEncodingString(queryValueText(value));
    }
    return out;
}

}  // namespace

Value::Bytes MQStringUtil::dataDigestForString(std::string_view text) {
    Value::Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1) size = 0;
    digest.resize(size);
    return digest;
}

std::string MQStringUtil::b64DigestForString(std::string_view text) {
    return base64EncodedStringForData(dataDigestForString(text));
}

std::string MQStringUtil::hexDigestForString(std::string_view text) {
    return hexEncodedStringForData(dataDigestForString(text));
}

std::string MQStringUtil::hexEncodedStringForData(const Value::Bytes& data) {
    std::string out;
    out.reserve(data.size() * 2);
    for (uint8_t b : data) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    return out;
}

std::string MQStringUtil::base64EncodedStringForData(const Value::Bytes& data) {
    const size_t n = data.size();
    std::string out;
    out.reserve((8 * n + 5) / 6);
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t group = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += kBase64MappingWebSafe[(group >> shift) & 63];
    }
    if (n - i == 1) {
        out += kBase64MappingWebSafe[data[i] >> 2];
        out += kBase64MappingWebSafe[(data[i] & 3) << 4];
    } else if (n - i == 2) {
        out += kBase64MappingWebSafe[data[i] >> 2];
        out += kBase64MappingWebSafe[(data[i] & 3) << 4 | data[i + 1] >> 4];
        out += kBase64MappingWebSafe[(data[i + 1] & 15) << 2];
    }
    return out;
}

std::string MQStringUtil::uuid() { return b64DigestForString(Device::makeUUID()); }

std::string MQStringUtil::stringByUrlEncodingString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += "0123456789ABCDEF"[c >> 4];
            out += "0123456789ABCDEF"[c & 15];
        }
    }
    return out;
}

std::optional<std::string> MQStringUtil::stringByUrlDecodingString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi << 4 | lo);
        i += 2;
    }
    if (!mqIsValidUtf8(out)) return std::nullopt;
    return out;
}

std::string MQStringUtil::stringWithQuery(const Value& query) { return joinQuery(query); }

std::string MQStringUtil::stringWithQueryQuirky(const Value& query) { return joinQuery(query); }

Value MQStringUtil::dictionaryWithQueryString(std::string_view text) {
    Value out = Value::dict();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("&;", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        const size_t eq = piece.find('=');
        if (eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos) {
            std::optional<std::string> key = stringByUrlDecodingString(piece.substr(0, eq));
            std::optional<std::string> value = stringByUrlDecodingString(piece.substr(eq + 1));
            if (key && value) out.set(std::move(*key), Value(std::move(*value)));
        }
        start = end + 1;
    }
    return out;
}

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
