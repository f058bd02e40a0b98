#pragma once
// The memory stream with which every multiplayer request is written and every reply read.
//
// A stream is a record over a caller's buffer (not owned: the buffer must outlive the stream's use)
// with a table of operations chosen by its mode when it is opened (wn_stream_mfile_open). Values are
// little-endian with no padding; strings are a u16 length and that many bytes, a length of 0 being a
// missing string. With the CRC flag every byte read or written passes through the running CRC-32
// (wn_stream_crc32.h), and closing a write stream appends the CRC trailer.
//
// A string read from a stream is n + 1 bytes ending in a zero byte, allocated for the reader, who owns
// it and frees it with wn_cstr_free; a missing string is null.
//
// The stream never touches memory outside its buffer. An operation that cannot be done in full (a read
// or write past the end, a string longer than its length field, an operation the mode does not have)
// sets `failed`, which stays set: a read then delivers what was there and zeros for the rest, a write
// stores what fits. Callers check `failed` once after a series of operations.
//
// One stream is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gw {

enum : int { WN_STREAM_MODE_READ = 0, WN_STREAM_MODE_WRITE = 1 };

struct _wn_stream_t;

// The operations of one mode; the entries the mode does not have are null.
struct wn_stream_ops_t {
    int8_t (*is8)(_wn_stream_t*) = nullptr;
    int16_t (*is16)(_wn_stream_t*) = nullptr;
    int32_t (*is32)(_wn_stream_t*) = nullptr;
    int64_t (*is64)(_wn_stream_t*) = nullptr;
    uint8_t (*iu8)(_wn_stream_t*) = nullptr;
    uint16_t (*iu16)(_wn_stream_t*) = nullptr;
    uint32_t (*iu32)(_wn_stream_t*) = nullptr;
    uint64_t (*iu64)(_wn_stream_t*) = nullptr;
    float (*ifloat)(_wn_stream_t*) = nullptr;
    bool (*ibytes)(_wn_stream_t*, uint8_t* out, size_t count) = nullptr;
    uint8_t (*ib)(_wn_stream_t*) = nullptr;
    char* (*iutf8)(_wn_stream_t*, size_t* length) = nullptr;
    char* (*istr)(_wn_stream_t*, size_t* length) = nullptr;
    size_t (*istrn)(_wn_stream_t*, char* out, size_t capacity) = nullptr;

    void (*os8)(_wn_stream_t*, int8_t) = nullptr;
    void (*os16)(_wn_stream_t*, int16_t) = nullptr;
    void (*os32)(_wn_stream_t*, int32_t) = nullptr;
    void (*os64)(_wn_stream_t*, int64_t) = nullptr;
    void (*ou8)(_wn_stream_t*, uint8_t) = nullptr;
    void (*ou16)(_wn_stream_t*, uint16_t) = nullptr;
    void (*ou32)(_wn_stream_t*, uint32_t) = nullptr;
    void (*ou64)(_wn_stream_t*, uint64_t) = nullptr;
    void (*ofloat)(_wn_stream_t*, float) = nullptr;
    void (*obytes)(_wn_stream_t*, const uint8_t* bytes, size_t count) = nullptr;
    void (*ob)(_wn_stream_t*, bool) = nullptr;
    void (*outf8)(_wn_stream_t*, std::string_view) = nullptr;
    void (*ostr)(_wn_stream_t*, std::string_view) = nullptr;

    void (*close)(_wn_stream_t*) = nullptr;
    bool (*eof)(_wn_stream_t*) = nullptr;
};

struct _wn_stream_t {
    int mode = -1;               // WN_STREAM_MODE_READ or _WRITE; anything else has no operations
    uint8_t crc = 0;             // every byte read or written passes through `crc32`
    uint8_t status = 0;          // 1 at open; after closing a read stream with `crc`: 0 = trailer matched
    uint8_t failed = 0;          // an operation could not be done in full (see above); sticky
    uint32_t crc32 = 0;          // the running CRC, 0 at open
    size_t position = 0;         // next byte to read or write; after closing, the total length
    size_t size = 0;             // bytes in the buffer
    const uint8_t* in = nullptr; // the buffer of a read stream (not owned)
    uint8_t* out = nullptr;      // the buffer of a write stream (not owned)
    const wn_stream_ops_t* ops = nullptr;
};

// Public entry points: each dispatches through the stream's table. An operation that the stream's
// mode does not have sets `failed` and does nothing (a read answers 0 or a missing string).
uint8_t wn_stream_iu8(_wn_stream_t* s);
uint16_t wn_stream_iu16(_wn_stream_t* s);
uint32_t wn_stream_iu32(_wn_stream_t* s);
uint64_t wn_stream_iu64(_wn_stream_t* s);
int8_t wn_stream_is8(_wn_stream_t* s);
// Reads `count` raw bytes into `out` (zeros past the end); false when they were not all there.
bool wn_stream_ibytes(_wn_stream_t* s, uint8_t* out, size_t count);
// A u16 length and that many bytes, as a new zero-terminated string the caller frees with
// wn_cstr_free; a length of 0 is a missing string (null), never "". `length` (may be null) receives
// the string's length in bytes (it may hold zero bytes of its own).
char* wn_stream_istr(_wn_stream_t* s, size_t* length = nullptr);
// A u32 length and that many bytes, as wn_stream_istr; a length of 0 is a missing string.
char* wn_stream_iutf8(_wn_stream_t* s, size_t* length = nullptr);
// Frees a string read from a stream; a missing one (null) is accepted.
void wn_cstr_free(char* string);
// Reads a u16-length string into `out` of `capacity` bytes: copies at most `capacity` bytes, adds a
// zero byte when fewer were copied, and answers the count copied; the bytes past the capacity are
// skipped. A capacity of 0 answers 0 at once and reads nothing.
size_t wn_stream_istrn(_wn_stream_t* s, char* out, size_t capacity);
void wn_stream_ou8(_wn_stream_t* s, uint8_t v);
void wn_stream_ou16(_wn_stream_t* s, uint16_t v);
void wn_stream_ou32(_wn_stream_t* s, uint32_t v);
void wn_stream_ou64(_wn_stream_t* s, uint64_t v);
void wn_stream_ofloat(_wn_stream_t* s, float v);
void wn_stream_obytes(_wn_stream_t* s, const uint8_t* bytes, size_t count);
// A boolean as the byte 1 or 0.
void wn_stream_ob(_wn_stream_t* s, bool v);
// A u16 length and the bytes; an empty (missing) string is the length 0 alone. A string of more than
// 65,535 bytes does not fit the length field: nothing is written and `failed` is set.
void wn_stream_ostr(_wn_stream_t* s, std::string_view v);
// Write mode with the CRC flag: appends the u32 complement of the running CRC. Read mode with the CRC
// flag: reads the u32 trailer outside the CRC and sets `status` to 0 when it matches, else 1 (also
// when the trailer is missing). Without the flag: nothing. The position is then the total length.
void wn_stream_close(_wn_stream_t* s);
// True when every byte of the buffer has been read or written.
bool wn_stream_eof(_wn_stream_t* s);

// Bytes left between the position and the end of the buffer.
inline size_t wn_stream_remaining(const _wn_stream_t* s) { return s->position < s->size ? s->size - s->position : 0; }

}  // namespace gw
