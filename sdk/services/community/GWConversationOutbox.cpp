/*
 * Keeps a player's unsent messages in the user defaults and posts them one by one until the server
 * takes or refuses each. keep() stores a message and trySoon() sets a timer; tryNext() posts the
 * oldest waiting one; _sent() removes it, while _notSent() marks it refused or sets a longer wait,
 * and both lead on to the next try. The stored list is read afresh by each method, so memory holds
 * just the state of the current try: mTrying, mTryingId and mDelay. Once close() has set mClosed,
 * no timer or try starts.
 */
#include "sdk/services/community/GWConversationOutbox.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"
#include "sdk/kernel/OAuthCredentialConcreteStore.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/community/GWConversationService.h"
#include "sdk/services/community/GWForumPost.h"

namespace gw {
namespace {

// The kept messages, oldest first: dictionaries with "id" (a number unique among them), "user" (who
// wrote it), "conversation", "body", "key" (its post key; messages kept by older versions have none
// until their first try) and, once the server refused it, "refusal" (why).
Value::Array keptMessages() { return UserDefaults::standard().arrayForKey(GWConversationOutbox::kDefaultsKey); }

// An empty list removes the entry instead of storing an empty array. Each change is synchronized
// at once, because the messages must outlive the game's process.
void storeKeptMessages(Value::Array messages) {
    UserDefaults& defaults = UserDefaults::standard();
    if (messages.empty())
        defaults.removeObjectForKey(GWConversationOutbox::kDefaultsKey);
    else
        defaults.setArray(std::move(messages), GWConversationOutbox::kDefaultsKey);
    defaults.synchronize();
}

bool isLocalPlayersMessage(const Value& message) {
    return message["user"].asString() == GWServicesHost::current().lastLoggedInUserId();
}

bool isWaiting(const Value& message) { return isLocalPlayersMessage(message) && !message["refusal"].isString(); }

}  // namespace

// One unrefused message is enough to start the timer, whoever wrote it; tryNext() checks the
// player when the timer fires.
GWConversationOutbox::GWConversationOutbox() {
    for (const Value& message : keptMessages()) {
        if (!message["refusal"].isString()) {
            trySoon(kFirstRetryDelay);
            break;
        }
    }
}

GWConversationOutbox::~GWConversationOutbox() { RunLoop::main().cancelPerforms(this); }

// mClosed stops trySoon() and tryNext() from starting again, and cancelling the pending perform
// drops the reference its closure holds on this outbox.
void GWConversationOutbox::close() {
    mClosed = true;
    RunLoop::main().cancelPerforms(this);
}

std::string GWConversationOutbox::newPostKey() { return makeUuidString(); }

void GWConversationOutbox::keep(const std::string& conversationId, const std::string& body, std::string postKey) {
    Value::Array messages = keptMessages();
    int64_t id = 1;
    // One above the highest id in use: kept ids 3 and 5 give 6, an empty list gives 1. The message
    // on its way stays listed until its reply, so its id cannot be given to another.
    for (const Value& message : messages) id = std::max(id, message["id"].asInt() + 1);
    messages.push_back(Value::dict({{"id", id},
                                    {"user", GWServicesHost::current().lastLoggedInUserId()},
                                    {"conversation", conversationId},
                                    {"body", body},
                                    {"key", postKey.empty() ? newPostKey() : std::move(postKey)}}));
    storeKeptMessages(std::move(messages));
    posted(conversationId);
    // With a try under way, its reply starts the next one. Otherwise the timer restarts with the
    // current wait, so a new message does not shorten a wait of 8 seconds to 2.
    if (!mTrying) trySoon(mDelay == 0 ? kFirstRetryDelay : mDelay);
}

std::vector<GWConversationOutbox::Waiting> GWConversationOutbox::waiting(const std::string& conversationId) const {
    std::vector<Waiting> found;
    for (const Value& message : keptMessages())
        if (isWaiting(message) && message["conversation"].asString() == conversationId)
            found.push_back({message["key"].asString(), message["body"].asString()});
    return found;
}

std::optional<GWConversationOutbox::Refused> GWConversationOutbox::takeRefused(const std::string& conversationId) {
    Value::Array messages = keptMessages();
    std::optional<Refused> refused;
    // Bodies are joined with a line break between them, and the reason is overwritten by each
    // later message. Returning true also takes the message out, so a second call finds nothing.
    erase_if(messages, [&](const Value& message) {
        if (!isLocalPlayersMessage(message) || !message["refusal"].isString() || message["conversation"].asString() != conversationId)
            return false;
        if (!refused) refused.emplace();
        if (!refused->text.empty()) refused->text += "\n";
        refused->text += message["body"].asString();
        refused->reason = message["refusal"].asString();
        return true;
    });
    if (refused) storeKeptMessages(std::move(messages));
    return refused;
}

// Cancels the timer set before, so at most one try is pending. The captured reference keeps the
// outbox alive until the try runs or is cancelled.
void GWConversationOutbox::trySoon(double delay) {
    if (mClosed) return;
    RunLoop::main().cancelPerforms(this);
    Ref<GWConversationOutbox> keep(this);
    RunLoop::main().performAfterDelay(delay, [keep] { keep->tryNext(); }, this);
}

void GWConversationOutbox::tryNext() {
    if (mClosed || mTrying) return;
    Value::Array messages = keptMessages();
    auto next = std::find_if(messages.begin(), messages.end(), isWaiting);
    if (next == messages.end()) {
        mDelay = 0;
        return;
    }
    if (!(*next)["key"].isString()) {
        // Kept before messages had keys: it takes one now, for this try and every later one.
        next->set("key", Value(newPostKey()));
        // Stored before the request leaves, so that a retry after a restart uses the same key. The
        // list is copied, not moved, as next still points into it.
        storeKeptMessages(messages);
    }
    GWProvider* provider = GWCoreHost::current().provider();
    GWHttpNestedQueryStringWriter parameters;
    parameters.addAsciiParameter("post[body]", (*next)["body"].asString());
    parameters.addAsciiParameter("post[post_key]", (*next)["key"].asString());
    Ref<GWRequestHandle> handle;
    if (provider && provider->isAuthenticated()) {
        // Set before the call, so that a delegate run from within it finds the state of this try.
        // The id is remembered rather than a position, since takeRefused() may remove entries
        // before the reply.
        mTrying = true;
        mTryingId = (*next)["id"].asInt();
        handle = provider->performAction("discussions/" + (*next)["conversation"].asString() + "/posts.xml",
                                         parameters.getQueryParametersAsURLRequestParameters(), "POST",
                                         GWDelegate(this, &GWConversationOutbox::_sent),
                                         GWDelegate(this, &GWConversationOutbox::_notSent), 3, nullptr);
    }
    if (!handle) {
        // Nobody to send it as yet (not logged in): it waits like a message the server did not take.
        mTrying = false;
        // With mTrying already false, _notSent() skips the refusal branch and goes straight to the
        // longer wait.
        _notSent(nullptr);
    }
}

void GWConversationOutbox::_sent(Object* result) {
    mTrying = false;
    mDelay = 0;
    Value::Array messages = keptMessages();
    std::string conversation, key;
    erase_if(messages, [&](const Value& message) {
        if (message["id"].asInt() != mTryingId) return false;
        conversation = message["conversation"].asString();
        key = message["key"].asString();
        return true;
    });
    // Stored before posted() is called, so a listener that asks waiting() no longer finds the sent
    // message.
    storeKeptMessages(std::move(messages));
    // The post the server stored, for the conversation's page to show in the kept message's place.
    Ref<Object> post;
    auto* loader = dynamic_cast<OAuthAPIRequestLoader*>(result);
    GWConversationService* service = GWConversationService::sharedInstance();
    if (loader && service)
        if (Ref<GWPaginatedSeries> reply = GWService::seriesFromReply(*loader, service->getKnownResources(), "GWConversationOutbox"))
            post = Ref<Object>(reply->onlyObjectOf<GWForumPost>());
    if (!conversation.empty()) posted(conversation, key, std::move(post));
    // The server answers: the next one goes at once.
    tryNext();
}

void GWConversationOutbox::_notSent(Object* result) {
    const bool tried = mTrying;
    mTrying = false;
    auto* loader = dynamic_cast<OAuthAPIRequestLoader*>(result);
    const int status = loader && !loader->error() && loader->oauthResponse() ? loader->oauthResponse()->statusCode() : 0;
    // Only 400 to 499 is a refusal: 404 or 422 marks the message, while 503, or 0 for no usable
    // response, leaves it waiting. Marking it lets the messages behind it go.
    if (tried && status >= 400 && status < 500) {
        // Refused: kept apart as the conversation's draft, and the next one goes.
        Value::Array messages = keptMessages();
        std::string conversation;
        for (Value& message : messages) {
            if (message["id"].asInt() != mTryingId) continue;
            conversation = message["conversation"].asString();
            message.set("refusal", Value(status == 404 ? std::string("the conversation is gone.")
                                                       : "the server refused it (" + std::to_string(status) + ")."));
        }
        logf("GWConversationOutbox: the server refused a kept message (%d)", status);
        storeKeptMessages(std::move(messages));
        if (!conversation.empty()) posted(conversation);
        tryNext();
        return;
    }
    // Nobody answered (or the server failed): try again later, each time a little later.
    mDelay = mDelay == 0 ? kFirstRetryDelay : std::min(mDelay * 2, kMaxRetryDelay);
    // Successive failures wait 2, 4, 8, 16 and then 16 seconds again; a message sent, or nothing
    // left to send, sets mDelay back to 0.
    trySoon(mDelay);
}

// The sent key is left out when empty, so its presence tells a listener that a message was sent
// and not merely kept or refused.
void GWConversationOutbox::posted(const std::string& conversationId, const std::string& sentKey, Ref<Object> sentPost) {
    Value info = Value::dict({{kConversationKey, conversationId}});
    if (!sentKey.empty()) info.set(kSentKey, Value(sentKey));
    Notification n(kChangedNotification, nullptr, std::move(info));
    n.userObject = std::move(sentPost);
    NotificationCenter::defaultCenter().post(n);
}

}  // namespace gw
