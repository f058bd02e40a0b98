#pragma once
// The engine's millisecond clock, read once a frame to measure the time between frames.
//
// Readings come from a monotonic clock, so changing the system's date or time never makes a frame
// appear to last hours or run backwards. The first reading is below 1000 (the milliseconds within the
// current second); later readings count from the start of that second. Readings are 32-bit and wrap
// after about 24 days of running; the frame loop takes differences as unsigned numbers, which stay
// right across the wrap.

#include <cstdint>
#include <functional>

class QLTime {
public:
    // The one instance, made on first use.
    static QLTime* getInstance();

    // Milliseconds since the start of the second of the first reading (see the top of this file).
    int32_t SysGetMilliseconds();

    // The last value stored by SysGetMilliseconds (0 until the second reading).
    int32_t lastMilliseconds() const { return milliseconds; }

    // Replaces the clock with `microsecondsNow` (any monotonic count of microseconds), so tests can
    // drive time; an empty function restores the system's monotonic clock. Also forgets the first
    // reading, so the next reading is a first reading again. Main thread only.
    static void setClock(std::function<int64_t()> microsecondsNow);

private:
    QLTime() = default;
    static QLTime* instance;
    int32_t milliseconds = 0;
};
