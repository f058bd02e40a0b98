/*
 * Allocation requests pass a per-thread countdown before they reach the C heap; frees bypass it.
 */
#include "sdk/kernel/xml/XMLMemory.h"

#include <cstdlib>

namespace gw {
namespace {
thread_local long tFailAfter = -1;

bool allocationFails() {
    if (tFailAfter < 0) return false;
    if (tFailAfter == 0) return true;
    --tFailAfter;
    return false;
}
}  // namespace

// Zero becomes one byte because malloc(0) may return null, which would look like a failure.
void* XMLMemory_Alloc(size_t size) { return allocationFails() ? nullptr : std::malloc(size ? size : 1); }

// On null the old block stays allocated and still belongs to the caller.
void* XMLMemory_Realloc(void* block, size_t size) {
    return allocationFails() ? nullptr : std::realloc(block, size ? size : 1);
}

void XMLMemory_Free(void* block) { std::free(block); }

void XMLMemory_FailAfter(long allocations) { tFailAfter = allocations; }

}  // namespace gw
