// The multiplayer server against a hostile client: login tokens that one's own logins do not tell,
// logins vouched for by the Gameweave server (forged ids, made-up, replayed and revoked tokens; a
// busy Gameweave server asked again, never taken for a refusal), a sendMoves taken whole or not at all, serials that wrap,
// resignations only for oneself or past the turn time, no finish claimed out of turn with nothing to
// show for it, lobby replies kept readable against long ids and floods of challenges, and idle or slow
// connections that do not hold honest players back.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <future>
#include <random>
#include <vector>

#include "server/gameweave/GameweaveServer.h"
#include "server/http/GuardedHttpServer.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "tests/support/HostileConnections.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/MultiplayerPeer.h"

namespace gw {
namespace {

using namespace std::chrono_literals;
using server::GameweaveServer;
using server::MultiplayerServer;
using test::lobbyAction;
using test::MultiplayerPeer;

constexpr char kServiceKey[] = "peer-key";

GameweaveServer::Options gameweaveOptions() {
    GameweaveServer::Options options = test::withLoopbackGuard<GameweaveServer::Options>();
    options.consumers = {{"key", "secret"}};
    options.serviceKey = kServiceKey;
    return options;
}

MultiplayerServer::Options multiplayerOptions(GameweaveServer& gameweave, std::atomic<int64_t>& clock) {
    gameweave.start();
    MultiplayerServer::Options options = test::withLoopbackGuard<MultiplayerServer::Options>();
    options.gameweaveUrl = gameweave.baseUrl();
    options.serviceKey = kServiceKey;
    options.clock = [&clock] { return clock.load(); };
    return options;
}

// The output of a Mersenne Twister (MT19937) that follows the 624 before it: each output is a state
// word tempered, so the outputs untempered are the generator's whole state, and the next word follows
// from three of them.
uint32_t nextMersenneOutput(const std::vector<uint32_t>& last624) {
    auto untemper = [](uint32_t y) {
        y ^= y >> 18;
        y ^= (y << 15) & 0xefc60000u;
        uint32_t x = y;
        for (int i = 0; i < 5; ++i) x = y ^ ((x << 7) & 0x9d2c5680u);
        y = x;
        for (int i = 0; i < 3; ++i) x = y ^ (x >> 11);
        return x;
    };
    const uint32_t x0 = untemper(last624[0]), x1 = untemper(last624[1]), x397 = untemper(last624[397]);
    const uint32_t mixed = (x0 & 0x80000000u) | (x1 & 0x7fffffffu);
    uint32_t y = x397 ^ (mixed >> 1) ^ ((mixed & 1) ? 0x9908b0dfu : 0);
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
}

TEST(LoginTokens, OnesOwnLoginsDoNotTellTheNextPlayersToken) {
    // The attack reads a Mersenne Twister: on one, it predicts every next output.
    std::mt19937 twister(20240611);
    std::vector<uint32_t> outputs;
    for (int i = 0; i < 624 + 8; ++i) outputs.push_back(static_cast<uint32_t>(twister()));
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(nextMersenneOutput({outputs.begin() + i, outputs.begin() + i + 624}), outputs[i + 624]);

    // Mallory logs in 624 times with his own account; the tokens then given to Alice are not foretold.
    MultiplayerServer server(test::withLoopbackGuard<MultiplayerServer::Options>());
    server.start();
    MultiplayerPeer mallory(server.serverUrl()), alice(server.serverUrl());
    std::vector<uint32_t> seen;
    for (int i = 0; i < 624; ++i) seen.push_back(mallory.login("3", "mallory-token").token);
    for (int i = 0; i < 8; ++i) {
        const uint32_t token = alice.login("1", "alice-token").token;
        ASSERT_NE(token, 0u);
        EXPECT_NE(nextMersenneOutput({seen.end() - 624, seen.end()}), token) << "after " << seen.size() << " tokens";
        seen.push_back(token);
    }
}

// A Gameweave server too busy to check a login's token (503), or gone, has not refused it: the login is
// asked about again within its time, and answered busy (status 2, which the client tells its player
// as a network failure) when no answer comes; never refused as if the token were not live.
TEST(LoginTokenCheck, ABusyGameweaveServerIsAskedAgainOrTheLoginIsBusy) {
    std::atomic<int> busyReplies{0}, asked{0}, verdict{200};
    server::GuardedHttpServer gameweave(test::loopbackGuard());
    gameweave.route("POST", "/service/access_token_check", [&](const server::HttpRequest&, server::HttpReply& reply) {
        ++asked;
        reply.status = busyReplies-- > 0 ? 503 : verdict.load();
    });
    const int port = gameweave.listen("127.0.0.1", 0);
    MultiplayerServer::Options options = test::withLoopbackGuard<MultiplayerServer::Options>();
    options.gameweaveUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    options.serviceKey = kServiceKey;
    options.loginCheckTime = 600ms;
    MultiplayerServer server(options);
    server.start();
    MultiplayerPeer alice(server.serverUrl());
    struct Case {
        const char* what;
        int busy, verdict;
        uint8_t status;
        bool askedAgain;
    };
    for (const Case& c : {Case{"busy twice, then live", 2, 200, 0, true}, Case{"busy throughout", 1000, 200, 2, true},
                          Case{"not live", 0, 404, 1, false}}) {
        busyReplies = c.busy;
        verdict = c.verdict;
        asked = 0;
        EXPECT_EQ(alice.login("1", "alice-token").header.status, c.status) << c.what;
        EXPECT_EQ(asked > 1, c.askedAgain) << c.what;
    }
    // Gone altogether: busy as well.
    gameweave.stop();
    EXPECT_EQ(alice.login("1", "alice-token").header.status, 2);
}

class HostileClientTest : public ::testing::Test {
protected:
    // Alice and Bob log in with access tokens the Gameweave server issued them (players 1 and 2).
    void SetUp() override {
        aliceToken = gameweave.state().tokens.issueAccessToken("key", 1, 0).token;
        bobToken = gameweave.state().tokens.issueAccessToken("key", 2, 0).token;
        ASSERT_NE(a.login("1", aliceToken).token, 0u);
        ASSERT_NE(b.login("2", bobToken).token, 0u);
    }
    // Alice creates a two-player game in her slot `slot` (with `options`), Bob finds it from his.
    uint64_t startGame(Value options = Value::dict(), uint8_t slot = 0) {
        a.getGames({lobbyAction(1, slot, std::move(options))});
        for (const auto& game : b.getGames({lobbyAction(2, slot)}).games)
            if (game.gameSlot == slot) return game.gameId;
        ADD_FAILURE() << "no game found in slot " << int(slot);
        return 0;
    }
    uint8_t stateOf(uint64_t game) { return a.getMoves(game, 0).update.state; }

