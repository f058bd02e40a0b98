#include "promo/ops/MQMessagingOperation.h"

namespace gw {

Ref<MQMessagingOperation> MQMessagingOperation::operationWithCall(std::function<void()> call) {
    return make<MQMessagingOperation>(MQInvocation::invocationWithAction(std::move(call)), false);
}

Ref<MQMessagingOperation> MQMessagingOperation::operationOnMainThreadWithCall(std::function<void()> call) {
    return make<MQMessagingOperation>(MQInvocation::invocationWithAction(std::move(call)), true);
}

void MQMessagingOperation::start() {
    Ref<MQMessagingOperation> self(this);  // the queue lets go of it as soon as it is finished
    stop();
    if (shouldRunOnMainThread_) {
        invocation_->invokeOnMainThread();
    } else {
        invocation_->invoke();
    }
}

}  // namespace gw
