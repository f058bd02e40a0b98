#pragma once
// A call with its target, method and arguments bound, kept to be run later, in place or on the main
// thread while the calling thread waits. A target given as a `Ref` is retained for as long as the
// invocation lives, a plain pointer is not; the arguments are copied.

#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gw {

class MQInvocation : public Object {
public:
    // A bound call: it answers its result, nullopt for none.
    using Call = std::function<std::optional<Value>()>;

    // An invocation of `selector` on `target` with `args` bound in order, kept for later.
    template <typename Target, typename Selector, typename... Args>
    static Ref<MQInvocation> invocationWithTarget(Target target, Selector selector, Args... args) {
        return make<MQInvocation>(bind(std::move(target), selector, std::move(args)...));
    }
    // Runs `selector` on `target` with `args` now, on this thread, and answers its result.
    template <typename Selector, typename Target, typename... Args>
    static std::optional<Value> performSelector(Selector selector, Target target, Args... args) {
        return run(bind(std::move(target), selector, std::move(args)...));
    }
    // Runs `selector` on `target` with `args` on the main thread, waiting for it when called from
    // another thread, and answers its result.
    template <typename Selector, typename Target, typename... Args>
    static std::optional<Value> performSelectorOnMainThread(Selector selector, Target target, Args... args) {
        return runOnMainThread(bind(std::move(target), selector, std::move(args)...));
    }

    explicit MQInvocation(Call call) : call_(std::move(call)) {}

    // Runs the call in place.
    void invoke();
    // Runs the call on the main thread: in place there, else handed over and waited for.
    void invokeOnMainThread();
    // The last run's result: a `Value` as it is, any other result boxed as a `Value`; nullopt before
    // any run and for methods without a result.
    std::optional<Value> result() const;

private:
    // The member function `selector` of `target` with `args` as one call. Only results that a `Value`
    // can hold are allowed, so no result is ever dropped unseen.
    template <typename Target, typename Selector, typename... Args>
    static Call bind(Target target, Selector selector, Args... args) {
        static_assert(std::is_member_function_pointer_v<Selector>, "a selector is a member function");
        return [target = std::move(target), selector, ... args = std::move(args)]() -> std::optional<Value> {
            using Result = std::invoke_result_t<Selector, const Target&, const Args&...>;
            if constexpr (std::is_void_v<Result>) {
                std::invoke(selector, target, args...);
                return std::nullopt;
            } else {
                static_assert(std::is_constructible_v<Value, Result>, "the result must fit a Value");
                return Value(std::invoke(selector, target, args...));
            }
        };
    }
    static std::optional<Value> run(const Call& call);
    static std::optional<Value> runOnMainThread(const Call& call);

    Call call_;
    mutable std::mutex mutex_;  // guards result_
    std::optional<Value> result_;
};

}  // namespace gw
