#include "promo/ops/MQInvocation.h"

#include "platform/foundation/MainThread.h"

namespace gw {

Ref<MQInvocation> MQInvocation::invocationWithCall(Call call) { return make<MQInvocation>(std::move(call)); }

Ref<MQInvocation> MQInvocation::invocationWithAction(std::function<void()> action) {
    return make<MQInvocation>([action = std::move(action)]() -> std::optional<Value> {
        action();
        return std::nullopt;
    });
}

std::optional<Value> MQInvocation::perform(const Call& call) { return call ? call() : std::nullopt; }

std::optional<Value> MQInvocation::performOnMainThread(const Call& call) {
    std::optional<Value> result;
    performOnMainAndWait([&] { result = perform(call); });
    return result;
}

void MQInvocation::invoke() {
    auto value = perform(call_);
    std::lock_guard lock(mutex_);
    result_ = std::move(value);
}

void MQInvocation::invokeOnMainThread() {
    auto value = performOnMainThread(call_);
    std::lock_guard lock(mutex_);
    result_ = std::move(value);
}

std::optional<Value> MQInvocation::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

}  // namespace gw
