/*
 * Downloads announcements, sorts each section and hands the lists to one class-wide delegate; it
 * also fetches the replies to a single announcement and marks it read. A download belongs to no
 * instance, so a shared target object receives its reply, with the sort type carried along as an
 * extra argument. Replies about one announcement come back to that instance instead. Both kinds of
 * request are registered under kModule, so clearing the delegate cancels them.
 */
#include "sdk/services/community/GWAnnouncement.h"

#include <algorithm>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWForumService.h"

namespace gw {
namespace {

GWAnnouncementDelegate*& announcementDelegate() {
    static GWAnnouncementDelegate* delegate = nullptr;
    return delegate;
}

// The sort type a download carries to its reply.
struct SortType : Object {
    // Boxes the number as an Object, the type in which the reply handler receives its extra
    // argument.
    explicit SortType(uint32_t v) : value(v) {}
    uint32_t value;
};

// The announcements of section `index` of `series`, sorted by `sortType`.
std::vector<Ref<GWAnnouncement>> sectionAnnouncements(const GWPaginatedSeries& series, size_t index, uint32_t sortType) {
    std::vector<Ref<GWAnnouncement>> list;
    // An entry that is not a section, or a section without a page, gives an empty list instead of
    // an error.
    auto* section = dynamic_cast<GWTableSectionDescription*>(series.objectAtIndex(index).get());
    if (!section || !section->page()) return list;
    for (const Ref<Object>& object : *section->page())
        if (auto* announcement = dynamic_cast<GWAnnouncement*>(object.get())) list.emplace_back(announcement);
    // Turns the three-way result into "comes before". Equal dates give false both ways, which
    // std::stable_sort requires of its comparison.
    auto by = [sortType](const Ref<GWAnnouncement>& a, const Ref<GWAnnouncement>& b) {
        return sortType == GWAnnouncement::kSortByCreationDate ? a->compareByCreationDate(*b) < 0
                                                                : a->compareByUpdateDate(*b) < 0;
    };
    // The test is needed because `by` treats every value other than kSortByCreationDate as update
    // date; with 5, say, the list must stay in reply order. The stable sort also keeps
    // announcements with equal dates in that order.
    if (sortType == GWAnnouncement::kSortByCreationDate || sortType == GWAnnouncement::kSortByUpdateDate)
        std::stable_sort(list.begin(), list.end(), by);
    return list;
}

// Receives the class's downloads.
struct AnnouncementModuleTarget : Object, GWCallbackable {
    void onDownloaded(Object* result, Object* sortType) {
        auto* series = dynamic_cast<GWPaginatedSeries*>(result);
        auto* sort = dynamic_cast<SortType*>(sortType);
        GWAnnouncementDelegate* d = announcementDelegate();
        if (!series || !d) return;
        // Falls back to creation date when no sort type came with the reply.
        uint32_t type = sort ? sort->value : GWAnnouncement::kSortByCreationDate;
        d->didDownloadAnnouncementsAppAnnouncements(sectionAnnouncements(*series, 0, type), sectionAnnouncements(*series, 1, type));
    }
    void onFailed(Object*) {
        if (auto* d = announcementDelegate()) d->didFailDownloadAnnouncements();
    }
};

// The static reference keeps the target alive between calls, so every download can be bound to the
// same object.
AnnouncementModuleTarget* announcementModuleTarget() {
    static Ref<AnnouncementModuleTarget> target = make<AnnouncementModuleTarget>();
    return target.get();
}

// Newest first: this one sorts before `theirs` when it is newer. An announcement without a date
// sorts after every dated one.
int compareDates(std::optional<Date> mine, std::optional<Date> theirs) {
    // Handles missing dates before either is dereferenced: only mine gives -1, only theirs gives
    // 1, neither gives 0.
    if (!mine || !theirs) return mine ? -1 : theirs ? 1 : 0;
    // With mine at 200 and theirs at 100 the answer is -1, so the newer one comes first. Comparing
    // instead of subtracting avoids squeezing a difference into an int.
    if (theirs->secondsSince1970 < mine->secondsSince1970) return -1;
    if (mine->secondsSince1970 < theirs->secondsSince1970) return 1;
    return 0;
}

}  // namespace

GWPointer<GWResourceDataMap> GWAnnouncement::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        // The thread's fields go in first, then the announcement's own are added to the same map,
        // which all instances share.
        addThreadFields(*m);
        m->addField("important", &GWAnnouncement::setImportantFromString, &GWAnnouncement::importantAsString);
        m->addField("unread", &GWAnnouncement::setUnreadFromString, &GWAnnouncement::unreadAsString);
        // Registered with a setter and no getter, since only the post's body is kept and there is
        // no post object to hand back.
        m->addNestedResourceField(
            "post", [](GWResource& r, const auto& v) { static_cast<GWAnnouncement&>(r).setPost(v.resource.get()); },
            "GWForumPost");
        m->addField("linked_client_application_id", &GWAnnouncement::setLinkedClientApplicationId,
                    &GWAnnouncement::linkedClientApplicationId);
        m->addField("created_at", &GWAnnouncement::setOriginalPostDateFromString);
        return m;
    }();
    return map;
}

