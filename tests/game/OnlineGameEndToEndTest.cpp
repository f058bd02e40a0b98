// A whole online game as two players play it against the loopback multiplayer server, on the virtual
// clock. Alice plays in the game itself: her service logs in with her identity, she creates the game
// through the lobby (front slot tapped, "Create Game", side selection), enters it and plays the
// cops by taps on the board screen, ending each turn in its prompt. Bob plays the zombies from a
// second client of the server with a board of his own: every move of Alice's reaches him byte for
// byte, and his moves replay on her board through the service. Alice looks for wins and captures,
// Bob plays at random: the game runs to Alice's win, which her game reports with the ranks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>

#include "game/GameGlobals.h"
#include "game/ai/MoveList.h"
#include "game/app/GameMultiplayerDelegate.h"
#include "game/app/MPNotification.h"
#include "game/content/BoardSprites.h"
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
#include "tests/support/HangWatchdog.h"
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
        serverOptions.clock = [this] { return now.load(); };  // turns take no time: the slot texts hold still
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

    // Alice creates a game in slot 0 as `side` (the zombies move first, so as the cops Bob, who
    // finds it, does), and enters it: the board screen of a game in play. Answers the game's id; 0
    // when it did not start.
    uint64_t startGame(int side) {
        Service::startViewingGames();
        if (!pumpUntil([] { return Service::isLoggedIn(); })) return 0;
        SelectedGame = Ref<GWMultiplayerGame>(Service::getSlot(0));
        CreateOnlineGame(side);
        if (!pumpUntil([] { return Service::getSlot(0)->isActive(); }) || bob->login("bob").token == 0) return 0;
        GWMPLobbyAction find;
        find.clientSlotState = 2;
        find.gameDefinitionId = kGameDefinition;
        auto found = bob->getGames({find});
        if (found.games.empty() || !pumpUntil([] { return Service::getSlot(0)->isStarted(); })) return 0;
        EnterOnlineGame(Service::getSlot(0), false);
        startBoard = gameState;
        return found.games[0].gameId;
    }
    uint64_t startGameAsCops() { return startGame(COP_SIDE); }

    // The position of the moves the server holds for `gameId`, played on the game's first position.
    GameState serverBoard(uint64_t gameId) {
        GameState board = startBoard;
        for (const auto& stored : server->store().moves(gameId, 0, 1000)) {
            CBmove m;
            if (stored.code != GWMultiplayerMove::kMove || stored.payload.size() < 2) continue;
            const auto* bytes = reinterpret_cast<const uint8_t*>(stored.payload.data()) + 2;
            EXPECT_TRUE(CBmove::fromBytes({bytes, stored.payload.size() - 2}, m));
            domoveAI(board, m);
        }
        return board;
    }
    static bool samePieces(const GameState& a, const GameState& b) {
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y)
                if (a.taflMAP[x][y].piece != b.taflMAP[x][y].piece) return false;
        return true;
    }
    // Alice's board has played out everything it was given.
    static bool boardAtRest() { return !Animating && moveQueue.empty(); }

    // Bob's move on his own board, sent with the end of his turn.
    void bobMoves(uint64_t gameId, GameState& bobsBoard) {
        CBmove his = choose(bobsBoard, false);
        his.movedSerial = static_cast<uint8_t>(bobsBoard.taflMAP[his.from.x][his.from.y].serial);
        his.facing = static_cast<uint8_t>(GetFacingDirection(Point2D(his.from.x, his.from.y), Point2D(his.to.x, his.to.y)));
        const auto bytes = his.toBytes();
        domoveAI(bobsBoard, his);
        ASSERT_EQ(bob->sendMoves(gameId, {bob->move({bytes.begin(), bytes.end()}), bob->endTurn(1, 0)}).header.status, 0);
    }
    // Alice's move by taps (`keen`: a winning one when there is one, else never one that wins), and "End Turn".
    void aliceMoves(bool keen = true) {
        const CBmove mine = choose(gameState, keen);
        tapCell(mine.from.x, mine.from.y);
        tapCell(mine.to.x, mine.to.y);
        ASSERT_TRUE(pumpUntil([] { return shownSheet() != nullptr; }));
        answer(shownSheet(), shownSheet()->destructiveButtonIndex());
    }
    // Bob reads the moves stored since `next` and plays Alice's (one) on his board.
    void bobTakesAlicesTurn(uint64_t gameId, uint16_t& next, GameState& bobsBoard) {
        auto got = bob->getMoves(gameId, next);
        int hers = 0;
        for (const auto& m : got.moves) {
            next = static_cast<uint16_t>(m.number + 1);
            if (m.move.movePlayer != 0 || m.move.code != GWMultiplayerMove::kMove) continue;
            CBmove received;
            ASSERT_TRUE(CBmove::fromBytes(m.move.data, received));
            domoveAI(bobsBoard, received);
            ++hers;
        }
        ASSERT_EQ(hers, 1);
    }
    // A game with Alice as the cops, in which Bob has moved first; Alice moves (never a winning move)
    // and the End Turn sheet is up. `before`: the position before her move. Answers the game's id; 0
    // when it did not come to that.
    uint64_t aliceHoldsTheEndTurnSheet(GameState& before) {
        const uint64_t gameId = startGameAsCops();
        if (gameId == 0 || !bobMovesFirst(gameId)) return 0;
        before = gameState;
        const CBmove mine = choose(gameState, false);
        tapCell(mine.from.x, mine.from.y);
        tapCell(mine.to.x, mine.to.y);
        return pumpUntil([] { return shownSheet() != nullptr; }) ? gameId : 0;
    }
    // As aliceHoldsTheEndTurnSheet, and then Bob surrenders (his finish is on the server, Alice's service
    // has not heard of it yet); 0 when that fails.
    uint64_t bobSurrendersWhileAliceHoldsTheEndTurnSheet(GameState& before) {
        const uint64_t gameId = aliceHoldsTheEndTurnSheet(before);
        GWMPAnomalyRecord surrender;
        surrender.action = 2;
        surrender.finishStates = {1, 0};  // by player number: Alice won, Bob gave up
        if (gameId == 0 || bob->sendAnomalies(gameId, {surrender}).header.status != 0) return 0;
        return gameId;
    }
    // An alert is up (titled `title`, or any when empty); left up.
    static bool alertUp(const std::string& title = {}) {
        for (View* popup : PopupPresenter::popups())
            if (auto* alert = dynamic_cast<AlertView*>(popup); alert && alert->isVisible() && (title.empty() || alert->title() == title))
                return true;
        return false;
    }
    // The end of the game that Alice won is up over `board` with nothing over it, and the board leaves
    // for the main menu only once the end has been up its five seconds.
    void expectTheWinShownWhole(const GameState& board) {
        EXPECT_EQ(myGame->getRankWithPlayerNumber(myGame->player), 1u);
        EXPECT_TRUE(samePieces(gameState, board)) << "the end is up over the server's position";
        int frames = 0;
        for (; State == BOARD_SCREEN && frames < 400; ++frames) {
            ASSERT_FALSE(alertUp()) << "nothing hides the end, frame " << frames;
            pump();
        }
        EXPECT_EQ(State, MAIN_MENU);
        EXPECT_GE(frames * 33, 5000 - 33) << "the board left before the end had been seen";
    }
    // The alert titled `title` is up; it is answered.
    static bool alertShown(const std::string& title) {
        for (View* popup : PopupPresenter::popups())
            if (auto* alert = dynamic_cast<AlertView*>(popup); alert && alert->isVisible() && alert->title() == title) {
                alert->pressButton(0);
                return true;
            }
        return false;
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

    std::atomic<int64_t> now{1800000000};  // the server's clock
    server::MultiplayerServer::Options serverOptions;
    std::unique_ptr<server::MultiplayerServer> server;
    std::unique_ptr<test::MultiplayerPeer> bob;
    std::mt19937 random{6};  // a game of a dozen turns with captures; every seed tried ends in a win
    GameState startBoard;    // the game's first position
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
        test::HangWatchdog::progress("turn " + std::to_string(turns));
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
    _notify->pickerFinishedWithSelectedUser(friendBob.get());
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


// The game through outages of the multiplayer server, as two players met them: Alice (the zombies,
// who move first) ends her first turn, it is stored, and the server stops. Her lobby still shows the
// turn passed; the game she plays from it offers her no move
// until the server is back and has given its moves, which then lay out her stored turn. Later the
// server stops while she waits for Bob, who moves once it is back. The game runs to its end with
// Alice's board, Bob's and the server's the same throughout.
TEST_F(OnlineGame, AGamePlayedThroughOutagesOfTheServerKeepsBothBoardsTheServers) {
    const uint64_t gameId = startGame(ZOMBIE_SIDE);
    ASSERT_NE(gameId, 0u);
    GameState bobsBoard = gameState;
    uint16_t nextForBob = 0;
    auto over = [&] { return CheckWin(bobsBoard, ZOMBIE_SIDE) || CheckWin(bobsBoard, COP_SIDE); };
    auto allTheSame = [&] { return samePieces(gameState, bobsBoard) && samePieces(gameState, serverBoard(gameId)); };
    int turns = 0;
    for (; turns < 200 && !over(); ++turns) {
        test::HangWatchdog::progress("turn " + std::to_string(turns));
        SCOPED_TRACE("turn " + std::to_string(turns));
        ASSERT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves() && boardAtRest(); }));
        aliceMoves();
        ASSERT_TRUE(pumpUntil([] { return !waitingOnSend; }));
        bobTakesAlicesTurn(gameId, nextForBob, bobsBoard);
        ASSERT_TRUE(allTheSame());
        if (over()) break;

        if (turns == 0) {
            // Her turn is stored; the server stops. Back in the lobby the slot says whose turn it is,
            // as last known.
            const int port = server->port();
            const uint32_t stored = server->store().moveCount(gameId);
            server.reset();
            ASSERT_TRUE(openLobby());
            EXPECT_EQ(BuiltTitleForSlot(Service::getSlot(0)), "Opponent Turn, 24 hours remain");
            for (int i = 0; i < 60; ++i) pump();
            EXPECT_FALSE(Service::getSlot(0)->isItMyTurn());

            // She plays the game from the lobby: no move is offered while the server is away.
            tap(240, 190);
            ASSERT_TRUE(answer("Play Game"));
            ASSERT_EQ(State, BOARD_SCREEN);
            for (int i = 0; i < 900; ++i) {
                pump();
                ASSERT_FALSE(Service::isReadyToSendMoves());
            }
            const CBmove tried = choose(gameState, true);
            tapCell(tried.from.x, tried.from.y);
            tapCell(tried.to.x, tried.to.y);
            for (int i = 0; i < 60; ++i) pump();
            EXPECT_EQ(shownSheet(), nullptr);
            EXPECT_FALSE(Service::isSendingMoves());

            // The server is back: her board lays out the game as stored, her turn included.
            restartServer(port);
            ASSERT_TRUE(pumpUntil([&] { return boardAtRest() && samePieces(gameState, bobsBoard); }));
            EXPECT_EQ(gameState.turn, COP_SIDE);
            EXPECT_EQ(server->store().moveCount(gameId), stored);  // the move she tried never left
        }
        if (turns == 2) {
            // The server stops while she waits for Bob; he moves once it is back.
            const int port = server->port();
            server.reset();
            for (int i = 0; i < 600; ++i) pump();
            restartServer(port);
        }
        bobMoves(gameId, bobsBoard);
        ASSERT_TRUE(pumpUntil([] { return gameState.turn == ZOMBIE_SIDE && boardAtRest(); }));
        ASSERT_TRUE(allTheSame());
    }
    ASSERT_TRUE(over()) << "no winner after " << turns << " turns";
    EXPECT_TRUE(allTheSame());
    ASSERT_TRUE(pumpUntil([&] { return server->store().game(gameId)->state == 3; }));
    EXPECT_TRUE(notificationQueue.empty() && !currentNotification);  // no move was refused
}

