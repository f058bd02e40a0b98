#pragma once
// One pending GWDelegate call on its way to the main thread. It holds the target and both arguments
// until the call has run or been dropped.

#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWRetainedPtr.h"

namespace gw {

class GWDeferredThreadedCallback : public Object {
public:
    // Makes the carrier and sets it on its way: on the main thread with no delay the call runs before
    // this returns; otherwise the main run loop keeps the carrier until delivery. `target` and
    // `callbackable` are the same object, not null. Answers the carrier (callers need not keep it).
    static Ref<GWDeferredThreadedCallback> deferredThreadedCallbackWith(Object* target, GWCallbackable* callbackable,
                                                                        const GWDelegate::Selector& selector,
                                                                        Object* paramOne, Object* paramTwo,
                                                                        double delay);

    GWDeferredThreadedCallback(Object* target, GWCallbackable* callbackable, GWDelegate::Selector selector,
                               Object* paramOne, Object* paramTwo, double delay);

    std::string className() const override { return "GWDeferredThreadedCallback"; }

private:
    // On the main thread: now when there is no delay, else after it on the main run loop.
    void _invokeCallbackWithDelay();
    // Calls the target when it says it can take the call now; otherwise drops it.
    void _invokeCallback();

    // Released in the reverse order: second parameter, first parameter, target.
    GWRetainedPtr<Object> mTarget;
    GWRetainedPtr<Object> mParamOne;  // the result given to invoke
    GWRetainedPtr<Object> mParamTwo;  // the delegate's user parameter
    GWCallbackable* mCallbackable;
    GWDelegate::Selector mSelector;
    float mTimeDelay;  // seconds
};

}  // namespace gw
