#pragma once
// Small blocks of memory for objects that are made and freed by the ten thousand: the values of a
// parsed document, the elements of a parsed reply. Blocks of up to kLargestBlock bytes come in size
// classes of 16 bytes from per-thread free lists, so that neither taking one nor giving one back
// touches the C heap, and freeing a whole document leaves the heap no small chunks to merge on its
// next large allocation. Larger blocks go to the C heap.
//
// The slabs the blocks are cut from are never returned to the system: the pool keeps, for each size,
// the most blocks ever alive at once. A freed block goes on the freeing thread's list (a value may be
// made on one thread and freed on another); a thread's lists pass to shared ones when the thread ends,
// and a thread whose list runs dry takes the shared list before it cuts a new slab. In builds with
// the address sanitizer every block comes from the C heap, so that it keeps watching this memory.

#include <cstddef>
#include <new>

namespace gw {

class BlockPool {
public:
    static constexpr size_t kLargestBlock = 512;

    // A block of at least `size` bytes aligned for any object; throws std::bad_alloc when memory
    // runs out.
    static void* allocate(size_t size);
    // Returns `block` (null is allowed), allocated with the same `size`.
    static void deallocate(void* block, size_t size) noexcept;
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
