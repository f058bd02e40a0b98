#pragma once
// The request CRC-32 by carry-less multiplication (PCLMULQDQ), for long inputs on processors that have
// it. Internal to wn_stream_crc32.cpp; tests reach both engines through the functions declared there.

#include <cstddef>
#include <cstdint>

namespace gw::crc32_fold {

// True when this processor can run foldBlocks().
bool available();

// Folds the 16-byte blocks of `data` (`size` a multiple of 16, at least 64) into the running value
// `crc` and returns the new running value: the same result as the table engine over those bytes.
uint32_t foldBlocks(uint32_t crc, const uint8_t* data, size_t size);

}  // namespace gw::crc32_fold
