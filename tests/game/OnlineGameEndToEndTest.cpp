// A whole online game as two players play it against the loopback multiplayer server, on the virtual
// clock. Alice plays in the game itself: her service logs in with her identity, she creates the game
// through the lobby (front slot tapped, "Create Game", side selection), enters it and plays the
// cops by taps on the board screen, ending each turn in its prompt. Bob plays the zombies from a
// second client of the server with a board of his own: every move of Alice's reaches him byte for
// byte, and his moves replay on her board through the service. Alice looks for wins and captures,
// Bob plays at random: the game runs to Alice's win, which her game reports with the ranks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/GameGlobals.h"
#include "game/ai/MoveList.h"
#include "game/app/GameMultiplayerDelegate.h"
#include "game/rules/MovePlay.h"
#include "game/rules/Outcome.h"
#include "game/screens/BoardScreen.h"
#include "game/screens/GLNotification.h"
#include "game/screens/LobbyActions.h"
#include "game/screens/LobbyScreens.h"
#include "game/screens/MenuScreens.h"
#include "game/screens/OnlineTurn.h"
#include "game/sprites/Sprite.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/multiplayer/GWMPNet.h"
#include "sdk/multiplayer/GWMultiplayer.h"
#include "sdk/multiplayer/GWMultiplayerService.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "tests/game/GameFixture.h"
#include "tests/game/OnlinePlay.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/MultiplayerPeer.h"

namespace gw {
namespace {

using Service = GWMultiplayerService;

using game_test::answer;
using game_test::shownSheet;

class OnlineGame : public game_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GWSettings::setLocalConfigurationSource([] {
            GWLocalConfiguration c;
            c.bundleIdentifier = std::string("net.example.brainloaf");
            c.bundleVersion = std::string("1.0");
            return c;
        });
        GWSettings::Initialize();
        serverOptions.guard = test::loopbackGuard();
        serverOptions.databasePath = (dataRoot() / "mp.db").string();
        serverOptions.getGamesPeriod = 1;
        serverOptions.getMovesPeriod = 1;
        serverOptions.clock = [] { return int64_t{1800000000}; };  // turns take no time: the slot texts hold still
        server = std::make_unique<server::MultiplayerServer>(serverOptions);
        server->start();
        bob = std::make_unique<test::MultiplayerPeer>(server->serverUrl());
        Service::setMasterUrlOverride(server->masterUrl());
        Service::setIdentitySource([] { return GWMultiplayerIdentity{"alice", "app-7", "access-alice"}; });
        Service::initializeService();
        launch();
        window->makeKeyAndVisible();
        InitMultiplayer();
        Service::internalStartProcessing();
        GWLogin = true;  // the Gameweave login, which the facade reports
    }
    void TearDown() override {
        game_test::answeredSheets().clear();
        myGame.reset();
        SelectedGame.reset();
        IsMpGame = false;
        Service::shutdownService();
        Service::setIdentitySource(nullptr);
        Service::setMasterUrlOverride(std::nullopt);
        server.reset();
        GWSettings::Shutdown();
        GWSettings::setLocalConfigurationSource(nullptr);
        GameFixture::TearDown();
    }
    // One frame, and the replies to what the service sent in it.
    void pump() {
        frame();
        test::waitForMultiplayerReplies(loop());
    }
    bool pumpUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            pump();
        }
        return done();
    }
    void press(const MenuButton& b) { tap(b.x + b.width / 2.0f, b.y + b.height / 2.0f); }
    // After Alice surrendered game `gameId`: it ends with Bob first, and the answered sheet (and any
    // alert) slides away, letting go of its buttons, within a second.
    void expectAliceSurrendered(uint64_t gameId) {
        ASSERT_TRUE(pumpUntil([&] { return server->store().game(gameId)->state == 3; }));
        auto seats = server->store().seats(gameId);
        EXPECT_EQ(seats[0].rank, 0u);  // Alice, who gave up
        EXPECT_EQ(seats[1].rank, 1u);
        for (int i = 0; i < 30; ++i) pump();
        EXPECT_TRUE(PopupPresenter::popups().empty());
    }

    // Alice creates a game in slot 0 as the cops, Bob finds it (and moves first), Alice enters it:
    // the board screen of a game in play. Answers the game's id; 0 when it did not start.
    uint64_t startGameAsCops() {
        Service::startViewingGames();
        if (!pumpUntil([] { return Service::isLoggedIn(); })) return 0;
        SelectedGame = Ref<GWMultiplayerGame>(Service::getSlot(0));
        CreateOnlineGame(COP_SIDE);
        if (!pumpUntil([] { return Service::getSlot(0)->isActive(); }) || bob->login("bob").token == 0) return 0;
        GWMPLobbyAction find;
        find.clientSlotState = 2;
        find.gameDefinitionId = kGameDefinition;
        auto found = bob->getGames({find});
        if (found.games.empty() || !pumpUntil([] { return Service::getSlot(0)->isStarted(); })) return 0;
        EnterOnlineGame(Service::getSlot(0), false);
        return found.games[0].gameId;
    }

    CBmove choose(const GameState& state, bool keen) { return game_test::chooseMove(state, keen, random); }

    // Bob makes a move of his and ends his turn; Alice's board has taken it and waits for hers.
    bool bobMovesFirst(uint64_t gameId) {
        CBmove his = choose(gameState, false);
        his.movedSerial = static_cast<uint8_t>(gameState.taflMAP[his.from.x][his.from.y].serial);
        const auto hisBytes = his.toBytes();
        if (bob->sendMoves(gameId, {bob->move({hisBytes.begin(), hisBytes.end()}), bob->endTurn(1, 0)}).header.status != 0)
            return false;
        return pumpUntil([] { return Service::isReadyToSendMoves() && !Animating && moveQueue.empty(); });
    }

    // Alice opens the lobby (the multiplayer screen's Online button needs Gameweave, which these
    // tests leave out): the connecting screen, then the lobby once the service has filled it.
    bool openLobby() {
        Service::startViewingGames();
        State = MULTIPLAYER_SLOT_DIALOG;
        return pumpUntil([] { return State == MULTIPLAYER_ONLINE; });
    }

    // The server comes back on its port with its database, as after an outage.
    void restartServer(int port) {
        serverOptions.port = port;
        server = std::make_unique<server::MultiplayerServer>(serverOptions);
        server->start();
    }

    server::MultiplayerServer::Options serverOptions;
    std::unique_ptr<server::MultiplayerServer> server;
    std::unique_ptr<test::MultiplayerPeer> bob;
    std::mt19937 random{6};  // a game of a dozen turns with captures; every seed tried ends in a win
};

