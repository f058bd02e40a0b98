#pragma once
// The computer opponent of a single-player game: when its side is to move, the board screen calls
// ProcessAITurn, which copies the game state and searches the copy on a worker thread. The worker
// puts its move on the move queue and then clears AIProcessing. While AIProcessing is set the main
// thread takes no input, changes no game state and starts no other search.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "game/ai/Evaluation.h"
#include "game/ai/MoveQueue.h"
#include "game/rules/CBmove.h"
#include "game/rules/GameState.h"

namespace gw {

// Everything one search works on, copied when the search starts: it shares nothing with the game.
struct SearchRequest {
    GameState snapshot;
    SquareScores squareScores;
    int AIDifficulty = 2;
    int AIColor = 0;
};

class ComputerOpponent {
public:
    // Finds the move for a request; runs on the worker thread.
    using SearchFunction = std::function<CBmove(const SearchRequest&)>;

    // The real search (Search::GetAIMove).
    static CBmove SearchMove(const SearchRequest& request);

    // `moveQueue` (not retained) receives the moves and must outlive this object. `search` is the
    // search to run; tests may put their own in.
    explicit ComputerOpponent(MoveQueue& moveQueue, SearchFunction search = SearchMove);
    // Waits for a running search to end; its move is still handed over.
    ~ComputerOpponent();
    ComputerOpponent(const ComputerOpponent&) = delete;
    ComputerOpponent& operator=(const ComputerOpponent&) = delete;

    // Starts the computer's turn for `game`, whose side to move must be AIColor. Does nothing and
    // answers false when `gameDecided` (the board screen's copsWon or zombiesWon) is set, when
    // `game` is decided by the rules, when a search is already running, or when no thread could be
    // started (then AIProcessing stays clear and the board screen may try again). Else sets
    // AIProcessing, copies `game`, squareScores, AIDifficulty and AIColor, starts the worker and
    // answers true. The caller may change `game` as soon as this returns; the search never sees it.
    // The rules are asked as well as `gameDecided` so that no caller whose flags lag behind the board
    // (or that passes none) starts a search with no legal move: it would answer an empty move from
    // (0, 0) to (0, 0) and queue it for the board to play. A position CheckWin leaves open always
    // has moves for both sides. Main thread only.
    bool ProcessAITurn(const GameState& game, bool gameDecided = false);

    // Waits until the worker of the last search has ended (its move, if any, is queued). For
    // shutdown and tests; the board screen never waits.
    void waitForSearch();

    int AIColor = 0;       // the side the computer plays (5 hotseat, 6 online: no computer)
    int AIDifficulty = 2;  // the search depth setting
    SquareScores squareScores{};  // filled by content loading (FillSquareScores)

    // Set from ProcessAITurn until the worker has queued its move; cleared by the worker after the
    // move is queued, with release order, so a main thread that reads it clear finds the move queued.
    std::atomic<bool> AIProcessing{false};

private:
    // The thread body: search, hand the move over unless the game it belongs to is gone, clear
    // AIProcessing.
    void mythread(SearchRequest request, uint64_t generation);

    MoveQueue& moveQueue_;
    SearchFunction search_;
    // Joined rather than detached, so that no worker outlives the queue and flag it writes to; a
    // worker has always finished its work when the next one is started.
    std::thread thread_;
};

}  // namespace gw
