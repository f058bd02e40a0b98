// The multiplayer service against the loopback multiplayer server on the test's virtual clock: login
// with the player's identity, the lobby filling the slots, moves both ways byte for byte, the faults
// of a server (dropped, failed, corrupted, slow replies, a restart) that never lose a move nor apply
// one twice, and the push launch.
#include <gtest/gtest.h>
#include "tests/sdk/multiplayer/ServiceFixture.h"

namespace gw {
namespace {

using namespace service_test;

TEST_F(ServiceTest, LogsInWithTheIdentityAndFillsTheSlots) {
    // Without an identity nothing is sent.
    Service::setIdentitySource([] { return std::optional<GWMultiplayerIdentity>(); });
    for (int i = 0; i < 40; ++i) tick();
    EXPECT_EQ(server->handledCount("login"), 0u);
    Service::setIdentitySource([] { return GWMultiplayerIdentity{"alice", "app-7", "access-alice"}; });

    uint64_t game = startGame();
    EXPECT_NE(game, 0u);
    EXPECT_EQ(server->handledCount("login"), 2u);  // Alice's, once, and Bob's
    // Active, then started: in that order, once each.
    std::vector<std::string> lobby;
    for (const auto& e : recorder.events)
        if (e.rfind("active", 0) == 0 || e.rfind("start", 0) == 0) lobby.push_back(e);
    EXPECT_EQ(lobby, (std::vector<std::string>{"active 0", "start 0"}));
    EXPECT_EQ(Service::getNonEmptyGameSlotCount(), 1u);
    EXPECT_EQ(Service::getSlot(0)->getGWUserIdWithPlayerNumber(1), "bob");
    EXPECT_EQ(Service::getSlot(0)->player, 0);
    EXPECT_TRUE(Service::isItMyTurn());
}

TEST_F(ServiceTest, MovesTravelBothWaysByteForByte) {
    uint64_t game = startGame();
    ASSERT_TRUE(Service::getSlot(0)->sendMove(moveBytes(1)));
    ASSERT_TRUE(Service::getSlot(0)->sendEndTurn());
    EXPECT_FALSE(Service::isItMyTurn());  // the end of the turn counts at once
    EXPECT_FALSE(Service::getSlot(0)->sendMove(moveBytes(2)));
    ASSERT_TRUE(driveUntil([&] { return recorder.heard("sent"); }));

    auto got = bob().getMoves(game, 0);
    ASSERT_EQ(got.moves.size(), 2u);
    EXPECT_EQ(got.moves[0].move.data, moveBytes(1));
    EXPECT_EQ(got.moves[1].move.code, 5);

    bob().serial = 0;
    ASSERT_EQ(bob().sendMoves(game, {bob().move(moveBytes(9)), bob().endTurn(1, 0)}).header.status, 0);
    Ref<GWMultiplayerMove> move;
    ASSERT_TRUE(driveUntil([&] { return (move = Service::getNextMove()) != nullptr; }));
    EXPECT_EQ(move->data, moveBytes(9));
    EXPECT_EQ(move->movePlayer, 1);
    EXPECT_FALSE(Service::isItMyTurn());
    auto endTurn = Service::getNextMove();
    ASSERT_TRUE(endTurn);
    EXPECT_EQ(endTurn->code, 5);
    EXPECT_TRUE(recorder.heard("turn 0"));
    EXPECT_TRUE(Service::isItMyTurn());
    EXPECT_EQ(storedMoves(game), 4u);
}

struct Fault {
    const char* name;
    FailureRule rule;
    bool restart = false;
};

TEST_F(ServiceTest, FaultsNeverLoseOrDoubleAMove) {
    uint64_t game = startGame();
    int port = server->port();
    for (const Fault& fault : {Fault{"dropped reply", FailureRule::of(FailureRule::Kind::Close).once()},
                               Fault{"corrupted reply", FailureRule::of(FailureRule::Kind::Garbage).once()},
                               Fault{"cut reply", FailureRule::of(FailureRule::Kind::Truncate, 6).once()},
                               Fault{"http 500", FailureRule::withStatus(500).once()},
                               Fault{"restart", FailureRule{}, true}}) {
        SCOPED_TRACE(fault.name);
        size_t before = storedMoves(game);
        if (fault.restart) {
            server.reset();
            startServer(port);
        } else {
            server->failures().set("sendMoves", fault.rule);
        }
        ASSERT_TRUE(driveUntil([] { return Service::isReadyToSendMoves(); }));
        ASSERT_TRUE(Service::getSlot(0)->sendMove(moveBytes(static_cast<uint8_t>(before))));
        ASSERT_TRUE(Service::getSlot(0)->sendEndTurn());
        ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
        EXPECT_EQ(storedMoves(game), before + 2);
        auto got = bob().getMoves(game, static_cast<uint16_t>(before));
        ASSERT_EQ(got.moves.size(), 2u);
        EXPECT_EQ(got.moves[0].move.data, moveBytes(static_cast<uint8_t>(before)));
        // Bob answers, so that Alice is on turn again.
        ASSERT_EQ(bob().sendMoves(game, {bob().move(moveBytes(200)), bob().endTurn(1, 0)}).header.status, 0);
        ASSERT_TRUE(driveUntil([] {
            while (auto m = Service::getNextMove()) {
            }
            return Service::isItMyTurn();
        }));
    }
    EXPECT_TRUE(recorder.failures.empty());
}

TEST_F(ServiceTest, RepeatedFailuresAreReportedAndASlowServerIsNotAskedTwice) {
    uint64_t game = startGame();
    server->failures().set("sendMoves", FailureRule::withStatus(500));
    ASSERT_TRUE(Service::getSlot(0)->sendMove(moveBytes(3)));
    ASSERT_TRUE(driveUntil([&] { return recorder.failures.size() >= 2; }));
    EXPECT_EQ(recorder.failures[0], 255u);  // the third failure, then the fourth
    EXPECT_EQ(storedMoves(game), 0u);
    EXPECT_TRUE(Service::isSendingMoves());  // still queued

    // A slow server: the reply is held; the queued move is not sent again meanwhile.
    server->failures().set("sendMoves", FailureRule::of(FailureRule::Kind::Hold));
    loop().advance(Service::kTickInterval);
    ASSERT_TRUE(loop().runUntil([&] { return server->failures().waiting() == 1; }, test::kRealTimeBound));
    for (int i = 0; i < 5; ++i) loop().advance(Service::kTickInterval);
    EXPECT_EQ(server->failures().waiting(), 1u);
    server->failures().clearAll();
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    EXPECT_EQ(storedMoves(game), 1u);
    size_t failuresBefore = recorder.failures.size();
    ASSERT_TRUE(Service::getSlot(0)->sendEndTurn());
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    EXPECT_EQ(recorder.failures.size(), failuresBefore);  // the success restarted the count
}

// Two sends fail; the third is answered that the login has ended: the player is logged out, and that
// answer is the third failure in a row, told with its status.
TEST_F(ServiceTest, ASendAnsweredThatTheLoginEndedCountsAsAFailure) {
    startGame();
    server->failures().set("sendMoves", FailureRule::withStatus(500));
    ASSERT_TRUE(Service::getSlot(0)->sendMove(moveBytes(3)));
    ASSERT_TRUE(driveUntil([] { return Service::sharedInstance()->outgoingQueue().processFailureCount == 2; }));
    EXPECT_TRUE(recorder.failures.empty());
    const std::string loggedOut{4, 1, 1, 0, 0};  // status 4 and the two periods
    server->failures().set("sendMoves", [&] {
        FailureRule rule = FailureRule::of(FailureRule::Kind::Garbage);
        rule.body = loggedOut;
        return rule.once();
    }());
    ASSERT_TRUE(driveUntil([&] { return recorder.heard("logout"); }));
    EXPECT_EQ(recorder.failures, std::vector<unsigned>{4});
}

// A login answered with the token 0, which is no login at all, is not taken: the next one is.
TEST_F(ServiceTest, ALoginAnsweredWithTokenZeroIsNoLogin) {
    FailureRule zero = FailureRule::of(FailureRule::Kind::Garbage);
    zero.body = std::string{0, 1, 1, 0, 0, 0, 0};  // accepted, the periods, token 0
    server->failures().set("login", zero.once());
    const double start = loop().now();
    ASSERT_TRUE(driveUntil([&] { return !recorder.events.empty(); }));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"login"});
    EXPECT_TRUE(Service::isLoggedIn());
    EXPECT_GE(loop().now() - start, Service::kLoginRetryDelay);  // the second login, after the usual delay
}

