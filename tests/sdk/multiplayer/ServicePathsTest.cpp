// The multiplayer service's less travelled paths against the loopback multiplayer server: forced
// actions and their lost replies, the server logging the player out, rematches, challenges outside
// the slots, a departing player, a reply naming more players than the game has, small move queues,
// lobby actions the wire cannot carry, and an answer to a challenge through a server outage.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "tests/support/AddressRelay.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/sdk/multiplayer/ServiceFixture.h"

namespace gw {
namespace {

using namespace service_test;

GWMPMoveRecord resignation(test::MultiplayerPeer& peer, uint8_t player) {
    GWMPMoveRecord m;
    m.code = 4;
    m.movePlayerSerial = peer.serial++;
    m.movePlayer = player;
    return m;
}

GWMPLobbyAction lobbyAction(int state, uint8_t slot) {
    GWMPLobbyAction a;
    a.clientSlotState = state;
    a.slotIndex = slot;
    return a;
}

TEST_F(ServiceTest, ForcedActionsReachTheServerAndALostReplySendsThemAgain) {
    const uint64_t game = startGame();
    // A forced end of turn whose reply is lost after the server took it: sent again, nothing waits
    // for good, and taking it twice changes nothing on the server.
    server->failures().set("sendAnomalies", FailureRule::of(FailureRule::Kind::Close).once());
    Service::forceEndTurnForPlayer(0, 1);
    EXPECT_TRUE(Service::isSendingMoves());
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    EXPECT_EQ(server->handledCount("sendAnomalies"), 2u);
    EXPECT_EQ(server->store().game(game)->currentPlayer, 1);

    // A forced resignation of Bob once his turn ran out ends the game: Alice won, Bob lost.
    clock += kTurnTime;
    Service::forceResignationForPlayer(1, 2);
    ASSERT_TRUE(driveUntil([] { return Service::getSlot(0)->isFinished(); }));
    EXPECT_FALSE(Service::isSendingMoves());
    EXPECT_TRUE(recorder.heard("finish 0"));
    EXPECT_EQ(Service::getSlot(0)->getRankWithPlayerNumber(0), 1u);
    EXPECT_EQ(Service::getSlot(0)->getRankWithPlayerNumber(1), 0u);

    // A corrupted reply counts as none: the finish goes again, and the finished game keeps its ranks.
    server->failures().set("sendAnomalies", FailureRule::of(FailureRule::Kind::Garbage).once());
    Service::finishGameWithPlayerRanks({0, 1});
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    EXPECT_EQ(server->store().seats(game)[0].rank, 1u);
    EXPECT_EQ(server->handledCount("sendAnomalies"), 5u);
}

TEST_F(ServiceTest, TheServerLoggingThePlayerOutEmptiesTheSlotsUntilTheNextLogin) {
    const uint64_t game = startGame();
    // Another login of Alice's elsewhere ends this one: the next request answers status 4.
    test::MultiplayerPeer elsewhere(server->serverUrl());
    ASSERT_NE(elsewhere.login("alice").token, 0u);
    ASSERT_TRUE(driveUntil([&] { return recorder.heard("logout"); }));
    EXPECT_FALSE(Service::getSlot(0)->isActive());
    EXPECT_EQ(Service::getNonEmptyGameSlotCount(), 0u);
    EXPECT_FALSE(Service::isReadyToSendMoves());
    // The next login brings the game back.
    ASSERT_TRUE(driveUntil([&] { return Service::isLoggedIn() && Service::getSlot(0)->gameId == game; }));
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "login"), 2);
}

TEST_F(ServiceTest, AClientWhoseAddressChangesLogsInAgainAndFindsItsGame) {
    // Alice's client reaches the server through a relay, from 127.0.0.2 (the master names the relay).
    test::AddressRelay relay(server->port(), 2);
    test::FakeHttpServer master;
    master.reply("/master", 200, "http://127.0.0.1:" + std::to_string(relay.port()) + "/mp");
    Service::shutdownService();
    Service::setMasterUrlOverride(master.baseUrl() + "master");
    Service::initializeService();
    Service::setSlotArraySize(10);
    Service::setDelegate(&recorder);
    Service::internalStartProcessing();
    const uint64_t game = startGame();
    ASSERT_TRUE(Service::getSlot(0)->sendMove(moveBytes(1)));
    ASSERT_TRUE(Service::getSlot(0)->sendEndTurn());
    ASSERT_TRUE(driveUntil([&] { return storedMoves(game) == 2; }));

    // Her network changes while Bob moves: the server knows her token at her old address only, so
    // her client is logged out, logs in again from the new one and finds her game as a restart would,
    // Bob's move and her turn included.
    relay.moveTo(3);
    ASSERT_EQ(bob().sendMoves(game, {bob().move(moveBytes(2)), bob().endTurn(1, 0)}).header.status, 0);
    ASSERT_TRUE(driveUntil([&] { return recorder.heard("logout"); }));
    ASSERT_TRUE(driveUntil([&] { return Service::isLoggedIn() && Service::getSlot(0)->gameId == game; }));
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "login"), 2);
    Service::enterGame(Service::getSlot(0));
    std::vector<std::vector<uint8_t>> received;
    ASSERT_TRUE(driveUntil([&] {
        while (auto move = Service::getNextMove()) received.push_back(move->data);
        return Service::isReadyToSendMoves();
    }));
    EXPECT_EQ(received, (std::vector<std::vector<uint8_t>>{moveBytes(1), {}, moveBytes(2), {}}));
    ASSERT_TRUE(Service::getSlot(0)->sendMove(moveBytes(3)));
    ASSERT_TRUE(driveUntil([&] { return storedMoves(game) == 5; }));
}