    std::atomic<int64_t> clock{1'000'000};
    GameweaveServer gameweave{gameweaveOptions()};
    MultiplayerServer server{multiplayerOptions(gameweave, clock)};
    MultiplayerPeer a{(server.start(), server.serverUrl())};
    MultiplayerPeer b{server.serverUrl()};
    std::string aliceToken, bobToken;
};

TEST_F(HostileClientTest, LoginsNeedATokenTheGameweaveServerKnowsAsThePlayers) {
    std::string revoked = gameweave.state().tokens.issueAccessToken("key", 3, 0).token;
    gameweave.state().tokens.revoke(revoked);
    struct Case {
        const char* what;
        std::string user, token;
    };
    MultiplayerPeer mallory(server.serverUrl());
    for (const Case& c : {Case{"another player's id with one's own token", "1", bobToken},
                          Case{"a made-up token", "1", "0123456789abcdef"}, Case{"a revoked token", "3", revoked},
                          Case{"no such player", "99", aliceToken}}) {
        EXPECT_EQ(mallory.login(c.user, c.token).header.status, 1) << c.what;
    }
    // The real players were not logged out by the attempts, and a replayed login is the player's own.
    EXPECT_EQ(a.getGames().header.status, 0);
    EXPECT_NE(b.login("2", bobToken).token, 0u);

    // Only a server that knows the key is told whether a token is real.
    httplib::Client client("127.0.0.1", gameweave.port());
    for (const char* key : {"", "peer-kez", kServiceKey}) {
        auto reply = client.Post("/service/access_token_check",
                                 httplib::Params{{"service_key", key}, {"user_id", "1"}, {"access_token", aliceToken}});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, std::string(key) == kServiceKey ? 200 : 403) << key;
    }
}

TEST_F(HostileClientTest, ASessionEndsWithItsGameweaveToken) {
    EXPECT_EQ(a.getGames().header.status, 0);
    // While the Gameweave server cannot be asked, the session goes on.
    gameweave.stop();
    EXPECT_EQ(a.getGames().header.status, 0);
    gameweave.start();
    // Her Gameweave token ends (she logged out there, or took her account off the device): her
    // session ends at its next request, and the token logs in no more.
    gameweave.state().tokens.revoke(aliceToken);
    EXPECT_EQ(a.getGames().header.status, kGWMPStatusTokenExpired);
    EXPECT_EQ(a.getMoves(1, 0).header.status, kGWMPStatusTokenExpired) << "the session is gone";
    EXPECT_EQ(a.login("1", aliceToken).token, 0u);
    EXPECT_EQ(b.getGames().header.status, 0) << "Bob plays on";
    // A token that expires ends its session as well.
    const std::string shortLived = gameweave.state().tokens.issueAccessToken("key", 1, 60).token;
    ASSERT_NE(a.login("1", shortLived).token, 0u);
    EXPECT_EQ(a.getGames().header.status, 0);
    gameweave.state().database.execute("UPDATE tokens SET expires_at = 1 WHERE expires_at != 0");
    EXPECT_EQ(a.getGames().header.status, kGWMPStatusTokenExpired);
}

TEST_F(HostileClientTest, SendMovesIsTakenWholeOrNotAtAll) {
    uint64_t game = startGame();
    // A finish, then a move after the game ended: refused, and the finish is not kept either.
    GWMPMoveRecord first = a.move({1});
    GWMPMoveRecord finish;
    finish.code = 6;
    finish.movePlayerSerial = a.serial++;
    finish.finishRanks = {1, 2};
    GWMPMoveRecord after = a.move({2});
    EXPECT_EQ(a.sendMoves(game, {first, finish, after}).header.status, 1);
    auto seen = b.getMoves(game, 0);
    EXPECT_TRUE(seen.moves.empty());
    EXPECT_EQ(seen.update.state, 2);
    // The player then sends a queue the rules allow, from the same serials.
    a.serial = 0;
    auto sent = a.sendMoves(game, {a.move({1}), a.endTurn(0, 1)});
    EXPECT_EQ(sent.header.status, 0);
    EXPECT_EQ(sent.acknowledgedSerial, 2);
    EXPECT_EQ(b.getMoves(game, 0).moves.size(), 2u);
}

TEST_F(HostileClientTest, SerialsWrapFrom65535ToZeroWithoutStoringTwice) {
    uint64_t game = startGame();
    for (auto seat : server.store().seats(game)) {
        seat.nextSerial = 65535;
        server.store().saveSeat(seat);
    }
    a.serial = 65535;
    GWMPMoveRecord last = a.move({1});
    EXPECT_EQ(a.sendMoves(game, {last}).acknowledgedSerial, 0);
    EXPECT_EQ(a.sendMoves(game, {last}).acknowledgedSerial, 0);  // again, as after a lost reply
    GWMPMoveRecord first = a.move({2});                             // serial 0
    EXPECT_EQ(a.sendMoves(game, {first}).acknowledgedSerial, 1);
    EXPECT_EQ(a.sendMoves(game, {last, first}).acknowledgedSerial, 1);
    auto got = b.getMoves(game, 0);
    ASSERT_EQ(got.moves.size(), 2u);
    EXPECT_EQ(got.moves[0].move.data, std::vector<uint8_t>{1});
    EXPECT_EQ(got.moves[1].move.data, std::vector<uint8_t>{2});
}

TEST_F(HostileClientTest, APlayerResignsForHimselfOrForAnotherOnlyPastTheTurnTime) {
    auto forced = [](uint16_t serial, uint8_t action, uint8_t player) {
        GWMPAnomalyRecord r;
        r.serial = serial;
        r.action = action;
        r.player = player;
        r.nextPlayer = static_cast<uint8_t>(1 - player);
        return r;
    };
    uint64_t game = startGame(Value::dict({{"turnTime", 86400}}));  // Alice (player 0) is on turn
    // Bob may neither end Alice's turn nor resign for her while her day lasts.
    EXPECT_TRUE(b.sendAnomalies(game, {forced(0, 1, 0), forced(1, 0, 0)}).serials.empty());
    EXPECT_EQ(stateOf(game), 2);
    // Alice may not resign for Bob.
    GWMPMoveRecord resign;
    resign.code = 4;
    resign.movePlayerSerial = a.serial++;
    resign.movePlayer = 1;
    resign.nextPlayer = 1;
    EXPECT_EQ(a.sendMoves(game, {resign}).header.status, 1);
    EXPECT_EQ(stateOf(game), 2);

    // Once her turn ran past the day, Bob may resign for her.
    clock += 86400;
    EXPECT_EQ(b.sendAnomalies(game, {forced(2, 0, 0)}).serials, std::vector<uint8_t>{2});
    auto over = b.getMoves(game, 0).update;
    EXPECT_EQ(over.state, 3);
    EXPECT_EQ(over.ranks, (std::vector<uint32_t>{0, 1})) << "she lost (0), he won (1)";

    // A player resigns for himself at any time.
    uint64_t second = startGame(Value::dict({{"turnTime", 86400}}), 1);
    EXPECT_EQ(b.sendAnomalies(second, {forced(3, 0, 1)}).serials, std::vector<uint8_t>{3});
    EXPECT_EQ(a.getMoves(second, 0).update.ranks, (std::vector<uint32_t>{1, 0}));
}

// The server knows no game's rules and takes a finish as its players' verdict, except from the player
// not on turn with nothing to show for it: while the player on turn is in the game and within his
// time, and the last move stored is not the sender's, a finish must leave the player on turn better
// placed than the sender. Every honest finish the game sends out of turn still ends its game.
TEST_F(HostileClientTest, AFinishOutOfTurnNeedsSomethingToShowForIt) {
    auto alicesTurnEnds = [&](uint64_t game, uint8_t) {
        ASSERT_EQ(a.sendMoves(game, {a.move({7}), a.endTurn(0, 1)}).header.status, 0);
    };
    struct Case {
        const char* what;
        // What happens in the game (in Alice's slot) before Bob's finish.
        std::function<void(uint64_t game, uint8_t slot)> before;
        std::vector<uint8_t> ranks;                 // Bob's finish: Alice's rank, then his
        uint8_t status;
        std::vector<uint32_t> result;  // the game's ranks afterwards; none: still in play
    };
    const Case cases[] = {
        {"victory claimed at once, in Alice's turn", nullptr, {0, 1}, 1, {}},
        {"a draw claimed so", nullptr, {2, 2}, 1, {}},
        {"both lost", nullptr, {0, 0}, 1, {}},
        {"no ranks", nullptr, {}, 1, {}},
        {"surrender", nullptr, {1, 0}, 0, {1, 0}},
        {"his own turn", alicesTurnEnds, {0, 1}, 0, {0, 1}},
        {"right after his winning move ended his turn",
         [&](uint64_t game, uint8_t slot) {
             alicesTurnEnds(game, slot);
             ASSERT_EQ(b.sendMoves(game, {b.move({8}), b.endTurn(1, 0)}).header.status, 0);
         },
         {0, 1}, 0, {0, 1}},
        {"Alice's day ran out", [&](uint64_t, uint8_t) { clock += 86400; }, {0, 1}, 0, {0, 1}},
        {"Alice closed the game (a forfeit)", [&](uint64_t, uint8_t slot) { a.getGames({lobbyAction(5, slot)}); }, {0, 1}, 0,
         {0, 1}},
    };
    uint8_t slot = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.serial = b.serial = 0;
        const uint64_t game = startGame(Value::dict({{"turnTime", 86400}}), slot);
        ASSERT_NE(game, 0u);
        if (c.before) c.before(game, slot);
        ++slot;
        GWMPAnomalyRecord finish;
        finish.action = 2;
        finish.finishStates = c.ranks;
        auto reply = b.sendAnomalies(game, {finish});
        EXPECT_EQ(reply.header.status, c.status);
        auto update = a.getMoves(game, 0).update;
        if (c.result.empty()) {
            EXPECT_EQ(update.state, 2);
            continue;
        }
        EXPECT_EQ(reply.serials, std::vector<uint8_t>{0});
        EXPECT_EQ(update.state, 3);
        EXPECT_EQ(update.ranks, c.result);
    }
}

