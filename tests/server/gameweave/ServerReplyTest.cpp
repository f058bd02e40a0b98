// The server's replies read back by the SDK's reply reader: the login exchange, the poller's feed
// with server notices, and the reply shapes the writer makes (pagination, table meta data, sections).
#include <gtest/gtest.h>

#include <fstream>

#include "sdk/core/GWPaginatedSeriesHeader.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "server/gameweave/SocialWorld.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "tests/server/gameweave/ServerTestSupport.h"

namespace gw::test {
namespace {

using server::RouteAuth;
using server::ServerReply;
using server::ServerRequest;
using server::XmlReplyWriter;

// Requests go through the SDK's client to a running server, and the replies are turned back into
// objects by the same reader a game would use. login() and poll() check the status and then hand
// over the parsed reply. Tests reach into server->state() to prepare data or to see what was kept.
class ServerReplyTest : public GameweaveServerTest {
protected:
    // Answers null for an empty series or when the first object is not a bootstrap. The pointer
    // belongs to the series, so the caller must keep the series alive while using it; a call on a
    // temporary is good only within that one expression.
    static ReadBootstrap* bootstrapIn(const GWPaginatedSeries& series) {
        return series.count() ? dynamic_cast<ReadBootstrap*>(series.objectAtIndex(0).get()) : nullptr;
    }
    // Logs in from `udid` and answers the reply read back.
    Ref<GWPaginatedSeries> login(const std::string& udid, std::vector<Ref<URLRequestParameter>> extra = {}) {
        Answer answer = bootstrap(udid, std::move(extra));
        EXPECT_EQ(answer.status, 200) << answer.body;
        return read(answer.body);
    }
    // Builds the fields of a feed item without an element around them, which is the form
    // feed.add() is given below. The writer does the escaping, so messages may hold < and &.
    std::string chatFields(const std::string& message) {
        XmlReplyWriter fields(false);
        fields.field("message", message).field("date", "2026-12-12T15:00:00Z");
        return fields.finish();
    }
    // Turns each object into "id:message", so that one comparison checks the ids, the texts and
    // their order. An object that is no chat message becomes "?" and is not skipped, so that a
    // stray one makes the comparison fail.
    std::vector<std::string> poll(const std::string& lastSeen, const std::string& path = "users/@me/activities.xml") {
        Answer answer = send(path, {URLRequestParameter::withValue("last_seen_chat_message_id", lastSeen)});
        EXPECT_EQ(answer.status, 200) << answer.body;
        std::vector<std::string> out;
        auto series = read(answer.body);
        for (const auto& object : *series) {
            auto* message = dynamic_cast<ReadChatMessage*>(object.get());
            out.push_back(message ? *message->resourceId() + ":" + message->field("message") : "?");
        }
        return out;
    }
};

TEST_F(ServerReplyTest, BootstrapLogsInAndReadsBackWithTheOfflineBlock) {
    // Set before the login, because the reply is to carry the changed value. The polling frequency
    // in chat is left alone and must show its default.
    server->state().settings.set(server::ServerSettings::kPollingFrequencyDefault, "45");
    auto series = login("device-1", {URLRequestParameter::withValue("device_hardware_version", "Linux1,1"),
                                     URLRequestParameter::withValue("[user_stats]total_game_sessions", "12"),
                                     URLRequestParameter::withValue("apns_environment", "production"),
                                     URLRequestParameter::withValue("device_token", "ab12 cd34")});
    // ASSERT, since the object at index 1 is read further down.
    ASSERT_EQ(series->count(), 2u) << "the bootstrap and the offline block";
    ReadBootstrap* reply = bootstrapIn(*series);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->readUser());
    EXPECT_EQ(reply->field("logged_in_user_is_new_user"), "true");
    EXPECT_EQ(reply->field("polling_frequency_default"), "45");
    EXPECT_EQ(reply->field("polling_frequency_in_chat"), "3");
    EXPECT_EQ(reply->field("unviewed_challenges_count"), "0");
    // The queue's name is built from the player's id: player 7 would get "/queue/user.7".
    EXPECT_EQ(reply->field("presence_queue"), "/queue/user." + *reply->user->resourceId());
    EXPECT_EQ(dynamic_cast<ReadProfile*>(reply->profile.get())->field("name"), "Brainloaf");
    auto* offline = dynamic_cast<ReadOffline*>(series->objectAtIndex(1).get());
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->lists.size(), 3u);

