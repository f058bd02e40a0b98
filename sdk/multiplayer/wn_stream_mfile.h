#pragma once
// The memory implementation of the stream's operations (wn_stream.h) and the way to open a stream
// over a buffer.

#include <cstddef>
#include <cstdint>

#include "sdk/multiplayer/wn_stream.h"

namespace gw {

// Clears `stream` and opens it over `buffer` of `size` bytes (not owned; must outlive the stream's
// use) in `mode` (WN_STREAM_MODE_READ reads `buffer`, WN_STREAM_MODE_WRITE writes it; any other mode
// opens the record with no operations). `crc` turns the running CRC on. Sets status 1, CRC 0 and
// position 0. Always answers 1.
int wn_stream_mfile_open(_wn_stream_t* stream, void* buffer, size_t size, int mode, bool crc);
// The same for reading bytes the caller may not change.
int wn_stream_mfile_open_read(_wn_stream_t* stream, const void* buffer, size_t size, bool crc);

// The operation tables installed by wn_stream_mfile_open.
extern const wn_stream_ops_t wn_stream_mfile_read_ops;
extern const wn_stream_ops_t wn_stream_mfile_write_ops;

}  // namespace gw