TEST_F(OnlineGame, TwoPlayersPlayAWholeGameToAWin) {
    // Alice opens the lobby.
    ASSERT_TRUE(openLobby());

    // The front slot (0): "Create Game", then the cops' side: Bob, who joins, moves first.
    tap(240, 190);
    ActionSheet* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->buttonTitleAtIndex(0), "Create Game");
    answer(sheet, 0);
    ASSERT_EQ(MPStep, 1);
    selectedThemeColor = 1;
    pump();
    press(arrowForward);
    ASSERT_TRUE(pumpUntil([] { return Service::getSlot(0)->isActive(); }));
    EXPECT_EQ(BuiltTitleForSlot(Service::getSlot(0)), "Waiting For Players");

    // Bob finds it; Alice sees it start and plays it from the sheet.
    ASSERT_NE(bob->login("bob").token, 0u);
    GWMPLobbyAction find;
    find.clientSlotState = 2;
    find.gameDefinitionId = kGameDefinition;
    auto found = bob->getGames({find});
    ASSERT_EQ(found.games.size(), 1u);
    const uint64_t gameId = found.games[0].gameId;
    ASSERT_TRUE(pumpUntil([] { return Service::getSlot(0)->isStarted(); }));
    EXPECT_EQ(BuiltTitleForSlot(Service::getSlot(0)).rfind("Opponent Turn, ", 0), 0u);
    EXPECT_EQ(BuildVsForSlot(Service::getSlot(0)), "??? vs ???");  // no name lookup without the user service
    tap(240, 190);
    sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->buttonTitleAtIndex(0), "Play Game");
    answer(sheet, 0);
    ASSERT_EQ(State, BOARD_SCREEN);
    ASSERT_TRUE(IsMpGame);

    GameState bobsBoard = gameState;  // the same starting position on Bob's side
    uint16_t nextForBob = 0;
    int turns = 0;
    auto over = [&] { return CheckWin(bobsBoard, ZOMBIE_SIDE) || CheckWin(bobsBoard, COP_SIDE); };
    for (; turns < 200 && !over(); ++turns) {
        // Bob's turn (the zombies move first): his move goes to Alice's board through the service.
        CBmove his = choose(bobsBoard, false);
        his.movedSerial = static_cast<uint8_t>(bobsBoard.taflMAP[his.from.x][his.from.y].serial);
        his.facing = static_cast<uint8_t>(GetFacingDirection(Point2D(his.from.x, his.from.y), Point2D(his.to.x, his.to.y)));
        const auto hisBytes = his.toBytes();
        domoveAI(bobsBoard, his);
        auto sent = bob->sendMoves(gameId, {bob->move({hisBytes.begin(), hisBytes.end()}), bob->endTurn(1, 0)});
        ASSERT_EQ(sent.header.status, 0);
        nextForBob = static_cast<uint16_t>(nextForBob + 2);
        ASSERT_TRUE(pumpUntil([] { return gameState.turn == COP_SIDE && !Animating && moveQueue.empty(); }))
            << "turn " << turns;
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) ASSERT_EQ(gameState.taflMAP[x][y].piece, bobsBoard.taflMAP[x][y].piece) << x << "," << y;
        if (over()) break;

        // Alice's turn: a move by taps, then "End Turn".
        ASSERT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves() && !Animating && moveQueue.empty(); }))
            << "turn " << turns;
        const CBmove mine = choose(gameState, true);
        tapCell(mine.from.x, mine.from.y);
        tapCell(mine.to.x, mine.to.y);
        ASSERT_TRUE(pumpUntil([] { return shownSheet() != nullptr; })) << "turn " << turns;
        sheet = shownSheet();
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "End Turn");
        const auto sentBytes = AnimMove.toBytes();
        answer(sheet, sheet->destructiveButtonIndex());
        ASSERT_TRUE(pumpUntil([] { return !waitingOnSend; })) << "turn " << turns;

        // Bob takes it, byte for byte, and plays it on his board.
        auto got = bob->getMoves(gameId, nextForBob);
        ASSERT_EQ(got.moves.size(), 2u);
        EXPECT_EQ(got.moves[0].move.data, std::vector<uint8_t>(sentBytes.begin(), sentBytes.end()));
        EXPECT_EQ(got.moves[1].move.code, 5);
        nextForBob = static_cast<uint16_t>(got.moves[1].number + 1);
        CBmove received;
        ASSERT_TRUE(CBmove::fromBytes(got.moves[0].move.data, received));
        domoveAI(bobsBoard, received);
    }
    RecordProperty("turns", turns);
    ASSERT_TRUE(over()) << "no winner after " << turns << " turns";
    // Alice's win is reported to the server with the ranks; the server ends the game.
    ASSERT_TRUE(copsWon);
    {
        ASSERT_TRUE(pumpUntil([&] { return server->store().game(gameId)->state == 3; }));
        EXPECT_EQ(server->store().seats(gameId)[0].rank, 1u);
    }
    EXPECT_TRUE(notificationQueue.empty() && !currentNotification);  // no move was refused
}