TEST_F(HostileClientTest, LobbyRepliesStayReadableAgainstLongIdsAndChallengeFloods) {
    // Ids past the bound cannot log in, and are left out of a challenge.
    std::string longId(64990, '7');
    EXPECT_EQ(MultiplayerPeer(server.serverUrl()).login(longId, aliceToken).header.status, 1);
    a.getGames({lobbyAction(1, 0, Value::dict({{"challengeGWUserIds", Value::array({longId})}}))});
    EXPECT_EQ(a.getGames().games.at(0).players.size(), 1u);

    // Forty challengers: Bob keeps a bounded list he can read and answer.
    for (int i = 0; i < 40; ++i) {
        MultiplayerPeer challenger(server.serverUrl());
        std::string id = std::to_string(100 + i);
        ASSERT_NE(challenger.login(id, gameweave.state().tokens.issueAccessToken("key", 100 + i, 0).token).token, 0u);
        challenger.getGames({lobbyAction(1, 0, Value::dict({{"challengeGWUserIds", Value::array({"2"})},
                                                         {"config", std::string(4000, 'c')}}))});
    }
    auto lobby = b.getGames({}, 0);
    ASSERT_TRUE(b.lastResult.ok());
    GWMPOptionTables tables;
    std::vector<uint8_t> buffer(kGWMPRequestBufferSize);
    auto request = GWMPRequestEncoder(tables).getGames({b.token, 0, {}}, buffer);
    EXPECT_LT(b.post(std::string(reinterpret_cast<const char*>(buffer.data()), request.size)).size(), 1u << 20);
    EXPECT_EQ(lobby.games.size(), server::kMaxPendingChallenges);
    auto placed = b.getGames({}, 1);
    GWMPLobbyAction decline = lobbyAction(7, placed.games.at(0).gameSlot);
    decline.acceptChallenge = false;
    EXPECT_EQ(b.getGames({decline}, 0).games.size(), server::kMaxPendingChallenges - 1);
}

