/*
 * Keeps the failure counts and owner addresses behind the login waits, in three maps under one
 * mutex. A login asks wait first, then reports its outcome through failed, succeeded or recovered;
 * nothing here enforces that order. The public methods read the clock before locking, and the
 * private helpers that touch the maps expect the lock to be held.
 */
#include "server/store/LoginThrottle.h"

#include <algorithm>
#include <vector>

namespace gw::server {

// With 5 free, a count of 5 waits 30 seconds, 7 waits 120, and 10 would give 960 but is cut to
// 900. The wait runs from the last failure: 100 seconds after the seventh, 20 are left.
int64_t LoginThrottle::waitAfter(const Failures& failures, int free, int64_t now) {
    if (failures.count < free || now - failures.last >= kForgetAfter) return 0;
    const int over = std::min(failures.count - free, 10);  // 2^10 first waits are past the longest
    const int64_t until = failures.last + std::min<int64_t>(kFirstWait << over, kLongestWait);
    return std::max<int64_t>(until - now, 0);
}

int64_t LoginThrottle::wait(const std::string& account, const std::string& address) const {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    int64_t seconds = 0;
    if (auto it = mFailures.find(Pair(account, address)); it != mFailures.end()) seconds = waitAfter(it->second, kFreeFailures, now);
    // The longer of the two waits holds; they are not added.
    if (auto it = mAccountFailures.find(account); it != mAccountFailures.end() && !trustedLocked(account, address, now))
        seconds = std::max(seconds, waitAfter(it->second, kAccountFreeFailures, now));
    return seconds;
}

template <typename Map, typename Last>
void LoginThrottle::makeRoom(Map& map, const typename Map::key_type& key, int64_t now, int64_t forget, Last last) {
    // A key already present adds no entry, so nothing needs to go.
    if (map.size() < kMaxEntries || map.count(key)) return;
    std::erase_if(map, [&](const auto& entry) { return now - last(entry.second) >= forget; });
    // Still full: the logins spread over more names than are kept; the oldest half goes.
    if (map.size() >= kMaxEntries) {
        std::vector<int64_t> times;
        for (const auto& [name, value] : map) times.push_back(last(value));
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        const int64_t median = times[times.size() / 2];
        // At 100000 entries the median is at index 50000, so at least 50001 go. Entries as old as
        // the median go too, and equal times throughout empty the map.
        std::erase_if(map, [&](const auto& entry) { return last(entry.second) <= median; });
    }
}

template <typename Key>
void LoginThrottle::count(std::map<Key, Failures>& map, const Key& key, int64_t now) {
    makeRoom(map, key, now, kForgetAfter, [](const Failures& failures) { return failures.last; });
    Failures& failures = map[key];
    // An entry outlives its hour until room is needed, so a stale count restarts here.
    if (now - failures.last >= kForgetAfter) failures.count = 0;
    ++failures.count;
    failures.last = now;
}

// A failure reported during a wait still counts and starts a longer one from now, up to the
// longest.
void LoginThrottle::failed(const std::string& account, const std::string& address) {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    count(mFailures, Pair(account, address), now);
    // The owner's own slips count at his address only: they never make the others wait.
    if (!trustedLocked(account, address, now)) count(mAccountFailures, account, now);
}

// The account-wide count stays: a right password at one address does not free the others.
void LoginThrottle::own(const std::string& account, const std::string& address, int64_t now) {
    const Pair key(account, address);
    mFailures.erase(key);
    makeRoom(mOwners, key, now, kForgetOwnerAfter, [](int64_t last) { return last; });
    mOwners[key] = now;
}

void LoginThrottle::succeeded(const std::string& account, const std::string& address) {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    own(account, address, now);
}

void LoginThrottle::recovered(const std::string& account, const std::string& address) {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    mAccountFailures.erase(account);
    // The empty address sorts before all others, so the walk starts at the account's first entry.
    for (auto it = mFailures.lower_bound(Pair(account, std::string())); it != mFailures.end() && it->first.first == account;)
        it = mFailures.erase(it);
    own(account, address, now);
}

// Takes no lock itself, since wait and failed call it while holding the mutex, which is not
// recursive.
bool LoginThrottle::trustedLocked(const std::string& account, const std::string& address, int64_t now) const {
    auto it = mOwners.find(Pair(account, address));
    return it != mOwners.end() && now - it->second < kForgetOwnerAfter;
}

bool LoginThrottle::trusted(const std::string& account, const std::string& address) const {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    return trustedLocked(account, address, now);
}

}  // namespace gw::server
