// Online games played to their end as the game runs for a player: the application starts as it
// does on a device, logs in to the loopback Gameweave server (which keeps the board of online
// victories) and to the loopback multiplayer server, and Alice plays on the game's own screens while
// Bob plays from a second client. Five games end in each way a game can: a win on the board, a
// resignation, a resignation forced after the turn time, a declared victory and a game the opponent
// closed. Each board shows its end with the player's rank, fades back to the menu, and every victory
// that Alice closes in the lobby adds her score; a finished game viewed again shows its last position
// under its result. A challenge's slot names the friend challenged. Two players who both find a game
// are paired.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "engine/QuillonController.h"
#include "engine/input/TouchController.h"
#include "engine/sound/SoundController.h"
#include "engine/texture/TextureController.h"
#include "engine/utility/QLTime.h"
#include "game/GameGlobals.h"
#include "game/app/GameController.h"
#include "game/app/MPNotification.h"
#include "game/app/GameweaveConfiguration.h"
#include "game/content/BoardSprites.h"
#include "game/rules/MovePlay.h"
#include "game/rules/Outcome.h"
#include "game/screens/BoardScreen.h"
#include "game/screens/GLNotification.h"
#include "game/screens/LobbyActions.h"
#include "game/screens/LobbyScreens.h"
#include "game/screens/MenuScreens.h"
#include "game/screens/OnlineTurn.h"
#include "game/screens/SettingsScreen.h"
#include "game/sprites/Sprite.h"
#include "game/sprites/SpriteSheet.h"
#include "platform/foundation/SecureStore.h"
#include "platform/http/NetworkReachability.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/multiplayer/GWMultiplayerService.h"
#include "sdk/services/GWUser.h"
#include "server/gameweave/GameweaveServer.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "tests/game/GameFixture.h"
#include "tests/game/OnlinePlay.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/MultiplayerPeer.h"

namespace {

using namespace gw;
using Service = GWMultiplayerService;
using game_test::answer;
using game_test::shownSheet;

constexpr int64_t kStart = 1800000000;
constexpr int64_t kTurnTime = 86400;  // the game's turn time, seconds

class OnlineGameToTheEnd : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        game_test::useHeadlessGameEnvironment();
        ResetGameGlobals();
        alphaFade2 = 255;
        fadeReverse2 = false;

        server::GameweaveServer::Options options;
        options.guard = test::loopbackGuard();
        options.consumers = {{kGameweaveProductKey, kGameweaveProductSecret}};
        gameweave = std::make_unique<server::GameweaveServer>(options);
        server::LeaderboardRecord victories;
        victories.id = 463844;
        victories.name = "Victories";
        gameweave->state().scores.defineLeaderboard(victories);
        gameweave->start();
        server::MultiplayerServer::Options mpOptions;
        mpOptions.guard = test::loopbackGuard();
        mpOptions.getGamesPeriod = 1;
        mpOptions.getMovesPeriod = 1;
        mpOptions.clock = [this] { return now.load(); };  // turns take no time unless a test says so
        multiplayer = std::make_unique<server::MultiplayerServer>(mpOptions);
        multiplayer->start();
        ::setenv("GW_SERVER_URL", gameweave->baseUrl().c_str(), 1);
        ::setenv("GW_MULTIPLAYER_URL", multiplayer->masterUrl().c_str(), 1);
        SecureStore::standard().removeAll();
        NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
        GameweaveUserOptions::setUserApprovedWeave();
        GameweaveUserOptions::setDoneWithGetTheMost(true);

