#pragma once
// Slows down password guessing without locking anyone else out. Wrong passwords are counted for each
// account (a credential type and identifier, known or not, so the answer tells nothing of which
// exist) at each address: past a few of them every further try of that account from that address
// waits, twice as long after each new failure (from half a minute up to a quarter of an hour).
// Nobody's guesses hold back another account, nor the same account from another address: a player
// who shares his address with a guesser still logs in, and a guesser elsewhere cannot lock him out.
// A right password clears its account's count at that address; a count is forgotten an hour after its
// last failure. Kept in memory, at most kMaxEntries counts. Thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace gw::server {

class LoginThrottle {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr int64_t kFirstWait = 30;
    static constexpr int64_t kLongestWait = 15 * 60;
    static constexpr int64_t kForgetAfter = 60 * 60;
    static constexpr size_t kMaxEntries = 100000;

    explicit LoginThrottle(std::function<int64_t()> now) : mNow(std::move(now)) {}

    // Seconds before `account` from `address` may try again; 0 when it may now.
    int64_t wait(const std::string& account, const std::string& address) const;
    void failed(const std::string& account, const std::string& address);
    void succeeded(const std::string& account, const std::string& address);

private:
    struct Failures {
        int count = 0;
        int64_t last = 0;
    };
    // The key of an account at an address.
    static std::string pairOf(const std::string& account, const std::string& address) { return address + '\n' + account; }

    std::function<int64_t()> mNow;
    mutable std::mutex mMutex;
    std::map<std::string, Failures> mFailures;  // by account at address
};

}  // namespace gw::server
