#include "promo/ops/MQMessagingOperation.h"

namespace gw {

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
