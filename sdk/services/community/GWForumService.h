#pragma once
// The forums of a game: topics, the discussions of a topic and the posts of a discussion, page by
// page; replies and new discussions; subscribing the player to a discussion. Every call loads at once
// (request type 0, no notice) and hands the success delegate the GWPaginatedSeries of the reply.
// Without a shared instance nothing is sent and no delegate runs; when the provider refuses the call
// (the player has not approved the SDK, it is disabled, there is no server) nothing is sent and
// neither delegate runs either: getPostsForThread then answers null.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/core/requests/GWService.h"

namespace gw {

class GWForumService : public GWSharedService<GWForumService> {
public:
    // The topics of application `applicationId`; none or "" asks for the running game's.
    static void getTopicsForApplication(const std::optional<std::string>& applicationId, const GWDelegate& onSuccess,
                                        const GWDelegate& onFailure);
    static void getThreadsForTopic(const std::string& topicId, int32_t page, const GWDelegate& onSuccess,
                                   const GWDelegate& onFailure);
    static Ref<GWRequestHandle> getPostsForThread(const std::string& discussionId, int32_t page, const GWDelegate& onSuccess,
                                                  const GWDelegate& onFailure);
    static void replyToThread(const std::string& discussionId, const std::string& body, const GWDelegate& onSuccess,
                              const GWDelegate& onFailure);
    static void postNewThreadInTopic(const std::string& topicId, const std::string& subject, const std::string& body,
                                     const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static void subscribeToThread(const std::string& discussionId, const std::string& topicId, const GWDelegate& onSuccess,
                                  const GWDelegate& onFailure);
    static void unsubscribeFromThread(const std::string& discussionId, const std::string& topicId,
                                      const GWDelegate& onSuccess, const GWDelegate& onFailure);

    // "topic", "discussion", "post".
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWForumService"; }
};

}  // namespace gw
