#pragma once
// The moves waiting to be animated and played by the board screen: moves entered by touch, replayed
// from an online game, or handed over by the computer opponent's worker thread. Every operation
// takes the queue's lock, so the board screen and the worker may use it at the same time.
//
// Each clear() starts a new generation. A search remembers the generation it started in and hands
// its move over with pushIfCurrent(), so a search still running when a new game is set up (which
// clears the queue) can never put its move into the new game.

#include <cstdint>
#include <deque>
#include <mutex>

#include "game/rules/CBmove.h"

namespace gw {

class MoveQueue {
public:
    // Appends a move at the back.
    void push_back(const CBmove& move);

    // Appends `move` only when no clear() happened since generation() answered `generation`.
    // Answers whether it was appended.
    bool pushIfCurrent(const CBmove& move, uint64_t generation);

    // Removes the front move into `out` and answers true; answers false, `out` unchanged, when empty.
    bool pop_front(CBmove& out);

    bool empty() const;
    size_t size() const;

    // Drops every waiting move and retires every search started before (see pushIfCurrent).
    void clear();

    // The current generation, to be passed later to pushIfCurrent.
    uint64_t generation() const;

private:
    mutable std::mutex mutex_;
    std::deque<CBmove> moves_;  // guarded by mutex_
    uint64_t generation_ = 0;   // guarded by mutex_
};

}  // namespace gw
