// Forums, conversations and subscriptions against the loopback server: the topic tree with its
// depths, discussions and posts written and read back page by page, subscriptions with unread
// counts, locked discussions, conversations that only their two players reach, new messages pushed
// to the players who wait for them, and each message stored once under the key it is posted with.
#include <gtest/gtest.h>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWConversation.h"
#include "sdk/services/community/GWConversationService.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWForumService.h"
#include "sdk/services/community/GWForumThread.h"
#include "sdk/services/community/GWForumTopic.h"
#include "sdk/services/community/GWSubscription.h"
#include "tests/sdk/services/LoopbackServiceFixture.h"

namespace gw::testing {
namespace {

// Runs the forum, conversation and subscription services against the loopback server, writing
// through the services or directly into the server's store and reading back through the other
// side. Each request is followed by one next(), which runs the loop until the answer arrives and
// hands out its series, or null for a refusal. objectsOf() then picks the records of one type; its
// plain pointers are valid only while the series is kept, and a null series gives an empty list.
// signInAs() changes the player whose requests follow. The last tests send nothing: they parse
// written replies through readWith() and check how records read and write their fields.
template <typename T>
std::vector<T*> objectsOf(const GWPaginatedSeries* series) {
    std::vector<T*> found;
    if (series)
        for (const Ref<Object>& object : *series)
            if (auto* typed = dynamic_cast<T*>(object.get())) found.push_back(typed);
    return found;
}

class ForumTest : public LoopbackServiceFixture {
protected:
    // The base fixture comes first, so the three services start on an environment that is already
    // set up.
    void SetUp() override {
        LoopbackServiceFixture::SetUp();
        GWForumService::initializeService();
        GWConversationService::initializeService();
        GWSubscriptionService::initializeService();
    }
    // Undoes SetUp in reverse order: the services are shut down while everything the base fixture
    // set up still stands.
    void TearDown() override {
        GWSubscriptionService::shutdownService();
        GWConversationService::shutdownService();
        GWForumService::shutdownService();
        LoopbackServiceFixture::TearDown();
    }
    server::ForumStore& forums() { return gameweave->state().forums; }
    // Runs the loop until the caller has heard one more call, and answers the success series (null
    // for a failure).
    GWPaginatedSeries* next() {
        // The count is taken on entry, so next() has to follow its request directly. An answer
        // heard before this line would not be noticed, and the wait would go on for another one.
        const size_t before = caller->calls();
        EXPECT_TRUE(loop().runUntil([&] { return caller->calls() > before; }));
        // A success means exactly one new call and no new failure. With 3 calls heard, 1 of them a
        // failure, a fourth call that leaves the failures at 1 succeeded; one that makes them 2
        // was refused. Two answers arriving in the same wait also give null.
        bool succeeded = caller->calls() > before && caller->successes.size() + caller->failures.size() == before + 1 &&
                         !caller->successes.empty() && caller->failures.size() == lastFailures;
        lastFailures = caller->failures.size();
        // The caller's list keeps the reference, so the plain pointer stays usable after later
        // requests. A success that is not a series gives null as well.
        return succeeded ? dynamic_cast<GWPaginatedSeries*>(caller->successes.back().get()) : nullptr;
    }
    // The number of failures at the end of the previous next(). It is right only if every answer
    // is taken through next(); a failure that bypassed it would make the following success look
    // refused.
    size_t lastFailures = 0;
};

TEST_F(ForumTest, TopicTreeArrivesWithDepthsAndTheRunningGamesForums) {
    const int64_t general = forums().addTopic(1, "General");
    const int64_t strategy = forums().addTopic(1, "Strategy", general);
    forums().addTopic(1, "Openings", strategy);
    // A topic of application 2, which must not show up in the list of the running game,
    // application 1.
    forums().addTopic(2, "Another game");
    GWForumService::getTopicsForApplication(std::nullopt, caller->success(), caller->failure());
    auto topics = objectsOf<GWForumTopic>(next());
    EXPECT_EQ(gameweave->requests().back().path, "client_applications/1/forums.xml");
    // Three topics were stored for the game but one arrives at the top level: the others hang
    // below it as children, each reached through its parent.
    ASSERT_EQ(topics.size(), 1u);
    GWForumTopic* root = topics[0];
    EXPECT_EQ(root->title(), "General");
    EXPECT_FALSE(root->hasParent());
    ASSERT_TRUE(root->hasChildren());
    auto* child = dynamic_cast<GWForumTopic*>(root->children()[0].get());
    ASSERT_TRUE(child && child->hasChildren());
    auto* grandchild = dynamic_cast<GWForumTopic*>(child->children()[0].get());
    ASSERT_TRUE(grandchild);
    EXPECT_EQ(grandchild->parentId(), std::to_string(strategy));
    EXPECT_EQ((std::vector<int32_t>{root->indentLevel(), child->indentLevel(), grandchild->indentLevel()}),
              (std::vector<int32_t>{0, 1, 2}));
    // The depth of a topic follows its ancestors: with the root moved from 0 to 3, the grandchild
    // two levels below goes from 2 to 5 without being set itself.
    root->setIndentLevel(3);
    EXPECT_EQ(grandchild->indentLevel(), 5);

    // An empty application id is treated like a missing one and also asks for the running game.
    GWForumService::getTopicsForApplication(std::string(), caller->success(), caller->failure());
    next();
    EXPECT_EQ(gameweave->requests().back().path, "client_applications/1/forums.xml");

    // With a room for everyone the running game's list starts with the way to the chat rooms, a topic
    // without an id; another game without chat has none.
    gameweave->state().chat.addDefinition("Everyone", "global_room");
    for (const char* app : {"1", "2"}) {
        SCOPED_TRACE(app);
        GWForumService::getTopicsForApplication(std::string(app), caller->success(), caller->failure());
        auto listed = objectsOf<GWForumTopic>(next());
        // `app` is a plain character pointer, so it is compared through std::string to compare the
        // text and not the address. Application 1 lists the chat entry and General, application 2
        // its single topic.
        ASSERT_EQ(listed.size(), app == std::string("1") ? 2u : 1u);
        EXPECT_EQ(listed[0]->resourceId().has_value(), app != std::string("1"));
        EXPECT_EQ(listed[0]->title(), app == std::string("1") ? "Chat Rooms" : "Another game");
    }
    EXPECT_EQ(GWForumTopic::suggestionsTopic(std::nullopt)->resourceId(), "77");
    EXPECT_EQ(GWForumTopic::suggestionsTopic("5")->resourceId(), "5");
}

TEST_F(ForumTest, DiscussionsAndPostsAreWrittenAndReadBackPageByPage) {
    const int64_t topic = forums().addTopic(1, "General");
    GWForumService::postNewThreadInTopic(std::to_string(topic), "Best opening?", "Corner first", caller->success(),
                                         caller->failure());
    auto created = objectsOf<GWForumThread>(next());
    ASSERT_EQ(created.size(), 1u);
    const std::string id = *created[0]->resourceId();
    EXPECT_EQ(created[0]->title(), "Best opening?");
    // The text posted with a new discussion is its first post, so the count starts at 1, and the
    // player who opens the discussion is subscribed to it without asking.
    EXPECT_EQ(created[0]->postCount(), 1);
    EXPECT_TRUE(created[0]->isSubscribed());

    const int64_t other = gameweave->state().users.create("Rival").id;
    // These replies go straight into the store and cause no calls to wait for. With the opening
    // post and the reply sent below, the discussion has 1 + 30 + 1 = 32 posts.
    for (int i = 0; i < 30; ++i) forums().addPost(std::stoll(id), other, "reply " + std::to_string(i));
    GWForumService::replyToThread(id, "My last word", caller->success(), caller->failure());
    auto mine = objectsOf<GWForumPost>(next());
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]->body(), "My last word");
    ASSERT_TRUE(mine[0]->author());
    EXPECT_EQ(mine[0]->author()->name(), "Tester");
    EXPECT_EQ(mine[0]->discussionId(), id);

