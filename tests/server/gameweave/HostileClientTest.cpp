// The Gameweave server against a hostile client: every route that changes a resource named in its
// path, called with another player's token, is refused and leaves the resource as it was.
#include <gtest/gtest.h>

#include <functional>

#include "server/gameweave/ServerState.h"
#include "tests/server/gameweave/ServerTestSupport.h"

namespace gw::test {
namespace {

using Params = std::vector<Ref<URLRequestParameter>>;

Ref<URLRequestParameter> p(const char* name, const std::string& value) { return URLRequestParameter::withValue(name, value); }

class HostileClientTest : public GameweaveServerTest {};

TEST_F(HostileClientTest, AnotherPlayersResourcesCannotBeChanged) {
    // The attacker logs in; the victim and a friend of his are players of their own.
    ASSERT_TRUE(bootstrap("attacker-device").succeeded);
    const int64_t victim = server->state().users.create("Victim").id;
    const int64_t other = server->state().users.create("Friend").id;

    server::ServerState& state = server->state();
    server::LeaderboardRecord board;
    board.name = "board";
    int64_t boardId = state.scores.defineLeaderboard(board);
    int64_t scoreId = state.scores.post(victim, boardId, 10, std::nullopt, std::nullopt)->id;
    state.scores.attachBlob(scoreId);
    server::DiscussionRecord conversation;
    conversation.kind = server::DiscussionRecord::Kind::Conversation;
    conversation.userId = victim;
    conversation.otherUserId = other;
    conversation.subject = "private";
    int64_t conversationId = state.forums.startDiscussion(conversation, "between us");
    auto postCount = [&] {
        return server::ServerDatabase::integerAt(*state.database.queryRow("SELECT COUNT(*) FROM posts WHERE discussion_id = ?", {conversationId}), 0);
    };
    auto before = postCount();
    std::string score = std::to_string(scoreId), talk = std::to_string(conversationId);

    struct Case {
        const char* what;
        std::string method, path;
        Params params;
        std::function<bool()> unchanged;
    };
    for (const Case& c : std::vector<Case>{
             {"drop the attachment of his score", "POST", "high_scores/" + score + "/invalidate_blob.xml", {},
              [&] { return state.scores.score(scoreId)->blobKey.has_value(); }},
             {"take an upload grant for his score", "POST", "high_scores/" + score + "/blob_upload_parameters.xml", {},
              [&] { return state.scores.score(scoreId)->blobKey.has_value(); }},
             {"delete his conversation", "POST", "discussions/" + talk + "/delete.xml", {},
              [&] { return state.forums.discussion(conversationId).has_value(); }},
             {"write into his conversation", "POST", "discussions/" + talk + "/posts.xml", {p("post[body]", "hello")},
              [&] { return postCount() == before; }},
             {"set his location", "POST", "users/" + std::to_string(victim) + "/set_location.xml",
              {p("lat", "1"), p("lng", "2"), p("allowed", "1")}, [&] { return !state.locations.find(victim).has_value(); }},
         }) {
        Answer answer = send(c.path, c.params, c.method);
        EXPECT_TRUE(answer.status == 403 || answer.status == 404) << c.what << ": " << answer.status << " " << answer.body;
        EXPECT_TRUE(c.unchanged()) << c.what;
    }
}

}  // namespace
}  // namespace gw::test