// Bob's move wins the game, and his finish reaches Alice's service in the same reply as the move: her
// board plays the move out (the piece walks to its square) and only then shows her loss, over the
// position both boards and the server hold.
TEST_F(OnlineGame, TheMoveThatEndsTheGameIsPlayedOutBeforeTheLosersEnd) {
    const uint64_t gameId = startGame(ZOMBIE_SIDE);  // Alice the zombies, who move first; Bob the cops
    ASSERT_NE(gameId, 0u);
    GameState bobsBoard = gameState;
    uint16_t nextForBob = 0;
    bool bobWon = false;
    for (int turns = 0; turns < 200 && !bobWon; ++turns) {
        SCOPED_TRACE("turn " + std::to_string(turns));
        ASSERT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves() && boardAtRest(); }));
        aliceMoves(false);
        ASSERT_TRUE(pumpUntil([] { return !waitingOnSend; }));
        bobTakesAlicesTurn(gameId, nextForBob, bobsBoard);
        ASSERT_FALSE(CheckWin(bobsBoard, ZOMBIE_SIDE));

        CBmove his = choose(bobsBoard, true);
        his.movedSerial = static_cast<uint8_t>(bobsBoard.taflMAP[his.from.x][his.from.y].serial);
        his.facing = static_cast<uint8_t>(GetFacingDirection(Point2D(his.from.x, his.from.y), Point2D(his.to.x, his.to.y)));
        const auto bytes = his.toBytes();
        domoveAI(bobsBoard, his);
        bobWon = CheckWin(bobsBoard, COP_SIDE);
        ASSERT_EQ(bob->sendMoves(gameId, {bob->move({bytes.begin(), bytes.end()}), bob->endTurn(1, 0)}).header.status, 0);
        if (!bobWon) {
            ASSERT_TRUE(pumpUntil([] { return gameState.turn == ZOMBIE_SIDE && boardAtRest(); }));
            continue;
        }
        // His client ends the game before Alice's service asks again.
        GWMPAnomalyRecord finish;
        finish.action = 2;
        finish.finishStates = {0, 1};  // by player number: Alice lost, Bob won
        ASSERT_EQ(bob->sendAnomalies(gameId, {finish}).header.status, 0);
    }
    ASSERT_TRUE(bobWon);
    ASSERT_EQ(server->store().game(gameId)->state, 3);

    bool walked = false;
    ASSERT_TRUE(pumpUntil([&] {
        walked = walked || Animating;
        return promptUP;
    }));
    EXPECT_TRUE(walked) << "the winning move is animated as any received move";
    EXPECT_TRUE(samePieces(gameState, bobsBoard)) << "the end is up over the position after the winning move";
    EXPECT_TRUE(samePieces(gameState, serverBoard(gameId)));
    EXPECT_TRUE(copsWon);
    EXPECT_EQ(myGame->getRankWithPlayerNumber(myGame->player), 0u);
    EXPECT_TRUE(moveQueue.empty());
    ASSERT_TRUE(pumpUntil([] { return State == MAIN_MENU; }, 400));
}