TEST_F(HostileClientTest, IdleAndSlowConnectionsDoNotHoldHonestRequestsBack) {
    // An honest request made while the hostile connections are open. The servers here allow their
    // connections the tests' bound for a loaded machine (only the bound a case checks is short): idle
    // connections outlive the request, and a server that gave them its workers would leave it waiting
    // for that whole bound.
    const auto honest = [](int port) {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(static_cast<time_t>(test::kRealTimeBound));
        client.set_read_timeout(static_cast<time_t>(test::kRealTimeBound));
        auto reply = client.Get("/master");
        return reply && reply->status == 200;
    };
    test::HostileConnections idle;
    idle.openIdle(server.port(), 64);
    EXPECT_TRUE(honest(server.port()));
    EXPECT_EQ(idle.awaitClosed(1, 0ms), 0) << "idle connections closed before their time";

    // Slow clients on a server with few workers are cut at the request deadline, whatever they send.
    server.stop();
    std::atomic<int64_t> clock2{0};
    auto options = multiplayerOptions(gameweave, clock2);
    options.guard.workers = 4;
    options.guard.requestDeadline = 300ms;
    MultiplayerServer guarded(options);
    guarded.start();
    test::HostileConnections slow;
    slow.openIdle(guarded.port(), 12);  // the slow clients are in first
    auto closed = std::async(std::launch::async, [&] { return slow.trickle(100ms, std::chrono::seconds(static_cast<int>(test::kRealTimeBound))); });
    EXPECT_TRUE(honest(guarded.port()));
    EXPECT_EQ(closed.get(), 12);
}

TEST_F(HostileClientTest, AnAddressPastItsConnectionsIsRefusedAtOnceAndOthersAreServed) {
    server.stop();
    std::atomic<int64_t> clock2{0};
    auto options = multiplayerOptions(gameweave, clock2);
    options.guard.connectionsPerAddress = 16;
    MultiplayerServer guarded(options);
    guarded.start();
    // Twenty idle connections from one address: the four past its bound are closed at once; the
    // others, allowed the tests' bound of silence, stay.
    test::HostileConnections greedy;
    greedy.openIdle(guarded.port(), 20, 2);
    EXPECT_EQ(greedy.awaitClosed(4, std::chrono::seconds(static_cast<int>(test::kRealTimeBound))), 4);
    // Another address is served meanwhile.
    httplib::Client client("127.0.0.1", guarded.port());
    client.set_connection_timeout(static_cast<time_t>(test::kRealTimeBound));
    client.set_read_timeout(static_cast<time_t>(test::kRealTimeBound));
    auto reply = client.Get("/master");
    EXPECT_TRUE(reply && reply->status == 200);
    EXPECT_EQ(greedy.awaitClosed(5, 0ms), 4) << "connections within the address's bound were closed";
}

}  // namespace
}  // namespace gw
