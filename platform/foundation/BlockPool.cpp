#include "platform/foundation/BlockPool.h"

#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define GW_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_BLOCK_POOL_OFF 1
#endif
#endif

namespace gw {
#ifndef GW_BLOCK_POOL_OFF
namespace {

struct Block {
    Block* next;
};

constexpr size_t kGranule = 16;
static_assert(kGranule % alignof(std::max_align_t) == 0, "every block is aligned for any object");
constexpr size_t kClasses = BlockPool::kLargestBlock / kGranule;
constexpr size_t kSlabBytes = 32 * 1024;

// The class of a block of `size` bytes (1 to kLargestBlock): 0 for up to 16 bytes, 1 up to 32, ...
size_t classOf(size_t size) { return (size - 1) / kGranule; }
size_t blockSize(size_t sizeClass) { return (sizeClass + 1) * kGranule; }

struct PoolShared {
    std::mutex mutex;
    Block* free[kClasses] = {};  // blocks handed back by threads that ended
    std::vector<void*> slabs;    // every slab cut, so that none is ever unreachable
};

// Never destroyed: blocks may be freed while the process exits.
PoolShared& poolShared() {
    static PoolShared* s = new PoolShared;
    return *s;
}

// Trivially destructible, so it stays usable during the thread's other thread_local destructors.
struct Local {
    Block* free[kClasses] = {};
    // Each list's last block: a freed block joins at the end, so blocks come back in the order they
    // were freed. A document freed and then rebuilt gets its blocks in the order the last one had
    // them, laid out in address order as it was, instead of reversed and, shape after shape, strewn.
    Block* last[kClasses] = {};
    bool ended = false;  // the lists went to the shared ones; frees go there directly from now on
};
thread_local Local tLocal;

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
            pushList(s.free[c], tLocal.free[c]);
            tLocal.free[c] = nullptr;
        }
        tLocal.ended = true;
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
    auto* slab = static_cast<unsigned char*>(::operator new(size * count));
    s.slabs.push_back(slab);
    for (size_t i = 0; i < count; ++i)
        reinterpret_cast<Block*>(slab + i * size)->next = i + 1 < count ? reinterpret_cast<Block*>(slab + (i + 1) * size) : nullptr;
    return reinterpret_cast<Block*>(slab);
}

}  // namespace
#endif

void* BlockPool::allocate(size_t size) {
#ifdef GW_BLOCK_POOL_OFF
    return ::operator new(size);
#else
    if (size == 0 || size > kLargestBlock) return ::operator new(size);
    const size_t c = classOf(size);
    Block*& list = tLocal.free[c];
    if (!list) {
        if (tLocal.ended) {
            // The thread is ending: hand out one block and give the rest back at once.
            Block* head = refill(c);
            PoolShared& s = poolShared();
            std::lock_guard lock(s.mutex);
            pushList(s.free[c], head->next);
            return head;
        }
        static_cast<void>(&tLocalEnd);  // makes sure the lists are handed back when the thread ends
        list = refill(c);
        Block* tail = list;  // once a refill: a slab's blocks or a shared list
        while (tail->next) tail = tail->next;
        tLocal.last[c] = tail;
    }
    Block* block = list;
    list = block->next;
    // The list runs through the free blocks themselves, which a freed document has left scattered
    // and cold: fetching the next one now hides that wait from the next allocation of this size.
    __builtin_prefetch(list, 1);
    return block;
#endif
}

void BlockPool::deallocate(void* block, size_t size) noexcept {
#ifdef GW_BLOCK_POOL_OFF
    static_cast<void>(size);
    ::operator delete(block);
#else
    if (!block) return;
    if (size == 0 || size > kLargestBlock) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<Block*>(block);
    const size_t c = classOf(size);
    if (tLocal.ended) {
        PoolShared& s = poolShared();
        std::lock_guard lock(s.mutex);
        b->next = s.free[c];
        s.free[c] = b;
        return;
    }
    b->next = nullptr;
    if (tLocal.free[c])
        tLocal.last[c]->next = b;
    else
        tLocal.free[c] = b;
    tLocal.last[c] = b;
#endif
}

}  // namespace gw
