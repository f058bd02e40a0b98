// The screens through the engine: the dispatch tables, the way from the splash screen to a game
// against the computer, saving and resuming it through the menus, a refused saved game, the
// settings screen from the main menu, the help pages, the hotseat button, banners; and golden
// images of the splash screen, the main menu, a board position and a crowded board.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/font/SpriteFont.h"
#include "engine/utility/FileUtil.h"
#include "game/GameGlobals.h"
#include "game/content/BoardSprites.h"
#include "game/save/SavedGame.h"
#include "game/screens/BoardScreen.h"
#include "game/screens/GLNotification.h"
#include "game/screens/LobbyActions.h"
#include "game/screens/LobbyScreens.h"
#include "game/screens/MenuScreens.h"
#include "game/screens/OnlineTurn.h"
#include "game/sprites/Sprite.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/multiplayer/GWMultiplayer.h"
#include "sdk/multiplayer/GWMultiplayerGame.h"
#include "tests/game/BoardDiagram.h"
#include "tests/game/GameFixture.h"
#include "tests/support/GoldenImage.h"

namespace gw {
namespace {

using game_test::GameFixture;
using gw::test::matchesGolden;

class ScreensTest : public GameFixture {
public:
    void pressButton(const MenuButton& b) { tap(b.x + b.width / 2.0f, b.y + b.height / 2.0f); }
    void writeSave(const std::vector<uint8_t>& bytes) {
        std::ofstream out(FileUtil::getInstance()->getDocumentsPath("singlePlayer", "data"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(ScreensTest, BeforeTheIntroEndsFramesRunTheStartScreenWithoutContent) {
    launch(false);
    frames(3);
    EXPECT_EQ(State, GUI_INIT);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(menuAtlas, nullptr);
    for (int i = 0; i < SCREEN_COUNT; ++i) {
        EXPECT_NE(LogicFuncLookup[i], nullptr) << i;
        EXPECT_NE(DrawFuncLookup[i], nullptr) << i;
    }
    EXPECT_EQ(LogicFuncLookup[BOARD_SCREEN], &DoMainGameLogic);
    EXPECT_EQ(DrawFuncLookup[BOARD_SCREEN], &DoMainGameDraw);
    EXPECT_EQ(DrawFuncLookup[SETTINGS_SCREEN], &DoSettingsDraw);
    EXPECT_EQ(LogicFuncLookup[MULTIPLAYER_SLOT_DIALOG], &DoMultiPlayerSlotDialogLogic);
    // A state outside the table runs nothing rather than a wild pointer.
    State = 12;
    frame();
    State = -1;
    frame();
}

// A crowded board: columns of pieces standing one behind the other, every figure and facing, the
// top and bottom rows taken, the mayor behind a zombie. Every piece must stay recognisable.
TEST_F(ScreensTest, AFullBoardShowsEveryPieceWithGoldenFrames) {
    launch();
    StartHotseatGame();
    frame();
    // Serials by starting square (board order): zombies 0 (0,2), 1 (0,4), 2 (2,0), 4 (2,6), 8 (4,0),
    // 10 (4,6), 11 (6,2), 12 (6,4); cops 3 (2,3), 5 (3,2), 7 (3,4), 9 (4,3); the mayor 6.
    const struct {
        int serial, x, y, facing;
    } places[] = {
        {2, 1, 0, 1}, {8, 1, 1, 1}, {0, 1, 2, 1}, {3, 1, 3, 1}, {5, 1, 4, 1},  {11, 1, 5, 0},
        {9, 3, 0, 1}, {7, 3, 1, 3}, {1, 3, 2, 2}, {4, 3, 5, 0}, {10, 3, 6, 3},
        {6, 5, 3, 1}, {12, 5, 4, 1},  // the mayor behind a zombie
    };
    for (auto& column : gameState.taflMAP)
        for (Tile& t : column) t = Tile{EMPTY, -1};
    for (const Point2D square :
         {Point2D(0, 0), Point2D(0, 6), Point2D(6, 0), Point2D(6, 6), CENTRE})
        gameState.at(square).piece = RESTRICTED;
    static constexpr int kinds[13] = {ZOMBIE, ZOMBIE, ZOMBIE, COP,    ZOMBIE, COP,   MAYOR,
                                      COP,    ZOMBIE, COP,    ZOMBIE, ZOMBIE, ZOMBIE};
    for (const auto& p : places) {
        gameState.taflMAP[p.x][p.y] = Tile{kinds[p.serial], p.serial};
        Sprite* s = GetSpriteBySerial(p.serial);
        s->position = Vector2(34.0f * static_cast<float>(p.x), 34.0f * static_cast<float>(p.y));
        s->facing = p.facing;
    }
    gameState.kingRow = 5;
    gameState.kingCol = 3;
    SelectedSprite = nullptr;
    frames(2);
    EXPECT_TRUE(matchesGolden(readFrame(), "game/golden/full_board.png", 8));
}

TEST_F(ScreensTest, FromTheSplashScreenToAGameAgainstTheComputerWithGoldenFrames) {
    launch();
    frames(2);
    EXPECT_TRUE(matchesGolden(readFrame(), "game/golden/splash.png", 8));
    tap(240, 160);
    EXPECT_EQ(State, MAIN_MENU);
    frames(3);
    EXPECT_TRUE(matchesGolden(readFrame(), "game/golden/main_menu.png", 8));
    // No saved game: resume goes to side selection.
    pressButton(resume);
    EXPECT_EQ(State, NEW_SINGLE_PLAYER);
    frames(2);
    pressButton(arrowBack);
    EXPECT_EQ(State, MAIN_MENU);
    frames(2);
    pressButton(newgame);
    EXPECT_EQ(State, GAME_TYPE);
    frames(2);
    pressButton(singleplayergame);
    frame();  // the confirmation has nothing to resume and hands over at once
    EXPECT_EQ(State, NEW_SINGLE_PLAYER);
    frames(2);
    tap(400, 200);  // the cops' side
    EXPECT_EQ(selectedThemeColor, 1);
    pressButton(arrowForward);
    EXPECT_EQ(State, BOARD_SCREEN);
    EXPECT_EQ(computerOpponent.AIColor, AI_PLAYS_ZOMBIES);
    // The zombies (the computer) move first; the board waits for the cops' player afterwards.
    ASSERT_TRUE(framesUntil([] { return gameState.MoveCount == 1 && !Animating; }));
    EXPECT_EQ(gameState.turn, COP_SIDE);
    frames(3);
    EXPECT_TRUE(matchesGolden(readFrame(), "game/golden/board_after_first_move.png", 8));
}

TEST_F(ScreensTest, LeavingTheBoardSavesTheGameAndResumeBringsItBack) {
    launch();
    tap(240, 160);
    frames(2);
    computerOpponent.AIColor = HOTSEAT_GAME;
    StartHotseatGame();
    frame();
    for (auto [fx, fy, tx, ty] : {std::array{2, 0, 2, 2}, std::array{4, 3, 5, 3}, std::array{2, 6, 2, 4}}) {
        tapCell(fx, fy);
        tapCell(tx, ty);
        ASSERT_TRUE(settle());
    }
    ASSERT_EQ(gameState.whitePiecesCaptured, 1);
    const GameState played = gameState;
    const int capturedSerial = moveHistory.back().killSerials[0];
    frames(2);
    pressButton(mainMenu);
    EXPECT_EQ(State, MAIN_MENU);
    EXPECT_TRUE(moveHistory.empty());  // the moves went into the file
    EXPECT_EQ(std::filesystem::file_size(FileUtil::getInstance()->getDocumentsPath("singlePlayer", "data")),
              1u + 392 + 12 + 1 + 3 * 56 + 4);
    frames(2);
    pressButton(resume);
    EXPECT_EQ(State, BOARD_SCREEN);
    EXPECT_TRUE(saveGamePresent);
    EXPECT_EQ(gameState, played);
    EXPECT_EQ(moveHistory.size(), 3u);
    EXPECT_EQ(computerOpponent.AIColor, HOTSEAT_GAME);
    EXPECT_FALSE(GetSpriteBySerial(capturedSerial)->active);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            if (gameState.taflMAP[x][y].serial != -1) {
                Sprite* s = GetSpriteBySerial(gameState.taflMAP[x][y].serial);
                EXPECT_TRUE(s->active);
                EXPECT_EQ(s->position, Vector2(34.0f * x, 34.0f * y));
            }
    // The cops are to move: their piece is preselected.
    ASSERT_NE(SelectedSprite, nullptr);
    EXPECT_EQ(gameState.turn, COP_SIDE);
    // Undo still works on the restored history.
    frames(2);
    pressButton(undoButton);
    EXPECT_EQ(gameState.whitePiecesCaptured, 0);
    EXPECT_EQ(gameState.taflMAP[2][3].piece, COP);
    EXPECT_TRUE(GetSpriteBySerial(capturedSerial)->active);
}

// The saved single-player game is the only game ever written, and nothing of an online game takes it
// away: after a failed send and the end of an online game the next new game still asks first, the
// application's end leaves the file alone, and a resume reads whether the file holds a game.
TEST_F(ScreensTest, AnOnlineGameNeverTakesTheSavedGameAway) {
    const std::string path = FileUtil::getInstance()->getDocumentsPath("singlePlayer", "data");
    launch();
    tap(240, 160);
    frames(2);
    StartHotseatGame();
    frame();
    tapCell(2, 0);
    tapCell(2, 2);
    ASSERT_TRUE(settle());
    const GameState played = gameState;
    frames(2);
    pressButton(mainMenu);
    ASSERT_EQ(State, MAIN_MENU);
    frames(2);
    pressButton(resume);  // the file is read: a saved game is present from now on
    ASSERT_EQ(State, BOARD_SCREEN);
    ASSERT_TRUE(saveGamePresent);
    frames(2);
    pressButton(mainMenu);
    ASSERT_EQ(State, MAIN_MENU);
    const auto saved = std::filesystem::file_size(path);
    ASSERT_GT(saved, 1u);

    // An online game: a send fails, then the game ends and fades back to the main menu.
    IsMpGame = true;
    computerOpponent.AIColor = ONLINE_GAME;
    Game::LoadThemeContent(true);
    State = BOARD_SCREEN;
    DoSendErrorPrompt();
    promptUP = true;
    fadetowin = 5000;
    frame();
    ASSERT_EQ(State, MAIN_MENU);
    EXPECT_TRUE(validResume);
    Game::SaveState();  // the application ends here
    EXPECT_EQ(std::filesystem::file_size(path), saved);

    // A new single-player game asks whether to resume the saved one.
    frames(2);
    pressButton(newgame);
    frames(2);
    pressButton(singleplayergame);
    ASSERT_EQ(State, NEW_GAME_CONFIRM);
    frames(2);
    EXPECT_EQ(State, NEW_GAME_CONFIRM);
    pressButton(confirmResumeGame);
    EXPECT_EQ(State, BOARD_SCREEN);
    EXPECT_EQ(gameState, played);

    // Resume reads the file's flag: a game in the file is resumed whatever the flag held before.
    frames(2);
    pressButton(mainMenu);
    ASSERT_EQ(State, MAIN_MENU);
    validResume = false;
    frames(2);
    pressButton(resume);
    EXPECT_EQ(State, BOARD_SCREEN);
    EXPECT_TRUE(validResume);
    EXPECT_EQ(gameState, played);
}

TEST_F(ScreensTest, ABadSavedGameIsRefusedAndANewGameIsOffered) {
    SavedGame bad;
    bad.validResume = true;
    for (auto& column : bad.board)
        for (Tile& t : column) t = Tile{EMPTY, -1};
    bad.board[3][3] = Tile{MAYOR, 6};
    for (Point2D c : {Point2D{0, 0}, Point2D{0, 6}, Point2D{6, 0}, Point2D{6, 6}}) bad.board[c.x][c.y] = Tile{RESTRICTED, -1};
    bad.AIDifficulty = 2000000000;  // would make the search run for ever
    writeSave(EncodeSavedGame(bad));
    launch();
    EXPECT_FALSE(saveGamePresent);
    EXPECT_EQ(computerOpponent.AIDifficulty, 2);
    EXPECT_EQ(gameState.taflMAP[2][0].piece, ZOMBIE);  // the new starting position stands
    tap(240, 160);
    frames(2);
    pressButton(resume);
    EXPECT_EQ(State, NEW_SINGLE_PLAYER);
    // The refused file is left for the player, not deleted.
    EXPECT_TRUE(std::filesystem::exists(FileUtil::getInstance()->getDocumentsPath("singlePlayer", "data")));
}

TEST_F(ScreensTest, StartingRemovesWhatWritersKilledMidSaveLeftBehind) {
    // A process that has ended: its pid names nobody.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string game = FileUtil::getInstance()->getDocumentsPath("singlePlayer", "data");
    const std::string settings = FileUtil::getInstance()->getDocumentsPath("settings", "data");
    const std::string running = game + ".tmp-" + std::to_string(::getpid()) + "-0";  // a save in progress
    const std::vector<std::string> leftovers = {game + ".tmp-" + std::to_string(dead) + "-3", game + ".new",
                                                settings + ".tmp-" + std::to_string(dead) + "-0", settings + ".new"};
    std::filesystem::create_directories(std::filesystem::path(game).parent_path());
    for (const std::string& path : leftovers) std::ofstream(path) << "half";
    std::ofstream(running) << "half";
    launch();
    for (const std::string& path : leftovers) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::exists(running));
}

TEST_F(ScreensTest, SettingsFromTheMainMenuAndBackAndTheHelpPagesWrapAround) {
    launch();
    tap(240, 160);
    frames(2);
    pressButton(settings);
    EXPECT_EQ(State, SETTINGS_SCREEN);
    EXPECT_TRUE(SettingsComponentsInit);
    EXPECT_NE(controller->view()->viewWithTag(10001), nullptr);
    EXPECT_NE(controller->view()->viewWithTag(10003), nullptr);
    frames(2);
    pressButton(settingsBack);
    EXPECT_EQ(State, MAIN_MENU);
    EXPECT_FALSE(SettingsComponentsInit);
    EXPECT_EQ(controller->view()->viewWithTag(10002), nullptr);
    frames(2);
    pressButton(help);
    EXPECT_EQ(State, HELP_PAGES);
    for (int expected : {1, 2, 0}) {
        frames(2);
        pressButton(arrowForward);
        EXPECT_EQ(helpIndex, expected);
    }
    frames(2);
    pressButton(arrowBack);
    EXPECT_EQ(State, MAIN_MENU);
}

TEST_F(ScreensTest, TheHotseatButtonStartsAGameAndOnlineAsksForALogin) {
    launch();
    tap(240, 160);
    frames(2);
    pressButton(newgame);
    frames(2);
    pressButton(multiplayergame);
    EXPECT_EQ(State, MULTIPLAYER_MAIN);
    frames(2);
    EXPECT_TRUE(MPLoaded);
    EXPECT_EQ(GameSlots.size(), 10u);
    EXPECT_EQ(selectedID, 0);
    pressButton(mponline);
    EXPECT_EQ(State, MULTIPLAYER_MAIN);
    ASSERT_FALSE(PopupPresenter::popups().empty());
    EXPECT_EQ(PopupPresenter::popups().front()->className(), "CustomAlert");
    pressButton(mphotseat);
    EXPECT_EQ(State, NEW_GAME_CONFIRM);  // which has nothing to offer and starts the game at once
    frame();
    EXPECT_EQ(State, BOARD_SCREEN);
    EXPECT_EQ(computerOpponent.AIColor, HOTSEAT_GAME);
}

// Leaving the connecting screen by its back button keeps the time spent there: a later visit counts on
// from it toward the lobby's three seconds.
TEST_F(ScreensTest, LeavingTheConnectingScreenKeepsItsTime) {
    launch();
    lobbydelayTime = 0;
    State = MULTIPLAYER_SLOT_DIALOG;
    frames(5);
    const int spent = lobbydelayTime;
    ASSERT_GT(spent, 0);
    pressButton(mponlineBack);
    EXPECT_EQ(State, MAIN_MENU);
    EXPECT_GE(lobbydelayTime, spent);
}

TEST_F(ScreensTest, BannersAreAtLeast250WideAndShowOneAfterAnother) {
    launch();
    AddGLNotification("Hi");
    AddGLNotification(std::string(60, 'W'));
    ASSERT_EQ(notificationQueue.size(), 2u);
    EXPECT_EQ(notificationQueue[0].width, 250);
    EXPECT_EQ(notificationQueue[1].width, font8x->MeasureString(std::string(60, 'W')) + 60);
    EXPECT_GT(notificationQueue[1].width, 250);
    frame(16);
    ASSERT_NE(currentNotification, nullptr);
    EXPECT_EQ(currentNotification->text, "Hi");
    EXPECT_EQ(currentNotification->position.y, 319);
    int framesShown = 1;
    while (currentNotification && currentNotification->text == "Hi" && framesShown < 1000) {
        frame(16);
        ++framesShown;
    }
    EXPECT_EQ(currentNotification, nullptr);  // destroyed; the next one starts in the following frame
    frame(16);
    ASSERT_NE(currentNotification, nullptr);
    EXPECT_EQ(currentNotification->text, std::string(60, 'W'));
}

// The first frame after the frame loop was paused (a prompt was up) counts the whole pause; a banner
// taken in it still shows for its five seconds.
TEST_F(ScreensTest, ABannerTakenInTheFrameAfterAPauseShowsItsWholeTime) {
    launch();
    AddGLNotification("Your opponent surrendered");
    frame(60000);
    ASSERT_NE(currentNotification, nullptr);
    int framesShown = 1;
    while (currentNotification && framesShown < 1000) {
        frame(16);
        ++framesShown;
    }
    EXPECT_GE(framesShown * 16, 5000 - 16);
}

// The creator's side of an online game comes from the second byte of its configuration text, read as
// the game's own Base64 reads it.
TEST_F(ScreensTest, AnOnlineGamesSideIsReadFromItsConfigurationText) {
    launch();
    const struct {
        const char* text;
        int side;
    } cases[] = {{"AAE=", COP_SIDE}, {"AA?E=", COP_SIDE}, {"AAE=x", COP_SIDE}, {"AAA=", ZOMBIE_SIDE},
                 {"AA", ZOMBIE_SIDE}, {"A", ZOMBIE_SIDE}};
    for (const auto& c : cases) {
        auto game = make<GWMultiplayerGame>();
        game->options = Value::dict({{GWMultiplayer::LOBBY_OPTION_CONFIG, Value(c.text)}});
        myOriginalSide = 1 - c.side;
        EnterOnlineGame(game.get(), false);
        EXPECT_EQ(myOriginalSide, c.side) << '"' << c.text << '"';
    }
    myGame.reset();
    IsMpGame = false;
}

}  // namespace
}  // namespace gw
