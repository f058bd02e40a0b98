/*
 * Turns the platform's reachability flags for the game server's host into one status and reports
 * it to observers. The constructor schedules a target on the main run loop; its callback and a
 * direct read of the flags both end in setIsTargetReachableAccordingToFlags, which stores the
 * status and then tells the observers, even when it is unchanged. Callbacks go through Instance(),
 * so one that comes while the slot is empty is dropped.
 */
#include "sdk/kernel/GWReachability.h"

#include <algorithm>

#include "platform/http/URL.h"
#include "sdk/kernel/GWSettings.h"

namespace gw {
namespace {

std::unique_ptr<GWReachability>& instanceSlot() {
    static std::unique_ptr<GWReachability> slot;
    return slot;
}

}  // namespace

void GWReachability::Initialize() {
    instanceSlot().reset();
    instanceSlot().reset(new GWReachability());
}

void GWReachability::Shutdown() { instanceSlot().reset(); }

GWReachability* GWReachability::Instance() { return instanceSlot().get(); }

GWReachability::GWReachability() {
    std::string host;
    // GWSettings must be initialised before this for the host to be found; with no setting or no
    // parsable URL the host stays empty.
    if (GWSettings* settings = GWSettings::Instance()) {
        if (auto serverUrl = settings->getSetting("server-url")) {
            if (auto url = URL::parse(*serverUrl)) host = url->host();
        }
    }
    mTarget = NetworkReachability::withHostName(host);
    NetworkReachability* target = mTarget.get();
    mTarget->scheduleOnRunLoop(RunLoop::main(),
                               [target](uint32_t flags) { networkReachabilityCallBack(target, flags, nullptr); });
    // Sets the first status directly: the slot is still empty during construction, so the callback
    // would find no instance.
    updateNetworkReachabilityNow();
}

GWReachability::~GWReachability() {
    if (mTarget) mTarget->unschedule();
}

void GWReachability::addObserver(GWIReachabilityObserver* observer) { mObservers.push_back(observer); }

void GWReachability::removeObserver(GWIReachabilityObserver* observer) {
    auto it = std::find(mObservers.begin(), mObservers.end(), observer);
    if (it != mObservers.end()) mObservers.erase(it);
}

void GWReachability::networkReachabilityCallBack(NetworkReachability*, uint32_t flags, void*) {
    if (GWReachability* self = Instance()) self->setIsTargetReachableAccordingToFlags(flags);
}

void GWReachability::updateNetworkReachabilityNow() { setIsTargetReachableAccordingToFlags(mTarget->flags().value_or(0)); }

NetworkReachabilityStatus GWReachability::statusForFlags(uint32_t flags) {
    // A connection still to be set up rules the host out unless it is WWAN: kReachable with
    // kConnectionRequired gives NotReachable, and adding kIsWWAN gives
    // ReachableViaCarrierDataNetwork.
    bool reachable = (flags & NetworkReachability::kReachable) &&
                     (!(flags & NetworkReachability::kConnectionRequired) || (flags & NetworkReachability::kIsWWAN));
    if (!reachable) return NotReachable;
    return (flags & NetworkReachability::kIsWWAN) ? ReachableViaCarrierDataNetwork : ReachableViaLocalNetwork;
}

void GWReachability::setIsTargetReachableAccordingToFlags(uint32_t flags) {
    NetworkReachabilityStatus previous = mStatus;
    mStatus = statusForFlags(flags);
    notifyObservers(previous);
}

void GWReachability::notifyObservers(NetworkReachabilityStatus previous) {
    // An observer may remove itself or others while being told: each one is called only while it is
    // still registered, and the list may change under the walk.
    auto snapshot = mObservers;
    std::vector<GWIReachabilityObserver*> remaining = mObservers;
    for (GWIReachabilityObserver* o : snapshot) {
        auto it = std::find(remaining.begin(), remaining.end(), o);
        if (it == remaining.end()) continue;
        remaining.erase(it);
        if (std::find(mObservers.begin(), mObservers.end(), o) == mObservers.end()) continue;
        o->onGameServerReachabilityChanges(previous, mStatus);
        // This object may be gone by now, so the static Instance() is asked before any member is
        // touched again.
        if (Instance() != this) return;  // an observer shut reachability down
    }
}

}  // namespace gw
