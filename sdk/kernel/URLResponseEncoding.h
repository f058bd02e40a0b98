#pragma once
// A reply's text in the character set its header names (any IANA name or alias the converters know:
// UTF-8, UTF-16 with or without its byte-order mark, ISO-8859-x, windows-125x, Shift_JIS, ...); UTF-8
// when none is named or the name is unknown. Safe from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gw {

class HTTPURLResponse;

class URLResponseEncoding {
public:
    // `bytes` as UTF-8 text by the character set `charset`; nothing when they are no text in it (a
    // byte sequence the set does not have), so that no caller acts on a half-read text.
    static std::optional<std::string> decode(const std::vector<uint8_t>& bytes, const std::string& charset);
    // The character set the reply header `response` names; "UTF-8" when it names none, or one the
    // converters do not know (and without a header).
    static std::string encoding(const HTTPURLResponse* response);
};

}  // namespace gw
