/*
 * Carries a command's query in and its result out, both behind one mutex and handed over as
 * copies, with the bound handler run in between.
 */
#include "promo/bridge/MQCommandOperation.h"

#include "promo/util/MQJsonUtil.h"

namespace gw {

void MQCommandOperation::start() {
    if (!query()) mqLog('E', "[OPERATION] Operation started before given query");
    MQConcurrentOperation::start();
}

std::optional<Value> MQCommandOperation::query() const {
    std::lock_guard lock(mutex_);
    return query_;
}

void MQCommandOperation::setQuery(Value query) {
    std::lock_guard lock(mutex_);
    query_ = std::move(query);
}

std::optional<Value> MQCommandOperation::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

void MQCommandOperation::setResult(std::optional<Value> result) {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
}

void MQInvocationCommandOperation::start() {
    MQCommandOperation::start();
    auto q = query();
    // Without a query or a handler the result stays unset, yet stop() still follows, so a callback
    // that depends on this operation gets its turn.
    if (q && handler_) setResult(handler_(*q));
    stop();
}

}  // namespace gw