TEST_F(OnlineGame, AHostilePeersMoveIsRefusedBeforeItTouchesTheBoard) {
    const uint64_t gameId = startGameAsCops();
    ASSERT_NE(gameId, 0u);
    const GameState before = gameState;

    CBmove legal = [&] {
        MoveList list;
        GenerateMoves(gameState, list);
        return list.moves[0];
    }();
    CBmove offBoard = legal;
    offBoard.to = Point2D{9, 9};
    CBmove wrongCaptures = legal;
    wrongCaptures.killCount = 1;
    wrongCaptures.kills[0] = Point2D{3, 3};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    auto bytesOf = [](const CBmove& m) {
        auto b = m.toBytes();
        return std::vector<uint8_t>(b.begin(), b.end());
    };
    for (const Case& c : {Case{"wrong size", std::vector<uint8_t>(55, 0)}, Case{"off the board", bytesOf(offBoard)},
                          Case{"wrong captures", bytesOf(wrongCaptures)}}) {
        SCOPED_TRACE(c.what);
        notificationQueue.clear();
        currentNotification.reset();
        ASSERT_EQ(bob->sendMoves(gameId, {bob->move(c.bytes)}).header.status, 0);
        ASSERT_TRUE(pumpUntil([] { return !notificationQueue.empty() || currentNotification; }, 300));
        for (int i = 0; i < 30; ++i) pump();
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y) ASSERT_EQ(gameState.taflMAP[x][y], before.taflMAP[x][y]);
        EXPECT_EQ(gameState.MoveCount, before.MoveCount);
    }
}

