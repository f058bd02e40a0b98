#pragma once
// Pixel and window tests call Mesa, whose software renderer keeps some of what it allocates (its
// shader compiler's state for the first draws, its window driver's, in a driver unloaded with the
// window before the leak check could name it) beyond the process's end. That is not ours to report:
// under the sanitizers, allocations made while a MesaAllocations object lives are not counted as
// leaks. Elsewhere it does nothing.

#if defined(__SANITIZE_ADDRESS__)
#define GW_TEST_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_TEST_LEAK_CHECKS 1
#endif
#endif
#ifdef GW_TEST_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace gw::test {

class MesaAllocations {
public:
    MesaAllocations() {}    // user-provided, so that a scope's unused object draws no warning
    ~MesaAllocations() {}
    MesaAllocations(const MesaAllocations&) = delete;
    MesaAllocations& operator=(const MesaAllocations&) = delete;

private:
#ifdef GW_TEST_LEAK_CHECKS
    __lsan::ScopedDisabler notOurs_;
#endif
};

}  // namespace gw::test
