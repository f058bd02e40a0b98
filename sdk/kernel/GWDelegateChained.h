#pragma once
// A callback value boxed in a platform object, so that it can travel as the user parameter of another
// delegate: a service hands its caller's delegate through its own intermediate handler this way.

#include "sdk/kernel/GWDelegate.h"

namespace gw {

class GWDelegateChained : public Object, public GWCallbackable {
public:
    GWDelegateChained() = default;
    explicit GWDelegateChained(const GWDelegate& chained) : mChainedDelegate(chained) {}

    // A new box holding a copy of `chained`.
    static Ref<GWDelegateChained> delegateWith(const GWDelegate& chained) { return make<GWDelegateChained>(chained); }

    // Invoke the boxed delegate with a result (may be null), optionally after a delay.
    void invokeWith(Object* result) const { mChainedDelegate.invoke(result); }
    void invoke() const { mChainedDelegate.invoke(nullptr); }
    void invokeWith(Object* result, double delay) const { mChainedDelegate.invoke(result, delay); }

    const GWDelegate& chainedDelegate() const { return mChainedDelegate; }
    std::string className() const override { return "GWDelegateChained"; }

private:
    GWDelegate mChainedDelegate;
};

}  // namespace gw
