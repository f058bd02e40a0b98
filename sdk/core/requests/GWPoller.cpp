/*
 * Runs the poll cycle: pollNow sends the last seen id of each registered class, the reply's
 * resources are filed under their class's state, and the classes that received some are announced.
 * mInPoll guards the cycle from sending until _onPollComplete, so both reply handlers must end
 * there or later polls would just be queued. A poll asked for meanwhile sets mQueuedPoll and is
 * made from _onPollComplete. Classes have to be registered before their resources are recognised
 * in a reply.
 */
#include "sdk/core/requests/GWPoller.h"

#include <algorithm>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWTimerHeartbeat.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/core/requests/GWService.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"
#include "sdk/kernel/OAuthURLResponse.h"

namespace gw {

GWPoller::GWPoller(Ref<GWProvider> provider, std::string sourceUrl)
    : mProvider(std::move(provider)), mSourceUrl(std::move(sourceUrl)) {}

// Invalidates the timer, whose target is this poller.
GWPoller::~GWPoller() { stopPolling(); }

void GWPoller::registerResourceClass(const GWResourceClass& resourceClass) {
    // An instance is created just to ask it for its element name and its discovery notification.
    Ref<GWResource> prototype = dynamicRefCast<GWResource>(ClassRegistry::create(resourceClass));
    if (!prototype) {
        logf("'%s' must derive from GWResource to be work with the Polling system.", resourceClass.c_str());
        return;
    }
    const std::string name = prototype->getResourceName();
    mRegisteredResources.addResource(name, resourceClass);
    auto type = make<GWPollerResourceType>(name, prototype->getResourceDiscoveredNotification());
    auto it = std::find_if(mChronologicalResourceTypes.begin(), mChronologicalResourceTypes.end(),
                           [&](const auto& entry) { return entry.first == resourceClass; });
    // Registering a class again replaces its state in place, so its parameter keeps its position
    // and is not sent twice.
    if (it != mChronologicalResourceTypes.end()) {
        it->second = type;
    } else {
        mChronologicalResourceTypes.emplace_back(resourceClass, type);
    }
}

GWResourceClass GWPoller::getRegisteredResourceClassWithName(const std::string& name) const {
    return mRegisteredResources.getTypeNamed(name);
}

// The list owns the result; registering the class again replaces that state, so the pointer should
// not be kept.
GWPollerResourceType* GWPoller::resourceTypeFor(const GWResourceClass& resourceClass) const {
    for (const auto& [cls, type] : mChronologicalResourceTypes)
        if (cls == resourceClass) return type.get();
    return nullptr;
}

void GWPoller::changePollingFrequency(double seconds) {
    // The old timer goes first, or two timers would be polling side by side.
    stopPolling();
    if (seconds > 0) mHeartbeat = GWTimerHeartbeat::scheduledTimerWithInterval(seconds, this, &GWPoller::pollNow);
}

void GWPoller::resetToDefaultPollingFrequency() {
    changePollingFrequency(static_cast<double>(GWCoreHost::current().getPollingFrequencyDefault()));
}

void GWPoller::stopPolling() {
    if (mHeartbeat) mHeartbeat->invalidate();
    mHeartbeat.reset();
}

// A timer that has been invalidated elsewhere counts as not polling.
double GWPoller::getPollingFrequency() const { return mHeartbeat && mHeartbeat->isValid() ? mHeartbeat->interval() : 0.0; }

void GWPoller::pollNow() {
    // Returns before any flag changes, so a poll asked for while logged out is dropped, not
    // queued.
    if (!mProvider->isAuthenticated()) return;
    if (mInPoll) {
        mQueuedPoll = true;
        return;
    }
    mQueuedPoll = false;
    // Set before the request goes out, so a pollNow reached during sending is queued and does not
    // start a second request.
    mInPoll = true;

    GWPointer<GWHttpNestedQueryStringWriter> writer(new GWHttpNestedQueryStringWriter());
    // With two classes seen up to 120 and 7, the query carries both numbers, each under its
    // class's own parameter name.
    for (const auto& [cls, type] : mChronologicalResourceTypes) {
        std::string lastSeen = std::to_string(type->lastSeenId());
        writer->io(type->idParameterName().c_str(), lastSeen);
    }
    Ref<GWRequestHandle> handle =
        mProvider->performAction(mSourceUrl, writer->getQueryParametersAsURLRequestParameters(), "GET",
                                 GWDelegate(this, &GWPoller::_onSucceededDownloading), GWDelegate(this, &GWPoller::_onFailedDownloading),
                                 mRequestType, nullptr);
    // Refused (the player has not approved the SDK, or it is switched off): no delegate will end this
    // poll, so it ends here and the next tick asks again.
    if (!handle) mInPoll = false;
}

void GWPoller::clearCacheForResourceClass(const GWResourceClass& resourceClass) { clearCacheAndForceLastSeenId(0, resourceClass); }

void GWPoller::clearCacheAndForceLastSeenId(int64_t lastSeenId, const GWResourceClass& resourceClass) {
    if (GWPollerResourceType* type = resourceTypeFor(resourceClass)) {
        // The id is forced last, so the given value stands whatever the marking does to the state.
        type->markNewResourcesOld();
        type->forceLastSeenId(lastSeenId);
    }
}

void GWPoller::_onSucceededDownloading(Object* object) {
    // A listener to the notifications below may release the poller, which _onPollComplete still
    // needs.
    Ref<GWPoller> keep(this);
    auto* loader = dynamic_cast<OAuthAPIRequestLoader*>(object);
    Ref<GWPaginatedSeries> series = loader ? GWService::seriesFromReply(*loader, &mRegisteredResources, "GWPoller " + mSourceUrl) : nullptr;
    // A reply that arrived but could not be read also ends as a failed poll; its status, say 200,
    // goes with the notice if the loader reports no error.
    if (!series) {
        _onFailedDownloading(object);
        return;
    }
    // Holds each class once, in order of first appearance: five resources of one class and two of
    // another lead to two notifications, not seven.
    std::vector<GWPollerResourceType*> touched;
    for (const Ref<Object>& object : series->objects()) {
        auto* resource = dynamic_cast<GWResource*>(object.get());
        if (!resource) continue;
        // The class is looked up by element name; a resource whose name leads to no registered
        // class is skipped.
        GWPollerResourceType* type = resourceTypeFor(mRegisteredResources.getTypeNamed(resource->getResourceName()));
        if (!type) continue;
        type->addResource(Ref<GWResource>(resource));
        if (std::find(touched.begin(), touched.end(), type) == touched.end()) touched.push_back(type);
    }
    // Announcing starts after the whole reply has been filed, so the first listener already finds
    // the other classes up to date.
    for (GWPollerResourceType* type : touched) {
        Notification discovery;
        discovery.name = type->discoveryNotification();
        discovery.userInfo = Value::dict({{GWPollerNotificationKeyForResources, Value(type->newResources().size())}});
        discovery.userObject = GWPaginatedSeries::paginatedSeriesFromArray(type->newResources());
        // Comes after the count and the series have been taken from the new resources, and before
        // the post, so a listener that calls back into the poller does not meet them as new. A
        // class without a notification name is marked too; just its post is skipped.
        type->markNewResourcesOld();
        if (!discovery.name.empty()) NotificationCenter::defaultCenter().post(discovery);
    }
    // Posted while mInPoll is still set: a listener that calls pollNow has its poll queued, and
    // the next line makes it.
    NotificationCenter::defaultCenter().post(GWPollingSucceededNotification, this, Value());
    _onPollComplete();
}

void GWPoller::_onFailedDownloading(Object* object) {
    Ref<GWPoller> keep(this);
    auto* loader = dynamic_cast<OAuthAPIRequestLoader*>(object);
    // The reply's status goes with the notice (0 when none came), so that a listener can tell a server
    // that refused from one that cannot be reached. Without it a page that polls could only treat every
    // failure alike: a conversation was closed on the player, and what he was typing lost, whenever
    // the network dropped.
    int64_t status = 0;
    // A loader error leaves the status at 0 even if a response object exists.
    if (loader && !loader->error() && loader->oauthResponse()) status = loader->oauthResponse()->statusCode();
    NotificationCenter::defaultCenter().post(GWPollingFailedNotification, this,
                                             Value::dict({{GWPollerNotificationKeySourceUrl, Value(mSourceUrl)},
                                                          {GWPollerNotificationKeyHttpStatus, Value(status)}}));
    _onPollComplete();
}

void GWPoller::_onPollComplete() {
    // Must be cleared before pollNow is called, which would otherwise just queue itself again.
    mInPoll = false;
    if (mQueuedPoll) {
        mQueuedPoll = false;
        pollNow();
    }
}

}  // namespace gw
