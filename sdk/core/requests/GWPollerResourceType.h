#pragma once
// What the poller remembers of one registered resource class: the largest id seen so far (sent with
// the next poll, so the server answers only newer objects), the objects of the class that the current
// reply brought, and the names of its poll parameter and discovery notification. Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/GWResource.h"

namespace gw {

class GWPollerResourceType : public Object {
public:
    // For the element name `name` ("chat_message"): the parameter "last_seen_<name>_id", last seen id
    // 0, an empty list.
    GWPollerResourceType(std::string name, std::string discoveryNotification);

    // Raises the last seen id to the resource's id when that is greater, then appends the resource
    // (retained) whatever its id. The id is read as a typed field's 64-bit integer (the number the
    // text begins with; 0 when there is none).
    void addResource(const Ref<GWResource>& resource);
    // Empties the list of new resources.
    void markNewResourcesOld() { mNewResources.clear(); }

    void clearLastSeenId() { mLastSeenId = 0; }
    void forceLastSeenId(int64_t id) { mLastSeenId = id; }
    void setLastSeenId(int64_t id) { mLastSeenId = id; }
    int64_t lastSeenId() const { return mLastSeenId; }
    const std::vector<Ref<Object>>& newResources() const { return mNewResources; }
    const std::string& name() const { return mName; }
    const std::string& idParameterName() const { return mIdParameterName; }
    const std::string& discoveryNotification() const { return mDiscoveryNotification; }
    void setNewResources(std::vector<Ref<Object>> resources) { mNewResources = std::move(resources); }
    void setName(std::string name) { mName = std::move(name); }
    void setIdParameterName(std::string name) { mIdParameterName = std::move(name); }
    void setDiscoveryNotification(std::string name) { mDiscoveryNotification = std::move(name); }

private:
    std::vector<Ref<Object>> mNewResources;  // of the current reply, in reply order
    int64_t mLastSeenId = 0;
    std::string mName;
    std::string mIdParameterName;
    std::string mDiscoveryNotification;
};

}  // namespace gw
