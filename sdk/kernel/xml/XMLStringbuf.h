#pragma once
// A growable byte buffer for names, values and text runs. It may start inside a block of an
// XMLPool and moves to memory of its own when it outgrows the block. The text is not kept
// zero-terminated; XMLStringbuf_ToString adds the terminator.

#include "sdk/kernel/xml/XMLPool.h"

namespace gw {

struct XMLSTRINGBUF {
    int capacity;   // bytes available in `str`
    int blocksize;  // growth step in bytes
    int len;        // bytes in use
    int usePool;    // 1 while `str` is a block of `pool`
    char* str;      // the bytes (null until the first growth when capacity is 0)
    LPXMLPOOL pool; // the pool `str` came from while usePool is 1
};

// Starts an empty buffer of `initSize` bytes (may be 0) growing in steps of `blockSize` bytes.
// Returns the storage, or null when memory runs out (the buffer is then empty and safe to free).
char* XMLStringbuf_Init(XMLSTRINGBUF* sbuf, int blockSize, int initSize);
// Starts an empty buffer inside one block of `pool`; it grows in steps of the pool's block size.
char* XMLStringbuf_InitUsePool(XMLSTRINGBUF* sbuf, LPXMLPOOL pool);
// Appends `len` bytes of `str`. Returns the storage (which may have moved), null when memory runs
// out (the buffer keeps its old contents then).
char* XMLStringbuf_Append(XMLSTRINGBUF* sbuf, const char* str, int len);
char* XMLStringbuf_AppendCh(XMLSTRINGBUF* sbuf, char c);
// Zero-terminates the contents (the terminator is not counted in `len`); null when memory runs out.
char* XMLStringbuf_ToString(XMLSTRINGBUF* sbuf);
// Cuts the contents to `len` bytes (never grows). Returns 1, or 0 when `len` is out of range.
int XMLStringbuf_SetLength(XMLSTRINGBUF* sbuf, int len);
// Releases the storage (back to the pool when it came from one) and leaves the buffer empty.
void XMLStringbuf_Free(XMLSTRINGBUF* sbuf);

}  // namespace gw
