// The loopback multiplayer server against the SDK's wire layer: the CRC and token checks, the lobby
// rules (find, challenges, cancel, close, rematch), the turn rules and the serial check that keeps a
// resent move from being stored twice, its state surviving a restart and the files of earlier servers
// opening with their games, and every reply it made reaching a client that shut its side after the
// request.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>

#include "sdk/multiplayer/GWMultiplayerMove.h"
#include "sdk/multiplayer/wn_stream_crc32.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "server/store/SqliteDatabase.h"
#include "tests/support/MultiplayerPeer.h"
#include "tests/support/RawHttpClient.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

using server::FailureRule;
using server::MultiplayerServer;
using test::lobbyAction;
using test::MultiplayerPeer;

class MultiplayerServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(a.login("alice").token, 0u);
        ASSERT_NE(b.login("bob").token, 0u);
    }
    // Alice creates a two-player game in her slot 0, Bob finds it from his slot 2.
    uint64_t startGame() {
        a.getGames({lobbyAction(1, 0)});
        auto found = b.getGames({lobbyAction(2, 2)});
        EXPECT_EQ(found.games.size(), 1u);
        return found.games.empty() ? 0 : found.games[0].gameId;
    }

    static MultiplayerServer::Options clocked(std::atomic<int64_t>& clock) {
        MultiplayerServer::Options options = test::withLoopbackGuard<MultiplayerServer::Options>();
        options.clock = [&clock] { return clock.load(); };
        return options;
    }

    std::atomic<int64_t> clock{1'800'000'000};
    MultiplayerServer server{clocked(clock)};
    // The peers need the port: the server starts before them.
    MultiplayerPeer a{(server.start(), server.serverUrl())};
    MultiplayerPeer b{server.serverUrl()};
};

TEST_F(MultiplayerServerTest, RefusesBadChecksumsVersionsAndTokens) {
    GWMPOptionTables tables;
    GWMPRequestEncoder encoder(tables);
    std::vector<uint8_t> buffer(kGWMPRequestBufferSize);
    auto encoded = encoder.getGames({a.token, 10, {}}, buffer);
    std::string good(reinterpret_cast<const char*>(buffer.data()), encoded.size);

    struct Case {
        const char* what;
        std::string request;
        uint8_t status;
    };
    std::string badCrc = good;
    badCrc.back() ^= 0x01;
    std::string badVersion = good;
    badVersion[0] = 2;
    std::string unknownToken = good;
    unknownToken[3] ^= 0x40;
    // The trailer of a request whose token changed, recomputed: a well-formed request of a stranger.
    unknownToken.resize(unknownToken.size() - 4);
    uint32_t crc = wn_stream_crc32(reinterpret_cast<const uint8_t*>(unknownToken.data()), unknownToken.size());
    for (int i = 0; i < 4; ++i) unknownToken.push_back(static_cast<char>(crc >> (8 * i)));
    for (const Case& c : {Case{"good", good, 0}, Case{"bad crc", badCrc, 1}, Case{"version 2", badVersion, 1},
                          Case{"unknown token", unknownToken, 4}, Case{"too short", good.substr(0, 5), 1},
                          Case{"cut", good.substr(0, good.size() - 6) + good.substr(good.size() - 4), 1}}) {
        std::string reply = a.post(c.request);
        ASSERT_GE(reply.size(), 5u) << c.what;  // a shorter reply would read as no reply at all
        EXPECT_EQ(static_cast<uint8_t>(reply[0]), c.status) << c.what;
    }
}

