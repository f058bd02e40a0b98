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
    // Runs `call` on the queue's thread.
    static Ref<MQMessagingOperation> operationWithCall(std::function<void()> call);
    // Runs `call` on the main thread.
    static Ref<MQMessagingOperation> operationOnMainThreadWithCall(std::function<void()> call);

    MQMessagingOperation(Ref<MQInvocation> invocation, bool shouldRunOnMainThread)
        : invocation_(std::move(invocation)), shouldRunOnMainThread_(shouldRunOnMainThread) {}

    void start() override;

    bool shouldRunOnMainThread() const { return shouldRunOnMainThread_; }

private:
    Ref<MQInvocation> invocation_;
    const bool shouldRunOnMainThread_;
};

}  // namespace gw
