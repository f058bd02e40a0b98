#include "server/http/RequestPace.h"

#include <cmath>

namespace gw::server {
namespace {

double paceSeconds(RequestPace::Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

void RequestPace::begin(Clock::time_point now) {
    mBegan = mLastRead = now;
    mArrival = 0;
}

void RequestPace::arrived(size_t bytes, Clock::time_point now) {
    const double span = paceSeconds(kSpan);
    mArrival = mArrival * std::exp(-paceSeconds(now - mLastRead) / span) + static_cast<double>(bytes) / span;
    mLastRead = now;
}

double RequestPace::key(Clock::time_point epoch) const {
    // The weighed sum over what a request of that pace since its start would have; every pace then
    // decays by the same factor as time passes.
    const double span = paceSeconds(kSpan);
    const double weight = 1 - std::exp(-paceSeconds(mLastRead - mBegan) / span);
    if (weight <= 0) return HUGE_VAL;
    if (mArrival <= 0) return -HUGE_VAL;
    return std::log(mArrival / weight) + paceSeconds(mLastRead - epoch) / span;
}

}  // namespace gw::server
