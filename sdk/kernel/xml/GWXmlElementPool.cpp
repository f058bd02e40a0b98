#include "sdk/kernel/xml/GWXmlElementPool.h"

#include "platform/foundation/BlockPool.h"

namespace gw {

// The elements' blocks are the platform's block pool's: per-thread free lists of slabs kept for reuse.
void* GWXmlElementPool::allocate(size_t size) { return BlockPool::allocate(size); }

void GWXmlElementPool::deallocate(void* block, size_t size) noexcept { BlockPool::deallocate(block, size); }

static_assert(GWXmlElementPool::kLargestPooledBlock == BlockPool::kLargestBlock, "the pool's size classes");

}  // namespace gw
