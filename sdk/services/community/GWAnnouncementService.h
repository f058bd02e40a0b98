#pragma once
// Downloads the game's announcements, keeps the last downloaded set with the number of unread ones,
// and tells the SDK when that number changes. Every request loads at once (type 0, no notice).
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/requests/GWService.h"

namespace gw {

class GWAnnouncementService : public GWSharedService<GWAnnouncementService> {
public:
    // The announcements newer than the last one the player read; the success delegate receives the
    // reply's series as it is (sections included). Null without a shared instance.
    static Ref<GWRequestHandle> downloadAnnouncementsOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // The SDK's own refresh: combines and sorts the reply, then keeps it and its unread count. A
    // failure keeps what was stored and the unread count, and is remembered (lastDownloadFailed): a
    // failure that left no trace would have the announcements page report an unreachable server as
    // "There are no announcements".
    static Ref<GWRequestHandle> downloadAnnouncements();
    // The recent announcements of application `applicationId`, combined and sorted newest first.
    static void recentAnnouncementsForApplication(const std::string& applicationId, const GWDelegate& onSuccess,
                                                  const GWDelegate& onFailure);
    // The stored set (null before a download), at once, without a request.
    Ref<GWRequestHandle> getIndexOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) override;
    static void markAllAnnouncementsAsRead();
    // Marks all read and forgets the stored set.
    static void clearLocalAnnouncements();
    static uint32_t unreadAnnouncements();
    static Ref<GWRequestHandle> getPostsForAnnouncement(const std::string& announcementId, int32_t page,
                                                        const GWDelegate& onSuccess, const GWDelegate& onFailure);

    GWPaginatedSeries* announcements() const { return mAnnouncements.get(); }
    // The SDK's last refresh failed (the server could not be reached or refused it); false once one
    // succeeds.
    bool lastDownloadFailed() const { return mLastDownloadFailed; }
    uint32_t unseenAnnouncementCount() const { return mUnseenAnnouncementCount; }
    // Lowers the unread count by one when above 0 and posts it (GWAnnouncement::markAsRead).
    void announcementWasRead();

    // "discussion" as GWAnnouncement, "post" as GWForumPost.
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWAnnouncementService"; }

    // One series of the reply's announcements (every section's, in order, or the series's own),
    // newest first by creation date, to `next`.
    void _combineSectionsAndSort(Object* series, Object* next);
    void _onAnnouncementsDownloaded(Object* series);
    void _onDownloadFailed(Object*) { mLastDownloadFailed = true; }

private:
    void setUnseenCount(uint32_t count);

    Ref<GWPaginatedSeries> mAnnouncements;  // retained; null before a download
    uint32_t mUnseenAnnouncementCount = 0;
    bool mLastDownloadFailed = false;
};

}  // namespace gw
