#pragma once
// HMAC-SHA1 (RFC 2104) over byte buffers, with no allocation.

#include <cstddef>
#include <cstdint>

namespace gw {

// Writes the 20-byte HMAC-SHA1 of `text` under `key` to `digest`. A key longer than 64 bytes is
// first replaced by its SHA-1 digest. Null pointers are allowed with a length of 0.
void hmac_sha1(const uint8_t* text, size_t textLength, const uint8_t* key, size_t keyLength, uint8_t digest[20]);

}  // namespace gw
