/*
 * Forwards reachability reports to a delegate for as long as the object lives.
 */
#include "sdk/core/requests/GWReachabilityObserver.h"

#include "sdk/kernel/GWReachability.h"

namespace gw {

GWReachabilityObserver::GWReachabilityObserver(const GWDelegate& delegate) : mDelegate(delegate) {
    if (GWReachability* reachability = GWReachability::Instance()) reachability->addObserver(this);
}

GWReachabilityObserver::~GWReachabilityObserver() {
    if (GWReachability* reachability = GWReachability::Instance()) reachability->removeObserver(this);
}

void GWReachabilityObserver::onGameServerReachabilityChanges(NetworkReachabilityStatus, NetworkReachabilityStatus current) {
    // The Status is a temporary released once invoke returns; a receiver that needs it longer must
    // take its own reference.
    mDelegate.invoke(make<Status>(current).get());
}

}  // namespace gw
