/*
 * Hashes the token in one OpenSSL call and writes the digest out through hexText(): 32 bytes
 * become 64 characters.
 */
#include "server/store/TokenDigest.h"

#include <openssl/evp.h>

#include "server/store/HexText.h"
#include "server/store/SqliteDatabase.h"

namespace gw::server {

std::string tokenDigest(const std::string& token) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), out, &size, EVP_sha256(), nullptr) != 1) throw DatabaseError("SHA-256 failed");
    return hexText(out, size);
}

}  // namespace gw::server
