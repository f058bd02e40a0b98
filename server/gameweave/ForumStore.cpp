/*
 * Keeps topics, discussions, posts and subscriptions in the database and writes them out as XML.
 * Conversations and announcements are discussions too, told apart by their kind, so they share the
 * code for posts and subscriptions. addPost() moves a discussion's updated_at, which the topic,
 * conversation and subscription lists sort by. Unread state is not stored as such: it is worked
 * out by comparing post times with the time of the last view. The write methods query posts,
 * counts and users again as they go, so each element costs several queries.
 */
#include "server/gameweave/ForumStore.h"

#include <ctime>

#include "server/gameweave/UserStore.h"
#include "server/gameweave/XmlReplyWriter.h"

namespace gw::server {
namespace {

// These names are stored in the kind column and also stand as literals in the queries below, so
// changing one means changing those queries and the rows already stored.
const char* kindName(DiscussionRecord::Kind kind) {
    switch (kind) {
        case DiscussionRecord::Kind::Conversation: return "conversation";
        case DiscussionRecord::Kind::Announcement: return "announcement";
        // Leaving the switch without a default lets the compiler warn when a new kind is added and
        // not handled here.
        case DiscussionRecord::Kind::Forum: break;
    }
    return "forum";
}

// The inverse of kindName(); a name it doesn't know reads as a forum discussion.
DiscussionRecord::Kind kindFrom(const std::string& name) {
    if (name == "conversation") return DiscussionRecord::Kind::Conversation;
    if (name == "announcement") return DiscussionRecord::Kind::Announcement;
    return DiscussionRecord::Kind::Forum;
}

// discussionFrom() reads these columns by position, so a column added or moved here must be added
// or moved there too.
constexpr const char* kDiscussionColumns =
    "id, kind, topic_id, application_id, from_developer, user_id, other_user_id, subject, created_at, updated_at, locked, "
    "sticky, important, linked_client_application_id";

// Pages count from 1, and anything below 1 is taken as the first page: page 1 skips no rows, page
// 3 skips twice kPerPage.
int64_t offsetOf(int64_t page) { return (page < 1 ? 0 : page - 1) * ForumStore::kPerPage; }

}  // namespace

// UTC in ISO 8601 form with whole seconds: 0 gives "1970-01-01T00:00:00Z". gmtime_r() fills the
// local tm, so threads calling this at once share no buffer.
std::string railsTime(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

ForumStore::ForumStore(ServerDatabase& database, UserStore& users, std::function<int64_t()> now)
    : mDatabase(database), mUsers(users), mNow(std::move(now)) {}

int64_t ForumStore::addTopic(int64_t applicationId, const std::string& name, int64_t parentId) {
    return mDatabase.execute("INSERT INTO forum_topics (application_id, parent_id, name) VALUES (?, ?, ?)",
                             {applicationId, parentId, name});
}

// The topics come as one flat list in id order; the tree is left to the caller, who can build it
// from the parent ids.
std::vector<TopicRecord> ForumStore::topics(int64_t applicationId) const {
    std::vector<TopicRecord> found;
    for (const auto& row :
         mDatabase.query("SELECT id, application_id, parent_id, name FROM forum_topics WHERE application_id = ? ORDER BY id",
                         {applicationId}))
        found.push_back({ServerDatabase::integerAt(row, 0), ServerDatabase::integerAt(row, 1), ServerDatabase::integerAt(row, 2),
                         ServerDatabase::textAt(row, 3)});
    return found;
}

std::optional<TopicRecord> ForumStore::topic(int64_t id) const {
    auto row = mDatabase.queryRow("SELECT id, application_id, parent_id, name FROM forum_topics WHERE id = ?", {id});
    if (!row) return std::nullopt;
    return TopicRecord{ServerDatabase::integerAt(*row, 0), ServerDatabase::integerAt(*row, 1), ServerDatabase::integerAt(*row, 2),
                       ServerDatabase::textAt(*row, 3)};
}

// The row must hold the columns of kDiscussionColumns in their order. Flags are stored as
// integers, and any value but 0 reads as true.
DiscussionRecord ForumStore::discussionFrom(const ServerDatabase::Row& row) {
    DiscussionRecord d;
    d.id = ServerDatabase::integerAt(row, 0);
    d.kind = kindFrom(ServerDatabase::textAt(row, 1));
    d.topicId = ServerDatabase::integerAt(row, 2);
    d.applicationId = ServerDatabase::integerAt(row, 3);
    d.fromDeveloper = ServerDatabase::integerAt(row, 4) != 0;
    d.userId = ServerDatabase::integerAt(row, 5);
    d.otherUserId = ServerDatabase::integerAt(row, 6);
    d.subject = ServerDatabase::textAt(row, 7);
    d.createdAt = ServerDatabase::integerAt(row, 8);
    d.updatedAt = ServerDatabase::integerAt(row, 9);
    d.locked = ServerDatabase::integerAt(row, 10) != 0;
    d.sticky = ServerDatabase::integerAt(row, 11) != 0;
    d.important = ServerDatabase::integerAt(row, 12) != 0;
    d.linkedClientApplicationId = ServerDatabase::textAt(row, 13);
    return d;
}

// Stores the discussion and its first post in one transaction, so a failure can't leave one
// without the other. The id in `d` is ignored; the new row's id is the answer. An empty body makes
// a discussion without posts, which the write methods allow for.
int64_t ForumStore::startDiscussion(DiscussionRecord d, const std::string& firstPostBody) {
    int64_t id = 0;
    mDatabase.transaction([&] {
        // A zero time means not given. With createdAt 0 the clock is used; with createdAt 500 and
        // updatedAt 0, the discussion's two times and its first post all get 500.
        int64_t now = d.createdAt ? d.createdAt : mNow();
        id = mDatabase.execute(
            "INSERT INTO discussions (kind, topic_id, application_id, from_developer, user_id, other_user_id, subject, "
            "created_at, updated_at, locked, sticky, important, linked_client_application_id) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {std::string(kindName(d.kind)), d.topicId, d.applicationId, int64_t{d.fromDeveloper}, d.userId, d.otherUserId,
             d.subject, now, d.updatedAt ? d.updatedAt : now, int64_t{d.locked}, int64_t{d.sticky}, int64_t{d.important},
             d.linkedClientApplicationId});
        if (!firstPostBody.empty())
            mDatabase.execute("INSERT INTO posts (discussion_id, user_id, body, created_at) VALUES (?, ?, ?, ?)",
                              {id, d.userId, firstPostBody, now});
    });
    return id;
}

std::optional<DiscussionRecord> ForumStore::discussion(int64_t id) const {
    auto row = mDatabase.queryRow(std::string("SELECT ") + kDiscussionColumns + " FROM discussions WHERE id = ?", {id});
    if (!row) return std::nullopt;
    return discussionFrom(*row);
}

bool ForumStore::removeDiscussion(int64_t id) {
    // This has to be asked before the deletes, which take away the row it looks for. The deletes
    // run even when it is false.
    bool found = discussion(id).has_value();
    mDatabase.transaction([&] {
        // The keys go first because their subquery finds them through the posts; once the posts
        // were deleted it would match nothing and the keys would stay behind.
        mDatabase.execute("DELETE FROM post_keys WHERE post_id IN (SELECT id FROM posts WHERE discussion_id = ?)", {id});
        mDatabase.execute("DELETE FROM posts WHERE discussion_id = ?", {id});
        mDatabase.execute("DELETE FROM subscriptions WHERE discussion_id = ?", {id});
        mDatabase.execute("DELETE FROM discussions WHERE id = ?", {id});
    });
    return found;
}

// One page of a topic, sticky discussions first and then the latest updated. The id breaks ties
// between equal times, so that the order stays the same from one page to the next. `total` may be
// null; otherwise it gets the count over all pages.
std::vector<DiscussionRecord> ForumStore::discussionsOfTopic(int64_t topicId, int64_t page, int64_t* total) const {
    if (total)
        *total = ServerDatabase::integerAt(
            *mDatabase.queryRow("SELECT COUNT(*) FROM discussions WHERE kind = 'forum' AND topic_id = ?", {topicId}), 0);
    std::vector<DiscussionRecord> found;
    for (const auto& row : mDatabase.query(std::string("SELECT ") + kDiscussionColumns +
                                               " FROM discussions WHERE kind = 'forum' AND topic_id = ? "
                                               "ORDER BY sticky DESC, updated_at DESC, id DESC LIMIT ? OFFSET ?",
                                           {topicId, kPerPage, offsetOf(page)}))
        found.push_back(discussionFrom(row));
    return found;
}

// Only announcements made strictly after `since` are listed, newest first: one created at 100 is
// left out when `since` is 100. writeDiscussion() uses the same comparison for its unread field.
std::vector<DiscussionRecord> ForumStore::announcements(int64_t applicationId, bool fromDeveloper, int64_t since) const {
    std::vector<DiscussionRecord> found;
    for (const auto& row : mDatabase.query(std::string("SELECT ") + kDiscussionColumns +
                                               " FROM discussions WHERE kind = 'announcement' AND application_id = ? "
                                               "AND from_developer = ? AND created_at > ? ORDER BY created_at DESC, id DESC",
                                           {applicationId, int64_t{fromDeveloper}, since}))
        found.push_back(discussionFrom(row));
    return found;
}

// A player's conversations are found from either side, whether the player started them or was the
// one written to.
std::vector<DiscussionRecord> ForumStore::conversationsOf(int64_t userId) const {
    std::vector<DiscussionRecord> found;
    for (const auto& row : mDatabase.query(std::string("SELECT ") + kDiscussionColumns +
                                               " FROM discussions WHERE kind = 'conversation' AND (user_id = ? OR other_user_id = ?) "
                                               "ORDER BY updated_at DESC, id DESC",
                                           {userId, userId}))
        found.push_back(discussionFrom(row));
    return found;
}

int64_t ForumStore::addPost(int64_t discussionId, int64_t userId, const std::string& body) {
    int64_t id = 0;
    // The post and the new updated_at are stored together with one reading of the clock, so the
    // discussion's place in the lists agrees with its latest post.
    mDatabase.transaction([&] {
        int64_t now = mNow();
        id = mDatabase.execute("INSERT INTO posts (discussion_id, user_id, body, created_at) VALUES (?, ?, ?, ?)",
                               {discussionId, userId, body, now});
        mDatabase.execute("UPDATE discussions SET updated_at = ? WHERE id = ?", {now, discussionId});
    });
    return id;
}

// Tells which post was already stored under this player's key, so a caller can recognize a
// repeated submission. The key counts per player: the same key from two players names two posts.
// It works only if rememberPost() was called after the post was added.
std::optional<int64_t> ForumStore::postedPostId(int64_t userId, const std::string& postKey) const {
    auto row = mDatabase.queryRow("SELECT post_id FROM post_keys WHERE user_id = ? AND post_key = ?", {userId, postKey});
    if (!row) return std::nullopt;
    return ServerDatabase::integerAt(*row, 0);
}

void ForumStore::rememberPost(int64_t userId, const std::string& postKey, int64_t postId) {
    // OR REPLACE makes a row that collides on a unique key take the new post id instead of failing
    // the statement.
    mDatabase.execute("INSERT OR REPLACE INTO post_keys (user_id, post_key, post_id) VALUES (?, ?, ?)", {userId, postKey, postId});
}

std::optional<PostRecord> ForumStore::post(int64_t id) const {
    auto row = mDatabase.queryRow("SELECT id, discussion_id, user_id, body, created_at FROM posts WHERE id = ?", {id});
    if (!row) return std::nullopt;
    return PostRecord{ServerDatabase::integerAt(*row, 0), ServerDatabase::integerAt(*row, 1), ServerDatabase::integerAt(*row, 2),
                      ServerDatabase::textAt(*row, 3), ServerDatabase::integerAt(*row, 4)};
}

// Posts run from oldest to newest by id, the opposite of the discussion lists. The total is
// counted by a separate query, before the page is read.
std::vector<PostRecord> ForumStore::posts(int64_t discussionId, int64_t page, int64_t* total) const {
    if (total) *total = postCount(discussionId);
    std::vector<PostRecord> found;
    for (const auto& row : mDatabase.query("SELECT id, discussion_id, user_id, body, created_at FROM posts WHERE discussion_id = ? "
                                           "ORDER BY id LIMIT ? OFFSET ?",
                                           {discussionId, kPerPage, offsetOf(page)}))
        found.push_back({ServerDatabase::integerAt(row, 0), ServerDatabase::integerAt(row, 1), ServerDatabase::integerAt(row, 2),
                         ServerDatabase::textAt(row, 3), ServerDatabase::integerAt(row, 4)});
    return found;
}

// Continues from an id instead of a page number, so posts removed earlier in the discussion don't
// shift what comes next. With ids 4, 7 and 9, a lastSeenId of 4 and a limit of 1 give post 7.
std::vector<PostRecord> ForumStore::postsAfter(int64_t discussionId, int64_t lastSeenId, int64_t limit) const {
    std::vector<PostRecord> found;
    for (const auto& row : mDatabase.query("SELECT id, discussion_id, user_id, body, created_at FROM posts WHERE discussion_id = ? "
                                           "AND id > ? ORDER BY id LIMIT ?",
                                           {discussionId, lastSeenId, limit}))
        found.push_back({ServerDatabase::integerAt(row, 0), ServerDatabase::integerAt(row, 1), ServerDatabase::integerAt(row, 2),
                         ServerDatabase::textAt(row, 3), ServerDatabase::integerAt(row, 4)});
    return found;
}

int64_t ForumStore::postCount(int64_t discussionId) const {
    return ServerDatabase::integerAt(*mDatabase.queryRow("SELECT COUNT(*) FROM posts WHERE discussion_id = ?", {discussionId}), 0);
}

// First and last go by id, not by created_at: times have whole seconds, so two posts can share
// one, and startDiscussion() may store a time given by its caller.
std::optional<PostRecord> ForumStore::firstPost(int64_t discussionId) const {
    auto row = mDatabase.queryRow(
        "SELECT id, discussion_id, user_id, body, created_at FROM posts WHERE discussion_id = ? ORDER BY id LIMIT 1", {discussionId});
    if (!row) return std::nullopt;
    return PostRecord{ServerDatabase::integerAt(*row, 0), ServerDatabase::integerAt(*row, 1), ServerDatabase::integerAt(*row, 2),
                      ServerDatabase::textAt(*row, 3), ServerDatabase::integerAt(*row, 4)};
}

std::optional<PostRecord> ForumStore::lastPost(int64_t discussionId) const {
    auto row = mDatabase.queryRow(
        "SELECT id, discussion_id, user_id, body, created_at FROM posts WHERE discussion_id = ? ORDER BY id DESC LIMIT 1",
        {discussionId});
    if (!row) return std::nullopt;
    return PostRecord{ServerDatabase::integerAt(*row, 0), ServerDatabase::integerAt(*row, 1), ServerDatabase::integerAt(*row, 2),
                      ServerDatabase::textAt(*row, 3), ServerDatabase::integerAt(*row, 4)};
}

// Without `viewedAt` the player counts as having seen everything up to now. OR IGNORE leaves an
// existing row alone on a unique key, so subscribing again doesn't move its last view;
// markViewed() does that.
void ForumStore::subscribe(int64_t userId, int64_t discussionId, std::optional<int64_t> viewedAt) {
    mDatabase.execute("INSERT OR IGNORE INTO subscriptions (user_id, discussion_id, last_viewed_at) VALUES (?, ?, ?)",
                      {userId, discussionId, viewedAt.value_or(mNow())});
}

void ForumStore::unsubscribe(int64_t userId, int64_t discussionId) {
    mDatabase.execute("DELETE FROM subscriptions WHERE user_id = ? AND discussion_id = ?", {userId, discussionId});
}

bool ForumStore::isSubscribed(int64_t userId, int64_t discussionId) const {
    return mDatabase.queryRow("SELECT 1 FROM subscriptions WHERE user_id = ? AND discussion_id = ?", {userId, discussionId})
        .has_value();
}

// Updates an existing subscription only; for a player who isn't subscribed it changes nothing and
// adds no row.
void ForumStore::markViewed(int64_t userId, int64_t discussionId) {
    mDatabase.execute("UPDATE subscriptions SET last_viewed_at = ? WHERE user_id = ? AND discussion_id = ?",
                      {mNow(), userId, discussionId});
}

// The discussions are joined only for their order, the latest updated first. The total counts
// subscriptions without that join, so it agrees with the pages only while each subscription has
// its discussion; removeDiscussion() deletes both for this reason.
std::vector<ForumStore::Subscription> ForumStore::subscriptions(int64_t userId, int64_t page, int64_t* total) const {
    if (total)
        *total = ServerDatabase::integerAt(*mDatabase.queryRow("SELECT COUNT(*) FROM subscriptions WHERE user_id = ?", {userId}), 0);
    std::vector<Subscription> found;
    for (const auto& row : mDatabase.query("SELECT s.discussion_id, s.last_viewed_at FROM subscriptions s JOIN discussions d "
                                           "ON d.id = s.discussion_id WHERE s.user_id = ? ORDER BY d.updated_at DESC, d.id DESC "
                                           "LIMIT ? OFFSET ?",
                                           {userId, kPerPage, offsetOf(page)}))
        found.push_back({ServerDatabase::integerAt(row, 0), ServerDatabase::integerAt(row, 1)});
    return found;
}

// A player's own posts never count as unread. The comparison is strict: of posts by others at 100
// and 101, only the second counts when `since` is 100.
int64_t ForumStore::unreadCount(int64_t userId, int64_t discussionId, int64_t since) const {
    return ServerDatabase::integerAt(
        *mDatabase.queryRow("SELECT COUNT(*) FROM posts WHERE discussion_id = ? AND user_id != ? AND created_at > ?",
                            {discussionId, userId, since}),
        0);
}

// Counts discussions, not posts: EXISTS makes one with five unread posts count once. The rule is
// that of unreadCount(), with each subscription's own last view as the limit, so discussions the
// player isn't subscribed to don't count.
int64_t ForumStore::unreadDiscussions(int64_t userId, DiscussionRecord::Kind kind) const {
    return ServerDatabase::integerAt(
        *mDatabase.queryRow("SELECT COUNT(*) FROM subscriptions s JOIN discussions d ON d.id = s.discussion_id "
                            "WHERE s.user_id = ? AND d.kind = ? AND EXISTS (SELECT 1 FROM posts p WHERE p.discussion_id = d.id "
                            "AND p.user_id != s.user_id AND p.created_at > s.last_viewed_at)",
                            {userId, std::string(kindName(kind))}),
        0);
}

std::vector<int64_t> ForumStore::otherSubscribers(int64_t discussionId, int64_t userId) const {
    std::vector<int64_t> found;
    for (const auto& row : mDatabase.query("SELECT user_id FROM subscriptions WHERE discussion_id = ? AND user_id != ? ORDER BY user_id",
                                           {discussionId, userId}))
        found.push_back(ServerDatabase::integerAt(row, 0));
    return found;
}

// Writes a player under a tag name of the caller's choice. UserStore::writeUser() is run into a
// separate writer and the outer tag is then swapped, so the fields of a player are defined in one
// place. An unknown player writes nothing, and the element is then missing from the reply.
void ForumStore::writeUserElement(XmlReplyWriter& xml, const char* element, int64_t userId) const {
    std::optional<UserRecord> user = mUsers.find(userId);
    if (!user) return;
    XmlReplyWriter fragment(false);
    UserStore::writeUser(fragment, *user);
    std::string text = fragment.finish();
    const std::string open = "<user>", close = "</user>";
    // The tag is swapped only when the fragment begins and ends with exactly these tags; otherwise
    // it goes out as it is. For "other_user", "<user><id>5</id></user>" has 23 characters, so the
    // middle 10 are kept after the first 6 and put between the new tags.
    if (std::string(element) != "user" && text.compare(0, open.size(), open) == 0 &&
        text.compare(text.size() - close.size(), close.size(), close) == 0)
        text = "<" + std::string(element) + ">" + text.substr(open.size(), text.size() - open.size() - close.size()) + "</" +
               element + ">";
    // The fragment is finished XML already, so it goes in raw; writing it as a field's text would
    // escape its tags.
    xml.raw(text);
}

void ForumStore::writePost(XmlReplyWriter& xml, const PostRecord& post) const {
    xml.open("post").field("id", post.id).field("body", post.body);
    writeUserElement(xml, "user", post.userId);
    xml.field("created_at", railsTime(post.createdAt)).field("discussion_id", post.discussionId);
    // The post doesn't carry its discussion's kind, so it is looked up for each post written. If
    // the discussion is gone, the field is false.
    std::optional<DiscussionRecord> d = discussion(post.discussionId);
    xml.field("is_discussion_conversation", d && d->kind == DiscussionRecord::Kind::Conversation).close();
}

// `viewer` decides the subscribed field, and `since` matters only for announcements, as the time
// after which one counts as unread.
void ForumStore::writeDiscussion(XmlReplyWriter& xml, const DiscussionRecord& d, int64_t viewer, int64_t since) const {
    xml.open("discussion").field("id", d.id).field("subject", d.subject);
    std::optional<PostRecord> last = lastPost(d.id);
    // The user shown is the one who posted last, not the one who started the discussion; the
    // starter stands in while there are no posts.
    writeUserElement(xml, "user", last ? last->userId : d.userId);
    xml.field("updated_at", railsTime(d.updatedAt))
        .field("locked", d.locked)
        .field("posts_count", postCount(d.id))
        .field("sticky", d.sticky)
        .field("subscribed", isSubscribed(viewer, d.id));
    if (d.kind == DiscussionRecord::Kind::Announcement) {
        xml.field("important", d.important).field("unread", d.createdAt > since);
        // An announcement carries its first post as its text; one started with an empty body has
        // none, and the element is left out.
        if (std::optional<PostRecord> first = firstPost(d.id)) writePost(xml, *first);
        xml.field("linked_client_application_id", d.linkedClientApplicationId).field("created_at", railsTime(d.createdAt));
    }
    xml.close();
}

// Writes a conversation from the viewer's side: "user" is the viewer and "other_user" the partner.
// With userId 7 and otherUserId 9, viewer 9 gets 9 as user and 7 as other_user. The viewer must be
// one of the two, since anyone but userId is taken to be otherUserId.
void ForumStore::writeConversation(XmlReplyWriter& xml, const DiscussionRecord& d, int64_t viewer) const {
    xml.open("conversation").field("id", d.id).field("subject", d.subject);
    xml.field("updated_at", railsTime(d.updatedAt)).field("posts_count", postCount(d.id));
    writeUserElement(xml, "user", viewer == d.userId ? d.userId : d.otherUserId);
    writeUserElement(xml, "other_user", viewer == d.userId ? d.otherUserId : d.userId);
    xml.close();
}

}  // namespace gw::server
