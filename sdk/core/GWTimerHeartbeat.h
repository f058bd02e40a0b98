#pragma once
// A repeating timer that does not keep its target alive: the run loop's timer retains the heartbeat,
// the heartbeat only points at the target. When the target has gone, the next tick invalidates the
// timer instead of calling it, so an owner that forgets to invalidate its timer costs one idle tick,
// never a call into a destroyed object. Main thread only.

#include <functional>
#include <type_traits>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWWeakTarget.h"

namespace gw {

class GWTimerHeartbeat : public Object {
public:
    // Schedules a repeating timer of `interval` seconds on the current run loop whose every tick
    // calls `(target->*selector)()`. `target` is not retained; it must be a gw::Object and a
    // GWWeakTarget so that a tick can tell it has gone. Answers the timer (retained by the loop while
    // valid); the owner keeps it to invalidate it.
    template <typename T, typename C>
        requires std::is_base_of_v<C, T> && std::is_base_of_v<GWWeakTarget, T> && std::is_base_of_v<Object, T>
    static Ref<Timer> scheduledTimerWithInterval(double interval, T* target, void (C::*selector)()) {
        return schedule(interval, make<GWTimerHeartbeat>(target, target->weakToken(),
                                                         [target, selector] { (target->*selector)(); }));
    }

    // `target` is not retained; `life` tells whether it still exists; `call` makes the call on it.
    GWTimerHeartbeat(Object* target, GWWeakTarget::Token life, std::function<void()> call);

    // Calls the target once. Answers false (and calls nothing) when the target has gone.
    bool pulse();

    // The target, not retained; it may have gone (see isTargetAlive).
    Object* target() const { return mTarget; }
    bool isTargetAlive() const { return mLife.isAlive(); }

private:
    static Ref<Timer> schedule(double interval, Ref<GWTimerHeartbeat> heartbeat);

    Object* mTarget;             // not retained
    GWWeakTarget::Token mLife;   // turns false when mTarget is destroyed
    std::function<void()> mSelector;
};

}  // namespace gw
