#pragma once
// One post of a forum discussion or of a conversation ("post" elements).

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "sdk/core/GWResource.h"
#include "sdk/presence/GWPresenceSubjects.h"

namespace gw {

class GWUser;

class GWForumPost : public GWResource, public GWPresenceForumPost {
public:
    std::string getResourceName() const override { return "post"; }
    std::string getResourceDiscoveredNotification() const override { return "post_discovered"; }
    GWServiceClass getService() const override { return "GWForumService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWForumPost"; }

    // What the presence banner of a pushed post shows: the author's name ("" without an author).
    std::string presenceAuthorName() const override;
    bool presenceIsDiscussionConversation() const override { return isDiscussionConversation(); }

    // The author (a GWUser; null when the reply named none).
    GWUser* author() const;
    void setAuthor(Ref<GWResource> user) { mAuthor = std::move(user); }
    const std::string& body() const { return mBody; }
    void setBody(const std::string& v) { mBody = v; }
    // Creation time; none when the reply had no readable one.
    std::optional<Date> date() const { return mDate; }
    void setDate(std::optional<Date> v) { mDate = v; }
    // The date in the server's form, through GWResourceFieldCodec ("" for no date).
    void setDateFromXml(const std::string& text);
    std::string dateToXml() const;
    const std::string& discussionId() const { return mDiscussionId; }
    void setDiscussionId(const std::string& v) { mDiscussionId = v; }
    bool isDiscussionConversation() const { return mIsDiscussionConversation; }
    void setIsDiscussionConversation(bool v) { mIsDiscussionConversation = v; }

private:
    Ref<GWResource> mAuthor;  // retained; a GWUser
    std::string mBody;
    std::optional<Date> mDate;
    std::string mDiscussionId;
    bool mIsDiscussionConversation = false;
};

}  // namespace gw
