// Forums: the topics of an application (client_applications/<id>/forums.xml, after the chat rooms'
// entry, a topic without an id, where the game has chat), the discussions of a topic and new ones
// (topics/<id>/discussions.xml), the posts of a discussion and replies (discussions/<id>/posts.xml; a
// reply is pushed to the discussion's other subscribers; one that carries the client's
// "post[post_key]" is stored once: sent again with that key, it is answered with the post stored the
// first time and pushed to nobody), subscribing (discussions/<id>/subscribe.xml,
// unsubscribe.xml), and the announcements of an application in two sections, the game's and the
// developer's (client_applications/<id>/forums/announcements.xml, newer than "since").

#include <charconv>
#include <ctime>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {
namespace {

// Topic trees deeper than this are cut (a parent loop in the data cannot recurse for ever).
constexpr int kMaxTopicDepth = 16;
// The longest subject and post body the forums keep, in bytes.
constexpr size_t kMaxSubjectBytes = 100;
constexpr size_t kMaxBodyBytes = 4000;
// The most posts one poll of a discussion answers.
constexpr int64_t kMaxPolledPosts = 100;

// The refusal of a text field that is empty, only blanks or longer than `limit`; nullopt when it is fine.
std::optional<std::string> refuseText(const std::string& name, const std::string& text, size_t limit) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return name + " can't be blank";
    if (text.size() > limit) return name + " is too long (maximum is " + std::to_string(limit) + " characters)";
    return std::nullopt;
}

std::optional<int64_t> idCapture(const ServerRequest& request, const char* name) {
    auto id = parseInteger(request.capture(name));
    if (!id || *id <= 0) return std::nullopt;
    return *id;
}

int64_t forumRoutesPageOf(const ServerRequest& request) { return request.params.integer("page").value_or(1); }

void writeTopic(XmlReplyWriter& xml, const TopicRecord& topic, const std::vector<TopicRecord>& all, int depth) {
    xml.open("topic").field("id", topic.id).field("name", topic.name);
    xml.field("parent_id", topic.parentId ? std::to_string(topic.parentId) : std::string());
    xml.open("children");
    if (depth < kMaxTopicDepth)
        for (const TopicRecord& child : all)
            if (child.parentId == topic.id) writeTopic(xml, child, all, depth + 1);
    xml.close();
    xml.close();
}

// Whether the game's forum list leads to the chat rooms: the game has chat (the running game always,
// as its profile says; another as its catalogue entry says) and there are rooms for everyone to go to.
bool offersChat(ServerState& state, int64_t app) {
    bool chat = app == state.settings.integer(ServerSettings::kClientApplicationId);
    if (!chat) {
        auto row = state.database.queryRow("SELECT has_chat_rooms FROM applications WHERE id = ?", {app});
        chat = row && ServerDatabase::integerAt(*row, 0) != 0;
    }
    if (!chat) return false;
    for (const ChatRoomDefinition& room : state.chat.definitions())
        if (room.type == "global_room") return true;
    return false;
}

ServerReply topics(ServerRequest& request) {
    auto app = idCapture(request, "app_id");
    if (!app) return ServerReply::error(404, "no such application");
    std::vector<TopicRecord> all = request.state->forums.topics(*app);
    XmlReplyWriter xml;
    xml.open("resources");
    // The chat rooms' entry first, where the list's top shows it: a topic without an id.
    if (offersChat(*request.state, *app)) xml.open("topic").field("name", "Chat Rooms").open("children").close().close();
    for (const TopicRecord& topic : all)
        if (topic.parentId == 0) writeTopic(xml, topic, all, 0);
    return ServerReply::xml(xml.finish());
}

ServerReply discussionsOfTopic(ServerRequest& request) {
    auto topic = idCapture(request, "topic_id");
    if (!topic || !request.state->forums.topic(*topic)) return ServerReply::error(404, "no such topic");
    int64_t total = 0, page = forumRoutesPageOf(request);
    auto found = request.state->forums.discussionsOfTopic(*topic, page, &total);
    XmlReplyWriter xml;
    xml.open("resources");
    writePaginationHeader(xml, PageInfo::of(total, page, ForumStore::kPerPage));
    for (const DiscussionRecord& d : found) request.state->forums.writeDiscussion(xml, d, request.userId);
    return ServerReply::xml(xml.finish());
}

