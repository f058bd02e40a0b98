#include "engine/utility/QLTime.h"

#include <time.h>

namespace {

std::function<int64_t()>& clockSource() {
    static std::function<int64_t()> source;
    return source;
}

int64_t monotonicMicroseconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The whole second of the first reading. A flag rather than 0 marks "no reading yet": a monotonic
// clock may well read second 0.
bool hasBase = false;
int64_t secbase = 0;

}  // namespace

QLTime* QLTime::instance = nullptr;

QLTime* QLTime::getInstance() {
    if (!instance) instance = new QLTime();
    return instance;
}

int32_t QLTime::SysGetMilliseconds() {
    const int64_t now = clockSource() ? clockSource()() : monotonicMicroseconds();
    // Floor division, so a test clock may also start below zero.
    int64_t seconds = now / 1000000;
    int64_t micros = now % 1000000;
    if (micros < 0) {
        micros += 1000000;
        seconds -= 1;
    }
    if (!hasBase) {
        hasBase = true;
        secbase = seconds;
        return static_cast<int32_t>(micros / 1000);
    }
    // Wraps modulo 2^32 after about 24 days, as the frame loop expects of a 32-bit reading.
    const int64_t ms = (seconds - secbase) * 1000 + micros / 1000;
    milliseconds = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
    return milliseconds;
}

void QLTime::setClock(std::function<int64_t()> microsecondsNow) {
    clockSource() = std::move(microsecondsNow);
    hasBase = false;
    secbase = 0;
    if (instance) instance->milliseconds = 0;
}
