#pragma once
// A call with its target and arguments bound, kept to be run later, in place or on the main thread
// while the calling thread waits. The bound call is a closure: whatever it captures (a retained
// target, copied arguments) lives as long as the invocation.

#include <functional>
#include <mutex>
#include <optional>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gw {

class MQInvocation : public Object {
public:
    // A call that answers a value, or nullopt for no result.
    using Call = std::function<std::optional<Value>()>;

    // An invocation of `call`, kept for later.
    static Ref<MQInvocation> invocationWithCall(Call call);
    // The same for a call without a result.
    static Ref<MQInvocation> invocationWithAction(std::function<void()> action);

    // Runs `call` now, on this thread, and answers its result.
    static std::optional<Value> perform(const Call& call);
    // Runs `call` on the main thread, waiting for it when called from another thread.
    static std::optional<Value> performOnMainThread(const Call& call);

    explicit MQInvocation(Call call) : call_(std::move(call)) {}

    // Runs the call in place.
    void invoke();
    // Runs the call on the main thread: in place there, else handed over and waited for.
    void invokeOnMainThread();
    // The last run's result; nullopt before any run and for calls without a result.
    std::optional<Value> result() const;

private:
    Call call_;
    mutable std::mutex mutex_;  // guards result_
    std::optional<Value> result_;
};

}  // namespace gw
