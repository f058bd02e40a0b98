/*
 * Hands out equal-sized blocks by keeping the free ones in a linked list whose links sit in the
 * blocks themselves. Creating a pool allocates no page; the first allocation finds the list empty
 * and makes one, and later ones pop the head. Pages form a second chain through their headers,
 * which is all that freeing the pool walks.
 */
#include "sdk/kernel/xml/XMLPool.h"

#include <climits>
#include <cstddef>

#include "sdk/kernel/xml/XMLMemory.h"

namespace gw {
namespace {
// A page starts with the link to the previous page, padded to keep the blocks aligned.
constexpr size_t kPageHeader = alignof(std::max_align_t) > sizeof(void*) ? alignof(std::max_align_t) : sizeof(void*);
}  // namespace

LPXMLPOOL XMLPool_Create(int itemSize, int itemsPerBlock) {
    // These bounds keep the rounding below from overflowing int.
    if (itemSize > INT_MAX / 2 || itemsPerBlock > INT_MAX / 2) return nullptr;
    auto* pool = static_cast<LPXMLPOOL>(XMLMemory_Alloc(sizeof(XMLPOOL)));
    if (!pool) return nullptr;
    const int word = static_cast<int>(sizeof(void*));
    if (itemSize < word) itemSize = word;
    // With 8-byte pointers, a request for 20 bytes becomes (20 + 7) / 8 * 8 = 24.
    pool->itemSize = (itemSize + word - 1) / word * word;
    pool->itemsPerBlock = itemsPerBlock > 0 ? itemsPerBlock : 1;
    pool->blocksAllocated = 0;
    pool->pages = nullptr;
    pool->freeList = nullptr;
    return pool;
}

void* XMLPool_Alloc(LPXMLPOOL pool) {
    if (!pool->freeList) {
        const size_t itemSize = static_cast<size_t>(pool->itemSize);
        auto* page = static_cast<unsigned char*>(
            XMLMemory_Alloc(kPageHeader + itemSize * static_cast<size_t>(pool->itemsPerBlock)));
        // The pool is still untouched here, so a failed call can be retried.
        if (!page) return nullptr;
        *reinterpret_cast<void**>(page) = pool->pages;
        pool->pages = page;
        ++pool->blocksAllocated;
        // Thread the new blocks onto the free list, first block first.
        for (int i = pool->itemsPerBlock - 1; i >= 0; --i) {
            void* block = page + kPageHeader + itemSize * static_cast<size_t>(i);
            *static_cast<void**>(block) = pool->freeList;
            pool->freeList = block;
        }
    }
    void* block = pool->freeList;
    pool->freeList = *static_cast<void**>(block);
    return block;
}

void XMLPool_Free(LPXMLPOOL pool, void* block) {
    if (!block) return;
    *static_cast<void**>(block) = pool->freeList;
    // The link overwrites the block's first bytes, and this block is the next one handed out.
    pool->freeList = block;
}

void XMLPool_FreePool(LPXMLPOOL pool) {
    if (!pool) return;
    void* page = pool->pages;
    while (page) {
        // The link lives inside the page, so it must be read before the page is freed.
        void* previous = *static_cast<void**>(page);
        XMLMemory_Free(page);
        page = previous;
    }
    XMLMemory_Free(pool);
}

}  // namespace gw
