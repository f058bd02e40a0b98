/*
 * Tests small system helpers: version strings turned into yes-or-no answers, a map from class name
 * to controller name, and a proxy that forwards a call only when its delegate implements the
 * interface. The version functions are checked against the same parser that the table test pins
 * down. The proxy test also follows a manual reference count through a release deferred to the run
 * loop.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Device.h"
#include "sdk/core/GWMagicDelegate.h"
#include "sdk/core/GWResourceControllerMap.h"
#include "sdk/core/GWSystemVersion.h"
#include "sdk/kernel/GWPointer.h"

namespace gw {
namespace {

TEST(SystemVersionTest, VersionTestsByTable) {
    struct Case {
        const char* version;
        bool twoOh, threeOh, threeTwo, fourOne;
    };
    // The last three flags are lower bounds: 4.0 passes 3.0 and 3.2 but not 4.1, and a lone "5"
    // passes all three. The first is not, being true for 2.2.1 and false for 3.1.3. "20.0" would
    // fail if only the first digit were read, and text without a leading number answers no
    // throughout.
    const Case cases[] = {
        {"2.2.1", true, false, false, false}, {"3.1.3", false, true, false, false},
        {"3.2", false, true, true, false},    {"4.0", false, true, true, false},
        {"4.1", false, true, true, true},     {"5", false, true, true, true},
        {"20.0", false, true, true, true},    {"", false, false, false, false},
        {"x.y", false, false, false, false},  {"6.1.0-18-amd64", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto n = GWSystemVersionNumbers::parse(c.version);
        EXPECT_EQ(n.is2PointOh(), c.twoOh);
        EXPECT_EQ(n.is3PointOh(), c.threeOh);
        EXPECT_EQ(n.is3Point2(), c.threeTwo);
        EXPECT_EQ(n.is4Point1(), c.fourOne);
    }
}

TEST(SystemVersionTest, RunningSystemAnswersAreStableAndMatchTheDevice) {
    auto n = GWSystemVersionNumbers::parse(Device::systemVersion());
    EXPECT_EQ(is2PointOhSystemVersion(), n.is2PointOh());
    EXPECT_EQ(is3PointOhSystemVersion(), n.is3PointOh());
    EXPECT_EQ(is3Point2SystemVersion(), n.is3Point2());
    EXPECT_EQ(is3Point2SystemVersion(), is3Point2SystemVersion());
    EXPECT_EQ(is4Point1SystemVersion(), n.is4Point1());
    EXPECT_EQ(getHardwareVersion(), Device::machine());
    EXPECT_FALSE(getHardwareVersion().empty());
}

// GWUser is added twice and the earlier entry wins. Names must match exactly, so a subclass name
// does not fall back to its parent's controller.
TEST(ResourceControllerMapTest, FirstExactClassWins) {
    GWPointer<GWResourceControllerMap> map(new GWResourceControllerMap);
    map->addResource("GWUser", "Profile");
    map->addResource("GWHighScore", "HighScore");
    map->addResource("GWUser", "Friend");
    EXPECT_EQ(map->getControllerName("GWUser"), "Profile");
    EXPECT_EQ(map->getControllerName("GWHighScore"), "HighScore");
    EXPECT_EQ(map->getControllerName("GWUserSubclass"), std::nullopt);
}

// An optional operation, and a delegate that implements it and one that does not.
struct ScoreListener {
    virtual ~ScoreListener() = default;
    virtual int scoreChanged(int score) = 0;
};
struct Listening : Object, ScoreListener {
    // Stores and returns the score, so the test can check both the forwarded argument and the
    // answer passed back.
    int scoreChanged(int score) override { return heard = score; }
    int heard = 0;
};

TEST(MagicDelegateTest, ForwardsOnlyWhatTheDelegateImplements) {
    // Held by raw pointer: the count starts at one, and that one belongs to this test until the
    // release at the end.
    auto* proxy = new GWMagicDelegate();
    EXPECT_EQ(proxy->send(&ScoreListener::scoreChanged, 3), 0);  // no delegate
    EXPECT_FALSE(proxy->justResponded());

    auto listening = make<Listening>();
    proxy->setActualDelegate(listening.get());
    EXPECT_EQ(proxy->send(&ScoreListener::scoreChanged, 7), 7);
    EXPECT_TRUE(proxy->justResponded());
    EXPECT_EQ(listening->heard, 7);

    // A plain Object is no ScoreListener, so the answer is 0; justResponded() is what tells this
    // from a delegate that really returned 0.
    auto deaf = make<Object>();
    proxy->setActualDelegate(deaf.get());
    EXPECT_EQ(proxy->send(&ScoreListener::scoreChanged, 9), 0);
    EXPECT_FALSE(proxy->justResponded());

    proxy->retain();
    EXPECT_EQ(proxy->retainCount(), 2u);
    proxy->autorelease();
    EXPECT_EQ(proxy->retainCount(), 2u);  // given up when the run loop's turn ends
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(proxy->retainCount(), 1u);
    proxy->release();  // the last count deletes it (the sanitizer build checks)
}

}  // namespace
}  // namespace gw
