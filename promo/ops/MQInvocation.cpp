/*
 * Runs a bound call in place or on the main thread, keeping its latest result.
 */
#include "promo/ops/MQInvocation.h"

#include "platform/foundation/MainThread.h"

namespace gw {

// An empty call yields nullopt rather than throwing std::bad_function_call.
std::optional<Value> MQInvocation::run(const Call& call) { return call ? call() : std::nullopt; }

std::optional<Value> MQInvocation::runOnMainThread(const Call& call) {
    std::optional<Value> result;
    performOnMainAndWait([&] { result = run(call); });
    return result;
}

void MQInvocation::invoke() {
    auto value = run(call_);
    // Locked only after the call returns, so the call may itself read result().
    std::lock_guard lock(mutex_);
    result_ = std::move(value);
}

void MQInvocation::invokeOnMainThread() {
    auto value = runOnMainThread(call_);
    std::lock_guard lock(mutex_);
    result_ = std::move(value);
}

std::optional<Value> MQInvocation::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

}  // namespace gw
