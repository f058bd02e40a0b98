#pragma once
// Slows down password guessing: the wrong passwords given for one account (a credential type and
// identifier, known or not, so the answer tells nothing of which exist) and from one address are
// counted, and past a few of them every further try waits, twice as long after each new failure
// (from half a minute up to a quarter of an hour). A right password clears its account's count; an
// address's count is forgotten an hour after its last failure. Kept in memory, at most kMaxEntries
// names. Thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace gw::server {

class LoginThrottle {
public:
    static constexpr int kFreeAccountFailures = 5;
    static constexpr int kFreeAddressFailures = 20;
    static constexpr int64_t kFirstWait = 30;
    static constexpr int64_t kLongestWait = 15 * 60;
    static constexpr int64_t kForgetAfter = 60 * 60;
    static constexpr size_t kMaxEntries = 100000;

    explicit LoginThrottle(std::function<int64_t()> now) : mNow(std::move(now)) {}

    // Seconds before `account` from `address` may try again; 0 when it may now.
    int64_t wait(const std::string& account, const std::string& address) const;
    void failed(const std::string& account, const std::string& address);
    void succeeded(const std::string& account);

private:
    struct Failures {
        int count = 0;
        int64_t last = 0;
    };
    int64_t waitOf(const std::map<std::string, Failures>& table, const std::string& name, int freeFailures, int64_t now) const;
    void count(std::map<std::string, Failures>& table, const std::string& name, int64_t now);

    std::function<int64_t()> mNow;
    mutable std::mutex mMutex;
    std::map<std::string, Failures> mAccounts;
    std::map<std::string, Failures> mAddresses;
};

}  // namespace gw::server