TEST_F(MultiplayerServerTest, FindJoinsAWaitingGameAndStartsIt) {
    auto created = a.getGames({lobbyAction(1, 0, Value::dict({{"maxPlayers", 2}, {"config", "cops"}}))});
    ASSERT_EQ(created.games.size(), 1u);
    EXPECT_EQ(created.games[0].state, 1);
    EXPECT_EQ(created.games[0].gameSlot, 0);

    EXPECT_TRUE(MultiplayerPeer(server.serverUrl()).getGames({}).games.empty());  // no token: no lobby
    auto found = b.getGames({lobbyAction(2, 2)});
    ASSERT_EQ(found.games.size(), 1u);
    const auto& g = found.games[0];
    EXPECT_EQ(g.gameSlot, 2);
    EXPECT_EQ(g.state, 2);
    EXPECT_EQ(g.player, 1);
    EXPECT_EQ(g.playerCount, 2);
    EXPECT_EQ(g.currentPlayer, 0);
    EXPECT_EQ(g.options["config"].asString(), "cops");
    ASSERT_EQ(g.players.size(), 2u);
    EXPECT_EQ(g.players[0].userId, "alice");
    EXPECT_EQ(g.players[1].userId, "bob");
    EXPECT_EQ(a.getGames().games[0].state, 2);

    // A find with nothing to join leaves the lobby empty; the client asks again.
    MultiplayerPeer c(server.serverUrl());
    c.login("carol");
    EXPECT_TRUE(c.getGames({lobbyAction(2, 0)}).games.empty());
}

// Two players who both seek a game are paired, whoever asked first: a new game of the two, started at
// once, the earlier seeker player 0 and first to move, turns of a day.
TEST_F(MultiplayerServerTest, TwoSeekersArePairedInTheOrderTheyAsked) {
    EXPECT_TRUE(b.getGames({lobbyAction(2, 3)}).games.empty());
    auto paired = a.getGames({lobbyAction(2, 1)});
    ASSERT_EQ(paired.games.size(), 1u);
    const auto& g = paired.games[0];
    EXPECT_EQ(g.gameSlot, 1);
    EXPECT_EQ(g.state, 2);
    EXPECT_EQ(g.player, 1);
    EXPECT_EQ(g.currentPlayer, 0);
    EXPECT_EQ(g.turnTime, 86400u);
    EXPECT_EQ(g.gameDefinitionId, "tafl");
    ASSERT_EQ(g.players.size(), 2u);
    EXPECT_EQ(g.players[0].userId, "bob");
    EXPECT_EQ(g.players[1].userId, "alice");
    // Bob's client sends its find until the game arrives in his slot.
    auto bobs = b.getGames({lobbyAction(2, 3)});
    ASSERT_EQ(bobs.games.size(), 1u);
    EXPECT_EQ(bobs.games[0].gameId, g.gameId);
    EXPECT_EQ(bobs.games[0].gameSlot, 3);
    EXPECT_EQ(bobs.games[0].player, 0);
    EXPECT_EQ(b.sendMoves(g.gameId, {b.move({1}), b.endTurn(0, 1)}).header.status, 0);

    // Neither is paired again: a third seeker waits.
    MultiplayerPeer carol(server.serverUrl());
    carol.login("carol");
    EXPECT_TRUE(carol.getGames({lobbyAction(2, 0)}).games.empty());
    EXPECT_EQ(a.getGames({lobbyAction(2, 2)}).games.size(), 2u);  // Alice seeks again: Carol is there
}

