#pragma once
// Allocation for the XML parser and its containers. Every allocation of the parser goes through
// these three functions so that running out of memory is one code path (error 1), and so that a
// test can make the n-th allocation fail and prove that no failure point crashes or leaks.

#include <cstddef>

namespace gw {

// malloc/realloc/free with the test hook below; null on failure.
void* XMLMemory_Alloc(size_t size);
void* XMLMemory_Realloc(void* block, size_t size);
void XMLMemory_Free(void* block);

// Test hook, per thread: after `allocations` further successful allocations every allocation fails;
// a negative count (the default) switches failures off.
void XMLMemory_FailAfter(long allocations);

}  // namespace gw
