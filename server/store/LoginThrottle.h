#pragma once
// Bounds password guessing without letting a guesser lock an account's owner out. Wrong passwords are
// counted for each account (a name the server gives the login, known or not, so the answer tells
// nothing of which exist) twice: at each address, and from every address together. Past a few at one
// address, every further try of that account from there waits; past kAccountFreeFailures from all the
// addresses its owner has not logged in from, every try from such an address waits. Each wait is
// twice as long as the one before (from half a minute up to a quarter of an hour), so guesses spread
// over any number of addresses are bounded per account, not per address.
//
// The owner keeps a turn of his own: a right password clears its account's count at that address and
// remembers the address as one its owner logs in from; a try from such an address waits only for the
// wrong passwords sent from there, never for the others' (the Gameweave server also gives such a login
// a turn of its own at the hashing threads). A guesser elsewhere cannot lock him out, nor can one who
// shares his address hold back another account. A count is forgotten an hour after its last failure,
// an owner's address a month after his last login from it. Kept in memory, at most kMaxEntries of each
// kind. Thread-safe.
//
// An owner kept out at a new address (a guesser elsewhere holds his account past its free failures)
// has a way back that no guesser can block: proving himself another way (a password reset through
// his mail) clears every count of the account and makes that address one of his.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace gw::server {

class LoginThrottle {
public:
    static constexpr int kFreeFailures = 5;          // of one account at one address
    static constexpr int kAccountFreeFailures = 20;  // of one account from every address not its owner's
    static constexpr int64_t kFirstWait = 30;
    static constexpr int64_t kLongestWait = 15 * 60;
    static constexpr int64_t kForgetAfter = 60 * 60;
    static constexpr int64_t kForgetOwnerAfter = 30 * 24 * 60 * 60;
    static constexpr size_t kMaxEntries = 100000;

    // `now` gives the time in seconds.
    explicit LoginThrottle(std::function<int64_t()> now) : mNow(std::move(now)) {}

    // Seconds before `account` from `address` may try again; 0 when it may now.
    int64_t wait(const std::string& account, const std::string& address) const;
    void failed(const std::string& account, const std::string& address);
    void succeeded(const std::string& account, const std::string& address);
    // The owner of `account` proved himself at `address` another way than with his password (a reset
    // of it): the account's counts, at every address and from all, go, and `address` is one of his.
    void recovered(const std::string& account, const std::string& address);
    // Whether `account` logged in from `address` with its right password within kForgetOwnerAfter.
    bool trusted(const std::string& account, const std::string& address) const;

private:
    struct Failures {
        int count = 0;
        int64_t last = 0;
    };
    // An account at an address (the account first, so that its entries at every address lie together).
    using Pair = std::pair<std::string, std::string>;
    // Seconds left of the wait that `failures` impose past `free` of them.
    static int64_t waitAfter(const Failures& failures, int free, int64_t now);
    bool trustedLocked(const std::string& account, const std::string& address, int64_t now) const;
    // Counts one more failure under `key`.
    template <typename Key>
    void count(std::map<Key, Failures>& map, const Key& key, int64_t now);
    // Keeps `map` under kMaxEntries before `key` is added: entries older than `forget` go, then, when
    // that is not enough, the oldest half.
    template <typename Map, typename Last>
    void makeRoom(Map& map, const typename Map::key_type& key, int64_t now, int64_t forget, Last last);
    // The owner of `account` logged in at `address` now.
    void own(const std::string& account, const std::string& address, int64_t now);

    std::function<int64_t()> mNow;
    mutable std::mutex mMutex;
    std::map<Pair, Failures> mFailures;                // by account at address
    std::map<std::string, Failures> mAccountFailures;  // by account, from the addresses not its owner's
    std::map<Pair, int64_t> mOwners;                   // the last right login, by account at address
};

}  // namespace gw::server
