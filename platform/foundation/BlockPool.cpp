#include "platform/foundation/BlockPool.h"

#include <sys/mman.h>

#include <mutex>
#include <vector>

namespace gw {
#ifndef GW_BLOCK_POOL_OFF

constinit thread_local detail::BlockPoolLocal detail::tBlockPoolLocal;

namespace {

using Block = detail::BlockPoolBlock;
constexpr size_t kGranule = detail::kBlockPoolGranule;
static_assert(kGranule % alignof(std::max_align_t) == 0, "every block is aligned for any object");
constexpr size_t kClasses = detail::kBlockPoolClasses;
constexpr size_t kSlabBytes = 32 * 1024;

// The class of a block of `size` bytes (1 to kLargestBlock): 0 for up to 16 bytes, 1 up to 32, ...
size_t classOf(size_t size) { return (size - 1) / kGranule; }
size_t blockSize(size_t sizeClass) { return (sizeClass + 1) * kGranule; }

// Slabs are cut from regions of 2 MiB aligned to their size, which the kernel is asked to back with
// one huge page each: a tree of a hundred thousand blocks then spans a few pages' translations, not
// thousands, and its speed does not depend on where the C heap happened to put its slabs.
constexpr size_t kRegionBytes = 2 * 1024 * 1024;

struct PoolShared {
    std::mutex mutex;
    Block* free[kClasses] = {};  // blocks handed back by threads that ended
    std::vector<void*> regions;  // every region, so that none is ever unreachable
    unsigned char* cut = nullptr;   // the next slab of the newest region
    unsigned char* uncut = nullptr;  // that region's end
};

// Never destroyed: blocks may be freed while the process exits.
PoolShared& poolShared() {
    static PoolShared* s = new PoolShared;
    return *s;
}

void pushList(Block*& list, Block* head) {
    if (!head) return;
    Block* tail = head;
    while (tail->next) tail = tail->next;
    tail->next = list;
    list = head;
}

struct LocalEnd {
    ~LocalEnd() {
        PoolShared& s = poolShared();
        std::lock_guard lock(s.mutex);
        for (size_t c = 0; c < kClasses; ++c) {
            pushList(s.free[c], detail::tBlockPoolLocal.free[c]);
            detail::tBlockPoolLocal.free[c] = nullptr;
        }
        detail::tBlockPoolLocal.ended = true;
    }
};
thread_local LocalEnd tLocalEnd;

// Blocks of a class for a thread whose list is empty: the shared list when it has any, else a new slab.
Block* refill(size_t sizeClass) {
    PoolShared& s = poolShared();
    std::lock_guard lock(s.mutex);
    if (Block* head = s.free[sizeClass]) {
        s.free[sizeClass] = nullptr;
        return head;
    }
    const size_t size = blockSize(sizeClass), count = kSlabBytes / size;
    // Slabs start on a cache line, so that no block of 16, 32 or 64 bytes straddles two.
    if (s.cut == s.uncut) {
        s.cut = static_cast<unsigned char*>(::operator new(kRegionBytes, std::align_val_t{kRegionBytes}));
        s.uncut = s.cut + kRegionBytes;
        s.regions.push_back(s.cut);
#ifdef MADV_HUGEPAGE
        ::madvise(s.cut, kRegionBytes, MADV_HUGEPAGE);  // advice: a kernel without huge pages ignores it
#endif
    }
    unsigned char* const slab = s.cut;
    s.cut += kSlabBytes;
    for (size_t i = 0; i < count; ++i)
        reinterpret_cast<Block*>(slab + i * size)->next = i + 1 < count ? reinterpret_cast<Block*>(slab + (i + 1) * size) : nullptr;
    return reinterpret_cast<Block*>(slab);
}

}  // namespace
#endif

void* BlockPool::allocateElsewhere(size_t size) {
#ifdef GW_BLOCK_POOL_OFF
    return ::operator new(size);
#else
    if (size == 0 || size > kLargestBlock) return ::operator new(size);
    // The thread's list of this size is empty.
    detail::BlockPoolLocal& local = detail::tBlockPoolLocal;
    const size_t c = classOf(size);
    if (local.ended) {
        // The thread is ending: hand out one block and give the rest back at once.
        Block* head = refill(c);
        PoolShared& s = poolShared();
        std::lock_guard lock(s.mutex);
        pushList(s.free[c], head->next);
        return head;
    }
    static_cast<void>(&tLocalEnd);  // makes sure the lists are handed back when the thread ends
    Block* block = refill(c);
    Block* tail = block;  // once a refill: a slab's blocks or a shared list
    while (tail->next) tail = tail->next;
    local.free[c] = block->next;
    local.last[c] = tail;
    return block;
#endif
}

void BlockPool::deallocateElsewhere(void* block, size_t size) noexcept {
#ifdef GW_BLOCK_POOL_OFF
    static_cast<void>(size);
    ::operator delete(block);
#else
    if (!block) return;
    if (size == 0 || size > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    // The thread is ending: its lists went to the shared ones.
    auto* b = static_cast<Block*>(block);
    PoolShared& s = poolShared();
    std::lock_guard lock(s.mutex);
    b->next = s.free[classOf(size)];
    s.free[classOf(size)] = b;
#endif
}

}  // namespace gw