    ASSERT_TRUE(GWForumService::getPostsForThread(id, 2, caller->success(), caller->failure()));
    GWPaginatedSeries* page = next();
    auto posts = objectsOf<GWForumPost>(page);
    ASSERT_EQ(posts.size(), 7u);  // 32 posts, 25 to a page
    // Posts are listed oldest first. The opening post is number 1 and "reply n" is number n + 2,
    // so page 2 begins with post 26, which is "reply 24". Replies 24 to 29 and the last word make
    // up the 7.
    EXPECT_EQ(posts.front()->body(), "reply 24");
    EXPECT_EQ(posts.back()->body(), "My last word");
    ASSERT_TRUE(page->header());
    EXPECT_EQ(page->header()->totalObjects(), 32u);
    EXPECT_EQ(page->header()->currentPage(), 2u);
    ASSERT_TRUE(posts.back()->date());
    EXPECT_GT(posts.back()->date()->secondsSince1970, 0);

    GWForumService::getThreadsForTopic(std::to_string(topic), 1, caller->success(), caller->failure());
    auto threads = objectsOf<GWForumThread>(next());
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0]->postCount(), 32);
    // The list of discussions carries the writer of the newest post, here the player himself,
    // although most of the posts came from the rival.
    ASSERT_TRUE(threads[0]->lastPostAuthor());
    EXPECT_EQ(threads[0]->lastPostAuthor()->name(), "Tester");
}