        app->applicationDidFinishLaunching();
        loop().advance(1.0);  // the intro
        ASSERT_EQ(State, SPLASH_SCREEN);
        ASSERT_TRUE(loop().runUntil([] { return GWLogin; }));
        // From here the test draws the frames, one at a time.
        QuillonController::getInstance()->Pause();
        view = QuillonController::getInstance()->View();
        ASSERT_NE(view, nullptr);
        bob = std::make_unique<test::MultiplayerPeer>(multiplayer->serverUrl());
        ASSERT_NE(bob->login("bob").token, 0u);
        ASSERT_TRUE(pumpUntil([] { return Service::isLoggedIn(); }));
    }
    void TearDown() override {
        GW_MESA_KEEPS_ITS_COMPILER_STATE;
        computerOpponent.waitForSearch();
        game_test::answeredSheets().clear();
        myGame.reset();
        SelectedGame.reset();
        app->applicationWillTerminate();
        RemoveSettingsGUI();
        UnloadGameContent();
        ReleaseLobby();
        notificationQueue.clear();
        currentNotification.reset();
        ResetGameGlobals();
        TextureController::getInstance()->releaseAll();
        QuillonController::destroyInstance();
        app.reset();
        SoundController::destroyInstance();
        PopupPresenter::reset();
        Application::shared().reset();
        QLTime::setClock({});
        ::unsetenv("GW_SERVER_URL");
        ::unsetenv("GW_MULTIPLAYER_URL");
        bob.reset();
        multiplayer.reset();
        gameweave.reset();
        PlatformTest::TearDown();
    }

    // One frame, and the replies to what the service sent in it.
    void pump() {
        GW_MESA_KEEPS_ITS_COMPILER_STATE;
        loop().advance(0.033);
        view->drawView();
        test::waitForMultiplayerReplies(loop());
    }
    bool pumpUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            pump();
        }
        return done();
    }
    void tap(float x, float y) {
        TouchController* touches = TouchController::getInstance();
        int point[2] = {319 - static_cast<int>(y), static_cast<int>(x)};
        touches->UpdateTouchData(1, 1, false, point);
        pump();
        touches->UpdateTouchData(0, 1, false, point);
        pump();
    }
    void tapCell(int x, int y) { tap(121 + 34.0f * x + 17, 41 + 34.0f * y + 17); }
    void press(const MenuButton& b) { tap(b.x + b.width / 2.0f, b.y + b.height / 2.0f); }

    // Alice's best score on the board of online victories; 0 without one.
    int64_t best() {
        auto scores = gameweave->state().scores.scores(463844);
        return scores.empty() ? 0 : scores.front().score;
    }
    bool bestBecomes(int64_t score) {
        return pumpUntil([&] { return best() == score; }, 600);
    }

    // Alice creates a game in `slot` as the cops, Bob finds it into his own `slot` (and moves first).
    // Answers the game's id; 0 when it did not start.
    uint64_t startGame(uint8_t slot) {
        Service::startViewingGames();
        SelectedGame = Ref<GWMultiplayerGame>(Service::getSlot(slot));
        CreateOnlineGame(COP_SIDE);
        if (!pumpUntil([&] { return Service::getSlot(slot)->isActive(); })) return 0;
        GWMPLobbyAction find;
        find.clientSlotState = 2;
        find.slotIndex = slot;
        find.gameDefinitionId = kGameDefinition;
        uint64_t id = 0;
        for (const auto& g : bob->getGames({find}).games)
            if (g.gameSlot == slot) id = g.gameId;
        if (id == 0 || !pumpUntil([&] { return Service::getSlot(slot)->isStarted(); })) return 0;
        return id;
    }

    // Bob's move on his own board, sent with the end of his turn.
    void bobMoves(uint64_t gameId, GameState& board) {
        CBmove his = game_test::chooseMove(board, false, random);
        his.movedSerial = static_cast<uint8_t>(board.taflMAP[his.from.x][his.from.y].serial);
        his.facing = static_cast<uint8_t>(
            GetFacingDirection(::Point2D(his.from.x, his.from.y), ::Point2D(his.to.x, his.to.y)));
        const auto bytes = his.toBytes();
        domoveAI(board, his);
        ASSERT_EQ(bob->sendMoves(gameId, {bob->move({bytes.begin(), bytes.end()}), bob->endTurn(1, 0)}).header.status, 0);
    }
    GWMPMoveRecord bobResigns() {
        GWMPMoveRecord m;
        m.code = 4;
        m.movePlayerSerial = bob->serial++;
        m.movePlayer = 1;
        return m;
    }

    // The board's end: frames until the overlay is up; the frame in which it came up is on screen.
    bool endShown() {
        return pumpUntil([] { return State == BOARD_SCREEN && promptUP && !waitingOnSend && myGame && (myGame->isFinished() || gameOver); });
    }
    // The end-of-game picture on screen, inside its border: the board around it moves with the clock
    // (the pieces idle, the lamps glow), the picture does not.
    Image endPicture() {
        const Image frame = view->context()->readFrame();
        const Rectangle r = ThemeAtlas->GetSourceRectangle(copsWon || myGame->getRankWithPlayerNumber(myGame->player) == 1 ? "copwin" : "coplose");
        const int inset = 12;
        const int x0 = 240 - r.width / 2 + inset, y0 = 160 - r.height / 2 + inset;
        Image picture(r.width - 2 * inset, r.height - 2 * inset);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) std::copy_n(frame.pixel(x0 + x, y0 + y), 4, picture.pixel(x, y));
        return picture;
    }
    // Then the fade: the main menu comes back after five seconds of frames.
    void fadesToMenu() {
        int frames = 0;
        while (State == BOARD_SCREEN && frames < 400) {
            pump();
            ++frames;
        }
        EXPECT_EQ(State, MAIN_MENU);
        EXPECT_GE(frames * 33, 4900);
        EXPECT_LE(frames * 33, 5300);
    }
    // The lobby's sheet for `slot`, answered with `button`.
    bool answerSlot(uint8_t slot, const std::string& button) {
        State = MULTIPLAYER_ONLINE;
        Service::startViewingGames();
        pump();
        OpenSheetForSlot(Service::getSlot(slot));
        return answer(button);
    }

    std::atomic<int64_t> now{kStart};
    std::unique_ptr<server::GameweaveServer> gameweave;
    std::unique_ptr<server::MultiplayerServer> multiplayer;
    std::unique_ptr<test::MultiplayerPeer> bob;
    Ref<GameController> app = make<GameController>();
    EAGLView* view = nullptr;
    std::mt19937 random{6};
};

