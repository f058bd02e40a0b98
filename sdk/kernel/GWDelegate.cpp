/*
 * Holds the parts of a delegate that need no template. invoke hands the target, selector and
 * arguments to a GWDeferredThreadedCallback, which deals with thread and delay, so the delegate
 * value itself may be gone before the call runs.
 */
#include "sdk/kernel/GWDelegate.h"

#include <string>

#include "platform/foundation/Log.h"
#include "platform/foundation/TypeName.h"
#include "sdk/kernel/GWDeferredThreadedCallback.h"
#include "sdk/kernel/GWDelegateChained.h"

namespace gw {

// A null target also leaves the thread flag and callbackable unset, so isValid is false and invoke
// returns early.
GWDelegate::GWDelegate(Object* target, GWCallbackable* callbackable, Selector selector, Object* userParam)
    : mTarget(target), mUserParam(userParam), mOnMainThread(target != nullptr), mSelector(std::move(selector)),
      mCallbackable(target ? callbackable : nullptr) {}

Ref<Object> GWDelegate::makeChained(const GWDelegate& chained) {
    return Ref<Object>(GWDelegateChained::delegateWith(chained));
}

void GWDelegate::reportWrongResult(const Object* target, const std::type_info& expected, const Object* result) {
    // The temporary strings live until logf returns, so their c_str pointers hold for the whole
    // call.
    logf("%s expected a %s and was given %s; the call is dropped", target->className().c_str(), typeName(expected).c_str(),
         result ? ("a " + result->className()).c_str() : "nothing");
}

void GWDelegate::invoke(Object* result, double delay) const {
    if (!isValid()) return;
    GWDeferredThreadedCallback::deferredThreadedCallbackWith(mTarget.get(), mCallbackable, mSelector, result,
                                                             mUserParam.get(), delay);
}

}  // namespace gw
