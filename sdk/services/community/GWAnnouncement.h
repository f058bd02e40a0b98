#pragma once
// An announcement: a forum discussion that the developer or the network publishes to the players of
// a game, with the text of its first post, its creation date and its flags; and the public entry
// point that downloads the announcements, fetches an announcement's replies and marks one read.
//
// Operations register their handles under the module "GWAnnouncement" and report to the one
// class-wide delegate; setting no delegate drops the module's handles. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/services/community/GWForumThread.h"

namespace gw {

class GWAnnouncement;
class GWForumPost;

// What the game hears; every operation has a default that does nothing.
class GWAnnouncementDelegate {
public:
    virtual ~GWAnnouncementDelegate() = default;
    // The game's announcements and the developer's, each sorted as asked.
    virtual void didDownloadAnnouncementsAppAnnouncements(const std::vector<Ref<GWAnnouncement>>& /*app*/,
                                                          const std::vector<Ref<GWAnnouncement>>& /*dev*/) {}
    virtual void didFailDownloadAnnouncements() {}
    // The replies to `announcement` (its posts after the first, which is the announcement itself).
    virtual void didGetPosts(const std::vector<Ref<GWForumPost>>& /*posts*/, GWAnnouncement* /*announcement*/) {}
    virtual void didFailGetPostsGWAnnouncement(GWAnnouncement* /*announcement*/) {}
};

class GWAnnouncement : public GWForumThread, public GWCallbackable {
public:
    static constexpr const char* kModule = "GWAnnouncement";
    // How downloadAnnouncementsAndSortBy orders each list (any other value keeps the server's order).
    static constexpr uint32_t kSortByCreationDate = 0;
    static constexpr uint32_t kSortByUpdateDate = 1;

    GWServiceClass getService() const override { return "GWAnnouncementService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWAnnouncement"; }

    // The delegate (not retained). Null drops every request of the module.
    static void setDelegate(GWAnnouncementDelegate* delegate);
    static GWAnnouncementDelegate* delegate();
    // Downloads the announcements newer than the last one read. The reply's first section holds the
    // game's announcements, the second the developer's; a reply with fewer sections reports the
    // missing lists empty.
    static Ref<GWRequestHandle> downloadAnnouncementsAndSortBy(uint32_t sortType);
    // Fetches the first page of this announcement's posts.
    Ref<GWRequestHandle> getPosts();
    // When unread: lowers the unread count (never below 0), records the creation date as the last
    // announcement read, and clears the flag. A read announcement is left as it is.
    void markAsRead();

    // Newest first: negative when `other` is older than this one.
    int compareByCreationDate(const GWAnnouncement& other) const;
    int compareByUpdateDate(const GWAnnouncement& other) const;

    const std::string& body() const { return mBody; }
    void setBody(const std::string& v) { mBody = v; }
    // Creation time; none when the reply had no readable one.
    std::optional<Date> originalPostDate() const { return mOriginalPostDate; }
    void setOriginalPostDate(std::optional<Date> v) { mOriginalPostDate = v; }
    bool isImportant() const { return mImportant; }
    void setImportant(bool v) { mImportant = v; }
    bool isUnread() const { return mUnread; }
    void setUnread(bool v) { mUnread = v; }
    // The reply's texts, through GWResourceFieldCodec (flags written "true"/"false").
    void setImportantFromString(const std::string& text);
    std::string importantAsString() const;
    void setUnreadFromString(const std::string& text);
    std::string unreadAsString() const;
    void setOriginalPostDateFromString(const std::string& text);
    const std::string& linkedClientApplicationId() const { return mLinkedClientApplicationId; }
    void setLinkedClientApplicationId(const std::string& v) { mLinkedClientApplicationId = v; }
    // Keeps only the body of `post` (a GWForumPost).
    void setPost(GWResource* post);

    // Reply handlers.
    void _getPostsSuccess(Object* series);
    void _getPostsFailure(Object*);

private:
    std::string mBody;
    std::optional<Date> mOriginalPostDate;
    bool mImportant = false;
    bool mUnread = false;
    std::string mLinkedClientApplicationId;
};

}  // namespace gw