TEST_F(OnlineGame, SurrenderingFromTheInGameCarouselGivesTheOpponentTheGame) {
    const uint64_t gameId = startGameAsCops();
    ASSERT_NE(gameId, 0u);
    carouselUp = true;
    popupSurrenderPrompt();  // the carousel's "Surrender" item
    ActionSheet* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "Surrender");
    answer(sheet, sheet->destructiveButtonIndex());
    EXPECT_EQ(State, MAIN_MENU);
    EXPECT_FALSE(carouselUp);
    expectAliceSurrendered(gameId);
}

TEST_F(OnlineGame, AFriendChosenInThePickerIsChallengedByTheNextCreatedGame) {
    Service::startViewingGames();
    ASSERT_TRUE(pumpUntil([] { return Service::isLoggedIn(); }));
    SelectedGame = Ref<GWMultiplayerGame>(Service::getSlot(0));
    auto friendBob = make<GWUser>();
    friendBob->setResourceId(std::string("bob"));
    PickerFinishedWithSelectedUser(friendBob.get());
    EXPECT_EQ(MPStep, 1);  // the side selection for the challenge
    CreateOnlineGame(ZOMBIE_SIDE);
    EXPECT_EQ(challengeSelected, nullptr);
    ASSERT_TRUE(pumpUntil([] { return Service::getSlot(0)->isActive(); }));

    // Bob sees the challenge; a game created after it challenges nobody.
    ASSERT_NE(bob->login("bob").token, 0u);
    auto games = bob->getGames();
    ASSERT_EQ(games.games.size(), 1u);
    EXPECT_EQ(games.games[0].playerChallengeState, 1);
    EXPECT_EQ(games.games[0].options[gw::GWMultiplayer::LOBBY_OPTION_CHALLENGER_GW_ID].asString(), "alice");
    SelectedGame = Ref<GWMultiplayerGame>(Service::getSlot(1));
    CreateOnlineGame(ZOMBIE_SIDE);
    ASSERT_TRUE(pumpUntil([] { return Service::getSlot(1)->isActive(); }));
    EXPECT_EQ(BuiltTitleForSlot(Service::getSlot(1)), "Waiting For Players");
}

