/*
 * Turns each conversation call into one request to the server and owns the outbox for the session.
 * The static methods look up the shared instance, build their parameters and hand both delegates
 * to postAction() or getAction(); without an instance they do nothing and no delegate runs. A
 * failed postMessage() is not kept here: it is for the caller to pass the message to the outbox's
 * keep(), and the outbox then posts it to the same path.
 */
#include "sdk/services/community/GWConversationService.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/community/GWConversation.h"
#include "sdk/services/community/GWSubscription.h"

namespace gw {
namespace {

const ClassRegistrar<GWConversation> kConversation("GWConversation");
const ClassRegistrar<GWSubscription> kSubscription("GWSubscription");

GWService::Parameters parameter(const char* name, const std::string& value) {
    GWService::Parameters params = GWService::newParameters();
    params->addAsciiParameter(name, value);
    return params;
}

}  // namespace

GWConversationService::GWConversationService() : mOutbox(make<GWConversationOutbox>()) {}

// Dropping mOutbox alone would not end the tries, because a pending timer holds its own reference
// to the outbox.
GWConversationService::~GWConversationService() { mOutbox->close(); }

GWConversationOutbox* GWConversationService::outbox() {
    GWConversationService* self = sharedInstance();
    return self ? self->mOutbox.get() : nullptr;
}

// The outbox reads the reply to a sent message with these names, so "post" is needed here as well
// as in GWForumService. Its class is registered in GWForumService.cpp.
void GWConversationService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource("conversation", "GWConversation");
    map->addResource("post", "GWForumPost");
}

void GWConversationService::startConversationWithUser(const std::string& otherUserId, const GWDelegate& onSuccess,
                                                      const GWDelegate& onFailure) {
    if (GWConversationService* self = sharedInstance())
        self->postAction("discussions.xml", parameter("discussion[other_user_id]", otherUserId), onSuccess, onFailure, 0, nullptr);
}

void GWConversationService::postMessage(const std::string& message, const std::string& conversationId,
                                        const GWDelegate& onSuccess, const GWDelegate& onFailure, const std::string& postKey) {
    GWConversationService* self = sharedInstance();
    if (!self) return;
    GWService::Parameters params = parameter("post[body]", message);
    // A key made here is not handed back. A caller that may keep the message after a failure has
    // to make the key first and give the same one to keep(), or the server cannot recognise the
    // repeat.
    params->addAsciiParameter("post[post_key]", postKey.empty() ? GWConversationOutbox::newPostKey() : postKey);
    self->postAction("discussions/" + conversationId + "/posts.xml", params, onSuccess, onFailure, 0, nullptr);
}

void GWConversationService::getConversationHistory(const std::string& conversationId, int32_t page,
                                                   const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    if (GWConversationService* self = sharedInstance())
        self->getAction("discussions/" + conversationId + "/posts.xml", parameter("page", std::to_string(page)), onSuccess,
                        onFailure, 0, nullptr);
}

void GWConversationService::deleteConversation(const std::string& conversationId, const GWDelegate& onSuccess,
                                               const GWDelegate& onFailure) {
    if (GWConversationService* self = sharedInstance())
        self->postAction("discussions/" + conversationId + "/delete.xml",
                         parameter("client_application_id", GWServicesHost::current().clientApplicationId()), onSuccess,
                         onFailure, 0, nullptr);
}

void GWSubscriptionService::populateKnownResources(GWResourceNameMap* map) { map->addResource("subscription", "GWSubscription"); }

void GWSubscriptionService::getSubscriptionsPage(int32_t page, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    if (GWSubscriptionService* self = sharedInstance())
        self->getAction("subscriptions.xml", parameter("page", std::to_string(page)), onSuccess, onFailure, 0, nullptr);
}

}  // namespace gw
