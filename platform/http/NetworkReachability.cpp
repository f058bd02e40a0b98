/*
 * Answers whether a host can be reached and tells scheduled watchers of changes on their own run
 * loops. The answer comes from an installed system or from fixed flags, which take precedence once
 * set. One process-wide state under a mutex holds both, together with the list of watches. Changes
 * are handled on copies taken under the lock, while calls into the system are made after it is
 * released.
 */
#include "platform/http/NetworkReachability.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace gw {
namespace {

struct Watch {
    // The loop is not owned, so it has to outlive the watch.
    RunLoop* loop;
    std::weak_ptr<NetworkReachability::Callback> callback;
    const NetworkReachability* target;  // only compared: the target may go away on its own thread
    // The name is copied so that systemChanged() can ask for the host without touching the target.
    std::string hostName;               // empty: never reachable
    // What the watcher last heard from the system (nothing yet: the next answer is told).
    std::shared_ptr<std::optional<uint32_t>> lastTold;
};

struct State {
    std::mutex mutex;
    std::optional<uint32_t> fixedFlags = NetworkReachability::kReachable;
    bool fixedSet = false;  // the fixed answer stands even with a system installed
    std::shared_ptr<NetworkReachability::System> system;
    bool systemWatched = false;
    std::vector<Watch> watches;
};

State& reachabilityState() {
    static State* s = new State();  // lives for the process
    return *s;
}

std::atomic<bool> gActivityVisible{false};

void tellWatch(const Watch& w, uint32_t flags) {
    auto weak = w.callback;
    w.loop->post([weak, flags] {
        // The callback is looked up at delivery, not when posted, so an unscheduled watcher hears
        // nothing. The locked pointer keeps it alive while it runs, even if it unschedules itself.
        auto cb = weak.lock();
        if (cb && *cb) (*cb)(flags);
    });
}

// Starts the installed system's watch once there is something to watch. Called with the lock held.
std::shared_ptr<NetworkReachability::System> systemToWatchLocked() {
    State& s = reachabilityState();
    if (!s.system || s.systemWatched || s.watches.empty()) return nullptr;
    // Marked under the lock before the caller starts the watch, so two threads scheduling at once
    // cannot both start it.
    s.systemWatched = true;
    return s.system;
}

}  // namespace

void NetworkReachability::installSystem(std::shared_ptr<System> system) {
    std::shared_ptr<System> toWatch;
    {
        std::lock_guard lock(reachabilityState().mutex);
        reachabilityState().system = std::move(system);
        reachabilityState().systemWatched = false;
        toWatch = systemToWatchLocked();
    }
    // Called after the lock is released: systemChanged() takes the same mutex, and a system that
    // reports at once from watch() would otherwise deadlock.
    if (toWatch) toWatch->watch(&NetworkReachability::systemChanged);
    systemChanged();
}

void NetworkReachability::setSystemFlags(std::optional<uint32_t> flags) {
    std::vector<Watch> watches;
    {
        State& s = reachabilityState();
        std::lock_guard lock(s.mutex);
        // Repeating the same fixed flags tells nobody, but the first call always does, even when
        // the flags equal the initial ones.
        if (s.fixedSet && s.fixedFlags == flags) return;
        s.fixedSet = true;
        s.fixedFlags = flags;
        watches = s.watches;
    }
    // Each watcher hears the flags of this change, even when another change follows before delivery.
    for (const auto& w : watches) tellWatch(w, w.hostName.empty() ? 0u : flags.value_or(0u));
}

void NetworkReachability::useSystemAnswers() {
    {
        std::lock_guard lock(reachabilityState().mutex);
        if (!reachabilityState().fixedSet) return;
        reachabilityState().fixedSet = false;
        // Fixed answers are not written to lastTold. If the system last said 1 and a fixed 0
        // followed, a system answer of 1 would look already told; the reset lets it through.
        for (Watch& w : reachabilityState().watches) w.lastTold->reset();
    }
    systemChanged();
}

std::optional<uint32_t> NetworkReachability::systemFlags() {
    std::lock_guard lock(reachabilityState().mutex);
    return reachabilityState().fixedFlags;
}

void NetworkReachability::systemChanged() {
    std::vector<Watch> watches;
    std::shared_ptr<System> system;
    {
        State& s = reachabilityState();
        std::lock_guard lock(s.mutex);
        if (s.fixedSet || !s.system) return;
        system = s.system;
        // The copies share each watch's lastTold pointer, so what is recorded below holds for the
        // stored watch and for other threads' copies too.
        watches = s.watches;
    }
    for (const Watch& w : watches) {
        uint32_t flags = w.hostName.empty() ? 0u : system->flagsForHost(w.hostName).value_or(0u);
        {
            std::lock_guard lock(reachabilityState().mutex);
            if (reachabilityState().fixedSet) return;  // a fixed answer came meanwhile and was told
            // Comparing and recording under one lock keeps two concurrent calls from both telling
            // the same flags.
            if (*w.lastTold == flags) continue;
            *w.lastTold = flags;
        }
        tellWatch(w, flags);
    }
}

Ref<NetworkReachability> NetworkReachability::withHostName(std::string hostName) {
    return Ref<NetworkReachability>::adopt(new NetworkReachability(std::move(hostName)));
}

NetworkReachability::~NetworkReachability() { unschedule(); }

// Nothing means that the answer is not known, while 0 means unreachable. Watchers are told 0 in
// both cases. With no system installed, the fixed flags answer even if none were ever set, and
// they start as kReachable.
std::optional<uint32_t> NetworkReachability::flags() const {
    std::shared_ptr<System> system;
    std::optional<uint32_t> fixed;
    {
        std::lock_guard lock(reachabilityState().mutex);
        if (!reachabilityState().fixedSet) system = reachabilityState().system;
        fixed = reachabilityState().fixedFlags;
    }
    if (!system) {
        if (fixed && mHostName.empty()) return 0u;
        return fixed;
    }
    if (mHostName.empty()) return 0u;
    return system->flagsForHost(mHostName);
}

void NetworkReachability::scheduleOnRunLoop(RunLoop& loop, Callback callback) {
    // Dropping the earlier watch first leaves each object at most one; an empty callback therefore
    // just unschedules.
    unschedule();
    if (!callback) return;
    mLoop = &loop;
    mCallback = std::make_shared<Callback>(std::move(callback));
    std::shared_ptr<System> toWatch;
    {
        std::lock_guard lock(reachabilityState().mutex);
        // The empty lastTold makes the first system answer count as news. Scheduling itself posts
        // nothing to the watcher.
        reachabilityState().watches.push_back(
            {&loop, mCallback, this, mHostName, std::make_shared<std::optional<uint32_t>>()});
        toWatch = systemToWatchLocked();
    }
    if (toWatch) toWatch->watch(&NetworkReachability::systemChanged);
}

void NetworkReachability::unschedule() {
    if (!mCallback) return;
    {
        std::lock_guard lock(reachabilityState().mutex);
        // Watches are matched by address, so the entry must be gone before the object is; the
        // destructor sees to that by calling this method.
        std::erase_if(reachabilityState().watches, [&](const Watch& w) { return w.target == this; });
    }
    mCallback.reset();  // a post already queued finds the callback gone
    mLoop = nullptr;
}

void NetworkActivityIndicator::setVisible(bool visible) { gActivityVisible = visible; }
bool NetworkActivityIndicator::isVisible() { return gActivityVisible; }

}  // namespace gw
