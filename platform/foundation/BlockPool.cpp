#include "platform/foundation/BlockPool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/foundation/HugePages.h"
#include "platform/foundation/RunLoop.h"

namespace gw {
#ifndef GW_BLOCK_POOL_OFF

constinit thread_local detail::BlockPoolLocal detail::tBlockPoolLocal;

// A heap: for each size class, the slabs with free blocks other than the current one (in the order
// they came to have them), and the blocks other threads freed, linked through their first bytes.
struct detail::BlockPoolHeap {
    BlockPoolSlab* partialHead[kBlockPoolClasses] = {};
    BlockPoolSlab* partialTail[kBlockPoolClasses] = {};
    std::atomic<void*> inbox{nullptr};
    BlockPoolHeap* nextLeft = nullptr;  // in the list of heaps that ended threads left
    // Slabs of the heap's own, cut without the pool's lock (the main thread's heap has some).
    unsigned char* cut = nullptr;
    unsigned char* uncut = nullptr;
    // The part of the starter not yet taken (the main thread's heap only; see gBlockPoolStarter).
    unsigned char* starterCut = nullptr;
    unsigned char* starterEnd = nullptr;
};

namespace {

using Slab = detail::BlockPoolSlab;
using Heap = detail::BlockPoolHeap;
using Local = detail::BlockPoolLocal;
constexpr size_t kGranule = detail::kBlockPoolGranule;
static_assert(kGranule % alignof(std::max_align_t) == 0, "every block is aligned for any object");
constexpr size_t kSlabBytes = detail::kBlockPoolSlabBytes;
constexpr size_t kSlabHead = detail::kBlockPoolSlabHead;
constexpr size_t kWords = detail::kBlockPoolSlabWords;
static_assert((kSlabBytes - kSlabHead) / kGranule <= 64 * kWords, "a slab has a bit for each block");
static_assert(kSlabHead % 64 == 0, "blocks start on a cache line");

constexpr bool inversesAreExact() {
    for (uint64_t d = 1; d <= detail::kBlockPoolClasses; ++d)
        for (uint64_t n = 0; n < (kSlabBytes - kSlabHead) / kGranule; ++n)
            if ((n * detail::kBlockPoolInverses.of[d - 1]) >> 32 != n / d) return false;
    return true;
}
static_assert(inversesAreExact(), "a block's number is found by multiplication");

size_t classOf(size_t size) { return (size - 1) / kGranule; }
size_t blockSize(size_t sizeClass) { return (sizeClass + 1) * kGranule; }
unsigned char* firstBlock(Slab* slab) { return reinterpret_cast<unsigned char*>(slab) + kSlabHead; }

// Slabs are cut from regions of huge pages: a tree of a hundred thousand blocks then spans a few
// pages' translations, not thousands.
constexpr size_t kRegionBytes = HugePages::kBytes;

// The main thread's heap lasts as long as the process, and its first slabs are the program's own
// zeroed storage in small pages, cut without the pool's lock: a process that reads a small document
// first touches a few pages of it, where the first touch of a huge page has the kernel clear all
// 2 MiB of it, and asks neither the kernel for memory nor the C library for a lock.
//
// Before its slabs, the main thread's heap takes its first blocks of every size from the starter, a
// slab's worth of that storage cut one block after another in the order they are asked for: a small
// document's blocks of four or five sizes then share a page or two, where a slab of each size would
// put its first blocks on a page of their own, and no room is kept for more blocks of a size that no
// more are asked of. Its blocks start right after the few bytes of its head that are read (the heap
// it names, none, and that it is not listed). The starter is cut once: a block of it freed before the
// thread cuts the next of its size is taken again; one freed later, or on another thread, is let go
// for good (no heap takes it back). The most this leaves unused is the starter's size.
constexpr size_t kStarterBytes = kSlabBytes;
constexpr size_t kStarterHead = 64;
static_assert(sizeof(Slab) - sizeof(Slab::freeBits) <= kStarterHead, "the fields read of the starter's head fit before its blocks");
constexpr size_t kMainHeapOwnBytes = kStarterBytes + 16 * kSlabBytes;
alignas(kSlabBytes) unsigned char gBlockPoolMainHeapOwn[kMainHeapOwnBytes];
unsigned char* const gBlockPoolStarter = gBlockPoolMainHeapOwn;
constinit Heap gBlockPoolMainHeap{.cut = gBlockPoolMainHeapOwn + kStarterBytes,
                                  .uncut = gBlockPoolMainHeapOwn + kMainHeapOwnBytes,
                                  .starterCut = gBlockPoolMainHeapOwn + kStarterHead,
                                  .starterEnd = gBlockPoolMainHeapOwn + kStarterBytes};

struct PoolShared {
    std::mutex mutex;
    unsigned char* cut = nullptr;    // the next slab of the newest region
    unsigned char* uncut = nullptr;  // that region's end
    Heap* left = nullptr;            // heaps that ended threads left, for threads that start
    std::vector<Heap*> heaps;        // every heap made, so that none is ever unreachable
    // The heap of threads that have ended (whose thread_local destructors may still make values),
    // used under the mutex; `endingLocal` holds its current slabs.
    Heap ending;
    Local endingLocal;
};

// Never destroyed: blocks may be freed while the process exits.
PoolShared& poolShared() {
    static PoolShared* s = new PoolShared;
    return *s;
}

// A new slab at `at` of `sizeClass` for `heap`, all its blocks free.
Slab* makeSlab(unsigned char* at, Heap& heap, size_t sizeClass) {
    auto* const slab = reinterpret_cast<Slab*>(at);
    slab->heap = &heap;
    slab->nextPartial = nullptr;
    slab->sizeClass = static_cast<uint32_t>(sizeClass);
    slab->listed = false;
    const size_t count = (kSlabBytes - kSlabHead) / blockSize(sizeClass);
    for (size_t w = 0; w < kWords; ++w) {
        const size_t from = 64 * w;
        slab->freeBits[w] = count >= from + 64 ? ~uint64_t{0} : count > from ? (uint64_t{1} << (count - from)) - 1 : 0;
    }
    return slab;
}

// A new slab of the newest region; the mutex is held.
Slab* cutSlabLocked(PoolShared& s, Heap& heap, size_t sizeClass) {
    if (s.cut == s.uncut) {
        s.cut = static_cast<unsigned char*>(HugePages::map(kRegionBytes));
        s.uncut = s.cut + kRegionBytes;
    }
    s.cut += kSlabBytes;
    return makeSlab(s.cut - kSlabBytes, heap, sizeClass);
}

// Puts `slab`, which was on no list, at the end of its heap's list of slabs with free blocks.
void listPartial(Heap& heap, Slab* slab) {
    const size_t c = slab->sizeClass;
    slab->listed = true;
    slab->nextPartial = nullptr;
    if (heap.partialTail[c])
        heap.partialTail[c]->nextPartial = slab;
    else
        heap.partialHead[c] = slab;
    heap.partialTail[c] = slab;
}

// Gives `block` back to its slab of `heap`, whose current slabs `local` holds.
void giveBack(Local& local, Heap& heap, void* block) {
    Slab* const slab = detail::blockPoolSlabOf(block);
    const size_t c = slab->sizeClass;
    const uint32_t index = detail::blockPoolIndexOf(block, slab, c);
    const uint64_t bit = uint64_t{1} << (index % 64);
    if (slab == local.current[c] && index / 64 == local.word[c]) {
        local.bits[c] |= bit;
        return;
    }
    slab->freeBits[index / 64] |= bit;
    if (!slab->listed) listPartial(heap, slab);
}

// Takes the free bits of the current slab's first word that has any (blocks are taken in the order of
// their addresses); false when the slab has no free block left.
bool takeWord(Local& local, size_t c) {
    Slab* const slab = local.current[c];
    for (size_t w = 0; w < kWords; ++w) {
        if (const uint64_t bits = slab->freeBits[w]) {
            slab->freeBits[w] = 0;
            local.word[c] = static_cast<uint32_t>(w);
            local.bits[c] = bits;
            local.base[c] = firstBlock(slab) + 64 * w * blockSize(c);
            return true;
        }
    }
    return false;
}

// Gives the current slab's word of free bits back to it (as when the thread ends).
void putWordBack(Local& local, size_t c) {
    if (Slab* const slab = local.current[c]) slab->freeBits[local.word[c]] |= local.bits[c];
    local.bits[c] = 0;
}

// A block of `sizeClass` for `local` and `heap` when the current word has none left: from the current
// slab's next word, the next slab with free blocks, the blocks other threads gave back, or a new slab.
[[gnu::hot]] void* refill(Local& local, Heap& heap, size_t sizeClass, bool mutexHeld) {
    while (!local.bits[sizeClass]) {
        if (local.current[sizeClass]) {
            if (takeWord(local, sizeClass)) break;
            // The slab is full: it joins the list again when a block of it is freed.
            local.current[sizeClass]->listed = false;
            local.current[sizeClass] = nullptr;
        }
        Slab* next = heap.partialHead[sizeClass];
        if (next) {
            heap.partialHead[sizeClass] = next->nextPartial;
            if (!next->nextPartial) heap.partialTail[sizeClass] = nullptr;
        } else if (void* given = heap.inbox.exchange(nullptr, std::memory_order_acquire)) {
            while (given) {
                void* const after = *static_cast<void**>(given);
                giveBack(local, heap, given);
                given = after;
            }
            continue;
        } else if (static_cast<size_t>(heap.starterEnd - heap.starterCut) >= blockSize(sizeClass)) {
            // A block of the starter: as a word of one free bit with no slab of its own.
            local.base[sizeClass] = heap.starterCut;
            local.bits[sizeClass] = 1;
            heap.starterCut += blockSize(sizeClass);
            continue;
        } else if (heap.cut != heap.uncut) {
            heap.cut += kSlabBytes;
            next = makeSlab(heap.cut - kSlabBytes, heap, sizeClass);
            next->listed = true;
        } else {
            PoolShared& s = poolShared();
            std::unique_lock lock(s.mutex, std::defer_lock);
            if (!mutexHeld) lock.lock();
            next = cutSlabLocked(s, heap, sizeClass);
            next->listed = true;
        }
        local.current[sizeClass] = next;
    }
    const uint64_t bits = local.bits[sizeClass];
    local.bits[sizeClass] = bits & (bits - 1);
    return local.base[sizeClass] + static_cast<size_t>(__builtin_ctzll(bits)) * blockSize(sizeClass);
}

// When a thread other than the main one ends it leaves its heap, its current slabs listed with the
// others, to the next thread that needs one.
struct LocalEnd {
    ~LocalEnd() {
        Local& local = detail::tBlockPoolLocal;
        if (Heap* const heap = local.heap) {
            for (size_t c = 0; c < detail::kBlockPoolClasses; ++c) {
                putWordBack(local, c);
                if (Slab* const slab = local.current[c]) {
                    slab->listed = false;
                    for (uint64_t bits : slab->freeBits)
                        if (bits) {
                            listPartial(*heap, slab);
                            break;
                        }
                }
                local.current[c] = nullptr;
            }
            PoolShared& s = poolShared();
            std::lock_guard lock(s.mutex);
            heap->nextLeft = s.left;
            s.left = heap;
        }
        local.heap = nullptr;
        local.ended = true;
    }
};
thread_local LocalEnd tLocalEnd;

// A heap for a thread's first block: the main thread's own, else one that an ended thread left, else a
// new one.
[[gnu::hot]] Heap* takeHeap() {
    if (RunLoop::isMainThread()) return &gBlockPoolMainHeap;
    static_cast<void>(&tLocalEnd);  // makes sure the heap is left when the thread ends
    PoolShared& s = poolShared();
    std::lock_guard lock(s.mutex);
    if (Heap* const heap = s.left) {
        s.left = heap->nextLeft;
        heap->nextLeft = nullptr;
        return heap;
    }
    s.heaps.push_back(new Heap);
    return s.heaps.back();
}

}  // namespace
#endif

namespace {

// A large block (every block where the pool is off): from the C heap, which maps the largest on their
// own, so that reallocate() moves their pages rather than their bytes.
void* allocateLarge(size_t size) {
    void* const block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

void* BlockPool::reallocate(void* block, size_t size, size_t newSize) {
#ifndef GW_BLOCK_POOL_OFF
    if (size - 1 < kLargestBlock || newSize - 1 < kLargestBlock) {
        void* const moved = allocate(newSize);
        if (block) std::memcpy(moved, block, std::min(size, newSize));
        deallocate(block, size);
        return moved;
    }
#else
    static_cast<void>(size);
#endif
    void* const moved = std::realloc(block, newSize ? newSize : 1);
    if (!moved) throw std::bad_alloc();
    return moved;
}

[[gnu::hot]] void* BlockPool::allocateElsewhere(size_t size) {
#ifdef GW_BLOCK_POOL_OFF
    return allocateLarge(size);
#else
    if (size == 0 || size > kLargestBlock) return allocateLarge(size);
    // The current slab of this size has no free block left.
    Local& local = detail::tBlockPoolLocal;
    const size_t c = classOf(size);
    if (local.ended) {
        PoolShared& s = poolShared();
        std::lock_guard lock(s.mutex);
        return refill(s.endingLocal, s.ending, c, true);
    }
    if (!local.heap) local.heap = takeHeap();
    return refill(local, *local.heap, c, false);
#endif
}

[[gnu::hot]] void BlockPool::deallocateElsewhere(void* block, size_t size) noexcept {
#ifdef GW_BLOCK_POOL_OFF
    static_cast<void>(size);
    std::free(block);
#else
    if (!block) return;
    if (size == 0 || size > kLargestBlock) {
        std::free(block);
        return;
    }
    Local& local = detail::tBlockPoolLocal;
    if (detail::blockPoolSlabOf(block) == reinterpret_cast<Slab*>(gBlockPoolStarter)) {
        // A block of the starter: taken again if it is the last of its size the main thread cut.
        const size_t c = classOf(size);
        if (local.heap == &gBlockPoolMainHeap && block == local.base[c]) local.bits[c] = 1;
        return;
    }
    Heap* const heap = detail::blockPoolSlabOf(block)->heap;
    if (heap == local.heap) {
        // The thread's own block, of a full slab.
        giveBack(local, *heap, block);
        return;
    }
    // Another heap's block: to its inbox, which its thread empties when it needs blocks.
    void* head = heap->inbox.load(std::memory_order_relaxed);
    do {
        *static_cast<void**>(block) = head;
    } while (!heap->inbox.compare_exchange_weak(head, block, std::memory_order_release, std::memory_order_relaxed));
#endif
}

}  // namespace gw
