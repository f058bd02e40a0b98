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
};

}  // namespace gw
