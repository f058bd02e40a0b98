#pragma once
// Slows down password guessing without locking anyone else out. Wrong passwords are counted for each
// account (a credential type and identifier, known or not, so the answer tells nothing of which
// exist) at each address: past a few of them every further try of that account from that address
// waits, twice as long after each new failure (from half a minute up to a quarter of an hour).
// Nobody's guesses hold back another account, nor the same account from another address: a player
// who shares his address with a guesser still logs in, and a guesser elsewhere cannot lock him out.
// A right password clears its account's count at that address, and the address is remembered as one
// its owner logs in from (a login from there takes a turn of its own at the hashing threads, apart
// from the guesses at that account from elsewhere); a count is forgotten an hour after its last
// failure, an owner's address a month after his last login from it. Kept in memory, at most
// kMaxEntries of each. Thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "server/http/FormParameters.h"

namespace gw::server {

class LoginThrottle {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr int64_t kFirstWait = 30;
    static constexpr int64_t kLongestWait = 15 * 60;
    static constexpr int64_t kForgetAfter = 60 * 60;
    static constexpr int64_t kForgetOwnerAfter = 30 * 24 * 60 * 60;
    static constexpr size_t kMaxEntries = 100000;

    explicit LoginThrottle(std::function<int64_t()> now) : mNow(std::move(now)) {}

    // The account a login form names ("http_basic:pat@example.com", the e-mail address trimmed and in
    // lower case; "twitter:<name>"); "" when it names no password login.
    static std::string account(const FormParameters& form);

    // Seconds before `account` from `address` may try again; 0 when it may now.
    int64_t wait(const std::string& account, const std::string& address) const;
    void failed(const std::string& account, const std::string& address);
    void succeeded(const std::string& account, const std::string& address);
    // Whether `account` logged in from `address` with its right password within kForgetOwnerAfter.
    bool trusted(const std::string& account, const std::string& address) const;

private:
    struct Failures {
        int count = 0;
        int64_t last = 0;
    };
    // The key of an account at an address.
    static std::string pairOf(const std::string& account, const std::string& address) { return address + '\n' + account; }
    // Keeps `map` under kMaxEntries before `key` is added: entries older than `forget` go, then, when
    // that is not enough, the oldest half.
    template <typename Map, typename Last>
    void makeRoom(Map& map, const std::string& key, int64_t now, int64_t forget, Last last);

    std::function<int64_t()> mNow;
    mutable std::mutex mMutex;
    std::map<std::string, Failures> mFailures;  // by account at address
    std::map<std::string, int64_t> mOwners;     // the last right login, by account at address
};

}  // namespace gw::server
