#pragma once
// A callback value: a target, the operation to call on it, an optional user parameter fixed when the
// value is made, and the thread the call runs on (always the main thread). Every asynchronous
// operation of the SDK reports its outcome through one.
//
// invoke(result) calls target->operation(result, userParameter) on the main thread: before invoke
// returns when the caller is already on the main thread and asks for no delay, otherwise later from
// the main run loop. The target is asked canReceiveCallbacksNow() at the moment of delivery, and a
// target answering false loses the call. A pending call keeps the target and both arguments alive
// until it has run or been dropped.
//
// Operations take up to two object arguments, each a pointer to gw::Object or a class derived from
// it: the first is the result given to invoke (null when none), the second the user parameter. An
// argument of a narrower class receives null when the object is of another class: handed over as it
// stands, an object of another class would be used as the class the operation names (reading memory
// that is not what it takes it for: a crash, or data read wrong).
//
// An operation may instead take its result by reference (`void onScores(GWPaginatedSeries&)`): it is
// called only with a result of exactly that class (or a subclass). A missing result or one of another
// class is the caller's fault, reported in one log line naming the target and both classes; the
// operation is then not called: a reference has nothing to stand for a missing result (a null
// reference would crash the process at its first use), and a result of another class would be read as
// the class named (memory read wrong). Replies of the request road are read this way, so a page
// receives the class it asked for and never checks it.
//
//   GWDelegate(service, &HighScoreService::onScoresLoaded)            // void onScoresLoaded(Object*)
//   GWDelegate(page, &Page::onDone, userParameter)                    // void onDone(Object*, Object*)
//   GWDelegate(service, &Service::onStep, callersDelegate)            // second argument: a GWDelegateChained
//   GWDelegate(page, &Page::onReply)                                  // void onReply(GWPaginatedSeries&)
//
// A delegate value is copied freely; each copy retains the target and user parameter. Values are not
// shared between threads while being copied or assigned, but invoke may be called from any thread.

#include <functional>
#include <typeinfo>
#include <type_traits>

#include "platform/foundation/Object.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWDelegateChained;

class GWDelegate {
public:
    // The call made on delivery: (target, result, user parameter); target never null.
    using Selector = std::function<void(Object* target, Object* result, Object* userParam)>;

    // Empty: isValid is false and invoke does nothing.
    GWDelegate() = default;

    // T derives from gw::Object and GWCallbackable; the operation is a member of T or of a base of T.
    // `target` may be null (an empty delegate); it is retained. `userParam` (may be null) is retained
    // and passed as the second argument.
    template <typename T, typename C, typename... Args>
        requires std::is_base_of_v<C, T>
    GWDelegate(T* target, void (C::*operation)(Args*...), Object* userParam = nullptr)
        : GWDelegate(static_cast<Object*>(target), static_cast<GWCallbackable*>(target), bind(operation), userParam) {}
    template <typename T, typename C, typename... Args>
        requires std::is_base_of_v<C, T>
    GWDelegate(const Ref<T>& target, void (C::*operation)(Args*...), Object* userParam = nullptr)
        : GWDelegate(target.get(), operation, userParam) {}
    // The user parameter is a new GWDelegateChained holding a copy of `chained`, so the target can
    // pass its own result on with GWDelegateChained::invokeWith.
    template <typename T, typename C, typename... Args>
        requires std::is_base_of_v<C, T>
    GWDelegate(T* target, void (C::*operation)(Args*...), const GWDelegate& chained)
        : GWDelegate(static_cast<Object*>(target), static_cast<GWCallbackable*>(target), bind(operation),
                     makeChained(chained).get()) {}
    template <typename T, typename C, typename... Args>
        requires std::is_base_of_v<C, T>
    GWDelegate(const Ref<T>& target, void (C::*operation)(Args*...), const GWDelegate& chained)
        : GWDelegate(target.get(), operation, chained) {}
    // Typed results (see the top): the operation takes its result by reference, and the user
    // parameter, when it takes one, as a pointer.
    template <typename T, typename C, typename R, typename... Rest>
        requires std::is_base_of_v<C, T> && (sizeof...(Rest) <= 1)
    GWDelegate(T* target, void (C::*operation)(R&, Rest*...), Object* userParam = nullptr)
        : GWDelegate(static_cast<Object*>(target), static_cast<GWCallbackable*>(target), bindTyped(operation), userParam) {}
    template <typename T, typename C, typename R, typename... Rest>
        requires std::is_base_of_v<C, T> && (sizeof...(Rest) <= 1)
    GWDelegate(const Ref<T>& target, void (C::*operation)(R&, Rest*...), Object* userParam = nullptr)
        : GWDelegate(target.get(), operation, userParam) {}
    template <typename T, typename C, typename R>
        requires std::is_base_of_v<C, T>
    GWDelegate(T* target, void (C::*operation)(R&, GWDelegateChained*), const GWDelegate& chained)
        : GWDelegate(static_cast<Object*>(target), static_cast<GWCallbackable*>(target), bindTyped(operation),
                     makeChained(chained).get()) {}
    // Any callable as the operation.
    template <typename T>
    GWDelegate(T* target, Selector selector, Object* userParam = nullptr)
        : GWDelegate(static_cast<Object*>(target), static_cast<GWCallbackable*>(target), std::move(selector), userParam) {}

