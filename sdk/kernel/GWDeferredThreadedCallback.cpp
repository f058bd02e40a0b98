/*
 * Carries one delegate call to the main thread. The factory function starts the carrier directly
 * or posts it to the main run loop, the delay is then counted there, and the last step asks the
 * target before calling it. Each closure holds a reference to the carrier, which in turn keeps the
 * target and arguments alive.
 */
#include "sdk/kernel/GWDeferredThreadedCallback.h"

#include "platform/foundation/RunLoop.h"

namespace gw {

GWDeferredThreadedCallback::GWDeferredThreadedCallback(Object* target, GWCallbackable* callbackable,
                                                       GWDelegate::Selector selector, Object* paramOne,
                                                       Object* paramTwo, double delay)
    : mTarget(target), mParamOne(paramOne), mParamTwo(paramTwo), mCallbackable(callbackable),
      mSelector(std::move(selector)), mTimeDelay(static_cast<float>(delay)) {}

Ref<GWDeferredThreadedCallback> GWDeferredThreadedCallback::deferredThreadedCallbackWith(
    Object* target, GWCallbackable* callbackable, const GWDelegate::Selector& selector, Object* paramOne,
    Object* paramTwo, double delay) {
    auto callback = make<GWDeferredThreadedCallback>(target, callbackable, selector, paramOne, paramTwo, delay);
    if (RunLoop::isMainThread()) {
        callback->_invokeCallbackWithDelay();
    } else {
        // The delay starts only when the main loop runs this, so time spent queued comes on top of
        // it.
        RunLoop::main().post([callback] { callback->_invokeCallbackWithDelay(); });
    }
    return callback;
}

void GWDeferredThreadedCallback::_invokeCallbackWithDelay() {
    if (mTimeDelay == 0.0f) {
        _invokeCallback();
        return;
    }
    Ref<GWDeferredThreadedCallback> self(this);
    RunLoop::main().performAfterDelay(mTimeDelay, [self] { self->_invokeCallback(); });
}

void GWDeferredThreadedCallback::_invokeCallback() {
    // mCallbackable is a plain pointer; it stays valid because mTarget retains the same object.
    if (!mTarget || !mCallbackable || !mSelector) return;
    // Asked now rather than when scheduled, since the answer can change during the wait.
    if (!mCallbackable->canReceiveCallbacksNow()) return;
    mSelector(mTarget.get(), mParamOne.get(), mParamTwo.get());
}

}  // namespace gw
