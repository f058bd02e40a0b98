/*
 * Counts wrong tokens per address, gives guesses back with time, and bounds how many are answered
 * in one second over all addresses. take may reserve a guess before the token is checked; its
 * result then goes to right, which returns the guess, or to wrong, which leaves it spent. An
 * address without a record counts as having all its guesses.
 */
#include "server/multiplayer/TokenGuessBound.h"

#include <algorithm>
#include <iterator>

namespace gw::server {

bool TokenGuessBound::refill(Guesses& guesses, int64_t now) {
    if (now < guesses.since) guesses.since = now;  // the clock went back: wait from now
    const int64_t back = (now - guesses.since) / kAddressRefillSeconds;
    if (back >= kAddressGuesses - guesses.left) {
        guesses.left = kAddressGuesses;
        guesses.since = now;
        return true;
    }
    guesses.left += static_cast<int>(back);
    // Only whole periods are taken off, so the remainder still counts: were a period 60 seconds,
    // 150 seconds would give 2 guesses and move this by 120.
    guesses.since += back * kAddressRefillSeconds;
    return false;
}

void TokenGuessBound::forgetWhole(int64_t now) {
    if (now == mLastForgotten) return;
    mLastForgotten = now;
    for (auto it = mAddresses.begin(); it != mAddresses.end();) it = refill(it->second, now) ? mAddresses.erase(it) : std::next(it);
}

TokenGuessBound::Turn TokenGuessBound::take(const std::string& address) {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    auto it = mAddresses.find(address);
    if (it == mAddresses.end()) return {};
    if (refill(it->second, now)) {  // all its guesses are back: the address is as one never wrong
        mAddresses.erase(it);
        return {};
    }
    if (it->second.left == 0) return {false, false};
    // Taken now, not once the token proves wrong, so that requests checked at the same time cannot
    // share one guess.
    --it->second.left;
    return {true, true};
}

void TokenGuessBound::right(const std::string& address, Turn turn) {
    if (!turn.reserved) return;
    std::lock_guard lock(mMutex);
    // The record may have been forgotten or refilled meanwhile, so the count must not pass the
    // full number.
    if (auto it = mAddresses.find(address); it != mAddresses.end() && it->second.left < kAddressGuesses) ++it->second.left;
}

bool TokenGuessBound::wrong(const std::string& address, Turn turn) {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    if (!turn.reserved) {
        auto it = mAddresses.find(address);
        if (it == mAddresses.end() && mAddresses.size() >= kMaxAddresses) forgetWhole(now);
        if (it == mAddresses.end() && mAddresses.size() < kMaxAddresses) it = mAddresses.emplace(address, Guesses{kAddressGuesses, now, {}}).first;
        if (it != mAddresses.end()) {
            refill(it->second, now);
            if (it->second.left > 0) --it->second.left;
        }
    }
    if (now != mSecond) {
        mSecond = now;
        mAnswered = 0;
    }
    if (mAnswered >= kGuessesPerSecond) return false;
    ++mAnswered;
    return true;
}

std::chrono::milliseconds TokenGuessBound::refusalDelay(const std::string& address, std::chrono::milliseconds spacing) {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    std::lock_guard lock(mMutex);
    auto it = mAddresses.find(address);
    if (it == mAddresses.end()) return spacing;  // past kMaxAddresses
    // Held no longer than kLongestHold, however many wait: a player behind the guesser's address is
    // answered within it, and a connection is not kept for hours.
    const auto due = std::min(std::max(now, it->second.lastRefusal) + spacing, now + kLongestHold);
    it->second.lastRefusal = due;
    return duration_cast<milliseconds>(due - now);
}

}  // namespace gw::server
