/*
 * Tests a repeating timer bound to a target that it does not keep alive. Each test advances the
 * loop's time by hand, so tick counts are exact. The cases cover the normal rhythm, a target gone
 * before the next tick, and one that drops its own last reference during the call.
 */
#include <gtest/gtest.h>

#include "sdk/core/GWTimerHeartbeat.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

class Ticker : public Object, public GWWeakTarget {
public:
    explicit Ticker(int* ticks) : mTicks(ticks) {}
    void tick() { ++*mTicks; }

private:
    // Points at a counter in the test, which can still be read once the Ticker is gone.
    int* mTicks;
};

class TimerHeartbeatTest : public test::PlatformTest {};

TEST_F(TimerHeartbeatTest, FiresEveryIntervalWithoutRetainingItsTarget) {
    int ticks = 0;
    auto target = make<Ticker>(&ticks);
    Ref<Timer> timer = GWTimerHeartbeat::scheduledTimerWithInterval(0.5, target.get(), &Ticker::tick);
    // Only the test's own Ref is counted; the timer adds none.
    EXPECT_EQ(target->retainCount(), 1);
    EXPECT_EQ(timer->interval(), 0.5);
    EXPECT_TRUE(timer->repeats());

    loop().advance(0.4);
    EXPECT_EQ(ticks, 0);
    // 0.4 and 1.1 make 1.5 seconds, so the ticks at 0.5, 1.0 and 1.5 all fall due here.
    loop().advance(1.1);
    EXPECT_EQ(ticks, 3);

    timer->invalidate();
    loop().advance(2.0);
    EXPECT_EQ(ticks, 3);
}

TEST_F(TimerHeartbeatTest, TargetGoneStopsTheTimerWithoutCallingIt) {
    int ticks = 0;
    auto target = make<Ticker>(&ticks);
    Ref<Timer> timer = GWTimerHeartbeat::scheduledTimerWithInterval(1.0, target.get(), &Ticker::tick);
    loop().advance(1.0);
    EXPECT_EQ(ticks, 1);

    target.reset();  // the owner forgot to invalidate: the next tick must not reach the dead object
    loop().advance(5.0);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop().timerCount(), 0u);
}

class SelfReleasing : public Object, public GWWeakTarget {
public:
    explicit SelfReleasing(bool* destroyed) : mDestroyed(destroyed) {}
    ~SelfReleasing() override { *mDestroyed = true; }
    void tick() {
        mTimer->invalidate();
        mSelf.reset();  // drops the last reference from inside the call
        // Reads a member, so the object has to survive the reset above until tick() returns.
        EXPECT_FALSE(*mDestroyed);
    }
    Ref<Timer> mTimer;
    Ref<SelfReleasing> mSelf;

private:
    bool* mDestroyed;
};

TEST_F(TimerHeartbeatTest, TargetReleasingItselfInTheCallLivesToTheEndOfIt) {
    bool destroyed = false;
    SelfReleasing* target = new SelfReleasing(&destroyed);
    // adopt takes over the count that new gave, leaving mSelf as the only owner.
    target->mSelf = Ref<SelfReleasing>::adopt(target);
    target->mTimer = GWTimerHeartbeat::scheduledTimerWithInterval(1.0, target, &SelfReleasing::tick);
    loop().advance(1.0);
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace gw
