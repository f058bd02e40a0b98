/*
 * Keeps failure rules by path and parks threads that are meant to hang. Rules enter through set()
 * and leave through take(), which uses up the limited ones; a thread in waitForRelease() stays
 * there until release(), clearAll() or shutdown(). The rules, the release generation, the waiting
 * count and the shutdown flag share mMutex. closeConnection() stands apart: it cuts a connection
 * of this process, found by its two ports.
 */
#include "server/gameweave/FailureControls.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "server/gameweave/FormParameters.h"

namespace gw::server {

void closeConnection(int localPort, int remotePort) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        auto fd = parseInteger(entry->d_name);
        if (!fd || *fd == dirfd(dir)) continue;
        sockaddr_in local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        if (getsockname(static_cast<int>(*fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            local.sin_family != AF_INET ||
            getpeername(static_cast<int>(*fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            continue;
        // shutdown() ends both directions but leaves the descriptor open, so its owner still has
        // to close it.
        if (ntohs(local.sin_port) == localPort && ntohs(peer.sin_port) == remotePort) shutdown(static_cast<int>(*fd), SHUT_RDWR);
    }
    closedir(dir);
}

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
        // release() locks mMutex itself, so this lock must end before it is called.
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
    FailureRule rule = it->second;
    // With times at 2, the first take leaves 1 and the second erases the rule; 0 or less never
    // runs out.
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
    unsigned long long generation = mReleaseGeneration;
    ++mWaiting;
    // A release frees only those already waiting: a later caller reads the new generation and
    // waits for the next one.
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
