#pragma once
// The forums of the games: topics (a tree per application), discussions in topics, posts in
// discussions, and the players' subscriptions to discussions with what they last viewed.
// Announcements are discussions of an application's announcement list (the game's own, or its
// developer's); conversations are discussions between two players, outside any topic. Safe from any
// thread (the database locks).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/gameweave/ServerDatabase.h"

namespace gw::server {

class XmlReplyWriter;
class UserStore;

struct TopicRecord {
    int64_t id = 0;
    int64_t applicationId = 0;
    int64_t parentId = 0;  // 0 for a top topic
    std::string name;
};

struct DiscussionRecord {
    enum class Kind { Forum, Conversation, Announcement };
    int64_t id = 0;
    Kind kind = Kind::Forum;
    int64_t topicId = 0;          // forum discussions
    int64_t applicationId = 0;    // announcements
    bool fromDeveloper = false;   // announcements: the developer's list rather than the game's
    int64_t userId = 0;           // who started it
    int64_t otherUserId = 0;      // conversations: the other player
    std::string subject;
    int64_t createdAt = 0;
    int64_t updatedAt = 0;
    bool locked = false;
    bool sticky = false;
    bool important = false;
    std::string linkedClientApplicationId;
};

struct PostRecord {
    int64_t id = 0;
    int64_t discussionId = 0;
    int64_t userId = 0;
    std::string body;
    int64_t createdAt = 0;
};

class ForumStore {
public:
    static constexpr int64_t kPerPage = 25;

    // `database` and `users` must outlive the store; `now` gives the time in seconds since 1970.
    ForumStore(ServerDatabase& database, UserStore& users, std::function<int64_t()> now);

    int64_t addTopic(int64_t applicationId, const std::string& name, int64_t parentId = 0);
    std::vector<TopicRecord> topics(int64_t applicationId) const;
    std::optional<TopicRecord> topic(int64_t id) const;

    // A new discussion with its first post by `userId` (none when the body is empty: a conversation
    // starts without one); answers its id.
    int64_t startDiscussion(DiscussionRecord discussion, const std::string& firstPostBody);
    std::optional<DiscussionRecord> discussion(int64_t id) const;
    bool removeDiscussion(int64_t id);
    // One page (from 1) of a topic's forum discussions, sticky ones first, then the latest changed.
    std::vector<DiscussionRecord> discussionsOfTopic(int64_t topicId, int64_t page, int64_t* total) const;
    // An application's announcements of one list created after `since`, newest first.
    std::vector<DiscussionRecord> announcements(int64_t applicationId, bool fromDeveloper, int64_t since) const;
    // The conversations `userId` takes part in.
    std::vector<DiscussionRecord> conversationsOf(int64_t userId) const;

    int64_t addPost(int64_t discussionId, int64_t userId, const std::string& body);
    // The post the player's post with `postKey` stored, when that post was seen before.
    std::optional<int64_t> postedPostId(int64_t userId, const std::string& postKey) const;
    // Remembers that the player's post with `postKey` stored post `postId`.
    void rememberPost(int64_t userId, const std::string& postKey, int64_t postId);
    std::optional<PostRecord> post(int64_t id) const;
    // One page (from 1) of a discussion's posts, oldest first.
    std::vector<PostRecord> posts(int64_t discussionId, int64_t page, int64_t* total) const;
    // The discussion's posts with an id above `lastSeenId`, oldest first, at most `limit`.
    std::vector<PostRecord> postsAfter(int64_t discussionId, int64_t lastSeenId, int64_t limit) const;
    int64_t postCount(int64_t discussionId) const;
    std::optional<PostRecord> firstPost(int64_t discussionId) const;
    std::optional<PostRecord> lastPost(int64_t discussionId) const;

    // Subscribes `userId` as having read the discussion up to `viewedAt` (now when nullopt; 0: nothing yet).
    void subscribe(int64_t userId, int64_t discussionId, std::optional<int64_t> viewedAt = std::nullopt);
    void unsubscribe(int64_t userId, int64_t discussionId);
    bool isSubscribed(int64_t userId, int64_t discussionId) const;
    // Records that `userId` has just read the discussion (when subscribed).
    void markViewed(int64_t userId, int64_t discussionId);
    struct Subscription {
        int64_t discussionId = 0;
        int64_t lastViewedAt = 0;
    };
    // One page of `userId`'s subscriptions, the latest changed discussion first.
    std::vector<Subscription> subscriptions(int64_t userId, int64_t page, int64_t* total) const;
    // Posts of the discussion after `since` by other players.
    int64_t unreadCount(int64_t userId, int64_t discussionId, int64_t since) const;
    // How many of `userId`'s subscribed discussions of `kind` hold posts by others he has not viewed.
    int64_t unreadDiscussions(int64_t userId, DiscussionRecord::Kind kind) const;
    // The subscribers of a discussion other than `userId`.
    std::vector<int64_t> otherSubscribers(int64_t discussionId, int64_t userId) const;

    // XML of the records, as the client reads them ("discussion", "post", "conversation", with their
    // nested "user"). `viewer` is the signed-in player.
    void writeDiscussion(XmlReplyWriter& xml, const DiscussionRecord& discussion, int64_t viewer, int64_t since = 0) const;
    // A post as element "post", in replies and in presence pushes alike.
    void writePost(XmlReplyWriter& xml, const PostRecord& post) const;
    void writeConversation(XmlReplyWriter& xml, const DiscussionRecord& discussion, int64_t viewer) const;
    void writeUserElement(XmlReplyWriter& xml, const char* element, int64_t userId) const;

private:
    static DiscussionRecord discussionFrom(const ServerDatabase::Row& row);

    ServerDatabase& mDatabase;
    UserStore& mUsers;
    std::function<int64_t()> mNow;
};

// The server's date-time form of `seconds` since 1970: "yyyy-MM-ddTHH:mm:ssZ" in GMT.
std::string railsTime(int64_t seconds);

}  // namespace gw::server
