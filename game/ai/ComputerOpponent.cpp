/*
 * Runs the computer's move search on a worker thread, one search at a time. ProcessAITurn claims
 * AIProcessing, copies the position and settings into a request and notes the queue's generation.
 * The worker searches that request, offers its move to the queue under the noted generation and
 * then clears the flag, which lets the next turn start.
 */
#include "game/ai/ComputerOpponent.h"

#include <exception>
#include <system_error>

#include "game/ai/Search.h"
#include "game/rules/Outcome.h"
#include "platform/foundation/Log.h"

namespace gw {

CBmove ComputerOpponent::SearchMove(const SearchRequest& request) {
    Search search(request.snapshot, request.squareScores, request.AIDifficulty);
    return search.GetAIMove(request.AIColor);
}

ComputerOpponent::ComputerOpponent(MoveQueue& moveQueue, SearchFunction search)
    : moveQueue_(moveQueue), search_(std::move(search)) {}

ComputerOpponent::~ComputerOpponent() { waitForSearch(); }

bool ComputerOpponent::ProcessAITurn(const GameState& game, bool gameDecided) {
    if (gameDecided || CheckWin(game, COP_SIDE) || CheckWin(game, ZOMBIE_SIDE)) return false;
    bool idle = false;
    if (!AIProcessing.compare_exchange_strong(idle, true)) return false;

    // The last worker cleared the flag as its final step, so this join returns at once.
    waitForSearch();
    SearchRequest request{game, squareScores, AIDifficulty, AIColor};
    // Read before the thread starts, so a clear() at any moment of the search makes this number
    // stale and the move is dropped.
    const uint64_t generation = moveQueue_.generation();
    try {
        thread_ = std::thread(&ComputerOpponent::mythread, this, request, generation);
    } catch (const std::system_error& e) {
        logf("Cannot start the computer opponent's search: %s", e.what());
        // No worker exists to clear the flag here; left set, it would refuse every later turn.
        AIProcessing.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void ComputerOpponent::waitForSearch() {
    if (thread_.joinable()) thread_.join();
}

void ComputerOpponent::mythread(SearchRequest request, uint64_t generation) {
    try {
        const CBmove move = search_(request);
        moveQueue_.pushIfCurrent(move, generation);
    } catch (const std::exception& e) {
        // An exception leaving a thread function ends the program, so it is logged, no move is
        // queued and the flag is still cleared below.
        logf("The computer opponent's search failed: %s", e.what());
    }
    AIProcessing.store(false, std::memory_order_release);
    AIProcessing.notify_all();
}

}  // namespace gw