TEST_F(OnlineGameToTheEnd, EveryWayAGameEndsShowsOnTheBoardAndAlicesVictoriesAreScored) {
    GW_MESA_KEEPS_ITS_COMPILER_STATE;
    // 1. A win on the board: Alice (the cops) plays to the mayor's escape.
    {
        SCOPED_TRACE("won on the board");
        test::HangWatchdog::progress("won on the board");
        // The multiplayer screen's Online button leads to the lobby for a player logged in and online.
        State = MULTIPLAYER_MAIN;
        pump();
        press(mponline);
        ASSERT_EQ(State, MULTIPLAYER_SLOT_DIALOG);  // the lobby has not been read yet
        EXPECT_TRUE(app->MPActivityView->isAnimating());
        ASSERT_TRUE(pumpUntil([] { return State == MULTIPLAYER_ONLINE; }));
        EXPECT_FALSE(app->MPActivityView->isAnimating());
        const uint64_t gameId = startGame(0);
        ASSERT_NE(gameId, 0u);
        ASSERT_TRUE(answerSlot(0, "Play Game"));
        ASSERT_EQ(State, BOARD_SCREEN);
        GameState bobsBoard = gameState;
        uint16_t nextForBob = 0;
        auto over = [&] { return CheckWin(bobsBoard, ZOMBIE_SIDE) || CheckWin(bobsBoard, COP_SIDE); };
        for (int turn = 0; turn < 200 && !over(); ++turn) {
            bobMoves(gameId, bobsBoard);
            nextForBob = static_cast<uint16_t>(nextForBob + 2);
            ASSERT_TRUE(pumpUntil([] { return gameState.turn == COP_SIDE && !Animating && moveQueue.empty(); }));
            if (over()) break;
            ASSERT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves() && !Animating && moveQueue.empty(); }));
            // The piece Alice moved last (or the first of the cops) is chosen for her already.
            ASSERT_NE(SelectedSprite, nullptr);
            const CBmove mine = game_test::chooseMove(gameState, true, random);
            tapCell(mine.from.x, mine.from.y);
            tapCell(mine.to.x, mine.to.y);
            ASSERT_TRUE(pumpUntil([] { return shownSheet() != nullptr; }));
            ASSERT_TRUE(answer("End Turn"));
            ASSERT_TRUE(pumpUntil([] { return !waitingOnSend; }));
            auto got = bob->getMoves(gameId, nextForBob);
            ASSERT_EQ(got.moves.size(), 2u);
            nextForBob = static_cast<uint16_t>(got.moves[1].number + 1);
            CBmove received;
            ASSERT_TRUE(CBmove::fromBytes(got.moves[0].move.data, received));
            domoveAI(bobsBoard, received);
        }
        ASSERT_TRUE(CheckWin(bobsBoard, COP_SIDE));
        ASSERT_TRUE(endShown());
        EXPECT_EQ(myGame->getRankWithPlayerNumber(myGame->player), 1u);
        EXPECT_TRUE(test::matchesGolden(endPicture(), "game/golden/online_won.png", 8));
        fadesToMenu();
        // Viewed again from the lobby: the result is up at once, and the game's moves, which come from
        // the server after it, are laid out under it: the final position, each piece's figure on its square.
        const GameState finalBoard = gameState;
        const size_t finalMoves = moveHistory.size();
        ASSERT_TRUE(answerSlot(0, "View Game"));
        ASSERT_TRUE(endShown());
        auto laidOut = [&] {
            for (int x = 0; x < BOARD_SIZE; ++x)
                for (int y = 0; y < BOARD_SIZE; ++y)
                    if (!(gameState.taflMAP[x][y] == finalBoard.taflMAP[x][y])) return false;
            return true;
        };
        ASSERT_TRUE(pumpUntil(laidOut, 60));
        EXPECT_EQ(State, BOARD_SCREEN);
        EXPECT_TRUE(promptUP);
        EXPECT_FALSE(Animating);
        EXPECT_EQ(moveHistory.size(), finalMoves);
        for (int x = 0; x < BOARD_SIZE; ++x)
            for (int y = 0; y < BOARD_SIZE; ++y) {
                const Tile& t = gameState.taflMAP[x][y];
                if (t.serial == -1) continue;
                const Sprite* sprite = GetSpriteBySerial(t.serial);
                ASSERT_NE(sprite, nullptr);
                EXPECT_TRUE(sprite->active);
                EXPECT_EQ(sprite->position, Vector2(34.0f * static_cast<float>(x), 34.0f * static_cast<float>(y)));
            }
        ASSERT_TRUE(pumpUntil([] { return State == MAIN_MENU; }, 200));
        EXPECT_EQ(best(), 0);  // the score comes with closing the won game
        ASSERT_TRUE(answerSlot(0, "Close Game"));
        EXPECT_TRUE(bestBecomes(1505));
    }
    // 2. Bob resigns on his turn.
    {
        SCOPED_TRACE("resignation");
        test::HangWatchdog::progress("resignation");
        const uint64_t gameId = startGame(1);
        ASSERT_NE(gameId, 0u);
        ASSERT_TRUE(answerSlot(1, "Play Game"));
        ASSERT_EQ(bob->sendMoves(gameId, {bobResigns()}).header.status, 0);
        ASSERT_TRUE(endShown());
        EXPECT_EQ(myGame->getRankWithPlayerNumber(myGame->player), 1u);
        fadesToMenu();
        ASSERT_TRUE(answerSlot(1, "Close Game"));
        EXPECT_TRUE(bestBecomes(1510));
    }
    // 3. Alice's turn time runs out and Bob's client makes her resign: her board shows the loss, also
    // when she views the finished game again; closing a lost game scores nothing.
    {
        SCOPED_TRACE("forced resignation");
        test::HangWatchdog::progress("forced resignation");
        const uint64_t gameId = startGame(2);
        ASSERT_NE(gameId, 0u);
        ASSERT_TRUE(answerSlot(2, "Play Game"));
        GameState bobsBoard = gameState;
        bobMoves(gameId, bobsBoard);
        ASSERT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves() && !Animating && moveQueue.empty(); }));
        now += kTurnTime + 1;
        GWMPAnomalyRecord forced;
        forced.action = 0;
        forced.player = 0;
        forced.nextPlayer = 1;
        forced.reason = 1;
        ASSERT_EQ(bob->sendAnomalies(gameId, {forced}).header.status, 0);
        ASSERT_TRUE(endShown());
        EXPECT_EQ(myGame->getRankWithPlayerNumber(myGame->player), 0u);
        EXPECT_TRUE(test::matchesGolden(endPicture(), "game/golden/online_lost.png", 8));
        fadesToMenu();
        ASSERT_TRUE(answerSlot(2, "View Game"));
        ASSERT_TRUE(endShown());
        fadesToMenu();
        ASSERT_TRUE(answerSlot(2, "Close Game"));
        for (int i = 0; i < 60; ++i) pump();
        EXPECT_EQ(best(), 1510);
    }
    // 4. Bob's turn time runs out and Alice declares victory from the lobby: the game ends with her
    // win (not as a forfeit of the closed slot) and she scores.
    {
        SCOPED_TRACE("declared victory");
        test::HangWatchdog::progress("declared victory");
        const uint64_t gameId = startGame(3);
        ASSERT_NE(gameId, 0u);
        now += kTurnTime + 1;
        GWMultiplayerGame* slot = Service::getSlot(3);
        ASSERT_TRUE(pumpUntil([&] { return !slot->isTurnPlayerOutOfTime(); }));
        ASSERT_TRUE(answerSlot(3, "Declare Victory"));
        EXPECT_TRUE(bestBecomes(1515));
        ASSERT_TRUE(pumpUntil([&] { return multiplayer->store().game(gameId)->state == 3 && !slot->isActive(); }));
        auto seats = multiplayer->store().seats(gameId);
        EXPECT_EQ(seats[0].rank, 1u);
        EXPECT_EQ(seats[1].rank, 0u);
    }
    // 5. Bob closes the game in play: a forfeit, Alice's board shows her win.
    {
        SCOPED_TRACE("closed by the opponent");
        test::HangWatchdog::progress("closed by the opponent");
        const uint64_t gameId = startGame(4);
        ASSERT_NE(gameId, 0u);
        ASSERT_TRUE(answerSlot(4, "Play Game"));
        GWMPLobbyAction close;
        close.clientSlotState = 5;
        close.slotIndex = 4;
        bob->getGames({close});
        ASSERT_TRUE(endShown());
        EXPECT_EQ(myGame->getRankWithPlayerNumber(myGame->player), 1u);
        EXPECT_EQ(multiplayer->store().game(gameId)->state, 3);
        fadesToMenu();
        ASSERT_TRUE(answerSlot(4, "Close Game"));
        EXPECT_TRUE(bestBecomes(1520));
    }
}