TEST_F(ServiceTest, ARematchIsAcceptedOnceBothAskAndRefusedWhenTheOpponentLeaves) {
    const uint64_t first = startGame();
    ASSERT_TRUE(Service::getSlot(0)->sendMove(moveBytes(1)));
    ASSERT_TRUE(Service::getSlot(0)->sendEndTurn());
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));
    ASSERT_EQ(bob().sendMoves(first, {resignation(bob(), 1)}).header.status, 0);
    ASSERT_TRUE(driveUntil([] { return Service::getSlot(0)->isFinished(); }));

    // Accepted: both players ask; the slot gets the new game, started.
    Service::getSlot(0)->requestRematch();
    ASSERT_TRUE(driveUntil([] { return Service::getSlot(0)->hasRequestedRematch(); }));
    bob().getGames({lobbyAction(6, 0)});
    ASSERT_TRUE(driveUntil([&] { return recorder.heard("rematch 0"); }));
    const uint64_t second = Service::getSlot(0)->gameId;
    EXPECT_NE(second, first);
    EXPECT_TRUE(Service::getSlot(0)->isStarted());
    EXPECT_FALSE(recorder.heard("no rematch 0"));

    // Refused: Bob leaves the finished game instead (Alice hears that player 1 left), and the slot
    // that waited for the rematch is closed.
    Service::enterGame(Service::getSlot(0));
    Service::forceResignationForPlayer(0, 0);
    ASSERT_TRUE(driveUntil([] { return Service::getSlot(0)->isFinished(); }));
    Service::leaveGame();
    Service::getSlot(0)->requestRematch();
    ASSERT_TRUE(driveUntil([] { return Service::getSlot(0)->hasRequestedRematch(); }));
    bob().getGames({lobbyAction(5, 0)});
    ASSERT_TRUE(driveUntil([&] { return recorder.heard("left 1"); }));
    Service::getSlot(0)->closeGame();
    ASSERT_TRUE(driveUntil([&] { return recorder.heard("no rematch 0"); }));
    EXPECT_FALSE(Service::getSlot(0)->isActive());
}

TEST_F(ServiceTest, AChallengeOutsideTheSlotsIsListedApart) {
    Service::setChallengeAutoAssign(false);
    Service::startViewingGames();
    ASSERT_TRUE(driveUntil([] { return Service::isLoggedIn(); }));
    bob().login("bob");
    GWMPLobbyAction challenge = lobbyAction(1, 0);
    challenge.gameDefinitionId = "tafl";
    challenge.options = Value::dict({{"challengeGWUserIds", Value::array({Value("alice")})}});
    bob().getGames({challenge});
    ASSERT_TRUE(driveUntil([] { return Service::getNumberOfChallenges() == 1; }));
    GWMultiplayerGame* listed = Service::getChallengeAtIndex(0);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->gameSlot, 255);
    EXPECT_TRUE(listed->hasBeenChallenged());
    EXPECT_EQ(listed->challengerGWUserId(), "bob");
    EXPECT_EQ(Service::getNonEmptyGameSlotCount(), 1u);
    for (unsigned i = 0; i < Service::getSlotCount(); ++i) EXPECT_FALSE(Service::getSlot(i)->isActive()) << i;
}

