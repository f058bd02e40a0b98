// Conversations between two players and the player's subscriptions: starting one
// (POST discussions.xml), deleting one (POST discussions/<id>/delete.xml), and the page of what the
// player follows (GET subscriptions.xml). The posts of a conversation go through the forum routes.

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

ServerReply startConversation(ServerRequest& request) {
    auto other = request.params.integer("discussion[other_user_id]");
    if (!other) return ServerReply::error(422, "no other player");
    // Tested before the lookup, because the player's own id would be found there and give a
    // conversation with the same player on both sides.
    if (*other == request.userId) return ServerReply::error(422, "a conversation needs another player");
    std::optional<UserRecord> otherUser = request.state->users.find(*other);
    if (!otherUser) return ServerReply::error(404, "no such player");
    DiscussionRecord d;
    d.kind = DiscussionRecord::Kind::Conversation;
    d.userId = request.userId;
    d.otherUserId = *other;
    // The subject is fixed here from the name the other player has now, and is stored with the
    // discussion.
    d.subject = "Conversation with " + otherUser->name;
    // The client posts the first message itself.
    int64_t id = request.state->forums.startDiscussion(d, "");
    // Both players are subscribed, because the subscriptions page is built from each player's own
    // subscriptions. Without its entry, a player would not see the conversation listed there.
    request.state->forums.subscribe(request.userId, id);
    // The other player has read nothing of it yet: the first message is unread to him, whenever it comes.
    request.state->forums.subscribe(*other, id, 0);
    XmlReplyWriter xml;
    xml.open("resources");
    // The record is read back by its new id, so the reply shows what the store holds, as seen by
    // the player who started it.
    request.state->forums.writeConversation(xml, *request.state->forums.discussion(id), request.userId);
    return ServerReply::xml(xml.finish());
}

ServerReply deleteConversation(ServerRequest& request) {
    // An id that is not a number gives no record and ends in the same 404 as an unknown one.
    auto id = parseInteger(request.capture("discussion_id"));
    std::optional<DiscussionRecord> d = id ? request.state->forums.discussion(*id) : std::nullopt;
    // Forum discussions live in the same store under the same kind of id. Testing the kind keeps
    // this route from deleting one of them.
    if (!d || d->kind != DiscussionRecord::Kind::Conversation) return ServerReply::error(404, "no such conversation");
    // Either of the two players may delete. The discussion itself is removed, not just one
    // player's subscription, so it is gone for both.
    if (d->userId != request.userId && d->otherUserId != request.userId) return ServerReply::error(403, "not your conversation");
    request.state->forums.removeDiscussion(d->id);
    return ServerReply::xml("<resources></resources>");
}

ServerReply subscriptions(ServerRequest& request) {
    ForumStore& forums = request.state->forums;
    int64_t total = 0, page = request.params.integer("page").value_or(1);
    // This call also fills in total, so it has to come before the pagination header is written.
    auto found = forums.subscriptions(request.userId, page, &total);
    XmlReplyWriter xml;
    xml.open("resources");
    writePaginationHeader(xml, PageInfo::of(total, page, ForumStore::kPerPage));
    for (const ForumStore::Subscription& s : found) {
        std::optional<DiscussionRecord> d = forums.discussion(s.discussionId);
        // A subscription may point to a discussion that is no longer found. It is skipped, so a
        // page can hold fewer entries than the header's total suggests.
        if (!d) continue;
        bool conversation = d->kind == DiscussionRecord::Kind::Conversation;
        std::optional<PostRecord> last = forums.lastPost(d->id);
        xml.open("subscription").field("id", d->id).field("discussion_id", d->id);
        // A discussion without any post gets an empty summary.
        xml.field("summary", last ? last->body : std::string()).field("title", d->subject);
        xml.field("updated_at", railsTime(d->updatedAt)).field("last_viewed_at", railsTime(s.lastViewedAt));
        // Unread posts are counted against this subscription's own viewing time, so the two
        // players of a conversation can get different numbers for it.
        xml.field("unread_count", forums.unreadCount(request.userId, d->id, s.lastViewedAt)).field("locked", d->locked);
        // A topic id of 0 means no topic and is sent as empty text, not as "0".
        xml.field("topic_id", d->topicId ? std::to_string(d->topicId) : std::string());
        xml.field("discussion_type", conversation ? "Conversation" : "Forum");
        if (conversation) {
            // Shows the player at the other end, whoever started it. If player 7 started a
            // conversation with player 9, then 7 sees 9 here and 9 sees 7.
            forums.writeUserElement(xml, "user", d->userId == request.userId ? d->otherUserId : d->userId);
            forums.writeConversation(xml, *d, request.userId);
        } else {
            forums.writeDiscussion(xml, *d, request.userId);
        }
        xml.close();
    }
    return ServerReply::xml(xml.finish());
}

}  // namespace

// All three handlers depend on request.userId, as the sender, as the one allowed to delete, or as
// the owner of the page, hence the access token on each route.
void installConversationRoutes(RouteRegistry& routes) {
    routes.post("discussions.xml", RouteAuth::AccessToken, startConversation);
    routes.post("discussions/:discussion_id/delete.xml", RouteAuth::AccessToken, deleteConversation);
    routes.get("subscriptions.xml", RouteAuth::AccessToken, subscriptions);
}

}  // namespace gw::server
