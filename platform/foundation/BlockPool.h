#pragma once
// Small blocks of memory for objects that are made and freed by the ten thousand: the values of a
// parsed document, the elements of a parsed reply. Blocks of up to kLargestBlock bytes come in size
// classes of 16 bytes, taken and given back without touching the C heap, so freeing a whole document
// leaves the heap no small chunks to merge on its next large allocation. Larger blocks go to the C
// heap.
//
// Blocks are cut from slabs of 32 KiB, each slab of one size class and one heap; a thread has a heap
// of its own. A slab keeps a bit for each of its blocks that is free, and a heap takes blocks from one
// slab in the order of their addresses until it has none left, then from the next slab that has some:
// blocks taken one after another lie together, one after the other, however the blocks before them
// were freed, so a tree read after any other is laid out as a tree read first. (With a list of free
// blocks, documents freed in other orders than they were made in leave the list strewn, and every
// tree read later takes its blocks from all over the memory, each a cache miss of its own.)
// A block freed on another thread than its heap's goes to that heap's inbox, which its thread
// empties when it needs blocks; a thread that ends leaves its heap to the next thread that starts.
// The main thread's heap lasts as long as the process.
//
// Slabs are never returned to the system: a heap keeps, for each size, the most blocks it ever had
// alive at once. The main thread's first sixteen are the program's own storage, in small pages, so
// that a process that reads a small document touches a few pages rather than a huge page the kernel
// clears whole; the rest are cut from regions of 2 MiB that the kernel is asked to back with huge
// pages, so a large tree spans a few address translations. In builds with the address sanitizer every block
// comes from the C heap, so that it keeps watching this memory.
//
// A block that grows (reallocate) keeps its place where it can: a large one is grown by the C heap,
// which moves the pages of the largest (mapped on their own) rather than copying them, so that a
// block of hundreds of megabytes grows without a second copy of itself alive meanwhile.

#include <cstddef>
#include <cstdint>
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

struct BlockPoolHeap;  // a heap's list of slabs with free blocks and its inbox (in BlockPool.cpp)

constexpr size_t kBlockPoolGranule = 16;
constexpr size_t kBlockPoolClasses = 512 / kBlockPoolGranule;
constexpr size_t kBlockPoolSlabBytes = 32 * 1024;
constexpr size_t kBlockPoolSlabWords = 32;  // of free bits: room for 2,048 blocks of 16 bytes
// A slab's head takes its first five cache lines; its blocks start on the next, so that no block of
// 16, 32 or 64 bytes straddles two lines.
constexpr size_t kBlockPoolSlabHead = 320;

// The head of a slab, in its first bytes (the blocks follow it). A slab's heap and class never change.
struct BlockPoolSlab {
    BlockPoolHeap* heap;
    BlockPoolSlab* nextPartial;  // the next in its heap's list of slabs with free blocks
    uint32_t sizeClass;
    bool listed;  // its heap's current slab of its class, or on its list of slabs with free blocks
    // Bit i of word w: block 64 w + i is free (the current word of a current slab is the thread's).
    uint64_t freeBits[kBlockPoolSlabWords];
};
static_assert(sizeof(BlockPoolSlab) <= kBlockPoolSlabHead, "a slab's head fits before its first block");

// The slab that `block` was cut from: slabs are aligned to their size.
inline BlockPoolSlab* blockPoolSlabOf(const void* block) noexcept {
    return reinterpret_cast<BlockPoolSlab*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t{kBlockPoolSlabBytes - 1});
}

// For each size class, 2^32 divided by its size in granules, rounded up: an offset in granules times
// this, shifted down by 32, is the offset divided by the class's size (exact for every offset a slab
// has: below 2^32 / 32 granules).
struct BlockPoolInverses {
    uint64_t of[kBlockPoolClasses];
};
inline constexpr BlockPoolInverses kBlockPoolInverses = [] {
    BlockPoolInverses t{};
    for (uint64_t d = 1; d <= kBlockPoolClasses; ++d) t.of[d - 1] = ((uint64_t{1} << 32) + d - 1) / d;
    return t;
}();

