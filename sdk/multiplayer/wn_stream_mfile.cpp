/*
 * Implements the stream operations over a plain memory buffer and the functions that open such a
 * stream. Opening resets the record and picks the read or the write table, which the public
 * wrappers then call through. Reads go through take and skip, writes through put; these clamp to
 * the bytes left, advance the position and feed the running CRC, so the typed operations above
 * them do no bounds arithmetic of their own. Closing comes last, once the whole message has been
 * read or written, because the CRC trailer is taken from or put at the current position.
 */
#include "sdk/multiplayer/wn_stream_mfile.h"

#include <bit>
#include <cstring>

#include "sdk/multiplayer/wn_stream_crc32.h"

namespace gw {
namespace {

// Reading ---------------------------------------------------------------------------------------------

// Copies `count` bytes at the position into `out` and advances. Past the end it copies what is there,
// zero-fills the rest, moves to the end and marks the stream failed.
bool take(_wn_stream_t* s, uint8_t* out, size_t count) {
    const size_t have = wn_stream_remaining(s);
    const size_t n = count <= have ? count : have;
    // With nothing to copy the buffer may be null, which memcpy does not allow even for a count of
    // 0.
    if (n) {
        std::memcpy(out, s->in + s->position, n);
        // Only the bytes really read enter the CRC, not the zeros filled in below.
        if (s->crc) s->crc32 = wn_stream_crc32_update(s->crc32, out, n);
        s->position += n;
    }
    if (n < count) {
        // With two bytes FE CA left, a u32 read gets FE CA 00 00, answers 0x0000CAFE and leaves
        // the stream failed at its end.
        std::memset(out + n, 0, count - n);
        s->failed = 1;
        return false;
    }
    return true;
}

// Skips `count` bytes (through the CRC), as far as there are any.
void skip(_wn_stream_t* s, size_t count) {
    const size_t have = wn_stream_remaining(s);
    const size_t n = count <= have ? count : have;
    if (s->crc) s->crc32 = wn_stream_crc32_update(s->crc32, s->in + s->position, n);
    s->position += n;
    if (n < count) s->failed = 1;
}

// Builds the value from its last byte down, so the result does not depend on the host's byte
// order: 34 12 becomes 0x12, then 0x1234. The shifting is done in the unsigned type and converted
// at the end, which is how FF read as int8_t gives -1.
template <typename T>
T readLE(_wn_stream_t* s) {
    uint8_t b[sizeof(T)];
    take(s, b, sizeof b);
    std::make_unsigned_t<T> v = 0;
    for (size_t i = sizeof(T); i-- > 0;) v = static_cast<decltype(v)>((v << 8) | b[i]);
    return static_cast<T>(v);
}

// A string of `length` bytes in a new buffer of length + 1 ending in a zero byte, or a missing one
// (null) for 0. A length beyond the bytes left is refused without allocating for it: the stream fails
// and moves to the end.
char* readString(_wn_stream_t* s, size_t length, size_t* lengthOut) {
    if (length == 0) return nullptr;
    // The length comes from the stream and can be up to 4 GB for a u32 prefix, so it is checked
    // before the allocation. The null answer looks like that of a missing string; only the failed
    // mark tells them apart.
    if (length > wn_stream_remaining(s)) {
        skip(s, length);
        return nullptr;
    }
    char* v = new char[length + 1];
    take(s, reinterpret_cast<uint8_t*>(v), length);
    v[length] = '\0';
    if (lengthOut) *lengthOut = length;
    return v;
}

// Writing ---------------------------------------------------------------------------------------------

// Stores `count` bytes at the position and advances; past the end only what fits is stored and the
// stream is marked failed.
void put(_wn_stream_t* s, const uint8_t* bytes, size_t count) {
    const size_t room = wn_stream_remaining(s);
    const size_t n = count <= room ? count : room;
    if (n) {
        std::memcpy(s->out + s->position, bytes, n);
        // Runs over the bytes stored, so after a cut-off write the CRC still matches what the
        // buffer holds.
        if (s->crc) s->crc32 = wn_stream_crc32_update(s->crc32, bytes, n);
        s->position += n;
    }
    if (n < count) s->failed = 1;
}

// The type of the argument decides how many bytes go out, so callers cast or name the type where
// an int would otherwise be deduced. The low byte goes first: 0x1234 is stored as 34 12.
template <typename T>
void writeLE(_wn_stream_t* s, T value) {
    auto v = static_cast<std::make_unsigned_t<T>>(value);
    uint8_t b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    put(s, b, sizeof b);
}

}  // namespace

// Reading -----------------------------------------------------------------------------------------------

int8_t wn_stream_mfile_is8(_wn_stream_t* s) { return readLE<int8_t>(s); }
int16_t wn_stream_mfile_is16(_wn_stream_t* s) { return readLE<int16_t>(s); }
int32_t wn_stream_mfile_is32(_wn_stream_t* s) { return readLE<int32_t>(s); }
int64_t wn_stream_mfile_is64(_wn_stream_t* s) { return readLE<int64_t>(s); }
uint8_t wn_stream_mfile_iu8(_wn_stream_t* s) { return readLE<uint8_t>(s); }
uint16_t wn_stream_mfile_iu16(_wn_stream_t* s) { return readLE<uint16_t>(s); }
uint32_t wn_stream_mfile_iu32(_wn_stream_t* s) { return readLE<uint32_t>(s); }
uint64_t wn_stream_mfile_iu64(_wn_stream_t* s) { return readLE<uint64_t>(s); }
// Carries the bit pattern over unchanged, with no numeric conversion.
float wn_stream_mfile_ifloat(_wn_stream_t* s) { return std::bit_cast<float>(readLE<uint32_t>(s)); }
bool wn_stream_mfile_ibytes(_wn_stream_t* s, uint8_t* out, size_t count) { return count == 0 || take(s, out, count); }
uint8_t wn_stream_mfile_ib(_wn_stream_t* s) { return readLE<uint8_t>(s); }
char* wn_stream_mfile_iutf8(_wn_stream_t* s, size_t* length) { return readString(s, readLE<uint32_t>(s), length); }
char* wn_stream_mfile_istr(_wn_stream_t* s, size_t* length) { return readString(s, readLE<uint16_t>(s), length); }

// With a capacity of 4, a string of 3 bytes is copied with a zero byte after it and answers 3; one
// of 10 bytes fills all 4 with no zero byte, and the other 6 are skipped. The answer comes from
// the length prefix, so on a truncated stream it also counts zeros filled in by take, and the
// failed mark must be checked.
size_t wn_stream_mfile_istrn(_wn_stream_t* s, char* out, size_t capacity) {
    if (capacity == 0) return 0;
    const size_t length = readLE<uint16_t>(s);
    const size_t copied = length < capacity ? length : capacity;
    if (copied) take(s, reinterpret_cast<uint8_t*>(out), copied);
    // The rest must still be passed over, or the next read would start inside this string; it also
    // has to enter the CRC.
    skip(s, length - copied);
    if (copied < capacity) out[copied] = '\0';
    return copied;
}

// Writing -----------------------------------------------------------------------------------------------

void wn_stream_mfile_os8(_wn_stream_t* s, int8_t v) { writeLE(s, v); }
void wn_stream_mfile_os16(_wn_stream_t* s, int16_t v) { writeLE(s, v); }
void wn_stream_mfile_os32(_wn_stream_t* s, int32_t v) { writeLE(s, v); }
void wn_stream_mfile_os64(_wn_stream_t* s, int64_t v) { writeLE(s, v); }
void wn_stream_mfile_ou8(_wn_stream_t* s, uint8_t v) { writeLE(s, v); }
void wn_stream_mfile_ou16(_wn_stream_t* s, uint16_t v) { writeLE(s, v); }
void wn_stream_mfile_ou32(_wn_stream_t* s, uint32_t v) { writeLE(s, v); }
void wn_stream_mfile_ou64(_wn_stream_t* s, uint64_t v) { writeLE(s, v); }
void wn_stream_mfile_ofloat(_wn_stream_t* s, float v) { writeLE(s, std::bit_cast<uint32_t>(v)); }
void wn_stream_mfile_obytes(_wn_stream_t* s, const uint8_t* bytes, size_t count) {
    if (count) put(s, bytes, count);
}
void wn_stream_mfile_ob(_wn_stream_t* s, bool v) { writeLE<uint8_t>(s, v ? 1 : 0); }
void wn_stream_mfile_outf8(_wn_stream_t*, std::string_view) {}
void wn_stream_mfile_ostr(_wn_stream_t* s, std::string_view v) {
    // Cast to 16 bits, a size of 70,000 would go out as 4,464 and the reader would take the
    // remaining bytes for the next values.
    if (v.size() > 0xFFFF) {
        s->failed = 1;
        return;
    }
    writeLE(s, static_cast<uint16_t>(v.size()));
    put(s, reinterpret_cast<const uint8_t*>(v.data()), v.size());
}

// Both modes -------------------------------------------------------------------------------------------

void wn_stream_mfile_close(_wn_stream_t* s) {
    if (!s->crc) return;
    if (s->mode == WN_STREAM_MODE_WRITE) {
        // The complement is computed before the call, so the trailer does not cover itself. Its
        // own bytes then pass through the running CRC, and a second close would append another
        // four bytes, so close once.
        writeLE(s, ~s->crc32);
        return;
    }
    const uint32_t expected = ~s->crc32;
    // Switched off while the trailer is read, so that the running value stays that of the message
    // alone.
    s->crc = 0;
    // Needed because a short read is filled with zeros: with only 12 34 left the stored value
    // would read 0x00003412 and could equal the expected one.
    const bool complete = wn_stream_remaining(s) >= 4;
    const uint32_t stored = readLE<uint32_t>(s);
    s->crc = 1;
    s->status = complete && stored == expected ? 0 : 1;
}

// On a read stream with the CRC flag the trailer counts as unread, so this stays false after the
// last value until close has read it.
bool wn_stream_mfile_eof(_wn_stream_t* s) { return s->position >= s->size; }

// Entries not named here keep the null default, which is what dispatch tests for. Designators must
// follow the order of the fields in wn_stream_ops_t.
const wn_stream_ops_t wn_stream_mfile_read_ops = {
    .is8 = wn_stream_mfile_is8,
    .is16 = wn_stream_mfile_is16,
    .is32 = wn_stream_mfile_is32,
    .is64 = wn_stream_mfile_is64,
    .iu8 = wn_stream_mfile_iu8,
    .iu16 = wn_stream_mfile_iu16,
    .iu32 = wn_stream_mfile_iu32,
    .iu64 = wn_stream_mfile_iu64,
    .ifloat = wn_stream_mfile_ifloat,
    .ibytes = wn_stream_mfile_ibytes,
    .ib = wn_stream_mfile_ib,
    .iutf8 = wn_stream_mfile_iutf8,
    .istr = wn_stream_mfile_istr,
    .istrn = wn_stream_mfile_istrn,
    .close = wn_stream_mfile_close,
    .eof = wn_stream_mfile_eof,
};

const wn_stream_ops_t wn_stream_mfile_write_ops = {
    .os8 = wn_stream_mfile_os8,
    .os16 = wn_stream_mfile_os16,
    .os32 = wn_stream_mfile_os32,
    .os64 = wn_stream_mfile_os64,
    .ou8 = wn_stream_mfile_ou8,
    .ou16 = wn_stream_mfile_ou16,
    .ou32 = wn_stream_mfile_ou32,
    .ou64 = wn_stream_mfile_ou64,
    .ofloat = wn_stream_mfile_ofloat,
    .obytes = wn_stream_mfile_obytes,
    .ob = wn_stream_mfile_ob,
    .outf8 = wn_stream_mfile_outf8,
    .ostr = wn_stream_mfile_ostr,
    .close = wn_stream_mfile_close,
    .eof = wn_stream_mfile_eof,
};

int wn_stream_mfile_open(_wn_stream_t* stream, void* buffer, size_t size, int mode, bool crc) {
    *stream = _wn_stream_t{};
    stream->mode = mode;
    stream->crc = crc ? 1 : 0;
    // Stays 1 unless a read stream with the CRC flag is closed on a matching trailer; without the
    // flag, close leaves it alone.
    stream->status = 1;
    // A null buffer counts as empty whatever size is given, so the first read or write of a byte
    // fails without touching it.
    stream->size = buffer ? size : 0;
    if (mode == WN_STREAM_MODE_READ) {
        stream->in = static_cast<const uint8_t*>(buffer);
        stream->ops = &wn_stream_mfile_read_ops;
    } else if (mode == WN_STREAM_MODE_WRITE) {
        stream->out = static_cast<uint8_t*>(buffer);
        stream->ops = &wn_stream_mfile_write_ops;
    }
    return 1;
}

int wn_stream_mfile_open_read(_wn_stream_t* stream, const void* buffer, size_t size, bool crc) {
    // Opened on null first because the general function takes a non-const buffer. The buffer and
    // size must be set afterwards, since opening resets the whole record.
    wn_stream_mfile_open(stream, nullptr, 0, WN_STREAM_MODE_READ, crc);
    stream->in = static_cast<const uint8_t*>(buffer);
    stream->size = buffer ? size : 0;
    return 1;
}

}  // namespace gw
