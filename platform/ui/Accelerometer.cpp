/*
 * Passes samples given to deliver() straight on to the delegate, within the call, and drops them
 * without one.
 */
#include "platform/ui/Accelerometer.h"

namespace gw {

Accelerometer& Accelerometer::shared() {
    static Accelerometer accelerometer;
    return accelerometer;
}

void Accelerometer::deliver(const Acceleration& acceleration) {
    if (mDelegate) mDelegate->didAccelerate(*this, acceleration);
}

void Accelerometer::reset() {
    mUpdateInterval = 0;
    mDelegate = nullptr;
}

}  // namespace gw
