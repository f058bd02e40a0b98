#include "server/gameweave/LoginThrottle.h"

#include <algorithm>
#include <vector>

namespace gw::server {

int64_t LoginThrottle::wait(const std::string& account, const std::string& address) const {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    auto it = mFailures.find(pairOf(account, address));
    if (it == mFailures.end() || it->second.count < kFreeFailures || now - it->second.last >= kForgetAfter) return 0;
    const int over = std::min(it->second.count - kFreeFailures, 10);  // 2^10 first waits are past the longest
    const int64_t until = it->second.last + std::min<int64_t>(kFirstWait << over, kLongestWait);
    return std::max<int64_t>(until - now, 0);
}

void LoginThrottle::failed(const std::string& account, const std::string& address) { count(pairOf(account, address)); }

void LoginThrottle::failedUnknown(const std::string& address) { count(pairOf("", address)); }

bool LoginThrottle::spentOnUnknown(const std::string& address) const {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    auto it = mFailures.find(pairOf("", address));
    return it != mFailures.end() && it->second.count >= kFreeUnknownFailures && now - it->second.last < kForgetAfter;
}

void LoginThrottle::count(const std::string& name) {
    const int64_t now = mNow();
    std::lock_guard lock(mMutex);
    if (mFailures.size() >= kMaxEntries && !mFailures.count(name)) {
        std::erase_if(mFailures, [&](const auto& entry) { return now - entry.second.last >= kForgetAfter; });
        // Still full: the guesser spreads over more names than are kept; the oldest half goes.
        if (mFailures.size() >= kMaxEntries) {
            std::vector<int64_t> times;
            for (const auto& [key, failures] : mFailures) times.push_back(failures.last);
            std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
            const int64_t median = times[times.size() / 2];
            std::erase_if(mFailures, [&](const auto& entry) { return entry.second.last <= median; });
        }
    }
    Failures& failures = mFailures[name];
    if (now - failures.last >= kForgetAfter) failures.count = 0;
    ++failures.count;
    failures.last = now;
}

void LoginThrottle::succeeded(const std::string& account, const std::string& address) {
    std::lock_guard lock(mMutex);
    mFailures.erase(pairOf(account, address));
}

}  // namespace gw::server
