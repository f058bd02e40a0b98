#pragma once
// One forum discussion ("discussion" elements): its subject, the author of its last post, when it
// last changed, how many posts it holds and its flags. Announcements are discussions too
// (GWAnnouncement derives from this class).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "sdk/core/GWResource.h"

namespace gw {

class GWUser;

class GWForumThread : public GWResource {
public:
    std::string getResourceName() const override { return "discussion"; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWServiceClass getService() const override { return "GWForumService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWForumThread"; }

    const std::string& title() const { return mTitle; }
    void setTitle(const std::string& v) { mTitle = v; }
    // The author of the last post (a GWUser; null when the reply named none).
    GWUser* lastPostAuthor() const;
    void setLastPostAuthor(Ref<GWResource> user) { mLastPostAuthor = std::move(user); }
    // The time of the last update; none when the reply had no readable one.
    std::optional<Date> date() const { return mDate; }
    void setDate(std::optional<Date> v) { mDate = v; }
    int32_t postCount() const { return mPostCount; }
    void setPostCount(int32_t v) { mPostCount = v; }
    bool isLocked() const { return mLocked; }
    void setLocked(bool v) { mLocked = v; }
    bool isSticky() const { return mSticky; }
    void setSticky(bool v) { mSticky = v; }
    bool isSubscribed() const { return mSubscribed; }
    void setSubscribed(bool v) { mSubscribed = v; }

    // The reply's texts, read and written through GWResourceFieldCodec: the date in the server's
    // form ("" for no date), flags "true"/"false", the count in decimal.
    void setDateFromString(const std::string& text);
    std::string dateAsString() const;
    void setLockedFromString(const std::string& text);
    std::string lockedAsString() const;
    void setPostCountFromString(const std::string& text);
    std::string postCountAsString() const;
    void setStickyFromString(const std::string& text);
    std::string stickyAsString() const;
    void setSubscribedFromString(const std::string& text);
    std::string subscribedAsString() const;

protected:
    // Adds the discussion's fields to `map`; a subclass's table starts with them.
    static void addThreadFields(GWResourceDataMap& map);

private:
    std::string mTitle;
    Ref<GWResource> mLastPostAuthor;  // retained; a GWUser
    std::optional<Date> mDate;
    int32_t mPostCount = 0;
    bool mLocked = false;
    bool mSticky = false;
    bool mSubscribed = false;
};

}  // namespace gw
