/*
 * Keeps failure rules by path and a gate that server threads block on, all under one mutex. A
 * thread takes its request's rule and can then wait until another thread releases or shuts down.
 * After shutdown() waits return false at once, until reopen().
 */
#include "server/http/FailureControls.h"

namespace gw::server {

void FailureControls::set(const std::string& path, FailureRule rule) {
    std::lock_guard lock(mMutex);
    mRules[path] = std::move(rule);
}

void FailureControls::clear(const std::string& path) {
    std::lock_guard lock(mMutex);
    mRules.erase(path);
}

void FailureControls::clearAll() {
    {
        // This lock must end before release(), which takes the same non-recursive mutex.
        std::lock_guard lock(mMutex);
        mRules.clear();
    }
    release();
}

std::optional<FailureRule> FailureControls::take(const std::string& path) {
    std::lock_guard lock(mMutex);
    auto it = mRules.find(path);
    if (it == mRules.end()) it = mRules.find("");
    if (it == mRules.end()) return std::nullopt;
    // Copied before the erase below destroys it; with times 2, the second take removes the rule.
    FailureRule rule = it->second;
    if (it->second.times > 0 && --it->second.times == 0) mRules.erase(it);
    return rule;
}

void FailureControls::release() {
    std::lock_guard lock(mMutex);
    ++mReleaseGeneration;
    mReleased.notify_all();
}

bool FailureControls::waitForRelease() {
    std::unique_lock lock(mMutex);
    // Comparing with the generation at entry ignores spurious wakeups and earlier releases.
    unsigned long long generation = mReleaseGeneration;
    ++mWaiting;
    mReleased.wait(lock, [&] { return mShutdown || mReleaseGeneration != generation; });
    --mWaiting;
    return !mShutdown;
}

void FailureControls::shutdown() {
    std::lock_guard lock(mMutex);
    mShutdown = true;
    mReleased.notify_all();
}

void FailureControls::reopen() {
    std::lock_guard lock(mMutex);
    mShutdown = false;
}

size_t FailureControls::waiting() const {
    std::lock_guard lock(mMutex);
    return mWaiting;
}

}  // namespace gw::server
