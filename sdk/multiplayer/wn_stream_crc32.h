#pragma once
// The CRC-32 of the multiplayer requests' trailer.
//
// It is a reflected CRC whose table is built by the right-shifting construction from the constant
// 0x04C11DB7 (not 0xEDB88320), started at 0 and complemented at the end. It is therefore not the CRC
// of zlib or of Ethernet: over "abc" it is 0xFCE58C51, over "123456789" 0xFCD74687, over nothing
// 0xFFFFFFFF. The server checks exactly this function, so it must not be "corrected".
//
// The tables are built at compile time: every function here may be called from any thread at any time.

#include <array>
#include <cstddef>
#include <cstdint>

namespace gw {

// The 256-entry table of the running update crc = T[(crc ^ b) & 0xFF] ^ (crc >> 8).
const std::array<uint32_t, 256>& wn_stream_crc32_table();

// Kept for the transport's start, which used to build the table: the table now exists before main(),
// so this does nothing. Safe to call any number of times.
void wn_stream_crc32_init();

// Checks the table against its known entries and a known checksum; false would mean a broken build.
bool wn_stream_crc32_check();

// Folds `size` bytes into the running value `crc` (0 at the start of a message) and returns the new
// running value. `data` may be null when `size` is 0. Splitting a message anywhere gives the same result.
uint32_t wn_stream_crc32_update(uint32_t crc, const uint8_t* data, size_t size);

// The same value by the eight-table engine alone, on any processor; wn_stream_crc32_update() uses
// carry-less multiplication for long inputs where the processor has it.
uint32_t wn_stream_crc32_update_portable(uint32_t crc, const uint8_t* data, size_t size);

// The trailer value of a whole message: the complement of the running value over all its bytes.
inline uint32_t wn_stream_crc32(const uint8_t* data, size_t size) { return ~wn_stream_crc32_update(0, data, size); }

// The same engine over any reflected constant, started at `crc`. With 0xEDB88320, a start of
// 0xFFFFFFFF and a final complement it is the common CRC-32, which is how the engine is checked
// against zlib. Builds its tables on each call: meant for tests and benchmarks, not hot paths.
uint32_t wn_stream_crc32_update_with_constant(uint32_t constant, uint32_t crc, const uint8_t* data, size_t size);

}  // namespace gw
