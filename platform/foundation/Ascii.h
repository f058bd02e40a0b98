#pragma once
// Case and blanks in protocol text: header and cookie names, URL schemes and hosts, keywords. Only
// A–Z and a–z change case, whatever the process locale; other bytes (UTF-8 included) compare as
// they are. Stateless and safe from any thread.

#include <string>
#include <string_view>

namespace gw {

class Ascii {
public:
    static constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
    static std::string lowered(std::string_view text);

    static bool equalIgnoringCase(std::string_view a, std::string_view b);
    static bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
    // A strict weak order for sorting names without regard to case.
    static bool lessIgnoringCase(std::string_view a, std::string_view b);

    // `text` without the `blanks` at either end (space and tab unless told otherwise).
    static std::string_view trimmed(std::string_view text, std::string_view blanks = " \t");
};

}  // namespace gw