TEST_F(MultiplayerServerTest, SeekersArePairedOnlyWhileTheyAskForTheSameGame) {
    auto find = [](uint8_t slot, Value options = Value::dict(), const char* definition = "tafl") {
        GWMPLobbyAction action = lobbyAction(2, slot, std::move(options));
        action.gameDefinitionId = definition;
        return action;
    };
    auto times = [](std::initializer_list<Value> seconds) { return Value::dict({{"turnTimeFilter", Value::array(seconds)}}); };
    struct Case {
        const char* what;
        GWMPLobbyAction first, second;     // Alice's find, then Bob's
        std::function<void()> between;     // after Alice's find
        std::optional<uint32_t> turnTime;  // the paired game's; none: not paired
    };
    const Case cases[] = {
        {"the same game", find(0), find(0), nullptr, 86400},
        {"another game", find(1), find(1, Value::dict(), "chess"), nullptr, std::nullopt},
        {"a turn time both take", find(2, times({60, 3600})), find(2, times({3600, 60})), nullptr, 60},
        {"the one turn time named", find(3), find(3, times({600})), nullptr, 600},
        {"no turn time in common", find(4, times({60})), find(4, times({3600})), nullptr, std::nullopt},
        {"Alice cancelled (her client stopped asking)", find(5), find(5), [&] { a.getGames(); }, std::nullopt},
        {"Alice's seek went stale", find(6), find(6), [&] { clock += 6 * 5 + 1; }, std::nullopt},
        {"Alice asked again meanwhile", find(7), find(7),
         [&] {
             clock += 25;
             a.getGames({find(7)});
             clock += 25;
         },
         86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.getGames();  // neither seeks any more
        b.getGames();
        a.getGames({c.first});
        if (c.between) c.between();
        auto reply = b.getGames({c.second});
        std::optional<uint32_t> paired;
        for (const auto& g : reply.games)
            if (g.gameSlot == c.second.slotIndex && g.players.size() == 2 && g.players[0].userId == "alice") paired = g.turnTime;
        EXPECT_EQ(paired, c.turnTime);
    }
    // A player seeking in two slots is not paired with himself.
    MultiplayerPeer carol(server.serverUrl()), dave(server.serverUrl()), erin(server.serverUrl());
    carol.login("carol");
    dave.login("dave");
    erin.login("erin");
    EXPECT_TRUE(carol.getGames({find(0), find(1)}).games.empty());
    EXPECT_TRUE(carol.getGames({find(0), find(1)}).games.empty());
    carol.getGames();
    // A challenge placed in the slot where Dave seeks ends his seek there: Erin is not paired into it.
    dave.getGames({find(0)});
    carol.getGames({lobbyAction(1, 5, Value::dict({{"challengeGWUserIds", Value::array({"dave"})}}))});
    auto daves = dave.getGames({find(0)});
    ASSERT_EQ(daves.games.size(), 1u);
    EXPECT_EQ(daves.games[0].gameSlot, 0);
    EXPECT_EQ(daves.games[0].playerChallengeState, 1);
    EXPECT_TRUE(erin.getGames({find(0)}).games.empty());
}

// Hundreds of seekers, each of a turn time nobody else takes, keep nobody from being paired: a seeker
// meets the one who has waited longest among those he can play. A player seeks a bounded number of
// games at once.
TEST_F(MultiplayerServerTest, SeekersArePairedBesideHundredsOfOthersAndEachSeeksABoundedNumber) {
    auto find = [](uint8_t slot, std::initializer_list<Value> seconds) {
        return lobbyAction(2, slot, seconds.size() ? Value::dict({{"turnTimeFilter", Value::array(seconds)}}) : Value::dict());
    };
    MultiplayerPeer seekers(server.serverUrl());
    for (int i = 0; i < 500; ++i) {
        seekers.login("seeker-" + std::to_string(i));
        ASSERT_TRUE(seekers.getGames({find(0, {Value(100000 + i)})}).games.empty());
    }
    // Alice and Bob take a turn time in common, and only they.
    EXPECT_TRUE(a.getGames({find(1, {60, 3600})}).games.empty());
    auto paired = b.getGames({find(1, {3600})});
    ASSERT_EQ(paired.games.size(), 1u);
    EXPECT_EQ(paired.games[0].turnTime, 3600u);
    EXPECT_EQ(paired.games[0].players[0].userId, "alice");
    // One who takes any turn time meets the longest waiting seeker, at that one's.
    MultiplayerPeer carol(server.serverUrl());
    carol.login("carol");
    auto any = carol.getGames({find(0, {})});
    ASSERT_EQ(any.games.size(), 1u);
    EXPECT_EQ(any.games[0].players[0].userId, "seeker-0");
    EXPECT_EQ(any.games[0].turnTime, 100000u);

    // Dave seeks from ten slots at once: Erin, seeking from ten, meets him in as many as he may hold.
    MultiplayerPeer dave(server.serverUrl()), erin(server.serverUrl());
    dave.login("dave");
    erin.login("erin");
    std::vector<GWMPLobbyAction> finds;
    for (uint8_t slot = 10; slot < 20; ++slot) finds.push_back(lobbyAction(2, slot, Value::dict({{"turnTimeFilter", Value::array({7})}})));
    EXPECT_TRUE(dave.getGames(finds).games.empty());
    size_t withDave = 0;
    for (const auto& game : erin.getGames(finds).games) withDave += game.players[0].userId == "dave";
    EXPECT_EQ(withDave, server::kMaxOpenSeeks);
}

TEST_F(MultiplayerServerTest, ChallengesAreAcceptedOrRejected) {
    for (bool accept : {true, false}) {
        auto made = a.getGames({lobbyAction(1, 0, Value::dict({{"challengeGWUserIds", Value::array({"bob"})}}))});
        ASSERT_EQ(made.games.size(), 1u);
        EXPECT_EQ(made.games[0].options["challengerGWUserId"].asString(), "alice");  // her own game names her
        auto challenged = b.getGames({}, 0);  // no auto-assignment: the challenge waits outside the slots
        ASSERT_EQ(challenged.games.size(), 1u);
        EXPECT_EQ(challenged.games[0].gameSlot, 255);
        EXPECT_EQ(challenged.games[0].playerChallengeState, 1);
        EXPECT_EQ(challenged.games[0].options["challengerGWUserId"].asString(), "alice");

        auto placed = b.getGames({}, 10);
        ASSERT_EQ(placed.games.size(), 1u);
        uint8_t slot = placed.games[0].gameSlot;
        EXPECT_LT(slot, 10);
        GWMPLobbyAction reply = lobbyAction(7, slot);
        reply.acceptChallenge = accept;
        auto answered = b.getGames({reply});
        auto seen = a.getGames();
        if (accept) {
            ASSERT_EQ(answered.games.size(), 1u);
            EXPECT_EQ(answered.games[0].state, 2);
            EXPECT_EQ(seen.games[0].state, 2);
            b.getGames({lobbyAction(5, slot)});  // close: Bob forfeits and leaves
            seen = a.getGames();
            ASSERT_EQ(seen.games.size(), 1u);
            EXPECT_EQ(seen.games[0].state, 3);
            EXPECT_EQ(seen.games[0].players[0].rank, 1u);
            EXPECT_EQ(seen.games[0].players[1].rank, 0u);  // a forfeit is a loss
            EXPECT_EQ(seen.games[0].players[1].closeState, 1);
            a.getGames({lobbyAction(5, 0)});
        } else {
            EXPECT_TRUE(answered.games.empty());
            EXPECT_TRUE(seen.games.empty());
        }
    }
}

TEST_F(MultiplayerServerTest, CancelDeletesAWaitingGameAndRematchNeedsEveryone) {
    a.getGames({lobbyAction(1, 0)});
    EXPECT_TRUE(a.getGames({lobbyAction(4, 0)}).games.empty());  // cancel

    uint64_t first = startGame();
    ASSERT_EQ(a.sendMoves(first, {[] { GWMPMoveRecord m; m.code = 4; m.movePlayer = 0; m.nextPlayer = 1; return m; }()})
                  .update.state, 3);
    a.getGames({lobbyAction(6, 0)});  // rematch
    EXPECT_EQ(a.getGames().games[0].gameId, first);  // still the old game: Bob has not asked
    EXPECT_EQ(a.getGames().games[0].slotCloseState, 2);
    auto rematched = b.getGames({lobbyAction(6, 2)});
    ASSERT_EQ(rematched.games.size(), 1u);
    EXPECT_NE(rematched.games[0].gameId, first);
    EXPECT_EQ(rematched.games[0].state, 2);
    EXPECT_EQ(rematched.games[0].gameSlot, 2);
    EXPECT_EQ(a.getGames().games[0].gameId, rematched.games[0].gameId);
}

TEST_F(MultiplayerServerTest, MovesKeepTurnsAndAreStoredOnceByteForByte) {
    uint64_t game = startGame();
    // Out of turn: refused, nothing stored.
    EXPECT_EQ(b.sendMoves(game, {b.move({9})}).header.status, 1);
    b.serial = 0;

    std::vector<uint8_t> bytes(56);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37);
    auto moves = std::vector<GWMPMoveRecord>{a.move(bytes), a.endTurn(0, 1)};
    auto sent = a.sendMoves(game, moves);
    EXPECT_EQ(sent.header.status, 0);
    EXPECT_EQ(sent.acknowledgedSerial, 2);
    // The same moves again, as after a lost reply: acknowledged, not stored twice.
    auto again = a.sendMoves(game, moves);
    EXPECT_EQ(again.header.status, 0);
    EXPECT_EQ(again.acknowledgedSerial, 2);
    // Other moves under serials taken (a client that lost track of its own) are refused, never
    // acknowledged as if stored; nothing of the request is kept.
    auto otherBytes = moves;
    otherBytes[0].data[0] ^= 1;
    auto otherCode = moves;
    otherCode[1].nextPlayer = 0;
    GWMPMoveRecord neverSent = moves[0];
    neverSent.movePlayerSerial = 40000;  // half the range behind: counts as taken, yet none was
    for (const auto& [what, queue] : {std::pair{"other bytes", otherBytes}, std::pair{"other end of turn", otherCode},
                                      std::pair{"a serial never sent", std::vector{neverSent}}}) {
        SCOPED_TRACE(what);
        auto refused = a.sendMoves(game, queue);
        EXPECT_EQ(refused.header.status, 1);
        EXPECT_EQ(server.store().moveCount(game), 2u);
    }

    auto got = b.getMoves(game, 0);
    ASSERT_TRUE(b.lastResult.ok());
    ASSERT_EQ(got.moves.size(), 2u);
    EXPECT_EQ(got.moves[0].number, 0);
    EXPECT_EQ(got.moves[0].move.data, bytes);
    EXPECT_EQ(got.moves[1].move.code, 5);
    EXPECT_EQ(got.moves[1].move.nextPlayer, 1);
    EXPECT_EQ(got.finalMove, 1);
    EXPECT_EQ(got.players.size(), 2u);
    EXPECT_EQ(b.getMoves(game, 2).moves.size(), 0u);

    EXPECT_EQ(b.sendMoves(game, {b.move({1, 2, 3})}).header.status, 0);  // now Bob's turn
    EXPECT_EQ(a.sendMoves(game, {a.move({4})}).header.status, 1);
}

