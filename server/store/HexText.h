#pragma once
// Bytes written as lower-case hexadecimal: how the servers write the secrets they issue and the digests
// they keep.

#include <cstddef>
#include <string>

namespace gw::server {

inline std::string hexText(const unsigned char* bytes, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

}  // namespace gw::server