    // What the device reported is kept.
    int64_t userId = std::stoll(*reply->user->resourceId());
    // The statistic was sent as "[user_stats]total_game_sessions" and is kept under the name after
    // the bracket.
    EXPECT_EQ(server->state().users.stats(userId)["total_game_sessions"], 12);
    auto device = server->state().users.device("device-1", userId);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->hardwareVersion, "Linux1,1");
    EXPECT_EQ(device->deviceToken, "ab12 cd34");

    // The token of the reply signs the next requests, and the next bootstrap is the same player
    // with the same token.
    std::string token = reply->field("access_token");
    // The client took the token out of the reply by itself; the test never sets it. The poll on
    // the next line works only if it did.
    EXPECT_EQ(client->getAccessToken(), token);
    EXPECT_EQ(send("users/@me/activities.xml").status, 200);
    // The series needs a name of its own, since `again` points into it.
    auto secondLogin = login("device-1");
    ReadBootstrap* again = bootstrapIn(*secondLogin);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->user->resourceId(), reply->user->resourceId());
    EXPECT_EQ(again->field("logged_in_user_is_new_user"), "false");
    EXPECT_EQ(again->field("access_token"), token);
}

TEST_F(ServerReplyTest, BootstrapChoosesThePlayerTheDeviceMayUse) {
    std::string first = *bootstrapIn(*login("device-1"))->user->resourceId();
    // A new account from the same device, then back to the first by its id.
    std::string second = *bootstrapIn(*login("device-1", {URLRequestParameter::withValue("create_new_account", "1")}))->user->resourceId();
    EXPECT_NE(second, first);
    EXPECT_EQ(*bootstrapIn(*login("device-1", {URLRequestParameter::withValue("user_id", first)}))->user->resourceId(), first);

    // Another device may not name a player it never logged in as; a made-up or malformed id is refused.
    SecureStore::standard().removeAll();
    // With the store emptied, a new client starts without the first device's login and can stand
    // for a second device.
    client = makeClient();
    struct Case {
        const char* userId;
        int status;
    };
    // The three refusals are kept apart: 403 for a player who exists but never used this device,
    // 404 for an id nobody has, 400 for "12abc", which must not be read as 12.
    for (Case c : {Case{first.c_str(), 403}, Case{"999999", 404}, Case{"12abc", 400}}) {
        Answer answer = send("bootstrap.xml",
                             {URLRequestParameter::withValue("udid", "device-2"), URLRequestParameter::withValue("user_id", c.userId)},
                             "POST");
        EXPECT_EQ(answer.status, c.status) << c.userId << ": " << answer.body;
        EXPECT_FALSE(answer.succeeded);
    }
    // Without a udid there is no device to log in from, so the request is malformed.
    Answer noDevice = send("bootstrap.xml", {}, "POST");
    EXPECT_EQ(noDevice.status, 400);
    // "0" names nobody: the device's own player (a new one here).
    EXPECT_NE(*bootstrapIn(*login("device-2", {URLRequestParameter::withValue("user_id", "0")}))->user->resourceId(), first);
}

