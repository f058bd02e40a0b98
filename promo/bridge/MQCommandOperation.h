#pragma once
// The operations that run the page's commands on the dispatcher's serial queue. Each is handed the
// command's whole query before it is queued and keeps a result for the page's callback.

#include <functional>
#include <mutex>
#include <optional>

#include "platform/foundation/Value.h"
#include "promo/ops/MQConcurrentOperation.h"

namespace gw {

class MQCommandOperation : public MQConcurrentOperation {
public:
    // Logs "[OPERATION] Operation started before given query" when no query was given, and marks the
    // operation executing.
    void start() override;

    std::optional<Value> query() const;
    void setQuery(Value query);
    // The command's answer; nullopt for none (the callback then gets "null").
    std::optional<Value> result() const;
    void setResult(std::optional<Value> result);

private:
    mutable std::mutex mutex_;  // guards the two fields
    std::optional<Value> query_;
    std::optional<Value> result_;
};

// A command answered by a handler: `start` calls it with the query, keeps its answer and stops.
class MQInvocationCommandOperation : public MQCommandOperation {
public:
    using Handler = std::function<std::optional<Value>(const Value& query)>;

    // `target` (may be null) is retained for the life of the operation: it is the object whose
    // operation `handler` calls.
    static Ref<MQInvocationCommandOperation> operationWithTarget(Object* target, Handler handler);

    MQInvocationCommandOperation(Object* target, Handler handler) : target_(target), handler_(std::move(handler)) {}
    void start() override;

private:
    Ref<Object> target_;
    Handler handler_;
};

}  // namespace gw
