#pragma once
// Converters from an input encoding to UTF-8, the parser's only internal encoding. A converter
// takes whole characters only: it stops before a sequence cut by the end of its input (the reader
// carries the tail over to the next block) and before an invalid sequence.

#include <cstddef>

namespace gw {

enum {
    XMLENC_OK = 0,          // all input converted
    XMLENC_OUTPUT_FULL = 1, // stopped: no room for the next character
    XMLENC_INCOMPLETE = 2,  // stopped before a sequence cut by the end of the input
    XMLENC_ILLEGAL = 3,     // stopped before an invalid sequence
};

// Converts from *in (*inLeft bytes) to *out (*outLeft bytes of room), advancing all four; returns an
// XMLENC_* status.
using XMLENCODER = int (*)(const unsigned char** in, size_t* inLeft, unsigned char** out, size_t* outLeft);

// ISO-8859-1 (also used for US-ASCII): bytes of 0x80 and above become two-byte sequences.
int Latin1ToUtf8(const unsigned char** in, size_t* inLeft, unsigned char** out, size_t* outLeft);
// UTF-8 checked and copied: lead bytes 0xC0 to 0xFD (two to six bytes), continuation bytes 0x80 to
// 0xBF, no overlong forms.
int Utf8ToUtf8(const unsigned char** in, size_t* inLeft, unsigned char** out, size_t* outLeft);

}  // namespace gw
