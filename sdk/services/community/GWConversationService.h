#pragma once
// Private conversations between two players: starting one, posting to it, reading its history page
// by page, deleting it. The posts are GWForumPost resources. Every call loads at once (type 0, no
// notice) and hands the success delegate the reply's GWPaginatedSeries. The service also holds, for
// the SDK's session, the outbox of messages kept while the server could not be reached
// (GWConversationOutbox). Main thread only.

#include <cstdint>
#include <string>

#include "sdk/core/requests/GWService.h"
#include "sdk/services/community/GWConversationOutbox.h"

namespace gw {

class GWConversationService : public GWSharedService<GWConversationService> {
public:
    GWConversationService();
    // Ends the outbox's tries (what it keeps stays kept).
    ~GWConversationService() override;
    // The outbox of the session; null without the service.
    static GWConversationOutbox* outbox();

    static void startConversationWithUser(const std::string& otherUserId, const GWDelegate& onSuccess,
                                          const GWDelegate& onFailure);
    // Posts `message` with `postKey` (GWConversationOutbox::newPostKey; a new one when empty): the
    // server stores a message once whatever often it is posted with the same key. Without the key, a
    // message sent again after its reply was lost would reach the other player twice.
    static void postMessage(const std::string& message, const std::string& conversationId, const GWDelegate& onSuccess,
                            const GWDelegate& onFailure, const std::string& postKey = {});
    static void getConversationHistory(const std::string& conversationId, int32_t page, const GWDelegate& onSuccess,
                                       const GWDelegate& onFailure);
    static void deleteConversation(const std::string& conversationId, const GWDelegate& onSuccess,
                                   const GWDelegate& onFailure);

    // "conversation" and "post".
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWConversationService"; }

private:
    Ref<GWConversationOutbox> mOutbox;
};

// The player's subscriptions (forum threads and conversations he follows), page by page.
class GWSubscriptionService : public GWSharedService<GWSubscriptionService> {
public:
    static void getSubscriptionsPage(int32_t page, const GWDelegate& onSuccess, const GWDelegate& onFailure);

    // "subscription".
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWSubscriptionService"; }
};

}  // namespace gw
