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

// The memory implementations of the operations, one for each (wn_stream.h says what each does); the
// public entry points reach them through the tables below.
int8_t wn_stream_mfile_is8(_wn_stream_t* s);
int16_t wn_stream_mfile_is16(_wn_stream_t* s);
int32_t wn_stream_mfile_is32(_wn_stream_t* s);
int64_t wn_stream_mfile_is64(_wn_stream_t* s);
uint8_t wn_stream_mfile_iu8(_wn_stream_t* s);
uint16_t wn_stream_mfile_iu16(_wn_stream_t* s);
uint32_t wn_stream_mfile_iu32(_wn_stream_t* s);
uint64_t wn_stream_mfile_iu64(_wn_stream_t* s);
float wn_stream_mfile_ifloat(_wn_stream_t* s);
bool wn_stream_mfile_ibytes(_wn_stream_t* s, uint8_t* out, size_t count);
uint8_t wn_stream_mfile_ib(_wn_stream_t* s);
char* wn_stream_mfile_iutf8(_wn_stream_t* s, size_t* length);
char* wn_stream_mfile_istr(_wn_stream_t* s, size_t* length);
size_t wn_stream_mfile_istrn(_wn_stream_t* s, char* out, size_t capacity);
void wn_stream_mfile_os8(_wn_stream_t* s, int8_t v);
void wn_stream_mfile_os16(_wn_stream_t* s, int16_t v);
void wn_stream_mfile_os32(_wn_stream_t* s, int32_t v);
void wn_stream_mfile_os64(_wn_stream_t* s, int64_t v);
void wn_stream_mfile_ou8(_wn_stream_t* s, uint8_t v);
void wn_stream_mfile_ou16(_wn_stream_t* s, uint16_t v);
void wn_stream_mfile_ou32(_wn_stream_t* s, uint32_t v);
void wn_stream_mfile_ou64(_wn_stream_t* s, uint64_t v);
void wn_stream_mfile_ofloat(_wn_stream_t* s, float v);
void wn_stream_mfile_obytes(_wn_stream_t* s, const uint8_t* bytes, size_t count);
void wn_stream_mfile_ob(_wn_stream_t* s, bool v);
void wn_stream_mfile_outf8(_wn_stream_t* s, std::string_view v);
void wn_stream_mfile_ostr(_wn_stream_t* s, std::string_view v);
void wn_stream_mfile_close(_wn_stream_t* s);
bool wn_stream_mfile_eof(_wn_stream_t* s);

// The operation tables installed by wn_stream_mfile_open.
extern const wn_stream_ops_t wn_stream_mfile_read_ops;
extern const wn_stream_ops_t wn_stream_mfile_write_ops;

}  // namespace gw
