#pragma once
// A private conversation between the local player and one other ("conversation" elements): its
// subject, the other player, when the last message came and how many there are. The local player is
// never stored as the other player, whichever of the reply's two user fields names him.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "sdk/core/GWResource.h"

namespace gw {

class GWUser;

class GWConversation : public GWResource {
public:
    std::string getResourceName() const override { return "conversation"; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWServiceClass getService() const override { return "GWConversationService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWConversation"; }

    const std::string& subject() const { return mSubject; }
    void setSubject(const std::string& v) { mSubject = v; }
    // The other player (null when the reply named only the local player).
    GWUser* otherUser() const;
    // Stores `user` as the other player unless it is the local player.
    void setUser(const Ref<GWResource>& user);
    // None when the reply had no readable date.
    std::optional<Date> lastMessageAt() const { return mLastMessageAt; }
    void setLastMessageAt(std::optional<Date> v) { mLastMessageAt = v; }
    int32_t messageCount() const { return mMessageCount; }
    void setMessageCount(int32_t v) { mMessageCount = v; }
    // The reply's texts, through GWResourceFieldCodec: the date in the server's form ("" for no date),
    // the count in decimal.
    void setLastMessageAtFromString(const std::string& text);
    std::string lastMessageAtAsString() const;
    void setMessageCountFromString(const std::string& text);
    std::string messageCountAsString() const;

private:
    std::string mSubject;
    Ref<GWResource> mOtherUser;  // retained; a GWUser
    std::optional<Date> mLastMessageAt;
    int32_t mMessageCount = 0;
};

}  // namespace gw
