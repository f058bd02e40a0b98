#pragma once
// A fixed-size block allocator for the parser's many small strings. Blocks come from pages of
// `itemsPerBlock` blocks; a freed block goes on a free list and is handed out again before a new
// page is made. Pages are only returned by XMLPool_FreePool.

namespace gw {

struct XMLPOOL {
    int itemSize;       // bytes a block (a multiple of the pointer size, at least one pointer)
    int itemsPerBlock;  // blocks a page
    int blocksAllocated;  // pages made so far
    void* pages;        // chain of pages, newest first
    void* freeList;     // chain of free blocks
};
using LPXMLPOOL = XMLPOOL*;

// A pool of `itemSize`-byte blocks (rounded up so that every block is pointer-aligned and can hold
// the free-list link), `itemsPerBlock` (at least 1) to a page; null when memory runs out.
LPXMLPOOL XMLPool_Create(int itemSize, int itemsPerBlock);
// One block of the pool's item size (uninitialised), null when memory runs out.
void* XMLPool_Alloc(LPXMLPOOL pool);
// Puts `block` (from this pool; null is allowed) back on the free list.
void XMLPool_Free(LPXMLPOOL pool, void* block);
// Frees every page and the pool itself; every block of the pool becomes invalid. Null is allowed.
void XMLPool_FreePool(LPXMLPOOL pool);

}  // namespace gw