TEST_F(ForumTest, SubscriptionsCountUnreadPostsUntilUnsubscribed) {
    const int64_t topic = forums().addTopic(1, "General");
    server::DiscussionRecord record;
    record.topicId = topic;
    // The discussion and its later post belong to another player, so that the signed-in one gets
    // his subscription only through the request below.
    record.userId = gameweave->state().users.create("Author").id;
    record.subject = "Rules";
    const int64_t id = forums().startDiscussion(record, "Read them");
    GWForumService::subscribeToThread(std::to_string(id), std::to_string(topic), caller->success(), caller->failure());
    next();
    EXPECT_TRUE(forums().isSubscribed(userId, id));
    forums().addPost(id, record.userId, "one more rule");

    GWSubscriptionService::getSubscriptionsPage(1, caller->success(), caller->failure());
    auto subscriptions = objectsOf<GWSubscription>(next());
    ASSERT_EQ(subscriptions.size(), 1u);
    EXPECT_TRUE(subscriptions[0]->isForumThread());
    EXPECT_EQ(subscriptions[0]->title(), "Rules");
    // The summary is the text of the newest post, not of the one that opened the discussion.
    EXPECT_EQ(subscriptions[0]->summary(), "one more rule");
    EXPECT_EQ(subscriptions[0]->topicId(), std::to_string(topic));
    ASSERT_TRUE(subscriptions[0]->discussion());
    EXPECT_EQ(subscriptions[0]->discussion()->title(), "Rules");
    // Posts at the same second as the subscription count as read: the server's clock has whole seconds.
    EXPECT_LE(subscriptions[0]->unreadCount(), 1);

    GWForumService::unsubscribeFromThread(std::to_string(id), std::to_string(topic), caller->success(), caller->failure());
    next();
    GWSubscriptionService::getSubscriptionsPage(1, caller->success(), caller->failure());
    // Unsubscribing takes the entry off the list. The list still arrives as a reply, only without
    // subscriptions in it.
    EXPECT_TRUE(objectsOf<GWSubscription>(next()).empty());
}

TEST_F(ForumTest, LockedDiscussionsAndUnknownOnesRefuseReplies) {
    server::DiscussionRecord record;
    record.topicId = forums().addTopic(1, "News");
    // The locked discussion is the player's own, so the refusal shows that the lock holds for its
    // author too.
    record.userId = userId;
    record.subject = "Closed";
    record.locked = true;
    const int64_t id = forums().startDiscussion(record, "No replies");
    // One target exists but is locked, the other has an id that was never handed out. Both have to
    // come back as failures, which next() reports as null.
    for (const std::string& target : {std::to_string(id), std::string("999")}) {
        GWForumService::replyToThread(target, "let me in", caller->success(), caller->failure());
        EXPECT_EQ(next(), nullptr) << target;
    }
    // The refused reply left no trace: only the opening post is stored.
    EXPECT_EQ(forums().postCount(id), 1);
}

