#pragma once
// A command answered by a bound handler of a target, as MQInvocationCommandOperation: `start` calls
// the handler with the query ("[OPERATION] Operation started before given query" when none was
// given), keeps its answer as the result and stops. Callers that build their own command queues
// make it where the dispatcher makes an invocation command.

#include "promo/bridge/MQCommandOperation.h"

namespace gw {

class MQCommandDispatcherOperation : public MQInvocationCommandOperation {
public:
    // As MQInvocationCommandOperation::operationWithTarget.
    template <typename Target, typename Selector>
    static Ref<MQCommandDispatcherOperation> operationWithTarget(Target target, Selector selector) {
        return make<MQCommandDispatcherOperation>(bind(std::move(target), selector));
    }

    using MQInvocationCommandOperation::MQInvocationCommandOperation;
};

}  // namespace gw