// Alice has moved and holds the End Turn sheet when Bob surrenders; "End Turn" then sends nothing and
// leaves no spinner up: her move is taken back, and the game ends on her board as any other end, her
// win's picture with nothing over it and a banner that says Bob surrendered.
TEST_F(OnlineGame, EndTurnAfterTheOpponentSurrenderedShowsTheWinAndTellsOfTheSurrender) {
    GameState before;
    const uint64_t gameId = bobSurrendersWhileAliceHoldsTheEndTurnSheet(before);
    ASSERT_NE(gameId, 0u);
    ASSERT_TRUE(pumpUntil([] { return myGame->isFinished(); }));
    const uint32_t stored = server->store().moveCount(gameId);

    answer(shownSheet(), shownSheet()->destructiveButtonIndex());  // "End Turn"
    EXPECT_FALSE(waitingOnSend);
    EXPECT_FALSE(sendalert) << "no upload that never starts is waited for";
    ASSERT_TRUE(pumpUntil([] { return promptUP; }, 60));
    expectTheWinShownWhole(before);
    EXPECT_EQ(server->store().moveCount(gameId), stored) << "nothing of the turn was sent";
}

// Bob surrenders while Alice holds the End Turn sheet, and her service has not heard of it: her turn
// goes to the server, which refuses it. The refusal was the game's end: her win shows as above, with no
// word of a turn not accepted.
TEST_F(OnlineGame, ATurnRefusedAfterTheOpponentSurrenderedShowsTheWinAndNoRefusal) {
    GameState before;
    ASSERT_NE(bobSurrendersWhileAliceHoldsTheEndTurnSheet(before), 0u);
    ASSERT_FALSE(myGame->isFinished());

    answer(shownSheet(), shownSheet()->destructiveButtonIndex());  // "End Turn"
    EXPECT_TRUE(waitingOnSend);
    bool refusalTold = false;
    ASSERT_TRUE(pumpUntil([&] {
        refusalTold = refusalTold || alertUp(kTurnRefusedText);
        return promptUP && !waitingOnSend;
    }));
    EXPECT_FALSE(refusalTold);
    EXPECT_TRUE(myGame->isFinished());
    expectTheWinShownWhole(before);
}

