#include "platform/foundation/HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace gw {

void* HugePages::map(size_t bytes) {
    // One run more than asked for, so that an aligned start lies within; the rest is given back.
    const size_t mapped = bytes + kBytes;
    void* at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    auto* const start = static_cast<unsigned char*>(at);
    auto* const aligned = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(start) + kBytes - 1) & ~uintptr_t{kBytes - 1});
    if (aligned > start) ::munmap(start, static_cast<size_t>(aligned - start));
    if (aligned + bytes < start + mapped) ::munmap(aligned + bytes, static_cast<size_t>(start + mapped - aligned - bytes));
#ifdef MADV_HUGEPAGE
    ::madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
    return aligned;
}

void HugePages::unmap(void* memory, size_t bytes) noexcept {
    if (memory) ::munmap(memory, bytes);
}

}  // namespace gw
