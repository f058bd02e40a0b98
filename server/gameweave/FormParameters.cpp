/*
 * Reads and writes URL-encoded text. parse() splits a query string or form body into pairs,
 * decodes both sides and keeps them in order, repeated names included. The getters then search
 * those pairs by exact name, and the typed ones build on get(), so they see the first pair of a
 * name.
 */
#include "server/gameweave/FormParameters.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace gw::server {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// A malformed escape is no error: its '%' is copied as it stands, so "100%" and "%zz" come out
// unchanged. An escaped "%2B" stays a plus even with plusIsSpace, since only a literal '+' is
// turned into a space.
std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

std::string percentEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The bytes must be unsigned: a negative char would give a negative index into kHex. A slash,
    // 0x2F, gives digits 2 and 15, so "%2F".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<long long> parseInteger(std::string_view text) {
    // from_chars takes a minus sign but no plus, so a leading plus is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12a", " 12", an empty text and a value too large for
    // long long all give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

FormParameters FormParameters::parse(std::string_view text) {
    FormParameters out;
    while (!text.empty()) {
        size_t amp = text.find('&');
        // Splitting comes before decoding, so an escaped '&' or '=' stays inside its name or
        // value. "a=1&&b" gives a with "1" and b with an empty value.
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string_view name = pair.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        out.add(percentDecode(name, true), percentDecode(value, true));
    }
    return out;
}

std::optional<std::string> FormParameters::get(std::string_view name) const {
    for (const auto& [k, v] : mPairs)
        if (k == name) return v;
    return std::nullopt;
}

std::string FormParameters::value(std::string_view name, std::string fallback) const {
    auto found = get(name);
    return found ? *found : std::move(fallback);
}

std::vector<std::string> FormParameters::all(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : mPairs)
        if (k == name) out.push_back(v);
    return out;
}

std::optional<long long> FormParameters::integer(std::string_view name) const {
    auto found = get(name);
    // A missing name and a malformed number both give nothing; the caller can't tell them apart.
    return found ? parseInteger(*found) : std::nullopt;
}

bool FormParameters::boolean(std::string_view name, bool fallback) const {
    auto found = get(name);
    if (!found) return fallback;
    // The fallback covers only a missing name: a value that is present but not listed here, even
    // an empty one, is false.
    return *found == "1" || equalsIgnoringCase(*found, "true") || equalsIgnoringCase(*found, "yes");
}

}  // namespace gw::server
