/*
 * Keeps two maps under one mutex, both keyed by address and account: the recent failures and the
 * time of the last right login. What failed() records, wait() turns into the seconds left;
 * succeeded() erases it and stores the time that trusted() compares. Both writers call makeRoom()
 * before inserting, which bounds the maps.
 */
#include "server/gameweave/LoginThrottle.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace gw::server {

std::string LoginThrottle::account(const FormParameters& form) {
    const std::string type = form.value("credential_type");
    if (type != "http_basic" && type != "twitter") return {};
    const bool mail = type == "http_basic";
    std::string identifier = form.value(mail ? "credential[email]" : "credential[username]");
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    identifier.erase(identifier.begin(), std::find_if_not(identifier.begin(), identifier.end(), blank));
    identifier.erase(std::find_if_not(identifier.rbegin(), identifier.rend(), blank).base(), identifier.end());
    if (identifier.empty()) return {};
    // Only mail addresses are lowered; twitter names that differ in case are counted apart.
    if (mail) std::transform(identifier.begin(), identifier.end(), identifier.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type + ":" + identifier;
}

int64_t LoginThrottle::wait(const std::string& account, const std::string& address) const {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    auto it = mFailures.find(pairOf(account, address));
    // The fifth failure already starts a wait. A stale entry counts as none here but stays in the
    // map until failed(), succeeded() or makeRoom() deals with it.
    if (it == mFailures.end() || it->second.count < kFreeFailures || now - it->second.last >= kForgetAfter) return 0;
    // Counts of 5, 7 and 10 shift by 0, 2 and 5, giving 30, 120 and 960 seconds, the last cut to
    // 900. Without the limit of 10 a long run of failures would overflow the shift.
    const int over = std::min(it->second.count - kFreeFailures, 10);  // 2^10 first waits are past the longest
    const int64_t until = it->second.last + std::min<int64_t>(kFirstWait << over, kLongestWait);
    return std::max<int64_t>(until - now, 0);
}

// The caller must hold mMutex. A key already present adds no entry, so nothing is dropped for it.
template <typename Map, typename Last>
void LoginThrottle::makeRoom(Map& map, const std::string& key, int64_t now, int64_t forget, Last last) {
    if (map.size() < kMaxEntries || map.count(key)) return;
    std::erase_if(map, [&](const auto& entry) { return now - last(entry.second) >= forget; });
    // Still full: the logins spread over more names than are kept; the oldest half goes.
    if (map.size() >= kMaxEntries) {
        std::vector<int64_t> times;
        for (const auto& [name, value] : map) times.push_back(last(value));
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        // Entries as old as the median go too, so at least half leave even when many share one
        // time.
        const int64_t median = times[times.size() / 2];
        std::erase_if(map, [&](const auto& entry) { return last(entry.second) <= median; });
    }
}

void LoginThrottle::failed(const std::string& account, const std::string& address) {
    const std::string key = pairOf(account, address);
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    makeRoom(mFailures, key, now, kForgetAfter, [](const Failures& failures) { return failures.last; });
    Failures& failures = mFailures[key];
    // A count past its hour starts over, so this failure becomes the first of a new run.
    if (now - failures.last >= kForgetAfter) failures.count = 0;
    ++failures.count;
    failures.last = now;
}

void LoginThrottle::succeeded(const std::string& account, const std::string& address) {
    const std::string key = pairOf(account, address);
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    mFailures.erase(key);
    makeRoom(mOwners, key, now, kForgetOwnerAfter, [](int64_t last) { return last; });
    mOwners[key] = now;
}

bool LoginThrottle::trusted(const std::string& account, const std::string& address) const {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    auto it = mOwners.find(pairOf(account, address));
    return it != mOwners.end() && now - it->second < kForgetOwnerAfter;
}

}  // namespace gw::server