TEST_F(ForumTest, ConversationsReachOnlyTheirTwoPlayers) {
    const int64_t rival = gameweave->state().users.create("Rival").id;
    GWConversationService::startConversationWithUser(std::to_string(rival), caller->success(), caller->failure());
    auto started = objectsOf<GWConversation>(next());
    ASSERT_EQ(started.size(), 1u);
    ASSERT_TRUE(started[0]->otherUser());
    EXPECT_EQ(started[0]->otherUser()->name(), "Rival");
    const std::string id = *started[0]->resourceId();

    GWConversationService::postMessage("Rematch?", id, caller->success(), caller->failure());
    next();
    GWConversationService::getConversationHistory(id, 1, caller->success(), caller->failure());
    auto history = objectsOf<GWForumPost>(next());
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]->body(), "Rematch?");
    // Messages use the same record as forum posts; this flag is what tells them apart.
    EXPECT_TRUE(history[0]->isDiscussionConversation());

    GWSubscriptionService::getSubscriptionsPage(1, caller->success(), caller->failure());
    auto subscriptions = objectsOf<GWSubscription>(next());
    // Starting the conversation was enough to put it on the starter's list of subscriptions; no
    // request to subscribe was sent.
    ASSERT_EQ(subscriptions.size(), 1u);
    EXPECT_TRUE(subscriptions[0]->isConversation());
    ASSERT_TRUE(subscriptions[0]->otherUser() && subscriptions[0]->conversation());
    EXPECT_EQ(subscriptions[0]->otherUser()->name(), "Rival");

    // A third player who knows the id can neither read the conversation nor delete it. Both
    // requests are tried while it still exists, so the failures come from who is asking and not
    // from a missing record.
    signInAs(gameweave->state().users.create("Eavesdropper").id);
    GWConversationService::getConversationHistory(id, 1, caller->success(), caller->failure());
    EXPECT_EQ(next(), nullptr);
    GWConversationService::deleteConversation(id, caller->success(), caller->failure());
    EXPECT_EQ(next(), nullptr);

    // The same deletion succeeds for one of the two players. The history that could be read before
    // is then refused, which shows that the conversation is gone.
    signInAs(userId);
    GWConversationService::deleteConversation(id, caller->success(), caller->failure());
    ASSERT_NE(next(), nullptr);
    EXPECT_EQ(gameweave->requests().back().params.value("client_application_id"), "1");
    GWConversationService::getConversationHistory(id, 1, caller->success(), caller->failure());
    EXPECT_EQ(next(), nullptr);
}