// Two players who both choose Find Game are paired by the server, whoever asked first: the earlier
// one is the game's first player (the zombies, who move first), and each board knows its side.
TEST_F(OnlineGameToTheEnd, TwoPlayersWhoBothFindAGameArePaired) {
    GW_MESA_KEEPS_ITS_COMPILER_STATE;
    auto bobFinds = [&](uint8_t slot) {
        GWMPLobbyAction find;
        find.clientSlotState = 2;
        find.slotIndex = slot;
        find.gameDefinitionId = kGameDefinition;
        return bob->getGames({find});
    };
    // Alice's find has reached the server once a lobby reply came after it.
    auto aliceFinds = [&](uint8_t slot) {
        ASSERT_TRUE(answerSlot(slot, "Find Game"));
        EXPECT_EQ(BuiltTitleForSlot(Service::getSlot(slot)), "Finding Game");
        const size_t asked = multiplayer->handledCount("getGames");
        ASSERT_TRUE(pumpUntil([&] { return multiplayer->handledCount("getGames") > asked + 1; }));
    };
    // Alice asks first, then Bob.
    aliceFinds(0);
    ASSERT_EQ(bobFinds(4).games.size(), 1u);
    GWMultiplayerGame* first = Service::getSlot(0);
    ASSERT_TRUE(pumpUntil([&] { return first->isStarted(); }));
    EXPECT_EQ(first->player, 0);
    EXPECT_TRUE(first->isItMyTurn());
    EXPECT_EQ(BuiltTitleForSlot(first), "Your Turn, 24 hours remain");
    myOriginalSide = COP_SIDE;  // left from an earlier game
    ASSERT_TRUE(answerSlot(0, "Play Game"));
    EXPECT_EQ(myOriginalSide, ZOMBIE_SIDE);
    EXPECT_TRUE(pumpUntil([] { return Service::isReadyToSendMoves(); }));

    // Bob asks first, then Alice.
    State = MAIN_MENU;
    EXPECT_EQ(bobFinds(5).games.size(), 1u);  // his game of before only
    aliceFinds(1);
    GWMultiplayerGame* second = Service::getSlot(1);
    ASSERT_TRUE(pumpUntil([&] { return second->isStarted(); }));
    EXPECT_EQ(second->player, 1);
    EXPECT_FALSE(second->isItMyTurn());
    EXPECT_EQ(BuiltTitleForSlot(second), "Opponent Turn, 24 hours remain");
    EXPECT_EQ(bobFinds(5).games.size(), 2u);
    myOriginalSide = COP_SIDE;
    ASSERT_TRUE(answerSlot(1, "Play Game"));
    EXPECT_EQ(myOriginalSide, ZOMBIE_SIDE);  // Bob's side; Alice, player 1, plays the cops
}

