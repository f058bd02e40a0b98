#pragma once
// SHA-1 (FIPS 180-4) over byte buffers: no allocation, the state lives in the caller's context.
// Used for the OAuth request signature through hmac_sha1.

#include <cstddef>
#include <cstdint>

namespace gw {

struct SHA1_CTX {
    uint32_t state[5];
    uint32_t count[2];  // message length in bits, low word first
    uint8_t buffer[64];
};

// Starts a digest.
void SHA1Init(SHA1_CTX* context);
// Feeds `length` bytes (may be 0; `data` may then be null).
void SHA1Update(SHA1_CTX* context, const void* data, size_t length);
// Pads, writes the 20-byte digest (big-endian) and wipes the context, which must be re-initialised
// before further use.
void SHA1Final(uint8_t digest[20], SHA1_CTX* context);
// One 80-round compression of a 64-byte block into `state`.
void SHA1Transform(uint32_t state[5], const uint8_t block[64]);

// The digest of one buffer.
void SHA1(const void* data, size_t length, uint8_t digest[20]);

// Whether whole blocks go through the processor's SHA instructions (where it has them; answered once
// at start-up). Turning it off forces the portable compression, so tests check both; answers whether
// the hardware path is in use afterwards. Not to be called while another thread is hashing.
bool SHA1SetHardwareAcceleration(bool enabled);

}  // namespace gw