TEST_F(MultiplayerServerTest, FailureRulesApplyPerCommand) {
    uint64_t game = startGame();
    server.failures().set("sendMoves", FailureRule::withStatus(500).once());
    auto failed = a.sendMoves(game, {a.move({1})});
    EXPECT_EQ(failed.header.status, kGWMPStatusNoReply);
    EXPECT_EQ(b.getMoves(game, 0).moves.size(), 0u);  // the 500 came before anything was stored

    // A dropped reply: the move is stored, the client hears nothing.
    a.serial = 0;
    server.failures().set("sendMoves", FailureRule::of(FailureRule::Kind::Close).once());
    EXPECT_EQ(a.sendMoves(game, {a.move({1})}).header.status, kGWMPStatusNoReply);
    EXPECT_EQ(b.getMoves(game, 0).moves.size(), 1u);

    // A corrupted reply does not decode.
    server.failures().set("getMoves", FailureRule::of(FailureRule::Kind::Garbage).once());
    b.getMoves(game, 0);
    EXPECT_FALSE(b.lastResult.ok());
    EXPECT_EQ(server.handledCount("sendMoves"), 1u);
}

TEST_F(MultiplayerServerTest, MovesOfAClientThatShutItsSideAreStoredAndAnswered) {
    uint64_t game = startGame();
    GWMPOptionTables tables;
    GWMPRequestEncoder encoder(tables);
    std::vector<uint8_t> buffer(kGWMPRequestBufferSize);
    for (int i = 0; i < 10; ++i) {
        auto encoded = encoder.sendMoves({a.token, game, {a.move({static_cast<uint8_t>(i)})}, std::nullopt}, buffer);
        const std::string body(reinterpret_cast<const char*>(buffer.data()), encoded.size);
        test::RawHttpClient client(server.port());
        client.send("POST /mp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
        client.shutdownWrite();
        const std::string got = client.receiveAll();
        ASSERT_EQ(got.substr(0, 13), "HTTP/1.1 200 ") << "move " << i << ": " << got;
        const size_t replyAt = got.find("\r\n\r\n") + 4;
        ASSERT_LT(replyAt, got.size());
        EXPECT_EQ(got[replyAt], 0) << "move " << i;  // status 0: stored
    }
    EXPECT_EQ(b.getMoves(game, 0).moves.size(), 10u);
}

TEST_F(MultiplayerServerTest, GamesSurviveARestart) {
    test::TempDir folder;
    const auto path = folder.path() / "mp-restart.db";
    uint64_t game = 0;
    int port = 0;
    {
        MultiplayerServer::Options options = test::withLoopbackGuard<MultiplayerServer::Options>();
        options.databasePath = path.string();
        MultiplayerServer first(options);
        first.start();
        port = first.port();
        MultiplayerPeer p(first.serverUrl()), q(first.serverUrl());
        p.login("alice");
        q.login("bob");
        p.getGames({lobbyAction(1, 0)});
        game = q.getGames({lobbyAction(2, 0)}).games.at(0).gameId;
        p.sendMoves(game, {p.move({7, 7}), p.endTurn(0, 1)});
        a.token = p.token;
    }
    MultiplayerServer::Options options = test::withLoopbackGuard<MultiplayerServer::Options>();
    options.databasePath = path.string();
    options.port = port;
    MultiplayerServer second(options);
    second.start();
    MultiplayerPeer p(second.serverUrl());
    p.token = a.token;  // the token of before the restart still holds
    auto lobby = p.getGames();
    ASSERT_EQ(lobby.games.size(), 1u);
    EXPECT_EQ(lobby.games[0].moveCount, 2u);
    EXPECT_EQ(lobby.games[0].currentPlayer, 1);
    EXPECT_EQ(p.getMoves(game, 0).moves.at(0).move.data, (std::vector<uint8_t>{7, 7}));
    second.stop();
}

// Earlier servers opened the Gameweave server's schema in their file too (its tables, user_version
// 15; two of its tables stand for them here) beside the mp_ tables, whose logins kept their tokens as
// given (and no access token's digest at first). Such a file opens with its games and moves, and keeps
// the rest as it was; its logins end (their tokens are unknown, and gone from the file), and their
// players log in again.
TEST_F(MultiplayerServerTest, FilesOfEarlierServersOpenWithTheirGames) {
    const std::vector<const char*> gameweaveSchema = {
        "CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, profile_picture_url TEXT NOT NULL"
        " DEFAULT '', gamer_score INTEGER NOT NULL DEFAULT 0, has_set_name INTEGER NOT NULL DEFAULT 0, chat_enabled INTEGER"
        " NOT NULL DEFAULT 1, share_location INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL)",
        "CREATE TABLE tokens (token TEXT PRIMARY KEY, secret TEXT NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('request',"
        " 'access')), consumer_key TEXT NOT NULL, user_id INTEGER, authorized INTEGER NOT NULL DEFAULT 0, session_handle"
        " TEXT, expires_at INTEGER NOT NULL DEFAULT 0)",
        "INSERT INTO users (name, created_at) VALUES ('kept', 1)",
        "PRAGMA user_version = 15",
    };
    const std::vector<const char*> gameTables = {
        "CREATE TABLE mp_games (id INTEGER PRIMARY KEY AUTOINCREMENT, definition TEXT NOT NULL, rseed INTEGER, start_date"
        " INTEGER, turn_time INTEGER, min_players INTEGER, max_players INTEGER, state INTEGER, current_player INTEGER,"
        " first_player INTEGER, simultaneous INTEGER, config TEXT, turn_start INTEGER, challenger TEXT)",
        "CREATE TABLE mp_seats (game_id INTEGER NOT NULL, player INTEGER NOT NULL, user_id TEXT NOT NULL, slot INTEGER,"
        " close_state INTEGER, challenge_state INTEGER, slot_close_state INTEGER, next_serial INTEGER, rank INTEGER,"
        " PRIMARY KEY (game_id, player))",
        "CREATE TABLE mp_moves (game_id INTEGER NOT NULL, number INTEGER NOT NULL, player INTEGER, serial INTEGER, code"
        " INTEGER, payload TEXT, PRIMARY KEY (game_id, number))",
        "INSERT INTO mp_games VALUES (9, 'def', 1, 1800000000, 86400, 2, 2, 2, 1, 0, 0, NULL, 1800000000, '')",
        "INSERT INTO mp_seats VALUES (9, 0, 'alice', 3, 0, 0, 0, 2, 0), (9, 1, 'bob', 1, 0, 0, 0, 0, 0)",
    };
    struct Case {
        const char* what;
        const char* logins;
    };
    for (const Case& c :
         {Case{"logins with digests", "CREATE TABLE mp_tokens (token INTEGER PRIMARY KEY, user_id TEXT NOT NULL UNIQUE, access_digest TEXT)"},
          Case{"logins without", "CREATE TABLE mp_tokens (token INTEGER PRIMARY KEY, user_id TEXT NOT NULL UNIQUE)"}}) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        const std::string path = (folder.path() / "multiplayer-server.db").string();
        {
            server::SqliteDatabase file(path);
            for (const char* sql : gameweaveSchema) file.execute(sql);
            for (const char* sql : gameTables) file.execute(sql);
            file.execute(c.logins);
            file.execute("INSERT INTO mp_tokens (token, user_id) VALUES (77, 'alice'), (78, 'zed-of-before')");
            // Her move 7, 7 (its length, then its bytes, as the client sent them) and the end of her turn.
            file.execute("INSERT INTO mp_moves VALUES (9, 0, 0, 0, ?, ?), (9, 1, 0, 1, ?, '')",
                         {int64_t(GWMultiplayerMove::kMove), std::string("\x02\x00\x07\x07", 4), int64_t(GWMultiplayerMove::kEndTurn)});
        }
        {
            MultiplayerServer::Options options = test::withLoopbackGuard<MultiplayerServer::Options>();
            options.databasePath = path;
            MultiplayerServer earlier(options);
            earlier.start();
            MultiplayerPeer p(earlier.serverUrl());
            p.token = 77;
            EXPECT_EQ(p.getGames().header.status, 4);
            ASSERT_NE(p.login("alice").token, 0u);
            auto lobby = p.getGames();
            ASSERT_EQ(lobby.games.size(), 1u);
            EXPECT_EQ(lobby.games[0].gameId, 9u);
            EXPECT_EQ(lobby.games[0].moveCount, 2u);
            EXPECT_EQ(lobby.games[0].currentPlayer, 1);
            EXPECT_EQ(p.getMoves(9, 0).moves.at(0).move.data, (std::vector<uint8_t>{7, 7}));
            // Bob logs in anew and moves: the file takes what the server writes now.
            MultiplayerPeer q(earlier.serverUrl());
            ASSERT_NE(q.login("bob").token, 0u);
            EXPECT_EQ(q.sendMoves(9, {q.move({1, 2}), q.endTurn(1, 0)}).header.status, 0);
            earlier.stop();
        }
        using server::SqliteDatabase;
        SqliteDatabase file(path);
        EXPECT_EQ(file.schemaVersion(), 15);
        EXPECT_EQ(SqliteDatabase::textAt(file.query("SELECT group_concat(name) FROM users").at(0), 0), "kept");
        EXPECT_EQ(SqliteDatabase::integerAt(file.query("SELECT COUNT(*) FROM mp_moves WHERE game_id = 9").at(0), 0), 4);
        EXPECT_FALSE(file.queryRow("SELECT 1 FROM sqlite_master WHERE name = 'mp_tokens'"));
        std::ifstream bytes(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bytes), {}).find("zed-of-before"), std::string::npos);
    }
}

}  // namespace
}  // namespace gw