TEST_F(OnlineGame, TheLobbyShowsEachStateOfItsFrontSlotWithGoldenFrames) {
    ASSERT_TRUE(openLobby());
    auto* slot = Service::getSlot(0);
    auto shows = [&](const char* golden) {
        pump();
        pump();
        return test::matchesGolden(readFrame(), std::string("game/golden/") + golden, 8);
    };
    EXPECT_TRUE(shows("lobby_empty.png"));

    SelectedGame = Ref<GWMultiplayerGame>(slot);
    CreateOnlineGame(ZOMBIE_SIDE);
    EXPECT_EQ(BuiltTitleForSlot(slot), "Creating Game");
    ASSERT_TRUE(pumpUntil([&] { return slot->isActive(); }));
    EXPECT_TRUE(shows("lobby_waiting.png"));

    ASSERT_NE(bob->login("bob").token, 0u);
    GWMPLobbyAction find;
    find.clientSlotState = 2;
    find.gameDefinitionId = kGameDefinition;
    const uint64_t gameId = bob->getGames({find}).games.at(0).gameId;
    ASSERT_TRUE(pumpUntil([&] { return slot->isStarted(); }));
    EXPECT_EQ(BuiltTitleForSlot(slot), "Your Turn, 24 hours remain");
    EXPECT_TRUE(shows("lobby_my_turn.png"));

    // Alice's turn goes to the server without the board; the lobby then shows Bob's turn.
    Service::enterGame(slot);
    ASSERT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves(); }));
    ASSERT_TRUE(slot->sendMove(std::vector<uint8_t>(56, 0)));
    ASSERT_TRUE(slot->sendEndTurn());
    ASSERT_TRUE(pumpUntil([] { return !Service::isSendingMoves(); }));
    Service::leaveGame();
    ASSERT_TRUE(pumpUntil([&] { return slot->currentPlayer == 1; }));
    EXPECT_EQ(BuiltTitleForSlot(slot), "Opponent Turn, 24 hours remain");
    EXPECT_TRUE(shows("lobby_their_turn.png"));

    // Bob resigns: Alice has won.
    GWMPMoveRecord resign;
    resign.code = 4;
    resign.movePlayerSerial = bob->serial++;
    resign.movePlayer = 1;
    ASSERT_EQ(bob->sendMoves(gameId, {resign}).header.status, 0);
    ASSERT_TRUE(pumpUntil([&] { return slot->isFinished(); }));
    EXPECT_EQ(BuiltTitleForSlot(slot), "Game Over: Victory!");
    EXPECT_TRUE(shows("lobby_finished.png"));
}

TEST_F(OnlineGame, UndoMoveTakesTheMoveBackAndItsPieceStaysChosen) {
    const uint64_t gameId = startGameAsCops();
    ASSERT_NE(gameId, 0u);
    ASSERT_TRUE(bobMovesFirst(gameId));
    const GameState before = gameState;
    const size_t history = moveHistory.size();

    // A move of the cops, the mayor's when he can move.
    MoveList list;
    GenerateMoves(gameState, list);
    ASSERT_GT(list.count, 0);
    const CBmove* kingMove = &list.moves[0];
    for (const CBmove& m : list)
        if (gameState.taflMAP[m.from.x][m.from.y].piece == MAYOR) kingMove = &m;
    const ::Point2D mayor(kingMove->from.x, kingMove->from.y);
    const bool isMayor = gameState.taflMAP[mayor.x][mayor.y].piece == MAYOR;
    tapCell(kingMove->from.x, kingMove->from.y);
    tapCell(kingMove->to.x, kingMove->to.y);
    ASSERT_TRUE(pumpUntil([] { return shownSheet() != nullptr; }));
    EXPECT_EQ(moveHistory.size(), history + 1);
    // While the prompt is up the side has not changed, and the mover is chosen again.
    EXPECT_EQ(gameState.turn, COP_SIDE);
    ASSERT_NE(SelectedSprite, nullptr);
    EXPECT_EQ(SelectedSprite->serial, gameState.taflMAP[kingMove->to.x][kingMove->to.y].serial);

    answer(shownSheet(), shownSheet()->cancelButtonIndex());  // "Undo Move"
    pump();
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y) ASSERT_EQ(gameState.taflMAP[x][y], before.taflMAP[x][y]) << x << "," << y;
    EXPECT_EQ(moveHistory.size(), history);
    EXPECT_EQ(gameState.MoveCount, before.MoveCount);
    ASSERT_NE(SelectedSprite, nullptr);
    EXPECT_EQ(SelectedSprite->serial, before.taflMAP[mayor.x][mayor.y].serial);
    EXPECT_EQ(kingSelected, isMayor);
    EXPECT_FALSE(promptUP);
    EXPECT_EQ(server->store().moveCount(gameId), 2u);  // nothing left for the server
}

