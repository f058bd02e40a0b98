/*
 * Fetches announcement replies, flattens and sorts them, and keeps the result of the SDK's own
 * refresh. downloadAnnouncements sends its request through downloadAnnouncementsOnSuccess; the
 * reply then passes through _combineSectionsAndSort, which hands one series to
 * _onAnnouncementsDownloaded, where it is stored and its unread ones are counted.
 * recentAnnouncementsForApplication uses the same combining step but ends at the caller's delegate
 * and stores nothing. Changes of the count go through setUnseenCount, so that the stored number
 * and the posted one agree.
 */
#include "sdk/services/community/GWAnnouncementService.h"

#include <algorithm>

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWDateFormatter.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/community/GWAnnouncement.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWForumService.h"

namespace gw {
namespace {

// Registers the class under the name that populateKnownResources gives for "discussion"; the two
// strings must stay the same.
const ClassRegistrar<GWAnnouncement> kAnnouncement("GWAnnouncement");

std::string announcementsPath(const std::string& applicationId) {
    return "client_applications/" + applicationId + "/forums/announcements.xml";
}

}  // namespace

void GWAnnouncementService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource("discussion", "GWAnnouncement");
    map->addResource("post", "GWForumPost");
}

Ref<GWRequestHandle> GWAnnouncementService::downloadAnnouncementsOnSuccess(const GWDelegate& onSuccess,
                                                                           const GWDelegate& onFailure) {
    GWAnnouncementService* self = sharedInstance();
    if (!self) return nullptr;
    GWServicesHost& host = GWServicesHost::current();
    Parameters params = GWService::newParameters();
    // This date is what limits the reply to newer announcements; recentAnnouncementsForApplication
    // sends no parameters and so sets no such limit.
    params->addAsciiParameter("since", GWDateFormatter::httpFormatter()->stringFromDate(host.lastAnnouncementDateForLocalUser()));
    return self->getAction(announcementsPath(host.clientApplicationId()), params, onSuccess, onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWAnnouncementService::downloadAnnouncements() {
    GWAnnouncementService* self = sharedInstance();
    if (!self) return nullptr;
    // The reply is handled in two stages: store wraps the final step and travels as the second
    // argument of _combineSectionsAndSort, which invokes it with the combined series.
    auto store = GWDelegateChained::delegateWith(GWDelegate(self, &GWAnnouncementService::_onAnnouncementsDownloaded));
    return downloadAnnouncementsOnSuccess(GWDelegate(self, &GWAnnouncementService::_combineSectionsAndSort, store.get()),
                                          GWDelegate(self, &GWAnnouncementService::_onDownloadFailed));
}

void GWAnnouncementService::recentAnnouncementsForApplication(const std::string& applicationId, const GWDelegate& onSuccess,
                                                              const GWDelegate& onFailure) {
    GWAnnouncementService* self = sharedInstance();
    if (!self) return;
    auto next = GWDelegateChained::delegateWith(onSuccess);
    self->getAction(announcementsPath(applicationId), nullptr,
                    GWDelegate(self, &GWAnnouncementService::_combineSectionsAndSort, next.get()), onFailure, 0, nullptr);
}

// Calls `next` even when the reply is null, empty or of another type: the receiver then gets an
// empty series, not null.
void GWAnnouncementService::_combineSectionsAndSort(Object* result, Object* next) {
    auto combined = GWPaginatedSeries::paginatedSeries();
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    std::vector<Ref<GWAnnouncement>> found;
    auto take = [&](const GWPaginatedSeries& from) {
        for (const Ref<Object>& object : from)
            if (auto* announcement = dynamic_cast<GWAnnouncement*>(object.get())) found.emplace_back(announcement);
    };
    if (series && series->count() > 0) {
        // The first object decides the shape of the whole reply. Two sections with pages of 2 and
        // 3 announcements give 5; a section without a page adds none, and neither does a loose
        // announcement among the sections.
        if (dynamic_cast<GWTableSectionDescription*>(series->objectAtIndex(0).get())) {
            for (const Ref<Object>& object : *series)
                if (auto* section = dynamic_cast<GWTableSectionDescription*>(object.get()); section && section->page())
                    take(*section->page());
        } else {
            take(*series);
        }
    }
    // Stable, so announcements that compare as equal keep the order of the reply.
    std::stable_sort(found.begin(), found.end(),
                     [](const Ref<GWAnnouncement>& a, const Ref<GWAnnouncement>& b) { return a->compareByCreationDate(*b) < 0; });
    for (const auto& announcement : found) combined->addObject(announcement);
    if (auto* chained = dynamic_cast<GWDelegateChained*>(next)) chained->invokeWith(combined.get());
}

void GWAnnouncementService::_onAnnouncementsDownloaded(Object* result) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    // Stored before setUnseenCount posts, so whoever reacts to the new count finds the set it
    // belongs to.
    mAnnouncements = Ref<GWPaginatedSeries>(series);
    mLastDownloadFailed = false;
    uint32_t unread = 0;
    if (series)
        for (const Ref<Object>& object : *series)
            if (auto* announcement = dynamic_cast<GWAnnouncement*>(object.get()); announcement && announcement->isUnread()) ++unread;
    setUnseenCount(unread);
}

Ref<GWRequestHandle> GWAnnouncementService::getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate&) {
    onSuccess.invoke(mAnnouncements);
    return nullptr;
}

// Posts on each call, even when the count is the same as before.
void GWAnnouncementService::setUnseenCount(uint32_t count) {
    mUnseenAnnouncementCount = count;
    GWServicesHost::current().postUnreadAnnouncementCountChangedTo(count);
}

void GWAnnouncementService::announcementWasRead() {
    // The count is unsigned: lowering it from 0 would wrap to 4294967295.
    if (mUnseenAnnouncementCount > 0) setUnseenCount(mUnseenAnnouncementCount - 1);
}

void GWAnnouncementService::markAllAnnouncementsAsRead() {
    if (GWAnnouncementService* self = sharedInstance()) self->setUnseenCount(0);
}

void GWAnnouncementService::clearLocalAnnouncements() {
    markAllAnnouncementsAsRead();
    if (GWAnnouncementService* self = sharedInstance()) self->mAnnouncements.reset();
}

uint32_t GWAnnouncementService::unreadAnnouncements() {
    GWAnnouncementService* self = sharedInstance();
    return self ? self->mUnseenAnnouncementCount : 0;
}

Ref<GWRequestHandle> GWAnnouncementService::getPostsForAnnouncement(const std::string& announcementId, int32_t page,
                                                                    const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    // An announcement is read as a forum thread, so its id serves as the thread id.
    return GWForumService::getPostsForThread(announcementId, page, onSuccess, onFailure);
}

}  // namespace gw
