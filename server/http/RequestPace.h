#pragma once
// The pace at which a request arrives, by which unfinished requests give way for bytes
// (HeldBytesChoice): its bytes weighed by their age (each counts less as it ages, over about `kSpan`),
// over what a request of that pace would have sent since it began, so that one that has just begun is
// not judged by its first moment. Every pace decays alike as time passes, so a pace is kept as a key
// (its logarithm plus its last read's time over the span) that orders the requests as their paces do
// at any later moment: taken at a request's last read, it never needs taking again.

#include <chrono>
#include <cstddef>

namespace gw::server {

class RequestPace {
public:
    using Clock = std::chrono::steady_clock;
    // The span over which bytes are weighed (those of the last second or so count).
    static constexpr std::chrono::seconds kSpan{1};

    // The request begins at `now`, nothing of it read yet.
    void begin(Clock::time_point now);
    // `bytes` of it were read at `now`.
    void arrived(size_t bytes, Clock::time_point now);
    // The pace as of the last read, as a key counted from `epoch` (the same for all the keys compared):
    // the slower request has the lower key; one that has just begun has no end of a key (it is never
    // the slowest), one that has sent nothing since it began none.
    double key(Clock::time_point epoch) const;

private:
    Clock::time_point mBegan, mLastRead;
    double mArrival = 0;  // the weighed sum of its bytes as of the last read
};

}  // namespace gw::server
