// The game server's reachability and its observers, driven by the platform stand-in and the run loop.
#include <gtest/gtest.h>

#include "sdk/kernel/GWReachability.h"
#include "sdk/kernel/GWSettings.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

struct Observer : GWIReachabilityObserver {
    void onGameServerReachabilityChanges(NetworkReachabilityStatus previous, NetworkReachabilityStatus current) override {
        reports.emplace_back(previous, current);
        if (removeSelf) GWReachability::Instance()->removeObserver(this);
    }
    std::vector<std::pair<int, int>> reports;
    bool removeSelf = false;
};

class ReachabilityTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        GWSettings::Initialize();
    }
    void TearDown() override {
        GWReachability::Shutdown();
        NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
        GWSettings::Shutdown();
        PlatformTest::TearDown();
    }
};

TEST_F(ReachabilityTest, StatusOfFlags) {
    using R = NetworkReachability;
    const std::pair<uint32_t, NetworkReachabilityStatus> cases[] = {
        {0, NotReachable},
        {R::kReachable, ReachableViaLocalNetwork},
        {R::kReachable | R::kConnectionRequired, NotReachable},
        {R::kReachable | R::kConnectionRequired | R::kIsWWAN, ReachableViaCarrierDataNetwork},
        {R::kReachable | R::kIsWWAN, ReachableViaCarrierDataNetwork},
        {R::kIsWWAN, NotReachable},
    };
    for (auto [flags, status] : cases) EXPECT_EQ(GWReachability::statusForFlags(flags), status) << flags;
}

TEST_F(ReachabilityTest, ReportsEveryChangeToEachRegistrationInOrder) {
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable | NetworkReachability::kIsWWAN);
    GWReachability::Initialize();
    auto* reach = GWReachability::Instance();
    EXPECT_EQ(reach->status(), ReachableViaCarrierDataNetwork);  // read at construction

    Observer twice, once;
    reach->addObserver(&twice);
    reach->addObserver(&once);
    reach->addObserver(&twice);
    NetworkReachability::setSystemFlags(0u);
    loop().runUntilIdle();
    EXPECT_FALSE(reach->isGameServerReachable());
    EXPECT_EQ(twice.reports, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}}));
    EXPECT_EQ(once.reports.size(), 1u);

    reach->removeObserver(&twice);
    reach->updateNetworkReachabilityNow();  // reported even though nothing changed
    EXPECT_EQ(twice.reports.size(), 3u);
    EXPECT_EQ(twice.reports.back(), (std::pair<int, int>{0, 0}));

    NetworkReachability::setSystemFlags(std::nullopt);  // the platform cannot tell
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    loop().runUntilIdle();
    EXPECT_TRUE(reach->isGameServerReachable());
    EXPECT_EQ(once.reports.size(), 4u);
    EXPECT_EQ(once.reports.back(), (std::pair<int, int>{0, 2}));
}

TEST_F(ReachabilityTest, ObserverRemovingItselfDuringAReportIsNotCalledAgain) {
    GWReachability::Initialize();
    Observer leaving, staying;
    leaving.removeSelf = true;
    GWReachability::Instance()->addObserver(&leaving);
    GWReachability::Instance()->addObserver(&staying);
    GWReachability::Instance()->updateNetworkReachabilityNow();
    GWReachability::Instance()->updateNetworkReachabilityNow();
    EXPECT_EQ(leaving.reports.size(), 1u);
    EXPECT_EQ(staying.reports.size(), 2u);
}

TEST_F(ReachabilityTest, ServerUrlWithoutHostIsNeverReachableAndInitializeDropsObservers) {
    GWSettings::Instance()->setDefault("server-url", "file:///nowhere");
    GWReachability::Initialize();
    EXPECT_FALSE(GWReachability::Instance()->isGameServerReachable());
    Observer o;
    GWReachability::Instance()->addObserver(&o);
    GWReachability::Initialize();
    GWReachability::Instance()->updateNetworkReachabilityNow();
    EXPECT_TRUE(o.reports.empty());
    GWReachability::Shutdown();
    EXPECT_EQ(GWReachability::Instance(), nullptr);
}

}  // namespace
}  // namespace gw
