#pragma once
// The memory of parsed replies' trees: the GWXmlElement objects, their texts, their attributes. A large
// reply builds tens of thousands of elements and frees them together; taking their blocks from a free
// list of the thread, instead of the C heap, spares the heap's work on each and spares it merging all
// those small freed blocks on its next large allocation.
//
// The blocks are the platform's BlockPool's: cut from slabs that are never returned to the system
// (the pool keeps the most elements ever alive at once). A freed block goes on the freeing thread's
// list (elements may be built on one thread and freed on another); a thread's list passes to a shared
// list when the thread ends, and a thread whose list runs dry takes the shared list before it makes a
// new slab. Sizes above BlockPool::kLargestBlock go to the C heap, and so does everything in builds
// with the address sanitizer, so that it keeps watching the elements' memory.

#include <cstddef>

namespace gw {

class GWXmlElementPool {
public:
    // A block of at least `size` bytes, aligned for any object; throws std::bad_alloc when memory
    // runs out.
    static void* allocate(size_t size);
    // Returns `block` (null is allowed), allocated with the same `size`.
    static void deallocate(void* block, size_t size) noexcept;

    // The largest block taken from the pool's size classes (BlockPool::kLargestBlock).
    static constexpr size_t kLargestPooledBlock = 512;

    // The memory a block of `size` bytes from allocate takes: its size class, or a chunk of the C heap.
    static size_t blockBytes(size_t size) noexcept {
        return size <= kLargestPooledBlock ? (size + 15) / 16 * 16 : heapBytes(size);
    }
    // The memory `size` bytes from the C heap take (operator new), with the chunk's own header.
    static size_t heapBytes(size_t size) noexcept { return (size + 8 + 15) / 16 * 16; }
};

}  // namespace gw
