#pragma once
// Small blocks of memory for objects that are made and freed by the ten thousand: the values of a
// parsed document, the elements of a parsed reply. Blocks of up to kLargestBlock bytes come in size
// classes of 16 bytes from per-thread free lists, so that neither taking one nor giving one back
// touches the C heap, and freeing a whole document leaves the heap no small chunks to merge on its
// next large allocation. Larger blocks go to the C heap.
//
// The slabs the blocks are cut from are never returned to the system: the pool keeps, for each size,
// the most blocks ever alive at once. Slabs are cut from regions of 2 MiB that the kernel is asked to
// back with huge pages, so a large tree spans a few address translations. A freed block goes on the
// freeing thread's list (a value may be made on one thread and freed on another); a thread's lists
// pass to shared ones when the thread ends, and a thread whose list runs dry takes the shared list
// before it cuts a new slab. In builds with the address sanitizer every block comes from the C heap,
// so that it keeps watching this memory.

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define GW_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_BLOCK_POOL_OFF 1
#endif
#endif

namespace gw {

namespace detail {

struct BlockPoolBlock {
    BlockPoolBlock* next;
};

constexpr size_t kBlockPoolGranule = 16;
constexpr size_t kBlockPoolClasses = 512 / kBlockPoolGranule;

// A thread's free lists, one a size class (0 for blocks of up to 16 bytes, 1 up to 32, ...). Trivially
// destructible, so it stays usable during the thread's other thread_local destructors.
struct BlockPoolLocal {
    BlockPoolBlock* free[kBlockPoolClasses] = {};
    // Each list's last block: a freed block joins at the end, so blocks come back in the order they
    // were freed. A document freed and then rebuilt gets its blocks in the order the last one had
    // them, laid out in address order as it was, instead of reversed and, shape after shape, strewn.
    BlockPoolBlock* last[kBlockPoolClasses] = {};
    bool ended = false;  // the lists went to the shared ones; frees go there directly from now on
};
extern constinit thread_local BlockPoolLocal tBlockPoolLocal;

}  // namespace detail

class BlockPool {
public:
    static constexpr size_t kLargestBlock = detail::kBlockPoolClasses * detail::kBlockPoolGranule;

    // A block of at least `size` bytes aligned for any object; throws std::bad_alloc when memory
    // runs out. Taking a block off the thread's list is inline; the rest (an empty list, a large
    // block) is not.
    static void* allocate(size_t size) {
#ifndef GW_BLOCK_POOL_OFF
        if (size - 1 < kLargestBlock) {  // a size of 0 wraps around
            detail::BlockPoolLocal& local = detail::tBlockPoolLocal;
            const size_t sizeClass = (size - 1) / detail::kBlockPoolGranule;
            if (detail::BlockPoolBlock* block = local.free[sizeClass]) {
                local.free[sizeClass] = block->next;
                // The list runs through the free blocks themselves, which a freed document has left
                // scattered and cold: fetching the next one now hides that wait from the next
                // allocation of this size.
                __builtin_prefetch(block->next, 1);
                return block;
            }
        }
#endif
        return allocateElsewhere(size);
    }

    // Returns `block` (null is allowed), allocated with the same `size`. Putting it on the thread's
    // list is inline.
    static void deallocate(void* block, size_t size) noexcept {
#ifndef GW_BLOCK_POOL_OFF
        detail::BlockPoolLocal& local = detail::tBlockPoolLocal;
        if (block && size - 1 < kLargestBlock && !local.ended) {
            auto* b = static_cast<detail::BlockPoolBlock*>(block);
            const size_t sizeClass = (size - 1) / detail::kBlockPoolGranule;
            b->next = nullptr;
            if (local.free[sizeClass])
                local.last[sizeClass]->next = b;
            else
                local.free[sizeClass] = b;
            local.last[sizeClass] = b;
            return;
        }
#endif
        deallocateElsewhere(block, size);
    }

private:
    static void* allocateElsewhere(size_t size);
    static void deallocateElsewhere(void* block, size_t size) noexcept;
};

// A standard allocator over BlockPool, for containers of a few small elements.
template <typename T>
struct BlockPoolAllocator {
    using value_type = T;
    BlockPoolAllocator() noexcept = default;
    template <typename U>
    BlockPoolAllocator(const BlockPoolAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(BlockPool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { BlockPool::deallocate(p, n * sizeof(T)); }
    template <typename U>
    friend bool operator==(const BlockPoolAllocator&, const BlockPoolAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace gw
