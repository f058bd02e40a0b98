/*
 * Hands moves between threads under one mutex, with a generation number that clear() advances to
 * shut out late results.
 */
#include "game/ai/MoveQueue.h"

namespace gw {

void MoveQueue::push_back(const CBmove& move) {
    std::lock_guard lock(mutex_);
    moves_.push_back(move);
}

bool MoveQueue::pushIfCurrent(const CBmove& move, uint64_t generation) {
    std::lock_guard lock(mutex_);
    // Compared under the same lock as the append, so no clear() can slip in between the check and
    // the push.
    if (generation != generation_) return false;
    moves_.push_back(move);
    return true;
}

bool MoveQueue::pop_front(CBmove& out) {
    std::lock_guard lock(mutex_);
    if (moves_.empty()) return false;
    out = moves_.front();
    moves_.pop_front();
    return true;
}

bool MoveQueue::empty() const {
    std::lock_guard lock(mutex_);
    return moves_.empty();
}

size_t MoveQueue::size() const {
    std::lock_guard lock(mutex_);
    return moves_.size();
}

void MoveQueue::clear() {
    std::lock_guard lock(mutex_);
    moves_.clear();
    // Raised even when the queue was empty, since a search may still be running.
    ++generation_;
}

uint64_t MoveQueue::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

}  // namespace gw