TEST_F(ForumTest, AMessageIsPushedToTheOtherPlayerAndWaitsUnreadUntilHeReadsIt) {
    // The presence queues the server pushes to, as the pipe end would carry them.
    std::vector<std::pair<int64_t, std::string>> pushed;
    // The callback stands in for the pipe and notes who is addressed and with what text. It holds
    // `pushed` by reference, so the list has to outlive its use by the server.
    gameweave->state().presence.open([&](int64_t user, const std::string& xml) {
        pushed.emplace_back(user, xml);
        return true;
    });
    const int64_t rival = gameweave->state().users.create("Rival").id;
    GWConversationService::startConversationWithUser(std::to_string(rival), caller->success(), caller->failure());
    auto started = objectsOf<GWConversation>(next());
    ASSERT_EQ(started.size(), 1u);
    const std::string id = *started[0]->resourceId();
    GWConversationService::postMessage("Rematch?", id, caller->success(), caller->failure());
    ASSERT_NE(next(), nullptr);

    // Only the rival hears of it, as a forum post the presence service reads (the writer is not told).
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].first, rival);
    // The pushed text is parsed with a map that knows "post" alone, so the check does not lean on
    // the resource map of the forum or conversation service.
    GWPointer<GWResourceNameMap> presenceMap(new GWResourceNameMap);
    presenceMap->addResource("post", "GWForumPost");
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithString(pushed[0].second);
    Ref<GWPaginatedSeries> read = GWResource::resourcesFromXml(document.get(), presenceMap.get());
    auto posts = objectsOf<GWForumPost>(read.get());
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]->body(), "Rematch?");
    EXPECT_EQ(posts[0]->presenceAuthorName(), "Tester");
    EXPECT_TRUE(posts[0]->presenceIsDiscussionConversation());

    // To the rival it is unread, though it came in the second he was subscribed; reading it reads it.
    EXPECT_EQ(forums().unreadDiscussions(rival, server::DiscussionRecord::Kind::Conversation), 1);
    // The writer's own message does not count as unread for him.
    EXPECT_EQ(forums().unreadDiscussions(userId, server::DiscussionRecord::Kind::Conversation), 0);
    signInAs(rival);
    GWSubscriptionService::getSubscriptionsPage(1, caller->success(), caller->failure());
    auto subscriptions = objectsOf<GWSubscription>(next());
    ASSERT_EQ(subscriptions.size(), 1u);
    EXPECT_EQ(subscriptions[0]->unreadCount(), 1);
    // Fetching the history is what marks the conversation as read; listing the subscriptions just
    // before left it unread.
    GWConversationService::getConversationHistory(id, 1, caller->success(), caller->failure());
    ASSERT_NE(next(), nullptr);
    EXPECT_EQ(forums().unreadDiscussions(rival, server::DiscussionRecord::Kind::Conversation), 0);

    // A reply in a starred thread reaches those who starred it; with the pipe gone nothing is pushed.
    pushed.clear();
    server::DiscussionRecord thread;
    thread.topicId = forums().addTopic(1, "General");
    thread.userId = rival;
    thread.subject = "Rules";
    const int64_t threadId = forums().startDiscussion(thread, "Read them");
    forums().subscribe(userId, threadId, 0);
    // The rival is still signed in from above, so he is the writer here and the push goes to the
    // subscribed fixture player.
    GWForumService::replyToThread(std::to_string(threadId), "Read.", caller->success(), caller->failure());
    ASSERT_NE(next(), nullptr);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].first, userId);
    EXPECT_EQ(forums().unreadDiscussions(userId, server::DiscussionRecord::Kind::Forum), 1);
    // Closing the pipe must not make posting fail: the next reply still succeeds, and the list
    // stays at the one push from before.
    gameweave->state().presence.close();
    GWForumService::replyToThread(std::to_string(threadId), "Again.", caller->success(), caller->failure());
    ASSERT_NE(next(), nullptr);
    EXPECT_EQ(pushed.size(), 1u);
}

