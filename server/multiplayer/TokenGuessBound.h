#pragma once
// Bounds the wrong login tokens the server takes. A token is 32 bits (the wire's width), and a request
// after the login carries nothing else of its player: a guesser free to try as many as he likes finds
// some player's token in time. A login answers only at the address it was given to (GameStore), so a
// guesser elsewhere finds nothing at all; one who shares a player's address (behind the same NAT) is
// bounded here. Each wrong token is counted twice:
// - at its client's address (clientAddressOf()): an address has kAddressGuesses at once and one more
//   every kAddressRefillSeconds, about 17,000 a day; past them, what it sends is answered busy (status
//   2) before its token is looked up at all, right or wrong;
// - from every address together: at most kGuessesPerSecond wrong tokens in each second of the clock
//   are answered as such (status 4, and the client logs in again), so that no span of a second holds
//   more than twice as many; those past them are answered busy.
// An answer "busy" to a guess is held back (refusalDelay()): the answers of one address go one at a
// time, each a while after the one before, so that a guesser who waits for his answers gets few,
// however many connections he opens.
// A right token counts for nothing: players behind one address are served however many they are, and
// whatever others send from elsewhere. Kept in memory: the addresses whose wrong tokens have not all
// come back, at most kMaxAddresses (past them, a new address is bounded by the second's alone until
// older ones have come back whole). Thread-safe.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace gw::server {

class TokenGuessBound {
public:
    static constexpr int kAddressGuesses = 30;
    static constexpr int64_t kAddressRefillSeconds = 5;
    static constexpr int kGuessesPerSecond = 50;
    static constexpr size_t kMaxAddresses = 250000;
    static constexpr std::chrono::seconds kLongestHold{60};

    // `now` gives the time in seconds.
    explicit TokenGuessBound(std::function<int64_t()> now) : mNow(std::move(now)) {}

    // A token's turn to be looked up: whether it may be, and whether it holds one of its address's
    // guesses meanwhile (an address that has guessed wrong before: so that requests sent at once from
    // it are not all let through on the last guess it has).
    struct Turn {
        bool allowed = true;
        bool reserved = false;
    };
    // The turn of a token from `address`: refused once the address has used up its wrong tokens.
    Turn take(const std::string& address);
    // The token of `turn` was right: the guess it held comes back.
    void right(const std::string& address, Turn turn);
    // The token of `turn` was wrong: counts it at the address and in the second; answers whether it may
    // be told wrong (status 4) within the second's bound, rather than busy.
    bool wrong(const std::string& address, Turn turn);
    // How long to hold back the answer "busy" to a guess from `address`: until `spacing` after the
    // one before it from there (by the steady clock), or `spacing` from now when there is none waiting;
    // never more than kLongestHold from now.
    std::chrono::milliseconds refusalDelay(const std::string& address, std::chrono::milliseconds spacing);

private:
    struct Guesses {
        int left = kAddressGuesses;
        int64_t since = 0;  // when `left` was last brought up to date
        std::chrono::steady_clock::time_point lastRefusal;  // when the latest answer "busy" goes
    };
    // Brings `guesses` to `now` (one back every kAddressRefillSeconds); answers whether all are back.
    static bool refill(Guesses& guesses, int64_t now);
    // Forgets the addresses whose guesses are all back, at most once a second.
    void forgetWhole(int64_t now);

    std::function<int64_t()> mNow;
    std::mutex mMutex;
    std::unordered_map<std::string, Guesses> mAddresses;
    int64_t mSecond = INT64_MIN;  // the second mAnswered counts in
    int mAnswered = 0;
    int64_t mLastForgotten = INT64_MIN;
};

}  // namespace gw::server
