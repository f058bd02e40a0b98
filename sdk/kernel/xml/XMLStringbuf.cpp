/*
 * Collects bytes in storage that grows on demand. Appending and terminating go through one growth
 * routine, which changes the buffer only once the new storage is in hand. A buffer that outgrows
 * its pool block moves to the heap for good, and release picks the matching allocator from the
 * same flag.
 */
#include "sdk/kernel/xml/XMLStringbuf.h"

#include <climits>
#include <cstring>

#include "sdk/kernel/xml/XMLMemory.h"

namespace gw {
namespace {

// Makes room for `extra` more bytes; 0 when memory runs out or the size would overflow.
int reserve(XMLSTRINGBUF* s, int extra) {
    // Compared by subtraction because len + extra itself could overflow.
    if (extra > INT_MAX - s->len) return 0;
    const int needed = s->len + extra;
    if (needed <= s->capacity) return 1;
    const int step = s->blocksize > 0 ? s->blocksize : 64;
    if (needed > INT_MAX - step) return 0;
    // Rounds up to whole steps: with a step of 64, 70 bytes needed gives 128. At capacity 1024,
    // needing 1025 gives 1088 here, and the growth rule below raises that to 1536.
    int capacity = (needed + step - 1) / step * step;
    // Long runs grow geometrically so that appending stays linear however large the text.
    if (capacity < s->capacity / 2 * 3 && s->capacity < INT_MAX / 3 * 2) capacity = s->capacity / 2 * 3;
    char* grown;
    // A pool block has a fixed size and cannot be resized, so the bytes are copied out before the
    // block goes back.
    if (s->usePool) {
        grown = static_cast<char*>(XMLMemory_Alloc(static_cast<size_t>(capacity)));
        if (!grown) return 0;
        std::memcpy(grown, s->str, static_cast<size_t>(s->len));
        XMLPool_Free(s->pool, s->str);
        s->usePool = 0;
        s->pool = nullptr;
    } else {
        grown = static_cast<char*>(XMLMemory_Realloc(s->str, static_cast<size_t>(capacity)));
        if (!grown) return 0;
    }
    s->str = grown;
    s->capacity = capacity;
    return 1;
}

}  // namespace

char* XMLStringbuf_Init(XMLSTRINGBUF* s, int blockSize, int initSize) {
    s->capacity = 0;
    s->blocksize = blockSize > 0 ? blockSize : 64;
    s->len = 0;
    s->usePool = 0;
    s->str = nullptr;
    s->pool = nullptr;
    if (initSize > 0) {
        s->str = static_cast<char*>(XMLMemory_Alloc(static_cast<size_t>(initSize)));
        if (!s->str) return nullptr;
        s->capacity = initSize;
    }
    // With no initial size, the empty literal stands in so that null still means failure; it is
    // never stored in the buffer.
    return s->str ? s->str : const_cast<char*>("");
}

char* XMLStringbuf_InitUsePool(XMLSTRINGBUF* s, LPXMLPOOL pool) {
    s->capacity = 0;
    s->blocksize = pool->itemSize;
    s->len = 0;
    s->usePool = 0;
    s->pool = nullptr;
    s->str = static_cast<char*>(XMLPool_Alloc(pool));
    if (!s->str) return nullptr;
    // Set only once the block is held, so freeing after a failure does not touch the pool.
    s->usePool = 1;
    s->pool = pool;
    s->capacity = pool->itemSize;
    return s->str;
}

char* XMLStringbuf_Append(XMLSTRINGBUF* s, const char* str, int len) {
    // `str` must not point into this buffer, since growth can release the old storage before the
    // copy.
    if (len < 0 || !reserve(s, len)) return nullptr;
    if (len) std::memcpy(s->str + s->len, str, static_cast<size_t>(len));
    s->len += len;
    return s->str;
}

char* XMLStringbuf_AppendCh(XMLSTRINGBUF* s, char c) {
    if (s->len == s->capacity && !reserve(s, 1)) return nullptr;
    s->str[s->len++] = c;
    return s->str;
}

char* XMLStringbuf_ToString(XMLSTRINGBUF* s) {
    if (s->len == s->capacity && !reserve(s, 1)) return nullptr;
    // Written past len, so the next append overwrites it.
    s->str[s->len] = '\0';
    return s->str;
}

int XMLStringbuf_SetLength(XMLSTRINGBUF* s, int len) {
    if (len < 0 || len > s->len) return 0;
    s->len = len;
    return 1;
}

void XMLStringbuf_Free(XMLSTRINGBUF* s) {
    if (s->usePool)
        XMLPool_Free(s->pool, s->str);
    else
        XMLMemory_Free(s->str);
    // The growth step survives, so a later append starts afresh on the heap.
    s->str = nullptr;
    s->capacity = 0;
    s->len = 0;
    s->usePool = 0;
    s->pool = nullptr;
}

}  // namespace gw
