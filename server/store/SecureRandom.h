#pragma once
// The one source of every value that lets its holder in (a token, a session key, a secret, a salt, a
// link's code, an upload grant): the system's secure random source (OpenSSL's generator, seeded and
// reseeded from the kernel's own source). No number of values it gave out tells the next one, as a
// general-purpose generator's outputs would (624 outputs of a Mersenne Twister give its whole state).
// A secret the servers issue is kSecretBytes or more. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace gw::server {

// The source gave no bytes: the caller's request fails (as a failing database does), nothing is issued.
struct RandomSourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// 128 bits: the least a secret that lets its holder in may carry.
inline constexpr size_t kSecretBytes = 16;

// Fills `length` bytes at `out`. Throws RandomSourceError.
void secureRandomBytes(void* out, size_t length);
// `bytes` random bytes in lower-case hexadecimal (twice as many characters). Throws RandomSourceError.
std::string secureRandomHex(size_t bytes = kSecretBytes);
// A random 32-bit number, for a value whose width the wire fixes. Throws RandomSourceError.
uint32_t secureRandom32();

}  // namespace gw::server
