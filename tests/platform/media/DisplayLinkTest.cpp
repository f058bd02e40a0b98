#include "platform/media/DisplayLink.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

class DisplayLinkTest : public test::PlatformTest {};

// One second of a 60 Hz display gives 60 / interval calls, on refreshes at whole sixtieths.
TEST_F(DisplayLinkTest, CallsTheTargetEveryIntervalRefreshes) {
    for (int interval : {1, 2, 3}) {
        int calls = 0;
        double lastStamp = -1;
        auto link = DisplayLink::create([&](DisplayLink& l) {
            ++calls;
            EXPECT_GT(l.timestamp(), lastStamp);
            lastStamp = l.timestamp();
        });
        link->setFrameInterval(interval);
        link->addToRunLoop(loop());
        loop().advance(1.0);
        EXPECT_EQ(calls, 60 / interval) << "interval " << interval;
        EXPECT_NEAR(lastStamp * 60, std::round(lastStamp * 60), 1e-9);
        EXPECT_DOUBLE_EQ(link->duration(), 1.0 / 60);
        link->invalidate();
    }
}

// The engine's fallback without a display link: a repeating timer of interval / 60 s keeps the same pace.
TEST_F(DisplayLinkTest, RepeatingTimerFallbackKeepsTheSamePace) {
    DisplayLink::setAvailableForTesting(false);
    EXPECT_FALSE(DisplayLink::isAvailable());
    DisplayLink::setAvailableForTesting(true);
    int calls = 0;
    auto timer = loop().scheduleTimer(2 * (1.0 / 60), true, [&](Timer&) { ++calls; });
    loop().advance(1.0);
    EXPECT_EQ(calls, 30);
    timer->invalidate();
}

TEST_F(DisplayLinkTest, PauseIntervalChangeAndInvalidate) {
    int calls = 0;
    auto link = DisplayLink::create([&](DisplayLink&) { ++calls; });
    link->setFrameInterval(2);
    link->setFrameInterval(0);   // ignored
    link->setFrameInterval(-3);  // ignored
    EXPECT_EQ(link->frameInterval(), 2);
    loop().advance(1.0);
    EXPECT_EQ(calls, 0) << "not on a run loop yet";

    link->addToRunLoop(loop());
    link->addToRunLoop(loop());  // twice: still one driver
    loop().advance(0.5);
    EXPECT_EQ(calls, 15);

    link->setPaused(true);
    loop().advance(0.5);
    EXPECT_EQ(calls, 15);
    link->setPaused(false);

    link->setFrameInterval(1);  // takes effect at once, also while running
    loop().advance(0.5);
    EXPECT_EQ(calls, 45);

    // The loop keeps the link alive until it is invalidated.
    DisplayLink* raw = link.get();
    link = nullptr;
    loop().advance(0.125);
    EXPECT_EQ(calls, 52);
    int before = calls;
    raw->invalidate();
    loop().advance(1.0);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(loop().timerCount(), 0u);
}

}  // namespace
}  // namespace gw
