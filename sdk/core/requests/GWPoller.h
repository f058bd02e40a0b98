#pragma once
// Asks the server at a fixed period for the resources that are new since the last poll and announces
// them by notification. For each registered resource class it remembers the largest id seen and sends
// it with the next poll ("last_seen_<element>_id"), so the server answers only newer objects. At most
// one poll request is outstanding; polls asked for meanwhile collapse into one, made as soon as the
// outstanding one ends. A period of 0 stops polling. Main thread only.
//
// Notifications (default center):
//   a class's discovery notification (GWResource::getResourceDiscoveredNotification), sender null:
//       userObject is a GWPaginatedSeries of the class's new resources in reply order, and userInfo's
//       GWPollerNotificationKeyForResources entry holds their number;
//   "GWPollingFailed", sender this poller: userInfo's GWPollerNotificationKeySourceUrl entry holds
//       the polled path and its GWPollerNotificationKeyHttpStatus entry the reply's HTTP status (0 when
//       no reply arrived: the server could not be reached). Posted for a failed request and for a
//       reply that is not well-formed XML; the last seen ids stay, so the next poll asks for the same
//       range;
//   "GWPollingSucceeded", sender this poller: after each well-formed reply, new resources or none.
//   (A page that said the server was away had nothing else to hear that it is back when a poll brings
//   nothing new: its notice would stay up, wrong, until something was posted.)

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/GWWeakTarget.h"
#include "sdk/core/requests/GWPollerResourceType.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWProvider;

inline constexpr const char* GWPollerNotificationKeyForResources = "GWPollerNotificationKeyResources";
inline constexpr const char* GWPollerNotificationKeySourceUrl = "GWPollerNotificationKeySourceUrl";
inline constexpr const char* GWPollerNotificationKeyHttpStatus = "GWPollerNotificationKeyHttpStatus";
inline constexpr const char* GWPollingFailedNotification = "GWPollingFailed";
inline constexpr const char* GWPollingSucceededNotification = "GWPollingSucceeded";

class GWPoller : public Object, public GWCallbackable, public GWWeakTarget {
public:
    // A poller of `sourceUrl` (relative to "server-url") through `provider` (retained; not null); no
    // class registered, not polling.
    GWPoller(Ref<GWProvider> provider, std::string sourceUrl);
    ~GWPoller() override;

    // Registers a resource class by its registered name: its element name joins the map the replies
    // are read with (a name registered twice: the first class wins) and its remembered state starts
    // afresh (last seen id 0). A name that is no resource class is reported and ignored.
    void registerResourceClass(const GWResourceClass& resourceClass);
    // The class registered under the element name `name`; empty when none.
    GWResourceClass getRegisteredResourceClassWithName(const std::string& name) const;

    // Stops polling; unless `seconds` is 0 (or not positive), polls every `seconds` from now on. No
    // poll is made at once.
    void changePollingFrequency(double seconds);
    // The host's default period (GWCoreHost::getPollingFrequencyDefault).
    void resetToDefaultPollingFrequency();
    void stopPolling();
    // The running period in seconds; 0 while not polling.
    double getPollingFrequency() const;

    // One poll now; also the timer's action. Nothing while nobody is logged in; only queued while a
    // poll is outstanding. A poll the provider refuses ends at once (the next tick tries again).
    void pollNow();
    // The provider's request type of each poll (GWActionRequest): 0, the default, shows the SDK's error
    // screens for a failed poll; 3 leaves the failure to whoever watches GWPollingFailed. (A chat room
    // polls every 3 s: with 0, each failed poll while the network is down would push another error
    // page over the room, faster than the player could leave them, and the room could not be used.)
    void setRequestType(int32_t type) { mRequestType = type; }
    int32_t requestType() const { return mRequestType; }

    // Forgets what was seen of the class: the next poll asks for everything (or from `lastSeenId`).
    void clearCacheForResourceClass(const GWResourceClass& resourceClass);
    void clearCacheAndForceLastSeenId(int64_t lastSeenId, const GWResourceClass& resourceClass);

    // Inspection.
    bool isInPoll() const { return mInPoll; }
    bool isPollQueued() const { return mQueuedPoll; }
    const std::string& sourceUrl() const { return mSourceUrl; }
    // The remembered state of the class; null when it is not registered.
    GWPollerResourceType* resourceTypeFor(const GWResourceClass& resourceClass) const;

    // Reply handling, reached through the poll request's delegates.
    void _onSucceededDownloading(Object* loader);
    // `loader` is the failed request (null: none).
    void _onFailedDownloading(Object* loader);
    void _onPollComplete();

private:
    Ref<GWProvider> mProvider;
    GWResourceNameMap mRegisteredResources;  // element name → class, for reading replies
    // class → its state, in registration order (the order of the poll's parameters).
    std::vector<std::pair<GWResourceClass, Ref<GWPollerResourceType>>> mChronologicalResourceTypes;
    Ref<Timer> mHeartbeat;  // null while not polling
    bool mInPoll = false;
    bool mQueuedPoll = false;
    int32_t mRequestType = 0;
    std::string mSourceUrl;
};

}  // namespace gw