// A turn the service cannot take for another reason (here: the game is no longer the one being played)
// is told at once too, and the board is laid out again from the server's moves, the turn Alice's again.
TEST_F(OnlineGame, EndTurnThatTheServiceCannotTakeIsToldAndTheBoardIsTheServers) {
    GameState before;
    const uint64_t gameId = aliceHoldsTheEndTurnSheet(before);
    ASSERT_NE(gameId, 0u);
    Service::leaveGame();
    const uint32_t stored = server->store().moveCount(gameId);

    answer(shownSheet(), shownSheet()->destructiveButtonIndex());  // "End Turn"
    EXPECT_FALSE(waitingOnSend);
    EXPECT_FALSE(sendalert);
    EXPECT_TRUE(alertShown(kTurnNotSentText));
    ASSERT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves() && boardAtRest(); }));
    EXPECT_TRUE(samePieces(gameState, before));
    EXPECT_TRUE(samePieces(gameState, serverBoard(gameId)));
    EXPECT_EQ(State, BOARD_SCREEN);
    EXPECT_EQ(server->store().moveCount(gameId), stored) << "nothing of the turn was sent";
}

// Alice's time ran out and Bob ended her turn; her board, which did not know, lets her move: the server
// refuses the turn, she is told, and her board goes back to the server's position, with no move offered
// until Bob's turn is over.
TEST_F(OnlineGame, ATurnTheServerRefusesIsToldAndTakenBackFromTheBoard) {
    const uint64_t gameId = startGameAsCops();
    ASSERT_NE(gameId, 0u);
    GameState bobsBoard = gameState;
    bobMoves(gameId, bobsBoard);
    ASSERT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves() && boardAtRest(); }));
    now += 86400 + 1;
    GWMPAnomalyRecord forced;
    forced.action = 1;
    forced.player = 0;  // Alice, who made the game (Bob, player 1, moves first)
    forced.nextPlayer = 1;
    ASSERT_EQ(bob->sendAnomalies(gameId, {forced}).header.status, 0);

    aliceMoves();
    ASSERT_TRUE(pumpUntil([] { return alertShown(kTurnRefusedText); }));
    EXPECT_FALSE(waitingOnSend);
    EXPECT_EQ(server->store().moveCount(gameId), 2u);
    ASSERT_TRUE(pumpUntil([&] { return boardAtRest() && samePieces(gameState, bobsBoard) && moveHistory.size() == 1; }));
    for (int i = 0; i < 120; ++i) {
        pump();
        ASSERT_FALSE(Service::isReadyToSendMoves());
    }
    // Bob's turn goes on; then it is hers again.
    bobMoves(gameId, bobsBoard);
    ASSERT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves() && boardAtRest(); }));
    EXPECT_TRUE(samePieces(gameState, bobsBoard));
    EXPECT_TRUE(samePieces(gameState, serverBoard(gameId)));
}