TEST_F(ServerReplyTest, BootstrapCountsTheConversationsAndStarredThreadsWithPostsNotYetViewed) {
    const int64_t me = std::stoll(*bootstrapIn(*login("device-1"))->user->resourceId());
    server::ForumStore& forums = server->state().forums;
    const int64_t ann = server->state().users.create("Ann").id;
    // Opens a discussion started by Ann and subscribes the player to it. A conversation names the
    // player as its other side; a forum thread gets a topic of its own and counts as starred
    // through the subscription.
    auto discussion = [&](server::DiscussionRecord::Kind kind) {
        server::DiscussionRecord d;
        d.kind = kind;
        d.topicId = kind == server::DiscussionRecord::Kind::Forum ? forums.addTopic(1, "General") : 0;
        d.userId = ann;
        d.otherUserId = kind == server::DiscussionRecord::Kind::Conversation ? me : 0;
        d.subject = "Hello";
        const int64_t id = forums.startDiscussion(d, "");
        forums.subscribe(me, id, 0);
        return id;
    };
    const int64_t first = discussion(server::DiscussionRecord::Kind::Conversation);
    const int64_t second = discussion(server::DiscussionRecord::Kind::Conversation);
    const int64_t starred = discussion(server::DiscussionRecord::Kind::Forum);
    // Two posts in the same conversation must still count as one, since the reply counts
    // discussions and not posts.
    forums.addPost(first, ann, "one");
    forums.addPost(first, ann, "two");
    forums.addPost(second, me, "my own words are no news to me");
    forums.addPost(starred, ann, "news");
    // Logs in again on each call, because the counts are part of the bootstrap's reply. The result
    // reads "conversations threads", so "1 1" is one of each.
    auto counts = [&] {
        auto series = login("device-1");
        ReadBootstrap* reply = bootstrapIn(*series);
        return reply ? reply->field("ims_unread_count") + " " + reply->field("subscribed_threads_unread_count") : "no reply";
    };
    // One conversation waits (the other holds only the player's own words) and one starred thread.
    EXPECT_EQ(counts(), "1 1");
    // Viewing the conversation clears both its posts at once and leaves the starred thread's count
    // as it was.
    forums.markViewed(me, first);
    EXPECT_EQ(counts(), "0 1");
}

TEST_F(ServerReplyTest, ActivitiesAreNewerThanTheLastSeenIdAndCarryNoticesOnce) {
    std::string me = *bootstrapIn(*login("device-1"))->user->resourceId();
    int64_t myId = std::stoll(me);
    auto& feed = server->state().feed;
    // Of the four items two may reach the player: his own chat message and the one addressed to 0,
    // which goes to everybody. The other two are left out, one for its receiver and one for its
    // type.
    int64_t a = feed.add(myId, "chat_message", chatFields("hello <there> & you"));
    feed.add(myId + 1, "chat_message", chatFields("not mine"));
    int64_t b = feed.add(0, "chat_message", chatFields("to everyone"));
    feed.add(myId, "forum_post", chatFields("not asked for"));

    auto all = poll("0");
    EXPECT_EQ(all, (std::vector<std::string>{std::to_string(b) + ":to everyone", std::to_string(a) + ":hello <there> & you"}))
        << "newest first";
    // The last seen id itself is excluded: after a only b is left, and after b nothing.
    EXPECT_EQ(poll(std::to_string(a)), (std::vector<std::string>{std::to_string(b) + ":to everyone"}));
    EXPECT_TRUE(poll(std::to_string(b)).empty());
    EXPECT_EQ(poll("0", "users/" + me + "/activities.xml").size(), 2u) << "the player's own id stands for @me";

    Answer bad = send("users/@me/activities.xml", {URLRequestParameter::withValue("last_seen_chat_message_id", "five")});
    EXPECT_EQ(bad.status, 400);
    // An id in the path is accepted only when it is the player's own; the next number is refused
    // with 403 although no such player was created here.
    EXPECT_EQ(send("users/" + std::to_string(myId + 1) + "/activities.xml").status, 403);

    // A notice rides along with the next reply only, and never among the resources.
    server::ServerNotice notice;
    notice.text = "Welcome to the <loopback> server";
    notice.detail = "detail";
    feed.queueNotice(myId, notice);
    // Asking from b on leaves no activities to send, so the notice must arrive with a reply that
    // has no resources. The client puts it into `notices`, and the empty result shows it was not
    // taken for an activity.
    EXPECT_EQ(poll(std::to_string(b)), std::vector<std::string>{});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->field("text"), "Welcome to the <loopback> server");
    EXPECT_EQ(notices[0]->field("detail"), "detail");
    // A second poll would bring the notice again if the server had not dropped it after sending;
    // the count staying at 1 shows that it did.
    poll(std::to_string(b));
    EXPECT_EQ(notices.size(), 1u);
}

