/*
 * Fills buffers from OpenSSL's RAND_bytes(); the hexadecimal and 32-bit forms both draw through
 * secureRandomBytes(), so a failing source throws before either has a value to return.
 */
#include "server/store/SecureRandom.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "server/store/HexText.h"

namespace gw::server {

void secureRandomBytes(void* out, size_t length) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (length > 0) {
        // RAND_bytes() takes its length as an int, so a longer request is filled in pieces.
        const int piece = static_cast<int>(std::min<size_t>(length, INT_MAX));
        if (RAND_bytes(bytes, piece) != 1) throw RandomSourceError("the secure random source gave no bytes");
        bytes += piece;
        length -= static_cast<size_t>(piece);
    }
}

std::string secureRandomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    secureRandomBytes(buffer.data(), buffer.size());
    return hexText(buffer.data(), buffer.size());
}

uint32_t secureRandom32() {
    unsigned char bytes[4];
    secureRandomBytes(bytes, sizeof bytes);
    // The top byte is widened first: 0x80 << 24 does not fit a signed int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace gw::server
