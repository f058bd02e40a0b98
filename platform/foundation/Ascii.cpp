/*
 * Folds case byte by byte through lower(), on which the comparisons here rest, so they all agree
 * on which letters are equal. Nothing depends on a terminating zero.
 */
#include "platform/foundation/Ascii.h"

#include <algorithm>

namespace gw {

std::string Ascii::lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

bool Ascii::equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool Ascii::startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Compared as unsigned, bytes from 0x80 up sort after all ASCII, whether char is signed or not.
bool Ascii::lessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    });
}

// The result points into `text` and must not outlive it. " a b " gives first 1 and last 3, so 3
// characters: "a b".
std::string_view Ascii::trimmed(std::string_view text, std::string_view blanks) {
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace gw
