// The board screen played through frames and taps on the virtual clock: selection, moves and their
// animation, captures, the computer's turn on its worker thread, undo, a win with its overlay, fade
// and retry screen; and the cell under a touch.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/utility/FileUtil.h"
#include "game/GameGlobals.h"
#include "game/content/BoardSprites.h"
#include "game/rules/StartingPosition.h"
#include "game/screens/BoardScreen.h"
#include "game/screens/MenuScreens.h"
#include "game/sprites/Sprite.h"
#include "tests/game/BoardDiagram.h"
#include "tests/game/GameFixture.h"

namespace gw {
namespace {

using game_test::GameFixture;

TEST(BoardCells, TouchPointsBecomeCellsAndOffBoardPointsAreNoCell) {
    struct Case {
        float x, y;
        int cx, cy;
    } cases[] = {
        {121, 41, 0, 0},     {154.9f, 74.9f, 0, 0}, {155, 75, 1, 1},   {120, 100, -1, -1},
        {200, 40, -1, -1},   {359, 41, 7, 0},       {200, 300, 2, 7},  {358.9f, 278.9f, 6, 6},
    };
    for (const Case& c : cases) {
        const Point2D cell = ConvertPositionToCell(Vector2(c.x, c.y));
        EXPECT_EQ(cell, Point2D(c.cx, c.cy)) << c.x << ", " << c.y;
    }
}

TEST(BoardCells, FacingTowardAnotherCell) {
    EXPECT_EQ(GetFacingDirection({3, 3}, {1, 3}), 3);
    EXPECT_EQ(GetFacingDirection({3, 3}, {5, 3}), 2);
    EXPECT_EQ(GetFacingDirection({3, 3}, {3, 1}), 0);
    EXPECT_EQ(GetFacingDirection({3, 3}, {3, 5}), 1);
    EXPECT_EQ(GetFacingDirection({3, 3}, {3, 3}), 0);
    EXPECT_EQ(GetFacingDirection({3, 3}, {6, 4}), 2);
    EXPECT_EQ(GetFacingDirection({3, 3}, {4, 5}), 1);
    EXPECT_EQ(GetFacingDirection({3, 3}, {2, 2}), 0);  // a tie goes vertical
}

class BoardScreenTest : public GameFixture {
protected:
    void startHotseat() {
        launch();
        StartHotseatGame();
        frame();
    }
    // Plays a move by tapping the piece and then the target, and lets it play out.
    void play(int fx, int fy, int tx, int ty) {
        tapCell(fx, fy);
        tapCell(tx, ty);
        ASSERT_TRUE(settle()) << "move (" << fx << "," << fy << ") -> (" << tx << "," << ty << ") did not end";
    }
    void press(const MenuButton& b) { tap(b.x + b.width / 2.0f, b.y + b.height / 2.0f); }
    void undo() { press(undoButton); }
    const Tile& tile(int x, int y) { return gameState.taflMAP[x][y]; }
};

TEST_F(BoardScreenTest, HotseatMoveWalksThePieceThenSwitchesTheSideAndPreselectsACop) {
    startHotseat();
    EXPECT_EQ(State, BOARD_SCREEN);
    ASSERT_NE(SelectedSprite, nullptr);  // the zombies move first: one is preselected
    EXPECT_EQ(SelectedSprite->serial, tile(6, 2).serial);
    const int serial = tile(2, 0).serial;
    tapCell(2, 0);
    EXPECT_EQ(SelectedSprite->serial, serial);
    tapCell(2, 1);
    EXPECT_EQ(SelectedSprite, nullptr);
    frame();
    EXPECT_TRUE(Animating);
    ASSERT_TRUE(settle());
    EXPECT_EQ(tile(2, 1).piece, ZOMBIE);
    EXPECT_EQ(tile(2, 1).serial, serial);
    EXPECT_EQ(tile(2, 0).piece, EMPTY);
    EXPECT_EQ(GetSpriteBySerial(serial)->position, Vector2(68, 34));
    EXPECT_EQ(GetSpriteBySerial(serial)->facing, 1);
    EXPECT_EQ(gameState.turn, COP_SIDE);
    EXPECT_EQ(gameState.MoveCount, 1);
    ASSERT_EQ(moveHistory.size(), 1u);
    ASSERT_NE(SelectedSprite, nullptr);
    EXPECT_EQ(SelectedSprite->serial, tile(4, 3).serial);  // the topmost cop of the rightmost column
}

TEST_F(BoardScreenTest, OtherSidesPiecesAndIllegalTargetsAreIgnored) {
    startHotseat();
    tapCell(2, 0);
    Sprite* zombie = SelectedSprite;
    tapCell(2, 3);  // a cop: not the zombies' piece
    EXPECT_EQ(SelectedSprite, zombie);
    tapCell(3, 1);  // diagonal
    tapCell(0, 0);  // a corner
    tap(400, 100);  // beside the board
    frames(3);
    EXPECT_FALSE(Animating);
    EXPECT_TRUE(moveQueue.empty());
    EXPECT_EQ(gameState.MoveCount, 0);
}

TEST_F(BoardScreenTest, FlankingACopCapturesItAfterTheAttackAndTheDyingAnimation) {
    startHotseat();
    play(2, 0, 2, 2);
    play(4, 3, 5, 3);
    const int copSerial = tile(2, 3).serial;
    Sprite* cop = GetSpriteBySerial(copSerial);
    tapCell(2, 6);
    tapCell(2, 4);
    bool sawAttack = false, sawDying = false, sawCloud = false;
    ASSERT_TRUE(framesUntil([&] {
        sawAttack = sawAttack || (Animating && GetSpriteBySerial(AnimMove.movedSerial)->attacking);
        sawDying = sawDying || cop->dying;
        sawCloud = sawCloud || DeathCloud->active;
        return gameState.MoveCount == 3;
    }));
    EXPECT_TRUE(sawAttack);
    EXPECT_TRUE(sawDying);
    EXPECT_TRUE(sawCloud);
    EXPECT_EQ(tile(2, 3).piece, EMPTY);
    EXPECT_EQ(tile(2, 3).serial, -1);
    EXPECT_FALSE(cop->active);
    EXPECT_EQ(gameState.whitePiecesCaptured, 1);
    EXPECT_EQ(moveHistory.back().killCount, 1);
}

TEST_F(BoardScreenTest, HotseatUndoTakesBackOneMoveAndSelectsItsPiece) {
    startHotseat();
    const GameState before = gameState;
    // Undo with an empty history does nothing.
    tap(undoButton.x + 10.0f, undoButton.y + 10.0f);
    EXPECT_EQ(gameState, before);
    play(2, 0, 2, 2);
    tap(undoButton.x + 10.0f, undoButton.y + 10.0f);
    EXPECT_EQ(gameState, before);
    EXPECT_TRUE(moveHistory.empty());
    ASSERT_NE(SelectedSprite, nullptr);
    EXPECT_EQ(SelectedSprite->serial, tile(2, 0).serial);
    EXPECT_EQ(SelectedSprite->position, Vector2(68, 0));
}

TEST_F(BoardScreenTest, TheComputerAnswersOnItsThreadAndUndoTakesBackBothMoves) {
    launch();
    selectedThemeColor = 0;  // the player takes the zombies
    computerOpponent.AIColor = AI_PLAYS_COPS;
    validResume = true;
    Game::LoadThemeContent(true);
    State = BOARD_SCREEN;
    frame();
    const GameState start = gameState;
    play(2, 0, 2, 1);
    ASSERT_TRUE(framesUntil([] { return gameState.MoveCount == 2 && !Animating; }));
    EXPECT_EQ(gameState.turn, ZOMBIE_SIDE);
    EXPECT_EQ(moveHistory.size(), 2u);
    const CBmove reply = moveHistory.back();
    const int piece = gameState.at(reply.to).piece;
    EXPECT_TRUE(piece == COP || piece == MAYOR);
    // The computer's pieces are never preselected for the player.
    ASSERT_NE(SelectedSprite, nullptr);
    EXPECT_EQ(gameState.at({static_cast<int>(SelectedSprite->position.x / 34), static_cast<int>(SelectedSprite->position.y / 34)}).piece, ZOMBIE);
    tap(undoButton.x + 10.0f, undoButton.y + 10.0f);
    EXPECT_EQ(gameState.taflMAP[2][0], start.taflMAP[2][0]);
    EXPECT_EQ(gameState, start);
    EXPECT_TRUE(moveHistory.empty());
}

TEST_F(BoardScreenTest, UndoTakesTheKingBackOntoTheCentreAndCanGoOn) {
    startHotseat();
    std::vector<GameState> boards{gameState};
    for (const auto& [fx, fy, tx, ty] : {std::array{2, 0, 2, 1}, std::array{4, 3, 4, 1}, std::array{2, 1, 2, 0},
                                         std::array{3, 3, 5, 3}}) {
        play(fx, fy, tx, ty);
        boards.push_back(gameState);
    }
    ASSERT_EQ(tile(5, 3).piece, MAYOR);
    ASSERT_EQ(tile(3, 3).piece, RESTRICTED);
    const int king = tile(5, 3).serial;
    for (size_t n = boards.size() - 1; n > 0; --n) {
        undo();
        ASSERT_EQ(gameState, boards[n - 1]) << "undo " << boards.size() - n;
        EXPECT_EQ(moveHistory.size(), n - 1);
    }
    EXPECT_EQ(GetSpriteBySerial(king)->position, Vector2(102, 102));
}

TEST_F(BoardScreenTest, AnUndoThatDoesNotFitTheBoardChangesNothing) {
    launch();
    computerOpponent.AIColor = AI_PLAYS_COPS;
    validResume = true;
    Game::LoadThemeContent(true);
    State = BOARD_SCREEN;
    frame();
    play(2, 0, 2, 1);
    ASSERT_TRUE(framesUntil([] { return gameState.MoveCount == 2 && !Animating; }));
    // The player's own move, the older of the pair, names a piece that is not where it went.
    moveHistory.front().movedSerial = static_cast<uint8_t>(tile(3, 3).serial);
    const GameState before = gameState;
    const std::deque<CBmove> history = moveHistory;
    undo();
    EXPECT_EQ(gameState, before);
    EXPECT_EQ(moveHistory, history);
}

TEST_F(BoardScreenTest, AfterAResumeUndoPutsTheCapturedPieceBackOnItsSquare) {
    startHotseat();
    play(6, 2, 5, 2);
    play(2, 3, 2, 5);
    const int cop = tile(2, 5).serial;
    play(0, 4, 2, 4);  // against the zombie on (2, 6)
    ASSERT_EQ(tile(2, 5).serial, -1);
    press(mainMenu);
    ASSERT_EQ(State, MAIN_MENU);
    press(resume);
    ASSERT_EQ(State, BOARD_SCREEN);
    EXPECT_FALSE(GetSpriteBySerial(cop)->active);
    undo();
    EXPECT_EQ(tile(2, 5).serial, cop);
    EXPECT_TRUE(GetSpriteBySerial(cop)->active);
    EXPECT_EQ(GetSpriteBySerial(cop)->position, Vector2(68, 170));
}

TEST_F(BoardScreenTest, AResumedGameCountsItsCapturesFromThePiecesLeftOnTheBoard) {
    // The saved file holds no counters: a resume counts them from the board, whatever they held
    // before (a fresh process, or another game played since).
    startHotseat();
    play(2, 0, 2, 2);
    play(4, 3, 5, 3);
    play(2, 6, 2, 4);  // takes the cop on (2, 3)
    ASSERT_EQ(gameState.whitePiecesCaptured, 1);
    ASSERT_EQ(gameState.blackPiecesCaptured, 0);
    press(mainMenu);
    ASSERT_EQ(State, MAIN_MENU);
    for (const auto& [zombies, cops] : {std::pair{0, 0}, std::pair{5, 3}}) {
        gameState.blackPiecesCaptured = zombies;
        gameState.whitePiecesCaptured = cops;
        Game::LoadState();
        ASSERT_TRUE(saveGamePresent);
        EXPECT_EQ(gameState.whitePiecesCaptured, 1) << "counters held " << zombies << ", " << cops;
        EXPECT_EQ(gameState.blackPiecesCaptured, 0) << "counters held " << zombies << ", " << cops;
    }
    press(resume);
    ASSERT_EQ(State, BOARD_SCREEN);
    EXPECT_EQ(gameState.whitePiecesCaptured, 1);
    EXPECT_EQ(gameState.blackPiecesCaptured, 0);
}

TEST_F(BoardScreenTest, TheKingReachingACornerWinsThenTheFadeLeadsToTheRetryScreen) {
    startHotseat();
    // The king stands next to a corner with the cops to move.
    Sprite* king = GetSpriteBySerial(tile(3, 3).serial);
    gameState.taflMAP[0][1] = gameState.taflMAP[3][3];
    gameState.taflMAP[3][3] = Tile{RESTRICTED, -1};
    gameState.kingRow = 0;
    gameState.kingCol = 1;
    king->position = Vector2(0, 34);
    gameState.turn = COP_SIDE;
    tapCell(0, 1);
    EXPECT_TRUE(kingSelected);
    tapCell(0, 0);
    ASSERT_TRUE(framesUntil([] { return copsWon; }));
    EXPECT_FALSE(zombiesWon);
    frame();
    EXPECT_TRUE(promptUP);
    // The board is frozen under the overlay: taps do nothing.
    tapCell(2, 0);
    EXPECT_EQ(gameState.MoveCount, 1);
    // Five seconds of fade, then the retry screen; the finished game is not offered for resuming.
    ASSERT_TRUE(framesUntil([] { return retryScreenUp; }, 200));
    EXPECT_FALSE(promptUP);
    EXPECT_FALSE(validResume);
    std::ifstream saved(FileUtil::getInstance()->getDocumentsPath("singlePlayer", "data"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::vector<char>{0});
    // "Play Again" sets up a new board.
    frames(2);
    tap(playagain.x + 20.0f, playagain.y + 20.0f);
    EXPECT_FALSE(retryScreenUp);
    EXPECT_FALSE(copsWon);
    EXPECT_EQ(gameState.MoveCount, 0);
    EXPECT_EQ(tile(3, 3).piece, MAYOR);
    EXPECT_TRUE(validResume);  // the new game is saved when the player leaves it
}

}  // namespace
}  // namespace gw
