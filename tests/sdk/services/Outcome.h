#pragma once
// Counts which of a call's two delegates ran.

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"

namespace gw::testing {

struct Outcome : Object, GWCallbackable {
    void succeeded() { ++successes; }
    void failed() { ++failures; }
    GWDelegate onSuccess() { return GWDelegate(this, &Outcome::succeeded); }
    GWDelegate onFailure() { return GWDelegate(this, &Outcome::failed); }
    int successes = 0, failures = 0;
};

}  // namespace gw::testing
