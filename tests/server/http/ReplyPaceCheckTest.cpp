// Whether a client keeps the least pace of taking its replies, on a clock of the test's own: clients
// that take their replies in steps, as a receive window opens, at the least pace or faster, are never
// behind; slower ones fall behind once they are the allowed time behind, not before; what a client
// took ahead of the pace is not saved up; while nothing waits for it, it stays paid up; with no least
// pace, only a client that takes nothing for the allowed time falls behind.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "server/http/ReplyPaceCheck.h"

namespace gw::test {
namespace {

using server::ReplyPaceCheck;
using PaceClock = ReplyPaceCheck::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

PaceClock::time_point paceAt(milliseconds time) { return PaceClock::time_point() + time; }

// A client that takes `step` bytes every `every` while `total` bytes wait for it, checked every 100
// ms: the first time it is behind, or nothing.
std::optional<milliseconds> firstBehind(size_t rate, milliseconds allowed, uint64_t step, milliseconds every, uint64_t total) {
    ReplyPaceCheck check(rate, allowed);
    check.settle(paceAt(milliseconds(0)), 0);
    uint64_t taken = 0;
    for (milliseconds now(100); now <= seconds(600); now += milliseconds(100)) {
        if (now % every == milliseconds(0)) taken = std::min(total, taken + step);
        if (check.behind(paceAt(now), taken, taken < total)) return now;
        if (taken == total) break;
    }
    return std::nullopt;
}

TEST(ReplyPaceCheckTest, ClientsAtTheLeastPaceAreNeverBehindAndSlowerOnesOnlyOnceTheAllowedTimeIsOut) {
    struct Case {
        const char* what;
        size_t rate;
        uint64_t step;
        milliseconds every;
        std::optional<milliseconds> behind;
    };
    const milliseconds allowed = seconds(30);
    for (const Case& c : {
             // A 64 KiB window at 4 KiB/s opens every 16 s.
             Case{"windows paceAt the least pace", 4096, 64 * 1024, seconds(16), std::nullopt},
             Case{"steady paceAt the least pace", 4096, 409, milliseconds(100), std::nullopt},
             Case{"windows twice as fast", 4096, 64 * 1024, seconds(8), std::nullopt},
             // 2 KiB/s pays for half of each second: paid up to 29.5 s at 59 s, more than 30 s behind
             // at the check after 59.5 s.
             Case{"steady paceAt half the pace", 4096, 2048, seconds(1), milliseconds(59600)},
             Case{"nothing taken", 4096, 0, seconds(1), milliseconds(30100)},
             Case{"no least pace, a byte a minute", 0, 1, seconds(60), milliseconds(30100)},
             Case{"no least pace, a byte every 20 s", 0, 1, seconds(20), std::nullopt},
         }) {
        EXPECT_EQ(firstBehind(c.rate, allowed, c.step, c.every, 1 << 20), c.behind) << c.what;
    }
}

TEST(ReplyPaceCheckTest, WhatIsTakenAheadIsNotSavedUpAndNothingWaitingKeepsItPaidUp) {
    ReplyPaceCheck check(1000, seconds(10));
    check.settle(paceAt(seconds(0)), 0);
    // A megabyte taken at once pays up to now, not for the next 17 minutes.
    EXPECT_FALSE(check.behind(paceAt(seconds(1)), 1000000, true));
    EXPECT_FALSE(check.behind(paceAt(seconds(11)), 1000000, true));
    EXPECT_TRUE(check.behind(paceAt(milliseconds(11001)), 1000000, true));
    // Nothing waits for it (its next piece is being made) for a minute: paid up meanwhile.
    ReplyPaceCheck idle(1000, seconds(10));
    idle.settle(paceAt(seconds(0)), 0);
    EXPECT_FALSE(idle.behind(paceAt(seconds(60)), 0, false));
    EXPECT_FALSE(idle.behind(paceAt(seconds(70)), 0, true));
    EXPECT_TRUE(idle.behind(paceAt(milliseconds(70001)), 0, true));
}

}  // namespace
}  // namespace gw::test
