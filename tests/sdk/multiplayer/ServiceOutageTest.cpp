// The multiplayer service while its server is down, on the virtual clock: what it sends stays queued
// and goes again at the next tick, until the server answers; a forced action made for one game (a
// finish) ends that game only, although the player entered another meanwhile, and one made without a
// game goes for the game entered next.
// A game played through an outage stays the server's: the player's stored turn passes in the slot's
// record at once, so that the lobby shows it also while it has no answer, and a game entered again then
// offers the player no turn (and gives every move again, hers too, and her next move the serial after
// them); a move under a serial the server holds for another is refused, told at the third refusal,
// and the game entered again takes the server's moves. A game entered is restored at once when its
// record counts no move, and otherwise once the game has taken the server's final move.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/foundation/Log.h"
#include "server/multiplayer/GameStore.h"
#include "tests/sdk/multiplayer/ServiceFixture.h"

namespace gw {
namespace {

using namespace service_test;

TEST_F(ServiceTest, WhileTheServerIsDownTheMovesStayQueuedAndGoAgainAtTheNextTick) {
    const uint64_t game = startGame();
    Service::stopViewingGames();  // only the moves go out
    const int port = server->port();
    server.reset();
    ASSERT_TRUE(Service::getSlot(0)->sendMove(moveBytes(1)));
    ASSERT_TRUE(Service::getSlot(0)->sendEndTurn());

    // Five seconds without a server: the moves go again at every tick, and fail each time.
    size_t failed = 0;
    setLogSink([&](std::string_view line) { failed += line.find("GWMPNet: request failed") != std::string_view::npos; });
    for (int i = 0; i < 50; ++i) {
        const size_t before = failed;
        tick();
        EXPECT_EQ(failed, before + 1) << "tick " << i;
    }
    setLogSink({});
    const GWMPOutgoingMoveQueue& queue = Service::sharedInstance()->outgoingQueue();
    EXPECT_EQ(queue.moves.size(), 2u);
    EXPECT_EQ(recorder.failures.back(), 255u);  // the game heard that the moves do not go

    startServer(port);
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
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

}

// Without a game entered a finish is not queued; a forced resignation is, and goes for the game the
// player enters next.
TEST_F(ServiceTest, AForcedActionMadeWithoutAGameGoesForTheGameEnteredNext) {
    const uint64_t first = startGame();
    Service::leaveGame();
    Service::finishGameWithPlayerRanks({1, 0});
    EXPECT_FALSE(Service::isSendingMoves());
    Service::forceResignationForPlayer(0, 0);  // the player resigns, for himself
    EXPECT_TRUE(Service::isSendingMoves());
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_EQ(Service::sharedInstance()->anomalies().waitingCount(), 1u) << "no game to send it for yet";
    EXPECT_EQ(server->store().game(first)->state, 2);

    Service::enterGame(Service::getSlot(0));
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    EXPECT_EQ(server->store().game(first)->state, 3);
    EXPECT_EQ(server->store().seats(first)[0].rank, 0u);
}


// The game through outages of its server, step by step as a player met them.
class ServiceOutage : public ServiceTest {
protected:
    // The server stops; answers its port, for it to come back on.
    int stopServer() {
        const int port = server->port();
        server.reset();
        return port;
    }
    // The moves the service gives the game until it is ready for the player's (at most `seconds`).
    std::vector<Ref<GWMultiplayerMove>> movesUntilReady(double seconds = 30) {
        std::vector<Ref<GWMultiplayerMove>> got;
        EXPECT_TRUE(driveUntil([&] {
            while (auto m = Service::getNextMove()) got.push_back(m);
            return Service::isReadyToSendMoves();
        }, seconds));
        return got;
    }
    // Thirty seconds without a server: nothing is offered, nothing can be queued, nothing arrives.
    void expectNoTurnWhileAway() {
        for (int i = 0; i < 300; ++i) {
            tick();
            ASSERT_FALSE(Service::isReadyToSendMoves());
            ASSERT_EQ(Service::getNextMove(), nullptr);
        }
        EXPECT_FALSE(Service::getSlot(0)->sendMove(moveBytes(99)));
        EXPECT_FALSE(Service::isSendingMoves());
    }
    // The serials of the player's stored moves, in the order stored.
    std::vector<uint16_t> storedSerials(uint64_t game, uint8_t player) {
        std::vector<uint16_t> serials;
        for (const auto& m : server->store().moves(game, 0, 100))
            if (m.player == player) serials.push_back(m.serial);
        return serials;
    }
};

TEST_F(ServiceOutage, AStoredTurnIsTheLobbysAlsoWhileTheLobbyHasNoAnswer) {
    const uint64_t game = startGame();
    Service::stopViewingGames();  // as the game does on entering it
    GWMultiplayerGame* slot = Service::getSlot(0);
    slot->elapsedTime = kTurnTime + 5;  // her turn took longer than its time
    ASSERT_TRUE(slot->sendMove(moveBytes(1)));
    ASSERT_TRUE(slot->sendEndTurn());
    const size_t lobbies = server->handledCount("getGames");
    ASSERT_TRUE(driveUntil([&] { return recorder.heard("sent"); }));
    // Stored: the turn has passed in the slot's record at once, without a lobby request, and Bob's
    // turn has just begun: no lobby takes it for one whose time ran out.
    EXPECT_EQ(slot->currentPlayer, 1);
    EXPECT_FALSE(slot->isItMyTurn());
    EXPECT_EQ(slot->elapsedTime, 0u);
    EXPECT_TRUE(slot->isTurnPlayerOutOfTime());
    EXPECT_EQ(server->handledCount("getGames"), lobbies);

    // The server stops and the player opens the lobby: it has no answer and shows what it last knew,
    // the turn passed.
    stopServer();
    Service::startViewingGames();
    for (int i = 0; i < 100; ++i) tick();
    EXPECT_EQ(slot->gameId, game);
    EXPECT_TRUE(slot->isStarted());
    EXPECT_FALSE(slot->isItMyTurn());
}

// The record counts no move: the game is the player's at once, before any answer of the server.
// Counting moves, it is hers once the game has taken the one the server named its last.
TEST_F(ServiceOutage, AGameIsRestoredAtOnceWithoutMovesAndOtherwiseAtTheServersFinalMove) {
    const uint64_t game = startGame();
    GWMultiplayerGame* slot = Service::getSlot(0);
    Service::leaveGame();
    Service::enterGame(slot);
    EXPECT_TRUE(Service::isActiveGameRestored());
    EXPECT_TRUE(Service::isReadyToSendMoves());

    // Four moves later (two a side), the lobby counts them; the game is entered again.
    ASSERT_TRUE(slot->sendMove(moveBytes(1)));
    ASSERT_TRUE(slot->sendEndTurn());
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    ASSERT_EQ(bob().sendMoves(game, {bob().move(moveBytes(9)), bob().endTurn(1, 0)}).header.status, 0);
    ASSERT_TRUE(driveUntil([&] { return slot->moveCount == 4; }));
    Service::stopViewingGames();
    Service::enterGame(slot);
    EXPECT_FALSE(Service::isActiveGameRestored());
    EXPECT_FALSE(Service::isReadyToSendMoves());
    ASSERT_TRUE(driveUntil([] { return Service::sharedInstance()->incomingQueue().moves.size() == 4; }));
    EXPECT_EQ(Service::sharedInstance()->incomingQueue().finalMove, 3);
    for (uint32_t number = 0; number < 4; ++number) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(Service::isActiveGameRestored());
        Ref<GWMultiplayerMove> move = Service::getNextMove();
        ASSERT_TRUE(move);
        EXPECT_EQ(move->number, number);
    }
    EXPECT_TRUE(Service::isActiveGameRestored());
    EXPECT_TRUE(Service::isReadyToSendMoves());
    // Her turn goes on under the serials after her first ones.
    ASSERT_TRUE(slot->sendMove(moveBytes(2)));
    ASSERT_TRUE(slot->sendEndTurn());
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    EXPECT_EQ(storedSerials(game, 0), (std::vector<uint16_t>{0, 1, 2, 3}));
    EXPECT_TRUE(recorder.failures.empty());
}

TEST_F(ServiceOutage, AGameEnteredAgainGivesEveryMoveAgainAndTheNextSerialsAfterThePlayers) {
    const uint64_t game = startGame();
    Service::stopViewingGames();
    GWMultiplayerGame* slot = Service::getSlot(0);
    ASSERT_TRUE(slot->sendMove(moveBytes(1)));
    ASSERT_TRUE(slot->sendEndTurn());
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    ASSERT_EQ(bob().sendMoves(game, {bob().move(moveBytes(9)), bob().endTurn(1, 0)}).header.status, 0);
    // Bob's move reaches her board. Her slot's record, which no lobby has refilled, still counts no
    // move, and tells Bob's turn: the one her stored end of turn passed to him.
    auto first = movesUntilReady();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->data, moveBytes(9));
    EXPECT_EQ(slot->moveCount, 0u);
    EXPECT_EQ(slot->currentPlayer, 1);

