// The reachability stand-in answers from its settable state and tells watchers on the run loop.
#include <gtest/gtest.h>

#include "platform/http/NetworkReachability.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

class NetworkReachabilityTest : public test::PlatformTest {
protected:
    void TearDown() override {
        NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
        PlatformTest::TearDown();
    }
};

TEST_F(NetworkReachabilityTest, AnswersFromTheStateAndTellsWatchersLater) {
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

}  // namespace
}  // namespace gw
