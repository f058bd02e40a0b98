#pragma once
// Percent-escaping of request parameter values.

#include <string>
#include <string_view>

#include "sdk/kernel/GWISerializer.h"

namespace gw {

class GWStringUtility {
public:
    // `text` (UTF-8) with every byte outside A-Z, a-z, 0-9, '-' and '_' written as %XX (upper-case hex
    // digits): the characters a URL may not hold, and besides them !@#$%^&*()+=\][{}|';:"/.,<>?`~ and
    // the space.
    static std::string convertToValidParameter(std::string_view text);

    // `text` with every %XX escape replaced by the byte it encodes; nil when the text is not a valid
    // escaping: a '%' without two hexadecimal digits, or escapes that decode to bytes that are not
    // UTF-8. A '+' stays a '+'.
    static GWNullableString convertFromValidParameter(std::string_view text);
};

}  // namespace gw