// Adds routes of its own to the server, so that reply shapes can be tested without the data of a
// real route. They accept a request signed by the consumer alone, which lets the test call them
// without logging in.
class ReplyShapesTest : public ServerReplyTest {
protected:
    // "people.xml?page=N": three players a page out of seven, with table meta data; "sections.xml":
    // two sections; "broken.xml": a handler whose database fails.
    void addRoutes(server::RouteRegistry& routes) override {
        // The return type is spelled out because the body only throws, and the lambda would
        // otherwise be deduced to return void.
        routes.get("broken.xml", RouteAuth::ConsumerOrToken, [](ServerRequest&) -> ServerReply {
            throw server::DatabaseError("disk full");
        });
        routes.get("people.xml", RouteAuth::ConsumerOrToken, [](ServerRequest& request) {
            // Seven players at three a page make three pages. Page 3 starts at offset 6, and a
            // request without a page gets page 1.
            auto page = server::PageInfo::of(7, request.params.integer("page").value_or(1), 3);
            XmlReplyWriter xml;
            xml.open("resources");
            // This user belongs to the table's meta data. The reader must keep it apart from the
            // players, or each page would count one object too many.
            xml.open("table_meta_data").open("user").field("id", 100).field("name", "header row").close().close();
            // The end is cut at the total: page 3 would run from 6 to 9 but stops at 7, which
            // leaves the single player with id 7.
            for (int64_t i = page.currentOffset; i < std::min<int64_t>(page.currentOffset + page.perPage, page.totalEntries); ++i)
                xml.open("user").field("id", i + 1).field("name", "player " + std::to_string(i + 1)).close();
            server::writePaginationHeader(xml, page);
            return ServerReply::xml(xml.finish());
        });
        routes.get("sections.xml", RouteAuth::ConsumerOrToken, [](ServerRequest&) {
            XmlReplyWriter xml;
            xml.open("resource_sections");
            for (int s = 1; s <= 2; ++s) {
                // The section is opened here and ended by the two closes at the foot of the loop,
                // so the next one starts beside it and not inside it. Each section carries a
                // pagination header of its own.
                server::openResourceSection(xml, "Section " + std::to_string(s), "s" + std::to_string(s));
                xml.open("user").field("id", s).field("name", "in section").close();
                server::writePaginationHeader(xml, server::PageInfo::of(1, 1, 10));
                xml.close().close();
            }
            return ServerReply::xml(xml.finish());
        });
    }
};

TEST_F(ReplyShapesTest, PagesMetaDataAndSectionsReadBackThroughTheClient) {
    // A full first page and a short last one. For page 3 the offset is (3 - 1) * 3 = 6, one object
    // is left, and only there is the last page reported as loaded.
    for (int page : {1, 3}) {
        auto series = read(send("people.xml", {URLRequestParameter::withValue("page", std::to_string(page))}).body);
        ASSERT_TRUE(series->header());
        EXPECT_EQ(series->header()->currentPage(), static_cast<uint32_t>(page));
        EXPECT_EQ(series->header()->totalPages(), 3u);
        EXPECT_EQ(series->header()->perPage(), 3u);
        EXPECT_EQ(series->header()->totalObjects(), 7u);
        EXPECT_EQ(series->header()->currentOffset(), static_cast<uint32_t>((page - 1) * 3));
        EXPECT_EQ(series->header()->isLastPageLoaded(), page == 3);
        EXPECT_EQ(series->count(), page == 3 ? 1u : 3u);
        ASSERT_TRUE(series->tableMetaDataObjects());
        EXPECT_EQ(series->tableMetaDataObjects()->size(), 1u);
    }

    auto sections = read(send("sections.xml").body);
    ASSERT_EQ(sections->count(), 2u);
    // The second section is checked, because it comes out right only if the first was closed
    // properly.
    auto* second = dynamic_cast<GWTableSectionDescription*>(sections->objectAtIndex(1).get());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->title(), "Section 2");
    EXPECT_EQ(second->identifier(), "s2");
    ASSERT_TRUE(second->page());
    EXPECT_EQ(second->page()->count(), 1u);
    EXPECT_TRUE(second->page()->header());

    // A DatabaseError thrown in a handler must end as a 500 for that request alone; the request
    // after it shows that the server still answers.
    EXPECT_EQ(send("broken.xml").status, 500);
    EXPECT_EQ(send("sections.xml").status, 200) << "the server goes on";
}

