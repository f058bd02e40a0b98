// A game played to the end of its move numbers through the real multiplayer server: 65,535 moves in
// batches as long as a sendMoves carries, then every further move is refused as the game being full
// (no request fails with a server error), while the move that ends the game is still taken and ends
// it for both players.
#include <gtest/gtest.h>

#include <algorithm>

#include "server/multiplayer/MultiplayerServer.h"
#include "tests/support/MultiplayerPeer.h"

namespace gw {
namespace {

using server::MultiplayerServer;
using test::lobbyAction;
using test::MultiplayerPeer;

class GameOfAllMovesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(a.login("1").token, 0u);
        ASSERT_NE(b.login("2").token, 0u);
        a.getGames({lobbyAction(1, 0)});
        for (const auto& g : b.getGames({lobbyAction(2, 0)}).games) game = g.gameId;
        ASSERT_NE(game, 0u);
    }
    // Alice (on turn) sends `count` one-byte moves, as many to a request as a request carries.
    void fill(uint32_t count) {
        while (count > 0) {
            const uint32_t batch = std::min<uint32_t>(count, 255);
            std::vector<GWMPMoveRecord> moves;
            for (uint32_t i = 0; i < batch; ++i) moves.push_back(a.move({static_cast<uint8_t>(i)}));
            auto sent = a.sendMoves(game, moves);
            ASSERT_EQ(sent.header.status, 0);
            ASSERT_EQ(sent.acknowledgedSerial, a.serial);
            count -= batch;
        }
    }
    GWMPMoveRecord finish(std::vector<uint8_t> ranks) {
        GWMPMoveRecord m;
        m.code = 6;
        m.movePlayerSerial = a.serial++;
        m.finishRanks = std::move(ranks);
        return m;
    }

    MultiplayerServer server{test::withLoopbackGuard<MultiplayerServer::Options>()};
    MultiplayerPeer a{(server.start(), server.serverUrl())};
    MultiplayerPeer b{server.serverUrl()};
    uint64_t game = 0;
};

TEST_F(GameOfAllMovesTest, RefusesMovesPastItsNumbersAndStillEnds) {
    fill(server::kMaxGameMoves - 1);  // numbers 0 to 65534; the last number is kept for the end

    // Another move, or a turn's end, finds the game full: refused as such, again and again, and
    // nothing of it stored.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint16_t serial = a.serial;
        auto refused = a.sendMoves(game, {a.move({1}), a.endTurn(0, 1)});
        EXPECT_EQ(refused.header.status, server::kStatusGameFull) << "attempt " << attempt;
        a.serial = serial;
    }
    auto seen = b.getMoves(game, server::kMaxGameMoves - 2);
    ASSERT_TRUE(b.lastResult.ok());
    ASSERT_EQ(seen.moves.size(), 1u);
    EXPECT_EQ(seen.moves[0].number, server::kMaxGameMoves - 2);
    EXPECT_EQ(seen.finalMove, server::kMaxGameMoves - 2);
    EXPECT_EQ(seen.update.state, 2) << "still in play";

    // The finish takes the last number and ends the game for both players.
    auto finished = a.sendMoves(game, {finish({2, 2})});
    ASSERT_EQ(finished.header.status, 0);
    EXPECT_EQ(finished.update.state, 3);
    for (MultiplayerPeer* peer : {&a, &b}) {
        auto last = peer->getMoves(game, server::kMaxGameMoves - 1);
        ASSERT_TRUE(peer->lastResult.ok());
        ASSERT_EQ(last.moves.size(), 1u);
        EXPECT_EQ(last.moves[0].number, server::kMaxGameMoves - 1);
        EXPECT_EQ(last.moves[0].move.code, 6);
        EXPECT_EQ(last.update.state, 3);
        EXPECT_EQ(last.update.ranks, (std::vector<uint32_t>{2, 2}));
        auto lobby = peer->getGames();
        ASSERT_EQ(lobby.games.size(), 1u);
        EXPECT_EQ(lobby.games[0].state, 3);
        EXPECT_EQ(lobby.games[0].moveCount, server::kMaxGameMoves);
    }
    // Past the end nothing more is taken, and nothing is a server error.
    EXPECT_EQ(a.sendMoves(game, {a.move({1})}).header.status, server::kStatusRefused);
}

// The player not on turn ends a full game too: his resignation is a forced action, which takes no
// number.
TEST_F(GameOfAllMovesTest, ThePlayerNotOnTurnResignsAFullGame) {
    server.protocol().setMaxGameMoves(6);
    fill(5);
    EXPECT_EQ(a.sendMoves(game, {a.endTurn(0, 1)}).header.status, server::kStatusGameFull);
    GWMPAnomalyRecord resign;
    resign.serial = 0;
    resign.action = 0;
    resign.player = 1;
    resign.nextPlayer = 0;
    EXPECT_EQ(b.sendAnomalies(game, {resign}).serials, std::vector<uint8_t>{0});
    for (MultiplayerPeer* peer : {&a, &b}) {
        auto over = peer->getMoves(game, 0);
        EXPECT_EQ(over.update.state, 3);
        EXPECT_EQ(over.update.ranks, (std::vector<uint32_t>{1, 0})) << "he resigned: she won";
    }
}

}  // namespace
}  // namespace gw
