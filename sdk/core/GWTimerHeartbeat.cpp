#include "sdk/core/GWTimerHeartbeat.h"

namespace gw {

GWTimerHeartbeat::GWTimerHeartbeat(Object* target, GWWeakTarget::Token life, std::function<void()> call)
    : mTarget(target), mLife(std::move(life)), mSelector(std::move(call)) {}

bool GWTimerHeartbeat::pulse() {
    if (!mTarget || !mLife.isAlive()) return false;
    // The call may drop the last reference to the target; it stays alive until the call returns.
    Ref<Object> keep(mTarget);
    mSelector();
    return true;
}

Ref<Timer> GWTimerHeartbeat::schedule(double interval, Ref<GWTimerHeartbeat> heartbeat) {
    return RunLoop::current().scheduleTimer(interval, true, [heartbeat](Timer& timer) {
        if (!heartbeat->pulse()) timer.invalidate();
    });
}

}  // namespace gw
