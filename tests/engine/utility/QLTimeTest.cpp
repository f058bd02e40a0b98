#include <gtest/gtest.h>

#include <cstdint>

#include "engine/utility/QLTime.h"

namespace {

class QLTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLTime::setClock([this] { return now; });
    }
    void TearDown() override { QLTime::setClock({}); }
    int64_t now = 0;
};

TEST_F(QLTimeTest, FirstReadingIsBelowOneSecondAndLaterOnesCountFromItsSecond) {
    QLTime* t = QLTime::getInstance();
    EXPECT_EQ(t, QLTime::getInstance());
    now = 86400LL * 1000000 * 300 + 123456;  // a large uptime: 300 days, 123.456 ms into a second
    EXPECT_EQ(t->SysGetMilliseconds(), 123);
    EXPECT_EQ(t->lastMilliseconds(), 0);  // the first reading is not stored
    now += 2500000;
    EXPECT_EQ(t->SysGetMilliseconds(), 123 + 2500);
    EXPECT_EQ(t->lastMilliseconds(), 2623);
    now += 500;  // still within the same millisecond
    EXPECT_EQ(t->SysGetMilliseconds(), 2623);
}

TEST_F(QLTimeTest, ReadingsNeverComeFromTheWallClock) {
    // The system clock is not consulted: the default source is monotonic, so only a test clock moves
    // the readings here, however the date changes meanwhile.
    now = 5000000;
    QLTime* t = QLTime::getInstance();
    int32_t first = t->SysGetMilliseconds();
    EXPECT_EQ(first, 0);
    now += 16667;
    EXPECT_EQ(t->SysGetMilliseconds(), 16);
}

TEST_F(QLTimeTest, WrapsAsAnUnsignedDifferenceAfterTwentyFourDays) {
    QLTime* t = QLTime::getInstance();
    now = 0;
    t->SysGetMilliseconds();
    now = (int64_t(INT32_MAX) - 10) * 1000;
    uint32_t before = static_cast<uint32_t>(t->SysGetMilliseconds());
    now += 33000;  // 33 ms later, past the 32-bit limit
    uint32_t after = static_cast<uint32_t>(t->SysGetMilliseconds());
    EXPECT_EQ(after - before, 33u);
    EXPECT_LT(t->lastMilliseconds(), 0);
}

TEST(QLTimeRealClockTest, ConsecutiveReadingsDoNotGoBack) {
    QLTime::setClock({});
    QLTime* t = QLTime::getInstance();
    int32_t first = t->SysGetMilliseconds();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 1000);
    int32_t previous = t->SysGetMilliseconds();
    for (int i = 0; i < 1000; ++i) {
        int32_t next = t->SysGetMilliseconds();
        EXPECT_GE(next, previous);
        previous = next;
    }
}

}  // namespace
