#pragma once
// Slows down password guessing without locking anyone else out. Wrong passwords are counted for each
// account (a credential type and identifier, known or not, so the answer tells nothing of which
// exist) at each address: past a few of them every further try of that account from that address
// waits, twice as long after each new failure (from half a minute up to a quarter of an hour).
// Nobody's guesses hold back another account, nor the same account from another address: a player
// who shares his address with a guesser still logs in, and a guesser elsewhere cannot lock him out.
// A right password clears its account's count at that address; a count is forgotten an hour after its
// last failure. Logins under accounts nobody has (a guesser spraying made-up e-mail addresses, each
// new to the per-account count) are counted for each address too: past a few of them, a login from
// that address under an unknown account is refused as wrong without its hash being worked (it would
// only burn the threads that hash); the answer is the same as a worked one, and comes as late. Kept
// in memory, at most kMaxEntries counts. Thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace gw::server {

class LoginThrottle {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr int kFreeUnknownFailures = 10;
    static constexpr int64_t kFirstWait = 30;
    static constexpr int64_t kLongestWait = 15 * 60;
    static constexpr int64_t kForgetAfter = 60 * 60;
    static constexpr size_t kMaxEntries = 100000;

    explicit LoginThrottle(std::function<int64_t()> now) : mNow(std::move(now)) {}

    // Seconds before `account` from `address` may try again; 0 when it may now.
    int64_t wait(const std::string& account, const std::string& address) const;
    void failed(const std::string& account, const std::string& address);
    void succeeded(const std::string& account, const std::string& address);
    // Whether logins under unknown accounts from `address` are refused unworked: past
    // kFreeUnknownFailures of them within kForgetAfter of the last.
    bool spentOnUnknown(const std::string& address) const;
    void failedUnknown(const std::string& address);

private:
    struct Failures {
        int count = 0;
        int64_t last = 0;
    };
    // The key of an account at an address; the unknown accounts' count of an address is kept under
    // the empty account (no login names one).
    static std::string pairOf(const std::string& account, const std::string& address) { return address + '\n' + account; }
    // Counts a failure under `key`, forgetting old counts when the map is full.
    void count(const std::string& key);

    std::function<int64_t()> mNow;
    mutable std::mutex mMutex;
    std::map<std::string, Failures> mFailures;  // by account at address
};

}  // namespace gw::server