TEST_F(ServiceTest, SmallMoveQueuesLimitWhatIsSentAndTakeMovesOneByOne) {
    const uint64_t game = startGame();
    Service::stopViewingGames();  // the moves alone bring the game's state
    Service::createMoveQueueWithOutgoingSize(2, 1);
    ASSERT_TRUE(driveUntil([] { return Service::isReadyToSendMoves(); }));
    EXPECT_EQ(Service::getSendableMoveCount(), 2u);
    ASSERT_TRUE(Service::getSlot(0)->sendMove(moveBytes(1)));
    ASSERT_TRUE(Service::getSlot(0)->sendEndTurn());
    EXPECT_FALSE(Service::getSlot(0)->sendMove(moveBytes(2)));  // no room left
    ASSERT_TRUE(driveUntil([] { return !Service::isSendingMoves(); }));

    // Bob's two moves and his resignation wait on the server; the queue holds one at a time, so they
    // come one by one, in order, none lost or repeated.
    ASSERT_EQ(bob().sendMoves(game, {bob().move(moveBytes(3)), bob().move(moveBytes(4)), resignation(bob(), 1)})
                  .header.status,
              0);
    std::vector<uint32_t> numbers;
    std::vector<uint8_t> codes;
    ASSERT_TRUE(driveUntil([&] {
        if (auto move = Service::getNextMove()) {
            numbers.push_back(move->number);
            codes.push_back(move->code);
        }
        return numbers.size() == 3 && Service::getSlot(0)->isFinished();
    }));
    EXPECT_EQ(numbers, (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_EQ(codes, (std::vector<uint8_t>{0, 0, 4}));
}

TEST_F(ServiceTest, AReplyNamingMorePlayersThanTheGameHasIsKeptForADeveloper) {
    startGame();
    Service::stopViewingGames();  // no lobby reply refills the slot meanwhile
    // The slot counted one player when the game was read (a record the server has since outgrown).
    GWMultiplayerGame* slot = Service::getSlot(0);
    slot->playerCount = 1;
    const auto crashdata = Paths::documentsPath() / "crashdata.txt";
    ASSERT_FALSE(std::filesystem::exists(crashdata));
    ASSERT_TRUE(Service::getSlot(0)->sendMove(moveBytes(1)));
    ASSERT_TRUE(Service::getSlot(0)->sendEndTurn());
    ASSERT_TRUE(driveUntil([&] { return std::filesystem::exists(crashdata); }));
    std::ifstream in(crashdata, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(kept.size(), 8u);
}

// A lobby action the wire cannot carry is dropped, with a line in the log; the others go, and the
// lobby is asked again as before.
TEST_F(ServiceTest, ALobbyActionTheWireCannotCarryIsDroppedAndTheLobbyGoesOn) {
    Service::startViewingGames();
    ASSERT_TRUE(driveUntil([] { return Service::isLoggedIn(); }));
    std::vector<std::string> dropped;
    setLogSink([&](std::string_view line) {
        if (line.find("dropped") != std::string_view::npos) dropped.emplace_back(line);
    });
    Service::getSlot(1)->createGame("tafl", Value::dict({{"turnTime", "a day"}}));
    Service::getSlot(2)->findGame("tafl", Value::dict({{"turnTimeFilter", Value(Value::Array(128, Value(60)))}}));
    Service::getSlot(0)->createGame("tafl", Value::dict({{"maxPlayers", 2}}));
    ASSERT_TRUE(driveUntil([] { return Service::getSlot(0)->isActive(); }));
    setLogSink({});
    EXPECT_EQ(dropped.size(), 2u);
    for (unsigned i : {1u, 2u}) {
        EXPECT_EQ(Service::getSlot(i)->clientGameSlotState, GWMultiplayerGame::kNone) << i;
        EXPECT_FALSE(Service::getSlot(i)->isActive()) << i;
    }
    const size_t lobbies = server->handledCount("getGames");
    ASSERT_TRUE(driveUntil([&] { return server->handledCount("getGames") >= lobbies + 3; }));
}

TEST_F(ServiceTest, TheAnswerToAChallengeMadeDuringAnOutageGoesOnceTheServerIsBack) {
    Service::startViewingGames();
    ASSERT_TRUE(driveUntil([] { return Service::isLoggedIn(); }));
    bob().login("bob");
    GWMPLobbyAction challenge = lobbyAction(1, 0);
    challenge.gameDefinitionId = "tafl";
    challenge.options = Value::dict({{"challengeGWUserIds", Value::array({Value("alice")})}});
    bob().getGames({challenge});
    ASSERT_TRUE(driveUntil([] { return Service::getSlot(0)->hasBeenChallenged(); }));

    // The server stops; the player accepts meanwhile. The lobby holds what it last knew.
    const int port = server->port();
    server.reset();
    Service::getSlot(0)->sendChallengeResponseWithAccept(true);
    for (int i = 0; i < 100; ++i) tick();
    EXPECT_TRUE(Service::getSlot(0)->hasBeenChallenged());
    EXPECT_EQ(Service::getSlot(0)->clientGameSlotState, GWMultiplayerGame::kChallengeReply);

    // Back on the same port and database: the answer goes, the game starts.
    startServer(port);
    ASSERT_TRUE(driveUntil([] { return Service::getSlot(0)->isStarted(); }));
    EXPECT_EQ(Service::getSlot(0)->clientGameSlotState, GWMultiplayerGame::kNone);
}

}  // namespace
}  // namespace gw
