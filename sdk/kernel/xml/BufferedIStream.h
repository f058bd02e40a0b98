#pragma once
// The parser's reader: pulls the document through an input callback in blocks, converts each block
// to UTF-8 and keeps the converted bytes in one buffer with a read position. Bytes before the read
// position stay until the owner drops them (BufferedIStream_ResetBuf), so offsets into the buffer
// stay valid while a construct is being read; pointers do not survive a call that reads.

#include "sdk/kernel/xml/XMLEncoders.h"

namespace gw {

// Status codes of the reader. BIS_EOF is not an error: the input ended before the bytes asked for.
enum {
    BIS_EOF = 1,
    BIS_ERR_MEMALLOC = -1,
    BIS_ERR_MAXBUF = -2,   // the buffer would exceed its maximum size
    BIS_ERR_INPUT = -3,    // the input callback reported a failure
    BIS_ERR_ENCODING = -4, // invalid or cut sequence in the input
    BIS_ERR_UNSUPPORTED = -5,   // unsupported encoding name
    BIS_ERR_SWITCH = -6,        // a second, different encoding name
};

// The input callback: fills `buf` with at most `cBytes` bytes and stores the count in
// *cBytesActual. Returns 0 to go on, BIS_ERR_INPUT on failure, any other value when the input is
// exhausted after this call.
using XML_INPUTSOURCE = int (*)(unsigned char* buf, int cBytes, int* cBytesActual, void* inputData);

struct BUFFEREDISTREAM {
    unsigned char* buf;  // converted UTF-8 bytes; a zero byte always follows the available ones
    int bufsize;         // bytes allocated for `buf`
    int pos;             // read position in `buf`
    int bytesavail;      // converted bytes from `pos` on
    unsigned char* inbuf;  // raw input not yet converted: [inpos, inlen)
    int inbufsize;       // bytes allocated (16 spare bytes for a cut sequence plus one block)
    int inpos;
    int inlen;
    int blocksize;       // bytes asked of the input callback at a time
    int maxbufsize;      // largest size `buf` may grow to
    int eof;             // the input callback said the input is exhausted
    XML_INPUTSOURCE inputsrc;
    void* inputData;
    XMLENCODER encode;   // converter in force; null until an encoding is set (UTF-8 then)
    int encerr;          // last converter status (XMLENC_*)
    char encname[20];    // the encoding name in force, "" when none was set
    int err;             // first reader failure (BIS_ERR_*), 0 while none
};

// Sets up an empty reader asking for `blocksize` bytes at a time. Returns 0 or BIS_ERR_MEMALLOC.
int BufferedIStream_Init(BUFFEREDISTREAM* r, int blocksize);
// Sets the reader up for a new input as BufferedIStream_Init does, keeping the buffers it has (a
// parser that reads one document after another grows them once). Returns 0 or BIS_ERR_MEMALLOC.
int BufferedIStream_Restart(BUFFEREDISTREAM* r, int blocksize);
// Makes at least `count` converted bytes available from the read position, reading and converting
// blocks as needed. Returns 0, BIS_EOF when the input ended with fewer, or a BIS_ERR_* code.
int BufferedIStream_Peek(BUFFEREDISTREAM* r, int count);
// Reads one more block (when the raw input is empty) and converts what it can. Returns 0, BIS_EOF
// when nothing more can come, or a BIS_ERR_* code.
int BufferedIStream_EncodeBuffer(BUFFEREDISTREAM* r);
// Makes at least `count` raw, unconverted bytes available at inbuf + inpos (used before the
// encoding is known). Returns 0, BIS_EOF or a BIS_ERR_* code.
int BufferedIStream_PeekRaw(BUFFEREDISTREAM* r, int count);
// Drops the consumed bytes before the read position; the read position becomes 0.
void BufferedIStream_ResetBuf(BUFFEREDISTREAM* r);
// Sets the encoding by name (any case): "UTF-8", "ISO-8859-1" or "US-ASCII". Returns 0,
// BIS_ERR_UNSUPPORTED, or BIS_ERR_SWITCH when another name is already in force.
int BufferedIStream_SetEncoding(BUFFEREDISTREAM* r, const char* name);
// Frees the buffers; the reader may be set up again with BufferedIStream_Init.
void BufferedIStream_Free(BUFFEREDISTREAM* r);

}  // namespace gw
