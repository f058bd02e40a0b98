/*
 * Maps anonymous memory starting on a 2 MiB boundary and passes the kernel advice about huge
 * pages, lazy freeing and early faulting. No sizes are recorded, so the caller must bring the same
 * size back to unmap(). Results of madvise are ignored, as the memory stays usable without the
 * advice; a failed mmap throws.
 */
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
    // Rounds up to a multiple of kBytes; the mask works because kBytes is a power of two. For 2
    // MiB asked and a start at 3 MiB, 4 MiB are mapped, the aligned start is 4 MiB, and 1 MiB is
    // trimmed at each end.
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

void HugePages::lazyFree(void* memory, size_t bytes) noexcept {
#ifdef MADV_FREE
    ::madvise(memory, bytes, MADV_FREE);
#else
    static_cast<void>(memory), static_cast<void>(bytes);
#endif
}

void HugePages::prefault(void* memory, size_t bytes) noexcept {
    const auto start = reinterpret_cast<uintptr_t>(memory);
    const auto end = start + bytes;
    const auto inside = [&](uintptr_t unit, void*& from) {
        // Rounding the start up and the end down keeps the advice off neighbouring memory: a block
        // from 1 MiB to 5 MiB gives the run from 2 to 4.
        const uintptr_t first = (start + unit - 1) & ~(unit - 1);
        const uintptr_t last = end & ~(unit - 1);
        from = reinterpret_cast<void*>(first);
        return last > first ? last - first : 0;
    };
    void* from = nullptr;
#ifdef MADV_HUGEPAGE
    if (const size_t huge = inside(kBytes, from)) ::madvise(from, huge, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    if (const size_t pages = inside(4096, from)) ::madvise(from, pages, MADV_POPULATE_WRITE);
#endif
}

}  // namespace gw
