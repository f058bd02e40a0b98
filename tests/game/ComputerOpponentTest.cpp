#include <gtest/gtest.h>

#include <future>

#include "game/GameGlobals.h"
#include "game/ai/ComputerOpponent.h"
#include "game/ai/Search.h"
#include "game/rules/StartingPosition.h"
#include "tests/game/BoardDiagram.h"

namespace gw {
namespace {

using test::Diagram;

GameState StartingPosition() {
    GameState state;
    SetupCheckersMap(state, false);
    return state;
}

// Waits, without sleeping, until the worker has cleared AIProcessing.
void WaitForHandOver(ComputerOpponent& opponent) { opponent.AIProcessing.wait(true); }

TEST(ComputerOpponentTest, HandsOverExactlyOneMoveThenClearsTheFlag) {
    MoveQueue queue;
    ComputerOpponent opponent(queue);
    FillSquareScores(opponent.squareScores);
    GameState game = StartingPosition();
    const CBmove expected = Search(game, opponent.squareScores, 2).GetAIMove(ZOMBIE_SIDE);

    for (int turn = 0; turn < 10; ++turn) {
        ASSERT_TRUE(opponent.ProcessAITurn(game));
        game.taflMAP[0][2] = Tile{};  // the caller's state is free to change: the search has a copy
        WaitForHandOver(opponent);
        // The flag is cleared only after the move is queued, so the move is visible now.
        ASSERT_EQ(queue.size(), 1u) << "turn " << turn;
        opponent.waitForSearch();
        EXPECT_EQ(queue.size(), 1u);
        CBmove move;
        ASSERT_TRUE(queue.pop_front(move));
        EXPECT_EQ(move, expected);
        game = StartingPosition();
    }
}

TEST(ComputerOpponentTest, RefusesDecidedGamesAndASecondSearch) {
    MoveQueue queue;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ComputerOpponent opponent(queue, [released](const SearchRequest& request) {
        released.wait();
        return ComputerOpponent::SearchMove(request);
    });
    const GameState escaped = Diagram({"K.Z....", ".......", ".......", ".......", ".......", ".......", "......C"});
    EXPECT_FALSE(opponent.ProcessAITurn(escaped));
    EXPECT_FALSE(opponent.ProcessAITurn(StartingPosition(), /*gameDecided=*/true));
    EXPECT_FALSE(opponent.AIProcessing.load());

    ASSERT_TRUE(opponent.ProcessAITurn(StartingPosition()));
    EXPECT_TRUE(opponent.AIProcessing.load());
    EXPECT_FALSE(opponent.ProcessAITurn(StartingPosition()));  // one search at a time
    release.set_value();
    WaitForHandOver(opponent);
    EXPECT_EQ(queue.size(), 1u);
}

// A new game set up while a search runs empties the queue; the late move must not reach the new game.
TEST(ComputerOpponentTest, ASearchThatOutlivesItsGameIsDropped) {
    MoveQueue queue;
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    GameState seen;
    bool blockFirst = true;
    ComputerOpponent opponent(queue, [&](const SearchRequest& request) {
        if (blockFirst) {
            blockFirst = false;
            seen = request.snapshot;
            started.set_value();
            released.wait();
        }
        return ComputerOpponent::SearchMove(request);
    });
    GameState game = StartingPosition();
    const GameState original = game;
    ASSERT_TRUE(opponent.ProcessAITurn(game));
    started.get_future().wait();

    queue.clear();  // the new game
    game.turn = COP_SIDE;
    release.set_value();
    WaitForHandOver(opponent);
    opponent.waitForSearch();
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(seen, original);

    // The next search belongs to the new game and is handed over.
    game = StartingPosition();
    ASSERT_TRUE(opponent.ProcessAITurn(game));
    WaitForHandOver(opponent);
    EXPECT_EQ(queue.size(), 1u);
}

TEST(ComputerOpponentTest, TheGamesSharedInstancesWorkTogether) {
    SetupCheckersMap(gameState, false);
    moveQueue.clear();
    FillSquareScores(computerOpponent.squareScores);
    EXPECT_EQ(computerOpponent.AIDifficulty, 2);
    EXPECT_EQ(computerOpponent.AIColor, ZOMBIE_SIDE);
    ASSERT_TRUE(computerOpponent.ProcessAITurn(gameState));
    WaitForHandOver(computerOpponent);
    CBmove move;
    ASSERT_TRUE(moveQueue.pop_front(move));
    EXPECT_EQ(gameState.at(move.from).piece, ZOMBIE);
    computerOpponent.waitForSearch();
}

}  // namespace
}  // namespace gw
