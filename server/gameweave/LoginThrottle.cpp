#include "server/gameweave/LoginThrottle.h"

#include <algorithm>
#include <vector>

namespace gw::server {

int64_t LoginThrottle::waitOf(const std::map<std::string, Failures>& table, const std::string& name, int freeFailures,
                              int64_t now) const {
    auto it = table.find(name);
    if (it == table.end() || it->second.count < freeFailures || now - it->second.last >= kForgetAfter) return 0;
    const int over = std::min(it->second.count - freeFailures, 10);  // 2^10 first waits are past the longest
    const int64_t until = it->second.last + std::min<int64_t>(kFirstWait << over, kLongestWait);
    return std::max<int64_t>(until - now, 0);
}

int64_t LoginThrottle::wait(const std::string& account, const std::string& address) const {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    return std::max(waitOf(mAccounts, account, kFreeAccountFailures, now), waitOf(mAddresses, address, kFreeAddressFailures, now));
}

void LoginThrottle::count(std::map<std::string, Failures>& table, const std::string& name, int64_t now) {
    if (table.size() >= kMaxEntries && !table.count(name)) {
        std::erase_if(table, [&](const auto& entry) { return now - entry.second.last >= kForgetAfter; });
        // Still full: the guesser spreads over more names than are kept; the oldest half goes.
        if (table.size() >= kMaxEntries) {
            std::vector<int64_t> times;
            for (const auto& [key, failures] : table) times.push_back(failures.last);
            std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
            const int64_t median = times[times.size() / 2];
            std::erase_if(table, [&](const auto& entry) { return entry.second.last <= median; });
        }
    }
    Failures& failures = table[name];
    if (now - failures.last >= kForgetAfter) failures.count = 0;
    ++failures.count;
    failures.last = now;
}

void LoginThrottle::failed(const std::string& account, const std::string& address) {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    count(mAccounts, account, now);
    count(mAddresses, address, now);
}

void LoginThrottle::succeeded(const std::string& account) {
    std::lock_guard lock(mMutex);
    mAccounts.erase(account);
}

}  // namespace gw::server
