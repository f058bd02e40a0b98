// The game server's reachability and its observers, driven by the platform's answers and the run loop.
#include <gtest/gtest.h>

#include "sdk/kernel/GWReachability.h"
#include "sdk/kernel/GWSettings.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Records each report as a pair of plain integers, where 0 is not reachable, 1 the carrier network
// and 2 the local network. With `removeSelf` it unregisters from inside the callback, after
// recording, so the report that triggers the removal still counts.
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
        // GWReachability takes the server's host from the settings, so they must exist first. Each
        // test calls GWReachability::Initialize() itself, after preparing flags or URL.
        GWSettings::Initialize();
    }
    void TearDown() override {
        // Reachability goes before the settings it was built from. The installed system and the
        // flags are static and would otherwise carry over into the next test.
        GWReachability::Shutdown();
        NetworkReachability::installSystem(nullptr);
        NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
        GWSettings::Shutdown();
        PlatformTest::TearDown();
    }
};

TEST_F(ReachabilityTest, StatusOfFlags) {
    using R = NetworkReachability;
    // The reachable bit is required: kIsWWAN alone gives NotReachable. A connection that must
    // first be made counts as unreachable, except over the carrier network.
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
    // Set before Initialize(), because the first status is taken from these flags.
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable | NetworkReachability::kIsWWAN);
    GWReachability::Initialize();
    auto* reach = GWReachability::Instance();
    EXPECT_EQ(reach->status(), ReachableViaCarrierDataNetwork);  // read at construction

    Observer twice, once;
    reach->addObserver(&twice);
    reach->addObserver(&once);
    // A second registration of the same observer is kept, so it hears each change twice.
    reach->addObserver(&twice);
    NetworkReachability::setSystemFlags(0u);
    // Changes are delivered through the run loop; the checks have to wait until it is idle.
    loop().runUntilIdle();
    EXPECT_FALSE(reach->isGameServerReachable());
    EXPECT_EQ(twice.reports, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}}));
    EXPECT_EQ(once.reports.size(), 1u);

    // Takes away one of the two registrations, so the next report raises the count from 2 to 3 and
    // not to 4.
    reach->removeObserver(&twice);
    reach->updateNetworkReachabilityNow();  // reported even though nothing changed
    EXPECT_EQ(twice.reports.size(), 3u);
    EXPECT_EQ(twice.reports.back(), (std::pair<int, int>{0, 0}));

    NetworkReachability::setSystemFlags(std::nullopt);  // the platform cannot tell
    // Both calls come before the loop runs, yet each brings a report: `once` had two and now has
    // four. The last one starts from 0, so an unknown answer counts as not reachable.
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    loop().runUntilIdle();
    EXPECT_TRUE(reach->isGameServerReachable());
    EXPECT_EQ(once.reports.size(), 4u);
    EXPECT_EQ(once.reports.back(), (std::pair<int, int>{0, 2}));
}

TEST_F(ReachabilityTest, ObserverRemovingItselfDuringAReportIsNotCalledAgain) {
    GWReachability::Initialize();
    // `leaving` is registered ahead of `staying`, so its removal happens while the observer behind
    // it is still waiting for the same report. `staying` must get both reports.
    Observer leaving, staying;
    leaving.removeSelf = true;
    GWReachability::Instance()->addObserver(&leaving);
    GWReachability::Instance()->addObserver(&staying);
    GWReachability::Instance()->updateNetworkReachabilityNow();
    GWReachability::Instance()->updateNetworkReachabilityNow();
    EXPECT_EQ(leaving.reports.size(), 1u);
    EXPECT_EQ(staying.reports.size(), 2u);
}

// The system is asked about the server's host: down, the game server is not reachable; when the system
// says the way is back, the observers hear it.
TEST_F(ReachabilityTest, AsksTheSystemAboutTheServersHost) {
    struct System : NetworkReachability::System {
        std::optional<uint32_t> flagsForHost(const std::string& host) override {
            asked.push_back(host);
            return flags;
        }
        void watch(std::function<void()> c) override { changed = std::move(c); }
        std::vector<std::string> asked;
        // Zero is a definite "unreachable", unlike nullopt, which means that the system has no
        // answer.
        std::optional<uint32_t> flags = 0u;
        std::function<void()> changed;
    };
    auto system = std::make_shared<System>();
    NetworkReachability::installSystem(system);
    NetworkReachability::useSystemAnswers();
    // Port and path are there to show that the bare host name is what the system is asked about.
    // The URL must be set before Initialize(), which does the asking.
    GWSettings::Instance()->setDefault("server-url", "http://games.example.net:8080/api/");
    GWReachability::Initialize();
    EXPECT_EQ(system->asked, std::vector<std::string>{"games.example.net"});
    EXPECT_FALSE(GWReachability::Instance()->isGameServerReachable());
    Observer o;
    GWReachability::Instance()->addObserver(&o);
    // Calling an empty std::function throws, so the test stops here if no callback was registered.
    ASSERT_TRUE(system->changed);
    // The callback carries no data, so the new flags must be in place before it is called.
    system->flags = NetworkReachability::kReachable;
    system->changed();
    loop().runUntilIdle();
    EXPECT_TRUE(GWReachability::Instance()->isGameServerReachable());
    EXPECT_EQ(o.reports, (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST_F(ReachabilityTest, ServerUrlWithoutHostIsNeverReachableAndInitializeDropsObservers) {
    GWSettings::Instance()->setDefault("server-url", "file:///nowhere");
    GWReachability::Initialize();
    EXPECT_FALSE(GWReachability::Instance()->isGameServerReachable());
    Observer o;
    GWReachability::Instance()->addObserver(&o);
    // The second Initialize() starts with an empty observer list, so the forced report below
    // reaches nobody.
    GWReachability::Initialize();
    GWReachability::Instance()->updateNetworkReachabilityNow();
    EXPECT_TRUE(o.reports.empty());
    GWReachability::Shutdown();
    EXPECT_EQ(GWReachability::Instance(), nullptr);
}

}  // namespace
}  // namespace gw
