#pragma once
// Stored calls: a target and one of its operations, with the arguments the operation takes, bound
// into a call that runs later, in place, each time it is called. The dashboard's pages keep such calls
// (a page's continue or close call is a std::function<void()>).
//
// Bound as a GWDelegate binds its target: the call keeps the target alive, and every argument that
// is a platform object (a pointer to gw::Object or a class derived from it); any other argument is
// copied when bound, so the caller's variables may change or go afterwards. A target that keeps a
// call to itself keeps itself alive until it lets the call go. The operation's result is dropped.
// (A stored call that kept only pointers would run on a page or argument freed meanwhile, when the
// page was dismissed before the call ran: a crash.)
//
//   auto close = InvocationGameweave::invocationWithTarget(page, &Page::dismiss);        // page->dismiss()
//   auto pop = InvocationGameweave::invocationWithTarget(page, &Page::popTo, below, true); // page->popTo(below, true)
//
// The calls are made on whatever thread runs them; a target of the main thread is run there.

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/foundation/Object.h"

namespace gw {

struct InvocationGameweave {
    // target->operation(arguments...) when the answer is called: one argument for each parameter of
    // the operation, none for an operation without parameters (a mismatch does not compile). A null
    // target gives a call that does nothing.
    template <typename T, typename C, typename R, typename... Params, typename... Args>
        requires std::is_base_of_v<Object, T> && std::is_base_of_v<C, T> && (sizeof...(Params) == sizeof...(Args))
    static std::function<void()> invocationWithTarget(T* target, R (C::*operation)(Params...), Args&&... arguments) {
        return [held = Ref<T>(target), operation,
                kept = std::tuple<Kept<Params>...>(keep<Params>(std::forward<Args>(arguments))...)]() mutable {
            if (held) call(held.get(), operation, kept, std::index_sequence_for<Params...>{});
        };
    }
    template <typename T, typename C, typename R, typename... Params, typename... Args>
        requires std::is_base_of_v<Object, T> && std::is_base_of_v<C, T> && (sizeof...(Params) == sizeof...(Args))
    static std::function<void()> invocationWithTarget(const Ref<T>& target, R (C::*operation)(Params...),
                                                      Args&&... arguments) {
        return invocationWithTarget(target.get(), operation, std::forward<Args>(arguments)...);
    }

private:
    template <typename P>
    static constexpr bool kIsObject = std::is_pointer_v<std::decay_t<P>> &&
                                      std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<std::decay_t<P>>>>;
    // How the argument of a parameter of type P is kept: a platform object retained, anything else
    // copied.
    template <typename P>
    using Kept = std::conditional_t<kIsObject<P>, Ref<std::remove_pointer_t<std::decay_t<P>>>, std::decay_t<P>>;

    template <typename P, typename A>
    static Kept<P> keep(A&& argument) {
        if constexpr (kIsObject<P>) {
            return Kept<P>(static_cast<std::decay_t<P>>(argument));
        } else {
            return Kept<P>(std::forward<A>(argument));
        }
    }
    // What the operation receives: the object itself, or the kept value (a fresh copy where the
    // parameter takes its argument by rvalue, so the call can run again).
    template <typename P>
    static decltype(auto) pass(Kept<P>& kept) {
        if constexpr (kIsObject<P>) {
            return kept.get();
        } else if constexpr (std::is_rvalue_reference_v<P>) {
            return std::decay_t<P>(kept);
        } else {
            return (kept);
        }
    }
    template <typename T, typename C, typename R, typename... Params, std::size_t... I>
    static void call(T* target, R (C::*operation)(Params...), std::tuple<Kept<Params>...>& kept,
                     std::index_sequence<I...>) {
        (target->*operation)(pass<Params>(std::get<I>(kept))...);
    }
};

}  // namespace gw
