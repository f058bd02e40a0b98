/*
 * Checks the computer player from the square scores through the evaluation of a position to the
 * search itself, on small boards drawn as text. Each string is a row y and each character a column
 * x, so the first character of the first string is (0,0). The search tests build a Search from a
 * position and ask it for a move; some then play that move on a copy to judge it by the rules
 * code. Node count and root order are read after GetAIMove has run.
 */
#include <gtest/gtest.h>

#include "game/ai/Search.h"
#include "game/rules/Legality.h"
#include "game/rules/MovePlay.h"
#include "game/rules/Outcome.h"
#include "game/rules/StartingPosition.h"
#include "tests/game/BoardDiagram.h"

namespace gw {
namespace {

using test::Diagram;
using test::Draw;

SquareScores Scores() {
    SquareScores scores;
    FillSquareScores(scores);
    return scores;
}

CBmove BestMove(const GameState& state, int difficulty = 2) {
    Search search(state, Scores(), difficulty);
    return search.GetAIMove(state.turn);
}

TEST(SquareScoresTest, CornersEdgesAndInside) {
    const SquareScores s = Scores();
    EXPECT_EQ(s[0][0], 0.0f);
    EXPECT_EQ(s[6][6], 0.0f);
    EXPECT_EQ(s[0][3], 1.0f);
    EXPECT_EQ(s[5][6], 1.0f);
    EXPECT_EQ(s[1][1], 2.0f);
    EXPECT_EQ(s[3][3], 2.0f);
}

TEST(EvaluationTest, WeightsFollowTheSideToMoveAndTheKingsMobility) {
    // The king free on (3,1) (mobility 3 + 3 + 1 + 4 = 11); two zombies and one cop captured.
    GameState state = Diagram({".......", "...K...", ".......", ".......", ".......", ".......", "...Z..."}, COP_SIDE);
    state.blackPiecesCaptured = 2;
    state.whitePiecesCaptured = 1;
    // evaluate writes the weights it picks for the side to move into this object, which carries
    // them over to the next call.
    SideWeights weights;
    // The sum is 0.3 + 3.3 - 0.15 - 0.8 = 2.65; the 2.0 is the score of an inside square, where
    // the king stands.
    EXPECT_FLOAT_EQ(evaluate(state, Scores(), weights), 2 * 0.15f + 0.3f * 11 - 1 * 0.15f - 2.0f * 0.4f);
    EXPECT_EQ(weights.WHITE.DISTANCE_FACTOR, 0.4f);
    EXPECT_EQ(weights.BLACK.DISTANCE_FACTOR, 0.25f);  // untouched until the zombies are evaluated

    state.turn = ZOMBIE_SIDE;
    // The same position with every sign turned and the zombies' own factors: 0.1 - 3.74 - 0.2 +
    // 0.8 = -3.04.
    EXPECT_FLOAT_EQ(evaluate(state, Scores(), weights), 1 * 0.1f - 0.34f * 11 - 2 * 0.1f + 2.0f * 0.4f);
    EXPECT_EQ(weights.BLACK.KING_MOBILITY_FACTOR, 0.34f);

    // A king that cannot move: the other weights.
    GameState boxed = Diagram({".......", ".......", "...Z...", "..ZKZ..", "...Z...", ".......", "C......"}, COP_SIDE);
    boxed.whitePiecesCaptured = 3;
    // The weights left from the free king must be replaced: the capture factor goes from 0.15 to
    // 0.35 and the distance factor from 0.4 to 0, giving -1.05.
    EXPECT_FLOAT_EQ(evaluate(boxed, Scores(), weights), 0 * 0.35f + 0.3f * 0 - 3 * 0.35f - 2.0f * 0.0f);
    boxed.turn = ZOMBIE_SIDE;
    EXPECT_FLOAT_EQ(evaluate(boxed, Scores(), weights), 3 * 0.1f - 0.4f * 0 - 0 * 0.1f + 2.0f * 0.4f);
}

TEST(SearchTest, DecidedPositionsAreWonOrLostWhateverTheDepth) {
    const GameState escaped = Diagram({"K.Z....", ".......", ".......", ".......", ".......", ".......", "......."});
    EXPECT_EQ(Search(escaped, Scores(), 2).minimaxValue(3, NEGATIVE_INFINITY, POSITIVE_INFINITY), NEGATIVE_INFINITY);
    // The king on (0,3) is shut in by three zombies and the board's edge. Scores are seen from the
    // side to move, so the same board is won for the zombies and lost for the cops.
    GameState captured = Diagram({".......", ".......", "Z......", "KZ.....", "Z......", ".......", "...C..."}, ZOMBIE_SIDE);
    EXPECT_EQ(Search(captured, Scores(), 2).minimaxValue(0, NEGATIVE_INFINITY, POSITIVE_INFINITY), POSITIVE_INFINITY);
    captured.turn = COP_SIDE;
    EXPECT_EQ(Search(captured, Scores(), 2).minimaxValue(0, NEGATIVE_INFINITY, POSITIVE_INFINITY), NEGATIVE_INFINITY);
}

TEST(SearchTest, TakesAnImmediateKingEscape) {
    // The top row is empty but for the king, so either top corner is one slide away.
    const GameState state = Diagram({"...K...", ".......", "Z.C...Z", ".......", "Z.....Z", ".......", "..Z.Z.."}, COP_SIDE);
    Search search(state, Scores(), 2);
    CBmove move = search.GetAIMove(COP_SIDE);
    EXPECT_EQ(search.rootOrder().front().score, POSITIVE_INFINITY);
    EXPECT_EQ(search.position(), state);  // every move taken back
    GameState after = state;
    domoveAI(after, move);
    EXPECT_TRUE(CheckKingEscaped(after)) << Draw(after);
}

TEST(SearchTest, TakesAnImmediateKingCapture) {
    const GameState state = Diagram({".......", ".......", "Z......", "K......", "Z......", "......C", ".Z....."}, ZOMBIE_SIDE);
    const CBmove move = BestMove(state);
    // The king on (0,3) has the edge on one side and zombies above and below, so (1,3) is its last
    // open side.
    EXPECT_EQ(move.from, Point2D(1, 6));
    EXPECT_EQ(move.to, Point2D(1, 3));
}

TEST(SearchTest, BlocksAOneMoveEscape) {
    // From a game: the king on (3,0) threatens to run to (0,0); the zombie on (2,1) can step into the way.
    const GameState state = Diagram({"#..KZ.#", "..Z.C..", "C....Z.", "Z.C#...", "Z..C..Z", ".......", "#.Z.Z.#"}, ZOMBIE_SIDE);
    CBmove move = BestMove(state);
    GameState after = state;
    domoveAI(after, move);
    MoveList replies;
    GenerateMoves(after, replies);
    // No particular move is demanded: any one passes that leaves the cops without an escaping
    // reply.
    for (const CBmove& reply : replies) {
        GameState next = after;
        CBmove r = reply;
        domoveAI(next, r);
        EXPECT_FALSE(CheckKingEscaped(next)) << "after " << move.from.x << move.from.y << "-" << move.to.x
                                             << move.to.y << "\n" << Draw(next);
    }
}

TEST(SearchTest, SamePositionSameMove) {
    GameState start;
    SetupCheckersMap(start, false);
    GameState midgame = Diagram({"#.Z...#", "...Z...", "Z.C...Z", "..K.C..", "Z.....Z", "...C...", "#.Z.Z.#"}, COP_SIDE);
    for (const GameState& state : {start, midgame}) {
        const auto first = BestMove(state).toBytes();
        EXPECT_EQ(BestMove(state).toBytes(), first);
        CBmove again = BestMove(state);
        // IsValidMove takes the destination before the starting square.
        EXPECT_EQ(IsValidMove(state, again.to, again.from, state.at(again.from).piece == MAYOR), true);
    }
}

TEST(SearchTest, DifficultyZeroSearchesOnlyTheFirstMove) {
    const GameState state = Diagram({".......", "..Z....", ".......", "K......", ".......", "Z......", ".....C."}, ZOMBIE_SIDE);
    Search search(state, Scores(), 0);
    const CBmove answer = search.GetAIMove(ZOMBIE_SIDE);
    EXPECT_EQ(search.nodes(), 2u);  // one root move and its position

    // The first generated move's score, found independently.
    GameState afterFirst = state;
    CBmove first = search.rootMoves().moves[0];
    domoveAI(afterFirst, first);
    SideWeights weights;
    // evaluate scores for the side to move, which is now the cops, so the sign is turned to get
    // the zombies' view.
    const float firstScore = -evaluate(afterFirst, Scores(), weights);
    // Unsearched root moves keep the score 0, so a first score of 0 could not be told apart from
    // them.
    ASSERT_NE(firstScore, 0.0f);
    for (const MoveIndex& entry : search.rootOrder())
        EXPECT_EQ(entry.score, entry.index == 0 ? firstScore : 0.0f);
    // A positive score beats the zeros and the first move is played; a negative one falls behind
    // them and an unsearched move is the answer.
    if (firstScore > 0)
        EXPECT_EQ(answer, search.rootMoves().moves[0]);
    else
        EXPECT_NE(answer.to, search.rootMoves().moves[0].to);
}

}  // namespace
}  // namespace gw