ServerReply newDiscussion(ServerRequest& request) {
    auto topic = idCapture(request, "topic_id");
    if (!topic || !request.state->forums.topic(*topic)) return ServerReply::error(404, "no such topic");
    std::string subject = request.params.value("discussion[subject]"), body = request.params.value("discussion[body]");
    if (auto refusal = refuseText("Subject", subject, kMaxSubjectBytes)) return ServerReply::error(422, *refusal);
    if (auto refusal = refuseText("Body", body, kMaxBodyBytes)) return ServerReply::error(422, *refusal);
    DiscussionRecord d;
    d.topicId = *topic;
    d.userId = request.userId;
    d.subject = subject;
    int64_t id = request.state->forums.startDiscussion(d, body);
    request.state->forums.subscribe(request.userId, id);
    XmlReplyWriter xml;
    xml.open("resources");
    request.state->forums.writeDiscussion(xml, *request.state->forums.discussion(id), request.userId);
    return ServerReply::xml(xml.finish());
}

// The discussion of the path when the player may read it (conversations: only their two players).
std::optional<DiscussionRecord> readable(const ServerRequest& request, ServerReply& refusal) {
    auto id = idCapture(request, "discussion_id");
    std::optional<DiscussionRecord> d = id ? request.state->forums.discussion(*id) : std::nullopt;
    if (!d) {
        refusal = ServerReply::error(404, "no such discussion");
        return std::nullopt;
    }
    if (d->kind == DiscussionRecord::Kind::Conversation && d->userId != request.userId && d->otherUserId != request.userId) {
        refusal = ServerReply::error(403, "not your conversation");
        return std::nullopt;
    }
    return d;
}

ServerReply postsOfDiscussion(ServerRequest& request) {
    ServerReply refusal;
    auto d = readable(request, refusal);
    if (!d) return refusal;
    XmlReplyWriter xml;
    xml.open("resources");
    // A poller's question: only the posts after the last one it saw, without pages.
    if (auto lastSeen = request.params.get("last_seen_post_id")) {
        int64_t after = 0;
        auto [end, ec] = std::from_chars(lastSeen->data(), lastSeen->data() + lastSeen->size(), after);
        if (ec != std::errc() || end != lastSeen->data() + lastSeen->size()) return ServerReply::error(400, "last_seen_post_id is no number");
        for (const PostRecord& post : request.state->forums.postsAfter(d->id, after, kMaxPolledPosts)) request.state->forums.writePost(xml, post);
        request.state->forums.markViewed(request.userId, d->id);
        return ServerReply::xml(xml.finish());
    }
    int64_t total = 0, page = forumRoutesPageOf(request);
    auto found = request.state->forums.posts(d->id, page, &total);
    request.state->forums.markViewed(request.userId, d->id);
    writePaginationHeader(xml, PageInfo::of(total, page, ForumStore::kPerPage));
    for (const PostRecord& post : found) request.state->forums.writePost(xml, post);
    return ServerReply::xml(xml.finish());
}

