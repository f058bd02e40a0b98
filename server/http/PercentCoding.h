#pragma once
// Percent coding of URLs and forms (RFC 3986): decoding a request's path or a parameter, and the
// OAuth encoding of a value.

#include <string>
#include <string_view>

namespace gw::server {

// Percent-decoding of `text`; `plusIsSpace` reads "+" as a blank (form encoding). Malformed escapes
// are kept as they are.
std::string percentDecode(std::string_view text, bool plusIsSpace);
// The OAuth percent-encoding: ASCII letters, digits, "-", ".", "_" and "~" stay, every other byte
// becomes "%" and two upper-case hexadecimal digits.
std::string percentEncode(std::string_view text);

}  // namespace gw::server
