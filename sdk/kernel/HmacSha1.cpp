/*
 * Computes HMAC-SHA1 as two SHA-1 passes, the second over the first one's digest, using stack
 * buffers only.
 */
#include "sdk/kernel/HmacSha1.h"

#include <cstring>

#include "sdk/kernel/SHA1.h"

namespace gw {

void hmac_sha1(const uint8_t* text, size_t textLength, const uint8_t* key, size_t keyLength, uint8_t digest[20]) {
    // Starts as zeros, which pad a short key to the full block; a hashed key fills 20 bytes and
    // leaves 44 zeros.
    uint8_t keyBlock[64] = {};
    if (keyLength > 64) {
        SHA1(key, keyLength, keyBlock);
    } else if (keyLength > 0) {
        std::memcpy(keyBlock, key, keyLength);
    }

    uint8_t pad[64];
    for (int i = 0; i < 64; ++i) pad[i] = keyBlock[i] ^ 0x36;
    SHA1_CTX context;
    SHA1Init(&context);
    SHA1Update(&context, pad, 64);
    SHA1Update(&context, text, textLength);
    uint8_t inner[20];
    SHA1Final(inner, &context);

    for (int i = 0; i < 64; ++i) pad[i] = keyBlock[i] ^ 0x5C;
    SHA1Init(&context);
    SHA1Update(&context, pad, 64);
    SHA1Update(&context, inner, 20);
    SHA1Final(digest, &context);
}

}  // namespace gw
