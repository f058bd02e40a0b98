#pragma once
// The operations that run the page's commands on the dispatcher's serial queue. Each is handed the
// command's whole query before it is queued and keeps a result for the page's callback.

#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>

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

// A command answered by a member function of a target: `start` calls it with the query, keeps its
// answer and stops.
class MQInvocationCommandOperation : public MQCommandOperation {
public:
    // The target's member function bound to it, as the operation calls it.
    using Handler = std::function<std::optional<Value>(const Value& query)>;

    // An operation that answers with `selector` of `target`. A `Ref` target is retained for the life
    // of the operation, a plain pointer is not (for a target that owns the dispatcher).
    template <typename Target, typename Selector>
    static Ref<MQInvocationCommandOperation> operationWithTarget(Target target, Selector selector) {
        return make<MQInvocationCommandOperation>(bind(std::move(target), selector));
    }

    explicit MQInvocationCommandOperation(Handler handler) : handler_(std::move(handler)) {}
    void start() override;

protected:
    template <typename Target, typename Selector>
    static Handler bind(Target target, Selector selector) {
        static_assert(std::is_member_function_pointer_v<Selector>, "a selector is a member function");
        return [target = std::move(target), selector](const Value& query) -> std::optional<Value> {
            return std::invoke(selector, target, query);
        };
    }

private:
    Handler handler_;
};

}  // namespace gw
