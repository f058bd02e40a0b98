#pragma once
// Whether a client takes its replies at the least pace (GuardedHttpServer drops one that falls too far
// behind): each byte it takes pays for 1/`leastRate` of a second, none of it ahead of time, and a
// client whose account falls `allowed` behind the clock has fallen behind; with no least rate, one
// that took none of what waits for it for `allowed`. What the client took is what its side
// acknowledged (the kernel's taking bytes only tells that they are on their way); while nothing waits
// for it (the reply waits for room, or for its next piece) it stays paid up.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace gw::server {

class ReplyPaceCheck {
public:
    using Clock = std::chrono::steady_clock;

    ReplyPaceCheck(size_t leastRate, Clock::duration allowed) : mLeastRate(leastRate), mAllowed(allowed) {}

    // The client is paid up at `now`, having taken `taken` bytes of its replies in all.
    void settle(Clock::time_point now, uint64_t taken);
    // Brings the account up to `now`: the client has taken `taken` bytes in all, and `waiting` tells
    // whether bytes wait for it. Answers whether it has fallen behind.
    bool behind(Clock::time_point now, uint64_t taken, bool waiting);

private:
    size_t mLeastRate;
    Clock::duration mAllowed;
    Clock::time_point mPaidUpTo;  // the time up to which what it took pays
    uint64_t mTaken = 0;          // what it had taken at the last look
};

}  // namespace gw::server