TEST_F(ServiceTest, APushLaunchNamesItsSlotOnceAndARunningOneShowsANotice) {
    std::vector<std::string> notices;
    Service::setNoticeSink([&](const Value& shown) { notices.push_back(shown["aps"]["alert"].asString()); });
    Value payload = Value::dict({{"notification_type", "mp"}, {"slot", 2}, {"aps", Value::dict({{"alert", "Your turn"}})}});
    ASSERT_TRUE(Service::notificationIsMultiplayer(payload));
    EXPECT_FALSE(Service::notificationIsMultiplayer(Value::dict({{"notification_type", "chat"}})));
    Service::internalProcessPushNotification(payload, true);
    // Lobby polling is off, yet the launch asks for the lobby.
    ASSERT_TRUE(driveUntil([&] { return recorder.heard("launched 2 Your turn"); }));
    size_t lobbies = server->handledCount("getGames");
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_EQ(server->handledCount("getGames"), lobbies);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "launched 2 Your turn"), 1);

    Service::internalProcessPushNotification(payload, false);
    EXPECT_EQ(notices, (std::vector<std::string>{"Your turn"}));
    Service::setNoticeSink(nullptr);
}

TEST(ServiceEndTest, TheOverridesGoWithTheService) {
    Service::setMasterUrlOverride("http://127.0.0.1:9/master");
    Service::setApplicationIdOverride("app-9");
    Service::initializeService();
    EXPECT_EQ(Service::masterUrlOverride(), "http://127.0.0.1:9/master");
    Service::shutdownService();
    EXPECT_EQ(Service::masterUrlOverride(), std::nullopt);
    EXPECT_EQ(Service::applicationIdOverride(), std::nullopt);
}

TEST(ServiceRandomTest, BothPlayersDrawTheSameRange) {
    Service::initializeService();
    struct Case {
        uint32_t low, high, min, max;
    };
    for (const Case& c : {Case{6, 1, 1, 6}, Case{1, 6, 1, 6}, Case{0, 0xFFFFFFFF, 0, 0xFFFFFFFF}}) {
        for (int i = 0; i < 100; ++i) {
            uint32_t v = Service::randomRange(c.low, c.high);
            EXPECT_GE(v, c.min);
            EXPECT_LE(v, c.max);
        }
    }
    uint32_t before = Service::randomValue();
    EXPECT_EQ(Service::randomRange(4, 4), 4u);
    EXPECT_EQ(Service::randomValue(), before * 214013u + 2531011u);
    Service::shutdownService();
}

}  // namespace
}  // namespace gw
