#include "server/http/PercentCoding.h"

#include <array>
#include <cstdint>

namespace gw::server {
namespace {

// The value of each hexadecimal digit (either case); 0xFF for any other byte.
constexpr std::array<uint8_t, 256> kPercentHexDigits = [] {
    std::array<uint8_t, 256> t{};
    t.fill(0xFF);
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 10);
    return t;
}();

// The bytes the OAuth encoding keeps as they are (RFC 3986 unreserved), in ASCII whatever the locale.
constexpr std::array<bool, 256> kPercentUnreserved = [] {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
    for (const char c : std::string_view("-._~")) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

}  // namespace

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    // Written into a string of the text's length (decoding never lengthens it), cut to what it made.
    const char* at = text.data();
    const char* const end = at + text.size();
    std::string out(text.size(), '\0');
    char* to = out.data();
    while (at < end) {
        const char c = *at;
        if (c == '%' && end - at > 2) {
            const uint8_t high = kPercentHexDigits[static_cast<unsigned char>(at[1])], low = kPercentHexDigits[static_cast<unsigned char>(at[2])];
            if (high != 0xFF && low != 0xFF) {
                *to++ = static_cast<char>(high << 4 | low);
                at += 3;
                continue;
            }
        }
        *to++ = plusIsSpace && c == '+' ? ' ' : c;
        ++at;
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return out;
}

std::string percentEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (kPercentUnreserved[byte]) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

}  // namespace gw::server