// Each block holds one run of the server: its state is destroyed at the closing brace, so the next
// one has only the file to read from. The id and the token are kept outside the blocks to be
// looked up again.
TEST(ServerDatabaseTest, StateSurvivesARestartAndANewerSchemaIsRefused) {
    TempDir dir;
    std::string path = (dir.path() / "server.db").string();
    int64_t userId = 0;
    std::string token;
    {
        server::ServerState state(path, [] { return int64_t(1000); });
        userId = state.users.create("Ann").id;
        token = state.tokens.issueAccessToken("key", userId, 0).token;
    }
    {
        server::ServerState state(path, [] { return int64_t(2000); });
        EXPECT_EQ(state.users.find(userId)->name, "Ann");
        EXPECT_EQ(state.tokens.find(token)->userId, userId);
        EXPECT_EQ(state.database.schemaVersion(), server::ServerDatabase::kSchemaVersion);
        // Marks the file as written by a schema far above kSchemaVersion. This is the last step of
        // the block, so that the next opening meets it.
        state.database.execute("PRAGMA user_version = 99");
    }
    // The refusal comes from the constructor, so no state object exists over a schema it does not
    // know.
    EXPECT_THROW(server::ServerState(path, [] { return int64_t(0); }), server::DatabaseError);
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // server tries to open it.
    std::ofstream(dir.path() / "junk.db") << "this is not a database, not even close, but it is long enough to look like one";
    EXPECT_THROW(server::ServerState((dir.path() / "junk.db").string(), [] { return int64_t(0); }), server::DatabaseError);
}

// The seeded board of online victories holds scores as the game posts them (1505, then 5 more a
// victory, no text); a world seeded by an older server loses its "<score> points" texts, and a text
// a player posted himself stays.
TEST(ServerDatabaseTest, TheSeededVictoryScoresAreTheGamesOwnAlsoInAnOlderWorld) {
    TempDir dir;
    const std::string path = (dir.path() / "server.db").string();
    constexpr int64_t kVictories = 463844;
    {
        // The clock is fixed, and the second opening uses the same value, so no time passes
        // between the two worlds.
        server::ServerState state(path, [] { return int64_t(1800000000); });
        ASSERT_TRUE(server::SocialWorld::seed(state));
        const auto scores = state.scores.scores(kVictories);
        ASSERT_GE(scores.size(), 10u);
        for (const auto& score : scores) {
            EXPECT_FALSE(score.displayText) << *score.displayText;
            EXPECT_GE(score.score, 1505);
            // A score has to be 1505 plus a multiple of 5: 1520 passes with 15 % 5 = 0, while 1507
            // would leave 2.
            EXPECT_EQ((score.score - 1505) % 5, 0) << score.score;
        }
        // Dresses the new world as an old one: each score gets its text, such as "1505 points",
        // then one row gets a text of the player's own. The order matters, since the first update
        // covers all rows of the board and would overwrite the second. The lowered version makes
        // the next opening upgrade the file.
        state.database.execute("UPDATE high_scores SET display_text = score || ' points' WHERE leaderboard_id = ?", {kVictories});
        state.database.execute("UPDATE high_scores SET display_text = 'my best' WHERE id = ?", {scores.front().id});
        state.database.execute("PRAGMA user_version = 13");
    }
    // Opening is all it takes: the texts are cleaned while the state is constructed, and seed() is
    // not called again.
    server::ServerState state(path, [] { return int64_t(1800000000); });
    size_t texts = 0;
    for (const auto& score : state.scores.scores(kVictories))
        if (score.displayText) {
            // The loop checks what the remaining texts say and the count that there is exactly
            // one. Without the count, an upgrade that wiped the player's text as well would pass.
            ++texts;
            EXPECT_EQ(*score.displayText, "my best");
        }
    EXPECT_EQ(texts, 1u);
}


TEST_F(ServerReplyTest, PresenceQueueIsThePlayersOwnAsTheBootstrapNamesIt) {
    auto series = login("device-1");
    ReadBootstrap* reply = bootstrapIn(*series);
    ASSERT_TRUE(reply);
    Answer queue = send("presence/queue.xml", {}, "POST");
    EXPECT_EQ(queue.status, 200);
    // Both replies must give the same name, since a client may learn its queue from either. The
    // whole element is searched for, so a longer name that merely begins alike does not match.
    EXPECT_NE(queue.body.find("<presence_queue><name>" + reply->field("presence_queue") + "</name></presence_queue>"), std::string::npos)
        << queue.body;
    // The same path asked without POST is known but not allowed, hence 405 and not 404.
    EXPECT_EQ(send("presence/queue.xml").status, 405);
}

}  // namespace
}  // namespace gw::test
