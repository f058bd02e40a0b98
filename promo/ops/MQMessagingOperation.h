#pragma once
// An operation that runs one invocation: on the queue's own thread, or on the main thread with the
// queue's thread waiting. It reports itself finished before it runs its call, so operations that
// depend on it may start while the call is still running; nothing in the client relies on the call
// having completed.

#include "promo/ops/MQConcurrentOperation.h"
#include "promo/ops/MQInvocation.h"

namespace gw {

class MQMessagingOperation : public MQConcurrentOperation {
public:
    // Calls `selector` on `target` on the queue's thread.
    template <typename Selector, typename Target>
    static Ref<MQMessagingOperation> operationWithSelector(Selector selector, Target target) {
        return make<MQMessagingOperation>(MQInvocation::invocationWithTarget(std::move(target), selector), false);
    }
    // Calls `selector` on `target` on the main thread.
    template <typename Selector, typename Target>
    static Ref<MQMessagingOperation> operationOnMainThreadWithSelector(Selector selector, Target target) {
        return make<MQMessagingOperation>(MQInvocation::invocationWithTarget(std::move(target), selector), true);
    }

    MQMessagingOperation(Ref<MQInvocation> invocation, bool shouldRunOnMainThread)
        : invocation_(std::move(invocation)), shouldRunOnMainThread_(shouldRunOnMainThread) {}

    void start() override;

    bool shouldRunOnMainThread() const { return shouldRunOnMainThread_; }

private:
    Ref<MQInvocation> invocation_;
    const bool shouldRunOnMainThread_;
};

}  // namespace gw