// A message posted again with its key (its reply was lost) is stored and pushed once and answered
// with the post stored the first time; the key names that message only.
TEST_F(ForumTest, AMessagePostedAgainWithItsKeyIsStoredOnce) {
    size_t pushes = 0;
    // The comma expression counts the push first and then returns true, as the callback must
    // answer with a bool.
    gameweave->state().presence.open([&](int64_t, const std::string&) { return ++pushes, true; });
    const int64_t rival = gameweave->state().users.create("Rival").id;
    std::string ids[2];
    // Starting a conversation twice with the same player gives two separate ones. The second is
    // needed to try a used key in another place.
    for (std::string& id : ids) {
        GWConversationService::startConversationWithUser(std::to_string(rival), caller->success(), caller->failure());
        auto started = objectsOf<GWConversation>(next());
        ASSERT_EQ(started.size(), 1u);
        id = *started[0]->resourceId();
    }
    const int64_t conversation = std::stoll(ids[0]);
    // Boils an answer down to one string: the id of the stored post, or "refused" when the request
    // failed or did not bring exactly one post with an id. A failed request needs no branch of its
    // own, because objectsOf() turns the null from next() into an empty list.
    auto postedId = [&](const std::string& body, const std::string& id, const std::string& key) -> std::string {
        GWConversationService::postMessage(body, id, caller->success(), caller->failure(), key);
        auto posts = objectsOf<GWForumPost>(next());
        return posts.size() == 1 && posts[0]->resourceId() ? *posts[0]->resourceId() : "refused";
    };
    const std::string first = postedId("Rematch?", ids[0], "key-1");
    ASSERT_NE(first, "refused");
    EXPECT_EQ(gameweave->requests().back().params.value("post[post_key]"), "key-1");
    // The repeated message succeeds and brings back the first id, so the sender cannot tell it
    // from the original answer. The counts below show that nothing was stored or pushed a second
    // time.
    EXPECT_EQ(postedId("Rematch?", ids[0], "key-1"), first);
    EXPECT_EQ(forums().postCount(conversation), 1);
    EXPECT_EQ(pushes, 1u);

    struct Case {
        const char* what;
        std::string body, id, key;
    };
    // Each case changes one thing. The first two reuse "key-1" with another text or another
    // conversation, so neither may be answered with the stored post. The third has a fresh key of
    // 65 characters, one over the limit.
    for (const Case& c : {Case{"another text under the key", "Rematch!", ids[0], "key-1"},
                          Case{"another conversation under the key", "Rematch?", ids[1], "key-1"},
                          Case{"a key past 64 bytes", "Hi", ids[0], std::string(65, 'k')}}) {
        EXPECT_EQ(postedId(c.body, c.id, c.key), "refused") << c.what;
    }
    EXPECT_EQ(forums().postCount(conversation), 1);
    EXPECT_EQ(forums().postCount(std::stoll(ids[1])), 0);
    // Without a key of the caller's each post is a message of its own.
    EXPECT_NE(postedId("Again", ids[0], ""), postedId("Again", ids[0], ""));
    EXPECT_EQ(forums().postCount(conversation), 3);
}

// Reads `xml` (a "resources" reply) with `service`'s map.
template <typename Service>
Ref<GWPaginatedSeries> readWith(const std::string& xml) {
    // The map comes from the shared instance of the service, so this may be called only between
    // SetUp, which initializes the services, and TearDown.
    Ref<GWXmlDocument> doc = GWXmlDocument::xmlDocumentWithString(xml);
    return GWResource::resourcesFromXml(doc.get(), Service::sharedInstance()->getKnownResources());
}

TEST_F(ForumTest, ConversationNeverKeepsTheLocalPlayerAsTheOtherOne) {
    const std::string me = "<user><id>" + std::to_string(userId) + "</id><name>Tester</name></user>";
    const std::string b = "<other_user><id>999</id><name>B</name></other_user>";
    // The reply names both players, the local one as `user` and the rival as `other_user`. The
    // record has to settle on B, whichever element it meets.
    auto both = readWith<GWConversationService>("<resources><conversation><id>1</id>" + me + b +
                                                "<posts_count>12</posts_count></conversation></resources>");
    auto* withB = dynamic_cast<GWConversation*>(both->objectAtIndex(0).get());
    ASSERT_TRUE(withB && withB->otherUser());
    EXPECT_EQ(withB->otherUser()->name(), "B");
    EXPECT_EQ(withB->messageCount(), 12);
    EXPECT_NE(withB->toResourceArrayXml().find("<posts_count>12</posts_count>"), std::string::npos);

    // Here both elements carry the local player's id. The record then has no other player at all,
    // so code that reads otherUser() must be ready for null.
    auto alone = readWith<GWConversationService>("<resources><conversation><id>2</id>" + me + "<other_user><id>" +
                                                 std::to_string(userId) + "</id></other_user></conversation></resources>");
    auto* onlyMe = dynamic_cast<GWConversation*>(alone->objectAtIndex(0).get());
    ASSERT_TRUE(onlyMe);
    EXPECT_EQ(onlyMe->otherUser(), nullptr);
}

