#include "sdk/kernel/GWDelegate.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/foundation/Log.h"

#include "sdk/kernel/GWDeferredThreadedCallback.h"
#include "sdk/kernel/GWDelegateChained.h"

namespace gw {

GWDelegate::GWDelegate(Object* target, GWCallbackable* callbackable, Selector selector, Object* userParam)
    : mTarget(target), mUserParam(userParam), mOnMainThread(target != nullptr), mSelector(std::move(selector)),
      mCallbackable(target ? callbackable : nullptr) {}

Ref<Object> GWDelegate::makeChained(const GWDelegate& chained) {
    return Ref<Object>(GWDelegateChained::delegateWith(chained));
}

void GWDelegate::reportWrongResult(const Object* target, const std::type_info& expected, const Object* result) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(expected.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : expected.name();
    if (auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    logf("%s expected a %s and was given %s; the call is dropped", target->className().c_str(), name.c_str(),
         result ? ("a " + result->className()).c_str() : "nothing");
}

void GWDelegate::invoke(Object* result, double delay) const {
    if (!isValid()) return;
    GWDeferredThreadedCallback::deferredThreadedCallbackWith(mTarget.get(), mCallbackable, mSelector, result,
                                                             mUserParam.get(), delay);
}

}  // namespace gw
