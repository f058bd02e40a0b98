#include <gtest/gtest.h>

#include "platform/foundation/Device.h"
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
    EXPECT_EQ(is3Point2SystemVersion(), n.is3Point2());
    EXPECT_EQ(is3Point2SystemVersion(), is3Point2SystemVersion());
    EXPECT_EQ(is4Point1SystemVersion(), n.is4Point1());
    EXPECT_EQ(getHardwareVersion(), Device::machine());
    EXPECT_FALSE(getHardwareVersion().empty());
}

TEST(ResourceControllerMapTest, FirstExactClassWins) {
    GWPointer<GWResourceControllerMap> map(new GWResourceControllerMap);
    map->addResource("GWUser", "Profile");
    map->addResource("GWHighScore", "HighScore");
    map->addResource("GWUser", "Friend");
    EXPECT_EQ(map->getControllerName("GWUser"), "Profile");
    EXPECT_EQ(map->getControllerName("GWHighScore"), "HighScore");
    EXPECT_EQ(map->getControllerName("GWUserSubclass"), std::nullopt);
}

}  // namespace
}  // namespace gw