TEST_F(ForumTest, SubscriptionFlagsReadAndWriteBack) {
    auto series = readWith<GWSubscriptionService>(
        "<resources><subscription><id>1</id><discussion_type>Conversation</discussion_type><locked>true</locked>"
        "<unread_count>3</unread_count></subscription>"
        "<subscription><id>2</id><discussion_type>Poll</discussion_type><locked>false</locked></subscription></resources>");
    // `series` stays in a local variable because it owns the records that the plain pointers in
    // `subs` refer to.
    auto subs = objectsOf<GWSubscription>(series.get());
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_TRUE(subs[0]->isConversation());
    EXPECT_TRUE(subs[0]->locked());
    // The flags are read from text and must be written back in the same words: the locked flag as
    // "true", not as 1.
    const std::string written = subs[0]->toResourceArrayXml();
    for (const char* field : {"<discussion_type>Conversation</discussion_type>", "<locked>true</locked>", "<unread_count>3</unread_count>"})
        EXPECT_NE(written.find(field), std::string::npos) << field;
    EXPECT_TRUE(subs[1]->isForumThread());  // an unknown type leaves the default
}

TEST_F(ForumTest, ThreadFlagsReadStrictlyAndWriteBack) {
    // Unlike the permissions flag of a credential, this one takes "1" as well as "true". Empty
    // text reads as false.
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"1", true}, {"false", false}, {"0", false}, {"", false}};
    for (const auto& [text, subscribed] : cases) {
        auto series = readWith<GWForumService>(std::string("<resources><discussion><id>1</id><subscribed>") + text +
                                               "</subscribed><posts_count>0</posts_count></discussion></resources>");
        auto threads = objectsOf<GWForumThread>(series.get());
        ASSERT_EQ(threads.size(), 1u);
        EXPECT_EQ(threads[0]->isSubscribed(), subscribed) << text;
        // A count of zero is written out as 0 and not dropped as if it were unset.
        EXPECT_NE(threads[0]->toResourceArrayXml().find("<posts_count>0</posts_count>"), std::string::npos);
    }
}

// A server date that is missing or not a date is no date (not the epoch), written back as an empty
// element; numbers take the text's leading value.
TEST_F(ForumTest, AnUnreadableOrMissingServerDateIsNoDateAndIsWrittenBackEmpty) {
    // Three situations in one reply: a date that cannot be read, a valid date beside a number with
    // trailing letters, and a post with no date element.
    auto forum = readWith<GWForumService>(
        "<resources><discussion><id>1</id><updated_at>yesterday</updated_at></discussion>"
        "<discussion><id>2</id><updated_at>2010-05-04T13:45:10Z</updated_at><posts_count>12abc</posts_count></discussion>"
        "<post><id>3</id><body>b</body></post></resources>");
    auto threads = objectsOf<GWForumThread>(forum.get());
    auto posts = objectsOf<GWForumPost>(forum.get());
    ASSERT_EQ(threads.size(), 2u);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_FALSE(threads[0]->date());
    EXPECT_NE(threads[0]->toResourceArrayXml().find("<updated_at></updated_at>"), std::string::npos);
    ASSERT_TRUE(threads[1]->date());
    // A valid date comes back in exactly the text it was read from.
    EXPECT_EQ(threads[1]->dateAsString(), "2010-05-04T13:45:10Z");
    EXPECT_EQ(threads[1]->postCount(), 12);
    // The count is written from the number and not from the received text: "12abc" is read as 12
    // and goes back as "12".
    EXPECT_EQ(threads[1]->postCountAsString(), "12");
    EXPECT_FALSE(posts[0]->date());
    EXPECT_EQ(posts[0]->dateToXml(), "");

    auto inbox = readWith<GWSubscriptionService>(
        "<resources><subscription><id>4</id><updated_at>2010-05-04T13:45:10Z</updated_at><last_viewed_at>never"
        "</last_viewed_at></subscription></resources>");
    auto subs = objectsOf<GWSubscription>(inbox.get());
    ASSERT_EQ(subs.size(), 1u);
    // The two dates of a subscription are read independently: the unreadable last view leaves the
    // valid last activity untouched.
    EXPECT_EQ(subs[0]->lastActivityAsString(), "2010-05-04T13:45:10Z");
    EXPECT_FALSE(subs[0]->lastViewed());
    EXPECT_NE(subs[0]->toResourceArrayXml().find("<last_viewed_at></last_viewed_at>"), std::string::npos);
}

}  // namespace
}  // namespace gw::testing
