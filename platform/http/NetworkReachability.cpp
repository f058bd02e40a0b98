#include "platform/http/NetworkReachability.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace gw {
namespace {

struct Watch {
    RunLoop* loop;
    std::weak_ptr<NetworkReachability::Callback> callback;
    const NetworkReachability* target;  // only compared: the target may go away on its own thread
    bool hasHost;                       // a target without a host name is never reachable
};

struct State {
    std::mutex mutex;
    std::optional<uint32_t> flags = NetworkReachability::kReachable;
    std::vector<Watch> watches;
};

State& state() {
    static State* s = new State();  // lives for the process
    return *s;
}

std::atomic<bool> gActivityVisible{false};

}  // namespace

void NetworkReachability::setSystemFlags(std::optional<uint32_t> flags) {
    std::vector<Watch> watches;
    {
        std::lock_guard lock(state().mutex);
        if (state().flags == flags) return;
        state().flags = flags;
        watches = state().watches;
    }
    for (const auto& w : watches) {
        // Each watcher hears the flags of this change, even when another change follows before delivery.
        uint32_t reported = w.hasHost ? flags.value_or(0u) : 0u;
        auto weak = w.callback;
        w.loop->post([weak, reported] {
            auto cb = weak.lock();
            if (cb && *cb) (*cb)(reported);
        });
    }
}

std::optional<uint32_t> NetworkReachability::systemFlags() {
    std::lock_guard lock(state().mutex);
    return state().flags;
}

Ref<NetworkReachability> NetworkReachability::withHostName(std::string hostName) {
    return Ref<NetworkReachability>::adopt(new NetworkReachability(std::move(hostName)));
}

NetworkReachability::~NetworkReachability() { unschedule(); }

std::optional<uint32_t> NetworkReachability::flags() const {
    auto flags = systemFlags();
    if (flags && mHostName.empty()) return 0u;
    return flags;
}

void NetworkReachability::scheduleOnRunLoop(RunLoop& loop, Callback callback) {
    unschedule();
    if (!callback) return;
    mLoop = &loop;
    mCallback = std::make_shared<Callback>(std::move(callback));
    std::lock_guard lock(state().mutex);
    state().watches.push_back({&loop, mCallback, this, !mHostName.empty()});
}

void NetworkReachability::unschedule() {
    if (!mCallback) return;
    {
        std::lock_guard lock(state().mutex);
        std::erase_if(state().watches, [&](const Watch& w) { return w.target == this; });
    }
    mCallback.reset();  // a post already queued finds the callback gone
    mLoop = nullptr;
}

void NetworkActivityIndicator::setVisible(bool visible) { gActivityVisible = visible; }
bool NetworkActivityIndicator::isVisible() { return gActivityVisible; }

}  // namespace gw
