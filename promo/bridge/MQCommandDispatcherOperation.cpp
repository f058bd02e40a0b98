/*
 * Hands a target and a handler, moved rather than copied, to a new command operation.
 */
#include "promo/bridge/MQCommandDispatcherOperation.h"

namespace gw {

Ref<MQCommandDispatcherOperation> MQCommandDispatcherOperation::operationWithTarget(Object* target, Handler handler) {
    return make<MQCommandDispatcherOperation>(target, std::move(handler));
}

}  // namespace gw
