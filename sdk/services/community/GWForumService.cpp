/*
 * Turns each forum call into one request: reads go through getAction(), and replies, new
 * discussions and subscription changes through postAction(). The static methods find the shared
 * instance, put the id of the thing addressed into the path and the rest into the parameters, and
 * pass both delegates on, so the answer comes back through those. getPostsForThread() alone also
 * returns the request handle.
 */
#include "sdk/services/community/GWForumService.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWForumThread.h"
#include "sdk/services/community/GWForumTopic.h"

namespace gw {
namespace {

// The names must match those given in populateKnownResources(), which refers to the classes by
// text alone. The registration of GWForumPost also serves GWConversationService, which names the
// class without registering it.
const ClassRegistrar<GWForumTopic> kTopic("GWForumTopic");
const ClassRegistrar<GWForumThread> kThread("GWForumThread");
const ClassRegistrar<GWForumPost> kPost("GWForumPost");

GWService::Parameters pageParameter(int32_t page) {
    GWService::Parameters params = GWService::newParameters();
    params->io("page", page);
    return params;
}

GWService::Parameters textParameters(std::initializer_list<std::pair<const char*, std::string>> values) {
    GWService::Parameters params = GWService::newParameters();
    for (const auto& [name, value] : values) params->addAsciiParameter(name, value);
    return params;
}

}  // namespace

void GWForumService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource("topic", "GWForumTopic");
    map->addResource("discussion", "GWForumThread");
    map->addResource("post", "GWForumPost");
}

void GWForumService::getTopicsForApplication(const std::optional<std::string>& applicationId, const GWDelegate& onSuccess,
                                             const GWDelegate& onFailure) {
    GWForumService* self = sharedInstance();
    if (!self) return;
    // Absent and empty ids both fall back to the running game; with "42" the path becomes
    // client_applications/42/forums.xml. No page goes with this request, so its parameters are
    // null.
    std::string id = applicationId && !applicationId->empty() ? *applicationId : GWServicesHost::current().clientApplicationId();
    self->getAction("client_applications/" + id + "/forums.xml", nullptr, onSuccess, onFailure, 0, nullptr);
}

void GWForumService::getThreadsForTopic(const std::string& topicId, int32_t page, const GWDelegate& onSuccess,
                                        const GWDelegate& onFailure) {
    if (GWForumService* self = sharedInstance())
        self->getAction("topics/" + topicId + "/discussions.xml", pageParameter(page), onSuccess, onFailure, 0, nullptr);
}

// A caller that waits for the reply has to check for null, since no delegate will then run to end
// the wait.
Ref<GWRequestHandle> GWForumService::getPostsForThread(const std::string& discussionId, int32_t page,
                                                       const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWForumService* self = sharedInstance();
    if (!self) return nullptr;
    return self->getAction("discussions/" + discussionId + "/posts.xml", pageParameter(page), onSuccess, onFailure, 0, nullptr);
}

// The path is the one GWConversationService::postMessage() uses, but the body goes alone, without
// a post key, so nothing in a repeated request marks it as the same reply.
void GWForumService::replyToThread(const std::string& discussionId, const std::string& body, const GWDelegate& onSuccess,
                                   const GWDelegate& onFailure) {
    if (GWForumService* self = sharedInstance())
        self->postAction("discussions/" + discussionId + "/posts.xml", textParameters({{"post[body]", body}}), onSuccess,
                         onFailure, 0, nullptr);
}

void GWForumService::postNewThreadInTopic(const std::string& topicId, const std::string& subject, const std::string& body,
                                          const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    // The subject and the opening text travel in one request, so no replyToThread() call is needed
    // for the first post.
    if (GWForumService* self = sharedInstance())
        self->postAction("topics/" + topicId + "/discussions.xml",
                         textParameters({{"discussion[subject]", subject}, {"discussion[body]", body}}), onSuccess, onFailure,
                         0, nullptr);
}

// The discussion is named in the path and its topic in the parameters, so the caller needs both
// ids; unsubscribeFromThread() takes the same pair.
void GWForumService::subscribeToThread(const std::string& discussionId, const std::string& topicId,
                                       const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    if (GWForumService* self = sharedInstance())
        self->postAction("discussions/" + discussionId + "/subscribe.xml", textParameters({{"topic_id", topicId}}), onSuccess,
                         onFailure, 0, nullptr);
}

void GWForumService::unsubscribeFromThread(const std::string& discussionId, const std::string& topicId,
                                           const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    if (GWForumService* self = sharedInstance())
        self->postAction("discussions/" + discussionId + "/unsubscribe.xml", textParameters({{"topic_id", topicId}}),
                         onSuccess, onFailure, 0, nullptr);
}

}  // namespace gw