ServerReply reply(ServerRequest& request) {
    ServerReply refusal;
    auto d = readable(request, refusal);
    if (!d) return refusal;
    if (d->locked) return ServerReply::error(403, "the discussion is locked");
    std::string body = request.params.value("post[body]");
    if (auto refusal = refuseText("Body", body, kMaxBodyBytes)) return ServerReply::error(422, *refusal);
    std::optional<std::string> postKey = request.params.get("post[post_key]");
    if (postKey && (postKey->empty() || postKey->size() > kMaxPostKeyBytes))
        return ServerReply::error(400, "post_key is empty or too long");
    ForumStore& forums = request.state->forums;
    std::optional<PostRecord> post;
    bool repeated = false;
    request.state->database.transaction([&] {
        // A post seen before (its reply was lost) is answered with what it stored then.
        if (std::optional<int64_t> before = postKey ? forums.postedPostId(request.userId, *postKey) : std::nullopt)
            post = forums.post(*before);
        repeated = post.has_value();
        if (!post) {
            post = forums.post(forums.addPost(d->id, request.userId, body));
            if (post && postKey) forums.rememberPost(request.userId, *postKey, post->id);
        }
    });
    if (repeated && (post->discussionId != d->id || post->body != body)) return ServerReply::error(409, "post_key names another post");
    forums.markViewed(request.userId, d->id);
    // The other players of a conversation, and those who starred the thread, hear of it at once.
    if (post && !repeated) {
        XmlReplyWriter pushed;
        pushed.open("resources");
        forums.writePost(pushed, *post);
        const std::string document = pushed.finish();
        for (int64_t reader : forums.otherSubscribers(d->id, request.userId)) request.state->presence.push(reader, document);
    }
    XmlReplyWriter xml;
    xml.open("resources");
    if (post) forums.writePost(xml, *post);
    return ServerReply::xml(xml.finish());
}

ServerReply forumRoutesSubscription(ServerRequest& request, bool subscribe) {
    ServerReply refusal;
    auto d = readable(request, refusal);
    if (!d) return refusal;
    if (subscribe)
        request.state->forums.subscribe(request.userId, d->id);
    else
        request.state->forums.unsubscribe(request.userId, d->id);
    XmlReplyWriter xml;
    xml.open("resources");
    request.state->forums.writeDiscussion(xml, *d, request.userId);
    return ServerReply::xml(xml.finish());
}

// The HTTP date the client sends ("Sat, 12 Dec 2026 16:00:00 +0000"); 0 when absent or unreadable.
int64_t httpDate(const std::string& text) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S %z", &tm);
    if (!end || *end) return 0;
    long offset = tm.tm_gmtoff;
    return static_cast<int64_t>(timegm(&tm)) - offset;
}

ServerReply announcements(ServerRequest& request) {
    auto app = idCapture(request, "app_id");
    if (!app) return ServerReply::error(404, "no such application");
    int64_t since = httpDate(request.params.value("since"));
    XmlReplyWriter xml;
    xml.open("resource_sections");
    for (bool developer : {false, true}) {
        xml.open("resource_section").field("name", developer ? "Developer" : "Game").field("identifier", developer ? "developer" : "game");
        xml.open("resources");
        for (const DiscussionRecord& d : request.state->forums.announcements(*app, developer, since))
            request.state->forums.writeDiscussion(xml, d, request.userId, since);
        xml.close().close();
    }
    ServerReply reply = ServerReply::xml(xml.finish());
    reply.acceptsNotices = false;  // notices ride on "resources" replies only
    return reply;
}

}  // namespace

void installForumRoutes(RouteRegistry& routes) {
    routes.get("client_applications/:app_id/forums.xml", RouteAuth::AccessToken, topics);
    routes.get("client_applications/:app_id/forums/announcements.xml", RouteAuth::AccessToken, announcements);
    routes.get("topics/:topic_id/discussions.xml", RouteAuth::AccessToken, discussionsOfTopic);
    routes.post("topics/:topic_id/discussions.xml", RouteAuth::AccessToken, newDiscussion);
    routes.get("discussions/:discussion_id/posts.xml", RouteAuth::AccessToken, postsOfDiscussion);
    routes.post("discussions/:discussion_id/posts.xml", RouteAuth::AccessToken, reply);
    routes.post("discussions/:discussion_id/subscribe.xml", RouteAuth::AccessToken,
                [](ServerRequest& r) { return forumRoutesSubscription(r, true); });
    routes.post("discussions/:discussion_id/unsubscribe.xml", RouteAuth::AccessToken,
                [](ServerRequest& r) { return forumRoutesSubscription(r, false); });
}

}  // namespace gw::server
