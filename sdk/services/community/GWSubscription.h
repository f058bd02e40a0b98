#pragma once
// A discussion the player follows ("subscription" elements): a forum thread or a conversation, with
// its title, a summary, when it changed and when the player last looked, and how many posts he has
// not read.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "sdk/core/GWResource.h"

namespace gw {

class GWConversation;
class GWForumThread;
class GWUser;

class GWSubscription : public GWResource {
public:
    static constexpr int32_t kForumThread = 0;
    static constexpr int32_t kConversation = 1;

    std::string getResourceName() const override { return "subscription"; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWServiceClass getService() const override { return "GWSubscriptionService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWSubscription"; }

    int32_t type() const { return mType; }
    bool isForumThread() const { return mType == kForumThread; }
    bool isConversation() const { return mType == kConversation; }
    // "Forum" → forum thread, "Conversation" → conversation; any other text leaves the type.
    void setTypeFromString(const std::string& text);
    std::string typeFromString() const { return mType == kConversation ? "Conversation" : "Forum"; }

    const std::string& discussionId() const { return mDiscussionId; }
    void setDiscussionId(const std::string& v) { mDiscussionId = v; }
    const std::string& title() const { return mTitle; }
    void setTitle(const std::string& v) { mTitle = v; }
    const std::string& summary() const { return mSummary; }
    void setSummary(const std::string& v) { mSummary = v; }
    // None when the reply had no readable date.
    std::optional<Date> lastActivity() const { return mLastActivity; }
    void setLastActivity(std::optional<Date> v) { mLastActivity = v; }
    std::optional<Date> lastViewed() const { return mLastViewed; }
    void setLastViewed(std::optional<Date> v) { mLastViewed = v; }
    int32_t unreadCount() const { return mUnreadCount; }
    void setUnreadCount(int32_t v) { mUnreadCount = v; }
    bool locked() const { return mLocked; }
    void setLocked(bool v) { mLocked = v; }
    const std::string& topicId() const { return mTopicId; }
    void setTopicId(const std::string& v) { mTopicId = v; }
    GWUser* otherUser() const;
    void setOtherUser(GWUser* user);
    GWConversation* conversation() const;
    void setConversation(GWConversation* conversation);
    GWForumThread* discussion() const;
    void setDiscussion(GWForumThread* discussion);

    // The reply's texts, through GWResourceFieldCodec: dates in the server's form ("" for no date),
    // the count in decimal, the flag "true"/"false".
    void setLastActivityFromString(const std::string& text);
    std::string lastActivityAsString() const;
    void setLastViewedFromString(const std::string& text);
    std::string lastViewedAsString() const;
    void setUnreadCountFromString(const std::string& text);
    std::string unreadCountAsString() const;
    void setLockedFromString(const std::string& text);
    std::string lockedAsString() const;

private:
    int32_t mType = kForumThread;
    std::string mDiscussionId, mTitle, mSummary;
    std::optional<Date> mLastActivity, mLastViewed;
    int32_t mUnreadCount = 0;
    bool mLocked = false;
    std::string mTopicId;
    Ref<GWResource> mOtherUser, mConversation, mDiscussion;  // retained
};

}  // namespace gw