void GWAnnouncement::setImportantFromString(const std::string& text) { mImportant = GWResourceFieldCodec<bool>::fromText(text); }
std::string GWAnnouncement::importantAsString() const { return GWResourceFieldCodec<bool>::toText(mImportant); }
void GWAnnouncement::setUnreadFromString(const std::string& text) { mUnread = GWResourceFieldCodec<bool>::fromText(text); }
std::string GWAnnouncement::unreadAsString() const { return GWResourceFieldCodec<bool>::toText(mUnread); }
void GWAnnouncement::setOriginalPostDateFromString(const std::string& text) {
    mOriginalPostDate = GWResourceFieldCodec<Date>::fromText(text);
}

void GWAnnouncement::setPost(GWResource* post) {
    // Null or another type of resource leaves the present body unchanged.
    if (auto* p = dynamic_cast<GWForumPost*>(post)) mBody = p->body();
}

void GWAnnouncement::setDelegate(GWAnnouncementDelegate* delegate) {
    announcementDelegate() = delegate;
    // Runs after the slot is emptied, so a handler called during cancelling would report to
    // nobody.
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

GWAnnouncementDelegate* GWAnnouncement::delegate() { return announcementDelegate(); }

Ref<GWRequestHandle> GWAnnouncement::downloadAnnouncementsAndSortBy(uint32_t sortType) {
    // Each call boxes its own value, so two downloads running at once can ask for different
    // orders.
    auto sort = make<SortType>(sortType);
    return GWRequestHandlesForModule::registered(GWAnnouncementService::downloadAnnouncementsOnSuccess(
        GWDelegate(announcementModuleTarget(), &AnnouncementModuleTarget::onDownloaded, sort.get()), GWDelegate(announcementModuleTarget(), &AnnouncementModuleTarget::onFailed)), GWAnnouncement::kModule);
}

Ref<GWRequestHandle> GWAnnouncement::getPosts() {
    return GWRequestHandlesForModule::registered(GWForumService::getPostsForThread(resourceId().value_or(""), 1,
                                                        GWDelegate(this, &GWAnnouncement::_getPostsSuccess),
                                                        GWDelegate(this, &GWAnnouncement::_getPostsFailure)), GWAnnouncement::kModule);
}

void GWAnnouncement::_getPostsSuccess(Object* result) {
    // A null or unexpected result leaves the list empty and so ends in the failure path below.
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    std::vector<Ref<GWForumPost>> posts;
    if (series)
        for (const Ref<Object>& object : *series)
            if (auto* post = dynamic_cast<GWForumPost*>(object.get())) posts.emplace_back(post);
    // A thread holds at least the announcement's own post, so an empty list counts as a failure.
    // The early return also protects the erase below, which is undefined on an empty vector.
    if (posts.empty()) {
        _getPostsFailure(nullptr);
        return;
    }
    // Relies on the first page starting with that post. Three posts become two replies; a single
    // post becomes an empty list, still reported as success.
    posts.erase(posts.begin());  // the announcement itself
    if (auto* d = announcementDelegate()) d->didGetPosts(posts, this);
}

void GWAnnouncement::_getPostsFailure(Object*) {
    if (auto* d = announcementDelegate()) d->didFailGetPostsGWAnnouncement(this);
}

void GWAnnouncement::markAsRead() {
    // Makes repeated calls harmless: the unread count is lowered once per unread announcement.
    if (!mUnread) return;
    // Without a service instance the count is left alone, but the date is still recorded and the
    // flag cleared.
    if (GWAnnouncementService* service = GWAnnouncementService::sharedInstance()) service->announcementWasRead();
    // Without a date there is nothing later to keep: the stored date stays.
    if (mOriginalPostDate) GWServicesHost::current().setLastAnnouncementDateForLocalUser(*mOriginalPostDate);
    mUnread = false;
}

// Uses the date read from "created_at", whereas compareByUpdateDate uses the inherited date().
int GWAnnouncement::compareByCreationDate(const GWAnnouncement& other) const {
    return compareDates(mOriginalPostDate, other.mOriginalPostDate);
}

int GWAnnouncement::compareByUpdateDate(const GWAnnouncement& other) const { return compareDates(date(), other.date()); }

}  // namespace gw