    GWDelegate(const GWDelegate&) = default;
    GWDelegate(GWDelegate&&) noexcept = default;
    GWDelegate& operator=(const GWDelegate&) = default;
    GWDelegate& operator=(GWDelegate&&) noexcept = default;
    ~GWDelegate() = default;

    // True when a target (and so the delivery thread) is set.
    bool isValid() const { return mTarget && mOnMainThread; }

    // Schedules the call with `result` (may be null; retained until delivery) as first argument,
    // after `delay` seconds (0: none). Does nothing on an empty delegate. Safe from any thread.
    void invoke(Object* result = nullptr, double delay = 0.0) const;
    template <typename U>
    void invoke(const Ref<U>& result, double delay = 0.0) const {
        invoke(static_cast<Object*>(result.get()), delay);
    }

    Object* target() const { return mTarget.get(); }
    Object* userParam() const { return mUserParam.get(); }

private:
    GWDelegate(Object* target, GWCallbackable* callbackable, Selector selector, Object* userParam);

    static Ref<Object> makeChained(const GWDelegate& chained);

    template <typename A>
    static A* argument(Object* object) {
        if constexpr (std::is_same_v<A, Object>) {
            return object;
        } else {
            return dynamic_cast<A*>(object);
        }
    }

    template <typename T, typename... Args>
    static Selector bind(void (T::*operation)(Args*...)) {
        static_assert(sizeof...(Args) <= 2, "an operation takes at most two object arguments");
        return [operation](Object* target, Object* result, Object* userParam) {
            T* self = dynamic_cast<T*>(target);
            if (!self) return;
            if constexpr (sizeof...(Args) == 0) {
                (self->*operation)();
            } else if constexpr (sizeof...(Args) == 1) {
                (self->*operation)(argument<Args...>(result));
            } else {
                callTwo<T, Args...>(self, operation, result, userParam);
            }
        };
    }
    // The one report of a result of the wrong class; `expected` is the class the operation takes.
    static void reportWrongResult(const Object* target, const std::type_info& expected, const Object* result);

    template <typename T, typename R, typename... Rest>
    static Selector bindTyped(void (T::*operation)(R&, Rest*...)) {
        static_assert(std::is_base_of_v<Object, R>, "a typed result derives from gw::Object");
        return [operation](Object* target, Object* result, Object* userParam) {
            T* self = dynamic_cast<T*>(target);
            if (!self) return;
            R* typed = dynamic_cast<R*>(result);
            if (!typed) return reportWrongResult(target, typeid(R), result);
            if constexpr (sizeof...(Rest) == 0) {
                (void)userParam;
                (self->*operation)(*typed);
            } else {
                (self->*operation)(*typed, argument<Rest...>(userParam));
            }
        };
    }
    template <typename T, typename A1, typename A2>
    static void callTwo(T* self, void (T::*operation)(A1*, A2*), Object* result, Object* userParam) {
        (self->*operation)(argument<A1>(result), argument<A2>(userParam));
    }

    Ref<Object> mTarget;             // retained; null in an empty delegate
    Ref<Object> mUserParam;          // retained; may be null
    bool mOnMainThread = false;      // the delivery thread: set with the target
    Selector mSelector;
    GWCallbackable* mCallbackable = nullptr;  // the target seen as a GWCallbackable; not retained twice
};

}  // namespace gw