// A board that is not the server's (here a zombie stands elsewhere on Alice's board alone) meets a move
// of Bob's that does not fit it: she is told, and the board is laid out again from the server's moves.
TEST_F(OnlineGame, AMoveThatDoesNotFitTheBoardBringsBackTheServersPosition) {
    const uint64_t gameId = startGameAsCops();
    ASSERT_NE(gameId, 0u);
    GameState bobsBoard = gameState;
    bobMoves(gameId, bobsBoard);
    ASSERT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves() && boardAtRest(); }));
    uint16_t nextForBob = 0;
    aliceMoves();
    ASSERT_TRUE(pumpUntil([] { return !waitingOnSend; }));
    bobTakesAlicesTurn(gameId, nextForBob, bobsBoard);

    // Bob's next move, and on Alice's board alone its piece goes elsewhere first.
    CBmove his = choose(bobsBoard, false);
    GameState zombiesToMove = gameState;
    zombiesToMove.turn = ZOMBIE_SIDE;
    MoveList list;
    GenerateMoves(zombiesToMove, list);
    const CBmove* astray = nullptr;
    for (int attempt = 0; attempt < 50 && !astray; ++attempt) {
        for (const CBmove& m : list)
            if (m.from.x == his.from.x && m.from.y == his.from.y && !(m.to.x == his.to.x && m.to.y == his.to.y)) astray = &m;
        if (!astray) his = choose(bobsBoard, false);
    }
    ASSERT_NE(astray, nullptr);
    CBmove stray = *astray;
    stray.movedSerial = static_cast<uint8_t>(gameState.taflMAP[stray.from.x][stray.from.y].serial);
    domove(stray);
    ASSERT_FALSE(samePieces(gameState, serverBoard(gameId)));

    his.movedSerial = static_cast<uint8_t>(bobsBoard.taflMAP[his.from.x][his.from.y].serial);
    const auto bytes = his.toBytes();
    domoveAI(bobsBoard, his);
    ASSERT_EQ(bob->sendMoves(gameId, {bob->move({bytes.begin(), bytes.end()}), bob->endTurn(1, 0)}).header.status, 0);
    ASSERT_TRUE(pumpUntil([] { return !notificationQueue.empty() || currentNotification; }));
    ASSERT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves() && boardAtRest(); }));
    EXPECT_TRUE(samePieces(gameState, bobsBoard));
    EXPECT_TRUE(samePieces(gameState, serverBoard(gameId)));
    EXPECT_EQ(gameState.turn, COP_SIDE);
}

}  // namespace
}  // namespace gw
