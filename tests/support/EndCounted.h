#pragma once
// An object that counts its ends, for tests of where objects end: 1 for an end on the main thread, 100
// for one on another thread.

#include <atomic>
#include <utility>

#include "platform/foundation/RunLoop.h"

namespace gw::test {

template <typename T>
struct EndCounted : T {
    template <typename... Args>
    explicit EndCounted(std::atomic<int>* ends, Args&&... args) : T(std::forward<Args>(args)...), ends_(ends) {}
    ~EndCounted() override { ends_->fetch_add(RunLoop::isMainThread() ? 1 : 100); }
    std::atomic<int>* ends_;
};

}  // namespace gw::test
