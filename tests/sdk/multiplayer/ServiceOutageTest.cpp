// The multiplayer service while its server is down, on the virtual clock: what it sends backs off
// instead of going at every tick, and goes at once when the server answers again; a forced action
// made for one game (a finish) ends that game only, although the player entered another meanwhile.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/foundation/Log.h"
#include "tests/sdk/multiplayer/ServiceFixture.h"

namespace gw {
namespace {

using namespace service_test;

// The moments (on the loop's clock) at which a request found no server.
struct FailedAttempts {
    explicit FailedAttempts(RunLoop& loop) {
        setLogSink([this, &loop](std::string_view line) {
            if (line.find("GWMPNet: request failed") != std::string_view::npos) times.push_back(loop.now());
        });
    }
    ~FailedAttempts() { setLogSink({}); }
    std::vector<double> times;
};

TEST_F(ServiceTest, WhileTheServerIsDownSendsBackOffAndResumeAtOnceWhenItAnswers) {
    const uint64_t game = startGame();
    Service::stopViewingGames();  // only the moves go out
    const int port = server->port();
    server.reset();
    ASSERT_TRUE(Service::getSlot(0)->sendMove(moveBytes(1)));
    ASSERT_TRUE(Service::getSlot(0)->sendEndTurn());

    // Fifty seconds without a server: at every tick that would be 500 attempts.
    std::vector<double> times;
    {
        FailedAttempts failed(loop());
        const double until = loop().now() + 50;
        while (loop().now() < until) tick();
        times = failed.times;
    }
    ASSERT_GE(times.size(), 5u);
    EXPECT_LE(times.size(), 20u);
    // Each wait at least as long as the one before (to a tick), doubling from the first to the longest.
    double gap = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        const double next = times[i] - times[i - 1];
        EXPECT_GE(next + Service::kTickInterval + 0.01, gap) << "attempt " << i;
        EXPECT_LE(next, Service::kMaxRetryDelay + 2 * Service::kTickInterval) << "attempt " << i;
        gap = next;
    }
    EXPECT_NEAR(times[1] - times[0], Service::kFirstRetryDelay, 2 * Service::kTickInterval);
    EXPECT_EQ(Service::sharedInstance()->retryDelay(), Service::kMaxRetryDelay);
    EXPECT_TRUE(Service::isSendingMoves());
    EXPECT_EQ(recorder.failures.back(), 255u);  // the game heard that the moves do not go

    // Back: the first reply to anything (here the lobby the player opens) ends the wait at once.
    startServer(port);
    Service::startViewingGames();
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_FALSE(Service::isSendingMoves());
    EXPECT_EQ(Service::sharedInstance()->retryDelay(), 0.0);
    EXPECT_EQ(storedMoves(game), 2u);
}

TEST_F(ServiceTest, AFinishMadeForOneGameEndsOnlyThatGameAfterThePlayerEnteredAnother) {
    const uint64_t first = startGame();
    // A second game in slot 1, Bob finding it in a slot of his own.
    Service::getSlot(1)->createGame("tafl", Value::dict({{"maxPlayers", 2}, {"turnTime", kTurnTime}}));
    ASSERT_TRUE(driveUntil([] { return Service::getSlot(1)->isActive(); }));
    GWMPLobbyAction find;
    find.clientSlotState = 2;
    find.slotIndex = 1;
    find.gameDefinitionId = "tafl";
    bob().getGames({find});
    ASSERT_TRUE(driveUntil([] { return Service::getSlot(1)->isStarted(); }));
    const uint64_t second = Service::getSlot(1)->gameId;
    ASSERT_NE(second, first);

    // The player declares the first game won while the server is down, then enters the second.
    const int port = server->port();
    server.reset();
    Service::finishGameWithPlayerRanks({1, 0});
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_TRUE(Service::isSendingMoves());
    Service::enterGame(Service::getSlot(1));
    for (int i = 0; i < 10; ++i) tick();

    startServer(port);
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    EXPECT_EQ(server->store().game(first)->state, 3);
    EXPECT_EQ(server->store().seats(first)[0].rank, 1u);
    EXPECT_EQ(server->store().game(second)->state, 2);  // still in play
    EXPECT_EQ(Service::getActiveGameSlot(), 1);

    // A forced action needs the game it is for: with none entered nothing is queued.
    Service::leaveGame();
    Service::forceResignationForPlayer(0, 0);
    EXPECT_FALSE(Service::isSendingMoves());
}

}  // namespace
}  // namespace gw
