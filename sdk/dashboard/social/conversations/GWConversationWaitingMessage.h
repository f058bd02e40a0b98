#pragma once
// A row of the conversation page for one of the local player's messages that waits in the
// conversation outbox (GWConversationOutbox) because the server could not be reached: his post as
// the "Conversation" cell shows it, at the newest end of the list, with kMark where a sent message
// shows its date. The page takes it away when the outbox has sent the message (putting the stored
// post in its place) or given it back to the box. Main thread only.

#include <string>

#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWForumPost.h"

namespace gw {

class GWConversationWaitingMessage : public GWForumPost {
public:
    static constexpr const char* kMark = "waiting to be sent";

    // `author`: the local player (may be null before a login).
    GWConversationWaitingMessage(std::string postKey, const std::string& body, Ref<GWUser> author,
                                 const std::string& conversationId)
        : mPostKey(std::move(postKey)) {
        setBody(body);
        setAuthor(std::move(author));
        setDiscussionId(conversationId);
        setIsDiscussionConversation(true);
    }
    // The key the message is kept, and will be posted, with.
    const std::string& postKey() const { return mPostKey; }
    std::string className() const override { return "GWConversationWaitingMessage"; }

private:
    std::string mPostKey;
};

}  // namespace gw
