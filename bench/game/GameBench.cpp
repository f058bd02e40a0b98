// The computer opponent's hot paths: move generation, which every node of the search runs, and one
// complete computer move at the game's depth setting.
#include <benchmark/benchmark.h>

#include "game/ai/MoveList.h"
#include "game/ai/Search.h"
#include "game/rules/MovePlay.h"
#include "game/rules/StartingPosition.h"
#include "tests/game/BoardDiagram.h"

namespace gw {
namespace {

GameState Position(int which) {
    if (which == 0) {
        GameState start;
        SetupCheckersMap(start, false);
        return start;
    }
    // A midgame from play: two zombies and a cop gone, the king out of the centre.
    GameState mid = test::Diagram({"#..Z..#", "..Z.C..", "C....Z.", "Z.K#...", "...C..Z", "....Z..", "#.Z...#"});
    mid.blackPiecesCaptured = 2;
    mid.whitePiecesCaptured = 1;
    return mid;
}

const char* Name(int which) { return which == 0 ? "start" : "midgame"; }

void BM_GenerateMoves(benchmark::State& state) {
    GameState position = Position(static_cast<int>(state.range(0)));
    position.turn = static_cast<int>(state.range(1));
    state.SetLabel(std::string(Name(static_cast<int>(state.range(0)))) + (position.turn ? " cops" : " zombies"));
    MoveList moves;
    int64_t generated = 0;
    for (auto _ : state) {
        GenerateMoves(position, moves);
        benchmark::DoNotOptimize(moves);
        generated += moves.count;
    }
    state.SetItemsProcessed(generated);
}
BENCHMARK(BM_GenerateMoves)->ArgsProduct({{0, 1}, {0, 1}});

void BM_PlayAndTakeBack(benchmark::State& state) {
    GameState position = Position(1);
    MoveList moves;
    GenerateMoves(position, moves);
    for (auto _ : state) {
        for (int i = 0; i < moves.count; ++i) {
            CBmove& move = moves.moves[i];
            domoveAI(position, move);
            undomoveAI(position, move);
        }
        benchmark::DoNotOptimize(position);
    }
    state.SetItemsProcessed(state.iterations() * moves.count);
}
BENCHMARK(BM_PlayAndTakeBack);

// One complete computer move at AIDifficulty 2, as the worker thread runs it.
void BM_ComputerMove(benchmark::State& state) {
    const GameState position = Position(static_cast<int>(state.range(0)));
    state.SetLabel(Name(static_cast<int>(state.range(0))));
    SquareScores squareScores;
    FillSquareScores(squareScores);
    uint64_t nodes = 0;
    for (auto _ : state) {
        Search search(position, squareScores, 2);
        benchmark::DoNotOptimize(search.GetAIMove(position.turn));
        nodes += search.nodes();
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes) / static_cast<double>(state.iterations()));
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputerMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw
