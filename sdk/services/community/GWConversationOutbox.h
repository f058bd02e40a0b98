#pragma once
// The messages of the player's conversations that could not reach the server when he sent them. They
// are kept (in the user defaults, so that the game's end does not lose them either) and sent in the
// order they were written, one at a time, as soon as the server answers again: the first try
// kFirstRetryDelay after the message was kept, then twice as long after each try that finds nobody,
// up to kMaxRetryDelay. A message is sent only as the player who wrote it (the player logged in when
// it was kept). One the server refuses is kept apart as that conversation's draft, for its page to put
// back into the box.
//
// Each message carries the key it was first posted with ("post[post_key]"), so that the server
// stores it once however often its reply is lost and it is sent again.
//
// Each change (a message kept, sent or refused) is posted as kChangedNotification with the
// conversation's id under kConversationKey; for a message sent, its key under kSentKey and the post
// the server stored (a GWForumPost, when its reply named one) as the notification's object. The
// conversation service owns one for the SDK's session. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWConversationOutbox : public Object, public GWCallbackable {
public:
    static constexpr double kFirstRetryDelay = 2.0;
    static constexpr double kMaxRetryDelay = 16.0;
    static constexpr const char* kDefaultsKey = "GWConversationOutbox";
    static constexpr const char* kChangedNotification = "GWConversationOutboxChanged";
    static constexpr const char* kConversationKey = "conversation";
    static constexpr const char* kSentKey = "sent";

    // Starts trying the kept messages of the player logged in (after kFirstRetryDelay).
    GWConversationOutbox();
    ~GWConversationOutbox() override;

    // A new key for a message, to post it with and to keep it with.
    static std::string newPostKey();
    // Keeps `body` for conversation `conversationId`, after the messages kept before it, with the key
    // it was posted with (a new one when empty).
    void keep(const std::string& conversationId, const std::string& body, std::string postKey = {});
    // The local player's messages of that conversation waiting to be sent, oldest first.
    struct Waiting {
        std::string postKey;
        std::string body;
    };
    std::vector<Waiting> waiting(const std::string& conversationId) const;
    size_t waitingCount(const std::string& conversationId) const { return waiting(conversationId).size(); }
    // The local player's messages of that conversation the server refused, taken out: their texts
    // (one a line, oldest first) and the server's reason for the last; nothing when there are none.
    struct Refused {
        std::string text;
        std::string reason;
    };
    std::optional<Refused> takeRefused(const std::string& conversationId);

    // A message is on its way to the server.
    bool isSending() const { return mTrying; }

    // No try is made any more (the SDK's session ends); what is kept stays kept.
    void close();
    bool canReceiveCallbacksNow() const override { return !mClosed; }

    // The replies to a try (reached through the provider's delegates).
    void _sent(Object* loader);
    void _notSent(Object* loader);

private:
    void trySoon(double delay);
    void tryNext();
    void posted(const std::string& conversationId, const std::string& sentKey = {}, Ref<Object> sentPost = nullptr);

    bool mClosed = false;
    bool mTrying = false;      // a message is on its way
    int64_t mTryingId = 0;     // its number
    double mDelay = 0;         // the wait after the last try that found nobody; 0 when none
};

}  // namespace gw
