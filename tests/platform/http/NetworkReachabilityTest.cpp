// Network reachability: the system's answer for each host (the kernel's, or one a test installs), a
// fixed answer in its place, and watchers told on the run loop.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "platform/http/NetworkReachability.h"
#include "platform/http/SystemNetworkReachability.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// A system whose answers a test sets, host by host, and whose word of a change it gives.
class FakeSystem : public NetworkReachability::System {
public:
    std::optional<uint32_t> flagsForHost(const std::string& host) override {
        std::lock_guard lock(mutex);
        asked.push_back(host);
        auto it = answers.find(host);
        return it == answers.end() ? std::nullopt : it->second;
    }
    void watch(std::function<void()> c) override { changed = std::move(c); }
    void set(const std::string& host, std::optional<uint32_t> flags) {
        {
            std::lock_guard lock(mutex);
            answers[host] = flags;
        }
        if (changed) changed();
    }
    std::mutex mutex;
    std::map<std::string, std::optional<uint32_t>> answers;
    std::vector<std::string> asked;
    std::function<void()> changed;
};

class NetworkReachabilityTest : public test::PlatformTest {
protected:
    void TearDown() override {
        NetworkReachability::installSystem(nullptr);
        NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
        PlatformTest::TearDown();
    }
};

TEST_F(NetworkReachabilityTest, AFixedAnswerIsToldToWatchersLater) {
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    auto target = NetworkReachability::withHostName("api.example.com");
    EXPECT_EQ(target->flags(), NetworkReachability::kReachable);
    EXPECT_EQ(NetworkReachability::withHostName("")->flags(), 0u);

    std::vector<uint32_t> heard;
    target->scheduleOnRunLoop(loop(), [&](uint32_t f) { heard.push_back(f); });
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable | NetworkReachability::kIsWWAN);
    EXPECT_TRUE(heard.empty());  // never from inside the setter
    loop().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<uint32_t>{NetworkReachability::kReachable | NetworkReachability::kIsWWAN}));

    NetworkReachability::setSystemFlags(std::nullopt);
    EXPECT_FALSE(target->flags());
    loop().runUntilIdle();
    EXPECT_EQ(heard.back(), 0u);

    // A change queued before the target goes away reaches nobody.
    NetworkReachability::setSystemFlags(0u);
    target.reset();
    loop().runUntilIdle();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(NetworkReachabilityTest, TheSystemAnswersForEachHostAndTellsItsChanges) {
    auto system = std::make_shared<FakeSystem>();
    system->answers["game.example"] = NetworkReachability::kReachable;
    system->answers["other.example"] = 0u;
    NetworkReachability::installSystem(system);
    NetworkReachability::useSystemAnswers();
    auto game = NetworkReachability::withHostName("game.example");
    auto other = NetworkReachability::withHostName("other.example");
    EXPECT_EQ(game->flags(), NetworkReachability::kReachable);
    EXPECT_EQ(other->flags(), 0u);
    EXPECT_EQ(NetworkReachability::withHostName("")->flags(), 0u) << "no host: never reachable, never asked";
    EXPECT_EQ(system->asked, (std::vector<std::string>{"game.example", "other.example"}));

    std::vector<uint32_t> heard;
    game->scheduleOnRunLoop(loop(), [&](uint32_t f) { heard.push_back(f); });
    ASSERT_TRUE(system->changed) << "the first watcher starts the system's watch";
    system->set("game.example", 0u);  // the link went down
    loop().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<uint32_t>{0u}));
    system->set("other.example", NetworkReachability::kReachable);  // not this target's host: same answer
    loop().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<uint32_t>{0u}));
    system->set("game.example", std::nullopt);  // the system cannot tell: not reachable
    loop().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<uint32_t>{0u}));
    system->set("game.example", NetworkReachability::kReachable | NetworkReachability::kIsWWAN);
    loop().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<uint32_t>{0u, NetworkReachability::kReachable | NetworkReachability::kIsWWAN}));

    // A fixed answer takes the system's place until the system answers again.
    NetworkReachability::setSystemFlags(0u);
    EXPECT_EQ(game->flags(), 0u);
    system->set("game.example", NetworkReachability::kReachable);
    loop().runUntilIdle();
    EXPECT_EQ(heard.back(), 0u);
    NetworkReachability::useSystemAnswers();
    loop().runUntilIdle();
    EXPECT_EQ(game->flags(), NetworkReachability::kReachable);
    EXPECT_EQ(heard.back(), NetworkReachability::kReachable);
}

TEST(SystemNetworkReachabilityTest, ReachableOnlyWhenTheWholeWayIsThere) {
    using S = SystemNetworkReachability;
    struct Case {
        S::Path path;
        uint32_t flags;
    };
    const Case cases[] = {
        {{false, false, false, false}, 0},  // the name does not resolve
        {{true, false, false, false}, 0},   // no route to any address
        {{true, true, false, false}, 0},    // the route's link is down
        {{true, true, true, false}, NetworkReachability::kReachable},
        {{true, true, true, true}, NetworkReachability::kReachable | NetworkReachability::kIsWWAN},
        {{true, true, false, true}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S::flagsFor(c.path), c.flags) << c.path.resolved << c.path.routed << c.path.linkUp << c.path.wideArea;
}

TEST(SystemNetworkReachabilityTest, TheLoopbackIsReachableAndNoHostIsNot) {
    // The loopback interface is there wherever the tests' servers run.
    SystemNetworkReachability::Path loopback = SystemNetworkReachability::pathTo("127.0.0.1");
    EXPECT_TRUE(loopback.resolved);
    EXPECT_TRUE(loopback.routed);
    EXPECT_TRUE(loopback.linkUp);
    EXPECT_FALSE(loopback.wideArea);
    SystemNetworkReachability system;
    EXPECT_EQ(system.flagsForHost("127.0.0.1"), NetworkReachability::kReachable);
    EXPECT_EQ(system.flagsForHost(""), 0u);
}

}  // namespace
}  // namespace gw