    // The server stops; the player plays the game again (a new board): no turn.
    const int port = stopServer();
    Service::enterGame(slot);
    expectNoTurnWhileAway();

    // Back: every move again, hers included (the new board has none of them), then her turn.
    startServer(port);
    auto again = movesUntilReady();
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[0]->data, moveBytes(1));
    EXPECT_EQ(again[0]->movePlayer, 0);
    EXPECT_EQ(again[2]->data, moveBytes(9));
    // Her next move takes the serials after those the server holds: stored, not taken for old ones.
    ASSERT_TRUE(slot->sendMove(moveBytes(2)));
    ASSERT_TRUE(slot->sendEndTurn());
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    EXPECT_EQ(storedSerials(game, 0), (std::vector<uint16_t>{0, 1, 2, 3}));
    const std::vector<uint8_t> mine = moveBytes(2);
    EXPECT_EQ(server->store().moves(game, 4, 1).at(0).payload.substr(2), std::string(mine.begin(), mine.end()));
    EXPECT_TRUE(recorder.failures.empty());
}

TEST_F(ServiceOutage, AMoveUnderASerialTheServerHoldsForAnotherIsRefusedToldAndTheGameTakenAgain) {
    const uint64_t game = startGame();
    Service::stopViewingGames();
    GWMultiplayerGame* slot = Service::getSlot(0);
    const int port = stopServer();
    // Alice moves while the server is away: her move and the end of her turn wait under serials 0, 1.
    ASSERT_TRUE(slot->sendMove(moveBytes(1)));
    ASSERT_TRUE(slot->sendEndTurn());
    for (int i = 0; i < 10; ++i) tick();
    // Meanwhile the server came to hold another move of hers under serial 0 (made on another device).
    {
        server::GameStore store(dbPath.string(), [this] { return clock.load(); });
        const std::vector<uint8_t> other = moveBytes(5);
        std::string payload{static_cast<char>(other.size()), 0};
        payload.append(other.begin(), other.end());
        store.addMove(game, server::StoredMove{0, 0, 0, GWMultiplayerMove::kMove, payload});
        server::Seat seat = store.seats(game).at(0);
        seat.nextSerial = 1;
        store.saveSeat(seat);
    }

    // Back: refused, never acknowledged as if stored; the third refusal in a row is told, and the moves
    // stay queued as after any failure. The game enters it again, which drops them, and the game is
    // taken again from the server's moves, her other move first.
    recorder.failures.clear();  // those of the outage
    startServer(port);
    ASSERT_TRUE(driveUntil([&] { return !recorder.failures.empty(); }));
    EXPECT_EQ(recorder.failures, std::vector<unsigned>{1});
    EXPECT_FALSE(recorder.heard("sent"));
    EXPECT_TRUE(Service::isSendingMoves());
    EXPECT_EQ(storedMoves(game), 1u);
    Service::enterGame(slot);
    EXPECT_FALSE(Service::isSendingMoves());
    std::vector<Ref<GWMultiplayerMove>> got;
    ASSERT_TRUE(driveUntil([&] {
        while (auto m = Service::getNextMove()) got.push_back(m);
        return !got.empty();
    }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->data, moveBytes(5));
    // Her turn goes on after it, under the server's next serial.
    ASSERT_TRUE(slot->sendMove(moveBytes(2)));
    ASSERT_TRUE(slot->sendEndTurn());
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    EXPECT_EQ(storedSerials(game, 0), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(recorder.failures.size(), 1u);
}

}  // namespace
}  // namespace gw
