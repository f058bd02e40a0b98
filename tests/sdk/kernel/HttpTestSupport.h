#pragma once
// Delegate targets and helpers shared by the kernel's HTTP and OAuth tests.

#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"

namespace gw::test {

// Records every object its delegates deliver.
struct CallRecorder : Object, GWCallbackable {
    void onSuccess(Object* result) { successes.push_back(Ref<Object>(result)); }
    void onFailure(Object* result) { failures.push_back(Ref<Object>(result)); }
    GWDelegate success() { return GWDelegate(this, &CallRecorder::onSuccess); }
    GWDelegate failure() { return GWDelegate(this, &CallRecorder::onFailure); }
    size_t calls() const { return successes.size() + failures.size(); }

    std::vector<Ref<Object>> successes;
    std::vector<Ref<Object>> failures;
};

}  // namespace gw::test
