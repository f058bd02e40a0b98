/*
 * Tracks the highest id and the new arrivals of one resource class.
 */
#include "sdk/core/requests/GWPollerResourceType.h"

#include "sdk/core/GWResourceFieldCodec.h"

namespace gw {

// mName is declared before mIdParameterName, so the parameter name is built from the member
// already filled, not from the moved-out argument.
GWPollerResourceType::GWPollerResourceType(std::string name, std::string discoveryNotification)
    : mName(std::move(name)), mIdParameterName("last_seen_" + mName + "_id"), mDiscoveryNotification(std::move(discoveryNotification)) {}

void GWPollerResourceType::addResource(const Ref<GWResource>& resource) {
    if (!resource) return;
    const int64_t id = resource->resourceId() ? GWResourceFieldCodec<int64_t>::fromText(*resource->resourceId()) : 0;
    if (id > mLastSeenId) mLastSeenId = id;
    mNewResources.push_back(Ref<Object>(resource));
}

}  // namespace gw