// The challenger's waiting slot names the friend she challenged (his name from the Gameweave server);
// a game open to anyone waits for players.
TEST_F(OnlineGameToTheEnd, AChallengersSlotNamesTheChallengedFriend) {
    GW_MESA_KEEPS_ITS_COMPILER_STATE;
    const int64_t carl = gameweave->state().users.create("Carl").id;
    Service::startViewingGames();
    SelectedGame = Ref<GWMultiplayerGame>(Service::getSlot(0));
    auto friendCarl = make<GWUser>();
    friendCarl->setResourceId(std::to_string(carl));
    _notify->pickerFinishedWithSelectedUser(friendCarl.get());
    CreateOnlineGame(ZOMBIE_SIDE);
    GWMultiplayerGame* challenge = Service::getSlot(0);
    ASSERT_TRUE(pumpUntil([&] { return challenge->isActive(); }));
    EXPECT_TRUE(pumpUntil([&] { return BuiltTitleForSlot(challenge) == "Challenging Carl.."; }, 300))
        << BuiltTitleForSlot(challenge);

    SelectedGame = Ref<GWMultiplayerGame>(Service::getSlot(1));
    CreateOnlineGame(ZOMBIE_SIDE);
    ASSERT_TRUE(pumpUntil([] { return Service::getSlot(1)->isActive(); }));
    EXPECT_EQ(BuiltTitleForSlot(Service::getSlot(1)), "Waiting For Players");
}

TEST_F(OnlineGameToTheEnd, OnlineAsksAnOfflineOrLoggedOutPlayerToLogInFirst) {
    GW_MESA_KEEPS_ITS_COMPILER_STATE;
    auto asked = [] {
        for (View* popup : PopupPresenter::popups())
            if (auto* alert = dynamic_cast<AlertView*>(popup);
                alert && alert->isVisible() && alert->message() == "Before proceeding, you must first be logged into Gameweave") {
                alert->pressButton(0);
                return true;
            }
        return false;
    };
    // Offline.
    NetworkReachability::setSystemFlags(0);
    loop().runUntilIdle();
    ASSERT_FALSE(Gameweave::isOnline());
    State = MULTIPLAYER_MAIN;
    pump();
    press(mponline);
    EXPECT_TRUE(asked());
    EXPECT_EQ(State, MULTIPLAYER_MAIN);

    // Logged out.
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    loop().runUntilIdle();
    GameweaveLogin::logoutUser();  // the player's approval goes with him
    loop().runUntilIdle();
    press(mponline);
    EXPECT_TRUE(asked());
    EXPECT_EQ(State, MULTIPLAYER_MAIN);
}

}  // namespace
