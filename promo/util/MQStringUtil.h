#pragma once
// String helpers of the promotion client.

#include <string>
#include <string_view>

namespace gw {

class MQStringUtil {
public:
    // `text` (UTF-8) safe to put into HTML: the five markup characters and the HTML 4.01 special
    // characters (OElig ... euro) become their named entities, every other character above ASCII
    // a decimal reference of its code point ("&#233;"), ASCII stays. Bytes that are not UTF-8 become
    // U+FFFD's reference.
    static std::string stringByHtmlEscapingString(std::string_view text);
};

}  // namespace gw