TEST_F(OnlineGame, AnOutageDuringTheUploadShowsOneErrorAndTheTurnGoesWhenTheServerIsBack) {
    const uint64_t gameId = startGameAsCops();
    ASSERT_NE(gameId, 0u);
    // Bob's first move, then Alice's turn.
    ASSERT_TRUE(bobMovesFirst(gameId));

    // The server stops; Alice ends her turn and the service retries for a minute.
    const int port = server->port();
    server.reset();
    const CBmove mine = choose(gameState, false);
    tapCell(mine.from.x, mine.from.y);
    tapCell(mine.to.x, mine.to.y);
    ASSERT_TRUE(pumpUntil([] { return shownSheet() != nullptr; }));
    const auto sentBytes = AnimMove.toBytes();
    answer(shownSheet(), shownSheet()->destructiveButtonIndex());
    auto errors = [] {
        int n = 0;
        for (View* popup : PopupPresenter::popups())
            if (auto* alert = dynamic_cast<AlertView*>(popup);
                alert && alert->title().rfind("Error Uploading Turn Data", 0) == 0)
                ++n;
        return n;
    };
    for (int i = 0; i < 1800; ++i) pump();
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(waitingOnSend);
    EXPECT_EQ(State, BOARD_SCREEN);

    // The player dismisses it; the server comes back on its port and database: the turn goes.
    for (View* popup : PopupPresenter::popups())
        if (auto* alert = dynamic_cast<AlertView*>(popup); alert && alert->isVisible()) alert->pressButton(0);
    restartServer(port);
    ASSERT_TRUE(pumpUntil([] { return !waitingOnSend; }));
    EXPECT_FALSE(promptUP);
    EXPECT_EQ(gameState.turn, ZOMBIE_SIDE);
    auto got = bob->getMoves(gameId, 2);
    ASSERT_EQ(got.moves.size(), 2u);
    EXPECT_EQ(got.moves[0].move.data, std::vector<uint8_t>(sentBytes.begin(), sentBytes.end()));
    EXPECT_LE(errors(), 1);
}

TEST_F(OnlineGame, AGameThatHoldsAllTheMovesItCanSaysSoAndIsStillSurrendered) {
    const uint64_t gameId = startGameAsCops();
    ASSERT_NE(gameId, 0u);
    ASSERT_TRUE(bobMovesFirst(gameId));
    // The game now holds all but the move that would end it.
    server->protocol().setMaxGameMoves(static_cast<uint32_t>(server->store().moveCount(gameId)) + 1);

    const CBmove mine = choose(gameState, false);
    tapCell(mine.from.x, mine.from.y);
    tapCell(mine.to.x, mine.to.y);
    ASSERT_TRUE(pumpUntil([] { return shownSheet() != nullptr; }));
    answer(shownSheet(), shownSheet()->destructiveButtonIndex());  // "End Turn"
    auto told = [] {
        int full = 0, upload = 0;
        for (View* popup : PopupPresenter::popups())
            if (auto* alert = dynamic_cast<AlertView*>(popup)) {
                full += alert->title() == kGameFullText;
                upload += alert->title().rfind("Error Uploading Turn Data", 0) == 0;
            }
        return std::pair(full, upload);
    };
    ASSERT_TRUE(pumpUntil([&] { return told().first == 1; }));
    const size_t sends = server->handledCount("sendMoves");
    for (int i = 0; i < 60; ++i) pump();
    EXPECT_EQ(told(), std::pair(1, 0)) << "told once, and why";
    EXPECT_EQ(server->handledCount("sendMoves"), sends) << "what the game cannot take is not sent again";
    // The board is the player's again: its menu, with Surrender, is live.
    EXPECT_FALSE(waitingOnSend);
    EXPECT_FALSE(promptUP);
    EXPECT_EQ(State, BOARD_SCREEN);
    for (View* popup : PopupPresenter::popups())
        if (auto* alert = dynamic_cast<AlertView*>(popup); alert && alert->isVisible()) alert->pressButton(0);

    carouselUp = true;
    popupSurrenderPrompt();
    answer(shownSheet(), shownSheet()->destructiveButtonIndex());
    expectAliceSurrendered(gameId);
}

}  // namespace
}  // namespace gw
