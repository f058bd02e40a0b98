#pragma once
// Memory mapped afresh from the kernel in runs of 2 MiB, aligned to that size and asked to be backed
// by huge pages: for large working memory that is filled in once (the block pool's regions, a large
// text being written), where the first touch of each small page would cost a fault of its own. Taken
// from the kernel rather than the C heap, since memory the heap hands out again was often touched as
// small pages before, which the kernel keeps as they are. A kernel without huge pages ignores the advice.

#include <cstddef>

namespace gw {

class HugePages {
public:
    static constexpr size_t kBytes = 2 * 1024 * 1024;

    // `bytes` (a multiple of kBytes) of zeroed memory aligned to kBytes; throws std::bad_alloc when the
    // kernel has none.
    static void* map(size_t bytes);
    // Hands back memory that map() gave, of the same size.
    static void unmap(void* memory, size_t bytes) noexcept;
    // Lets the kernel take back the pages of memory that map() gave when it runs short, keeping the
    // mapping: written again before that, they cost nothing; after, a fault each, as fresh memory.
    static void lazyFree(void* memory, size_t bytes) noexcept;

    // For memory of any origin (the C heap's too) about to be filled at once: asks huge pages for the
    // runs of kBytes that lie whole within it, then faults all its pages in with one call, which
    // costs far less than a fault a page as it is filled. A kernel without either advice ignores it.
    static void prefault(void* memory, size_t bytes) noexcept;
};

}  // namespace gw
