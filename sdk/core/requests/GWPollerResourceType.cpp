#include "sdk/core/requests/GWPollerResourceType.h"

#include <charconv>

namespace gw {

GWPollerResourceType::GWPollerResourceType(std::string name, std::string discoveryNotification)
    : mName(std::move(name)), mIdParameterName("last_seen_" + mName + "_id"), mDiscoveryNotification(std::move(discoveryNotification)) {}

void GWPollerResourceType::addResource(const Ref<GWResource>& resource) {
    if (!resource) return;
    int64_t id = 0;
    if (const auto& text = resource->resourceId()) {
        auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), id);
        if (ec != std::errc() || end != text->data() + text->size()) id = 0;
    }
    if (id > mLastSeenId) mLastSeenId = id;
    mNewResources.push_back(Ref<Object>(resource));
}

}  // namespace gw