// The number of `block` within its slab of `sizeClass`.
inline uint32_t blockPoolIndexOf(const void* block, const BlockPoolSlab* slab, size_t sizeClass) noexcept {
    const auto granules = static_cast<uint64_t>(reinterpret_cast<const unsigned char*>(block) -
                                                reinterpret_cast<const unsigned char*>(slab) - kBlockPoolSlabHead) /
                          kBlockPoolGranule;
    return static_cast<uint32_t>((granules * kBlockPoolInverses.of[sizeClass]) >> 32);
}

// A thread's heap and, for each size class (0 for blocks of up to 16 bytes, 1 up to 32, ...), the slab
// it takes blocks from and one word of that slab's free bits: blocks are taken in the order of their
// addresses. Trivially destructible, so it stays usable during the thread's other thread_local
// destructors.
struct BlockPoolLocal {
    uint64_t bits[kBlockPoolClasses] = {};           // the free blocks of the current word
    unsigned char* base[kBlockPoolClasses] = {};     // that word's first block
    BlockPoolSlab* current[kBlockPoolClasses] = {};  // the current slab
    uint32_t word[kBlockPoolClasses] = {};           // the current word's number in it
    BlockPoolHeap* heap = nullptr;  // none before the first block, nor after the thread's end
    bool ended = false;             // the thread left its heap; it takes blocks from a shared one
};
extern constinit thread_local BlockPoolLocal tBlockPoolLocal;

}  // namespace detail

class BlockPool {
public:
    static constexpr size_t kLargestBlock = detail::kBlockPoolClasses * detail::kBlockPoolGranule;

    // A block of at least `size` bytes aligned for any object; throws std::bad_alloc when memory
    // runs out. Taking a block of the current word is inline; the rest (the next word or slab, a
    // large block) is not.
    [[gnu::hot]] static void* allocate(size_t size) {
#ifndef GW_BLOCK_POOL_OFF
        if (size - 1 < kLargestBlock) {  // a size of 0 wraps around
            detail::BlockPoolLocal& local = detail::tBlockPoolLocal;
            const size_t sizeClass = (size - 1) / detail::kBlockPoolGranule;
            if (const uint64_t bits = local.bits[sizeClass]) {
                local.bits[sizeClass] = bits & (bits - 1);
                return local.base[sizeClass] + static_cast<size_t>(__builtin_ctzll(bits)) * (sizeClass + 1) * detail::kBlockPoolGranule;
            }
        }
#endif
        return allocateElsewhere(size);
    }

    // Returns `block` (null is allowed), allocated with the same `size`. A block of the thread's own
    // heap goes back to its slab inline.
    [[gnu::hot]] static void deallocate(void* block, size_t size) noexcept {
#ifndef GW_BLOCK_POOL_OFF
        if (block && size - 1 < kLargestBlock) {
            detail::BlockPoolSlab* const slab = detail::blockPoolSlabOf(block);
            detail::BlockPoolLocal& local = detail::tBlockPoolLocal;
            if (slab->heap == local.heap) {
                const size_t sizeClass = (size - 1) / detail::kBlockPoolGranule;
                const uint32_t index = detail::blockPoolIndexOf(block, slab, sizeClass);
                const uint64_t bit = uint64_t{1} << (index % 64);
                if (slab == local.current[sizeClass] && index / 64 == local.word[sizeClass]) {
                    local.bits[sizeClass] |= bit;
                    return;
                }
                if (slab->listed) {
                    slab->freeBits[index / 64] |= bit;
                    return;
                }
            }
        }
#endif
        deallocateElsewhere(block, size);
    }

    // `block` (of `size` bytes, or null) as a block of `newSize` bytes with the same first bytes, moved
    // where it must be; throws std::bad_alloc when memory runs out (`block` is then left as it was).
    static void* reallocate(void* block, size_t size, size_t newSize);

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
