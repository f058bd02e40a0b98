// A request that names one thing twice: a score batch with two entries under one post key is refused
// whole, neither entry answered with the other's score; a challenge that names one player twice gives
// him one copy.
#include <gtest/gtest.h>

#include "server/gameweave/ServerState.h"
#include "tests/server/gameweave/ServerTestSupport.h"

namespace gw::test {
namespace {

Ref<URLRequestParameter> repeatedParam(const char* name, const std::string& value) { return URLRequestParameter::withValue(name, value); }

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa". The tags in the texts searched here cannot overlap, so for them this is a
// plain count.
size_t repeatedCount(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class RepeatedEntriesTest : public GameweaveServerTest {
protected:
    // The base SetUp comes first, because the bootstrap needs its server and client. The player's
    // id is then looked up by the access token the client took from that login. A failed ASSERT
    // here keeps the test body from running, so the tests can count on a signed-in player.
    void SetUp() override {
        GameweaveServerTest::SetUp();
        ASSERT_TRUE(bootstrap().succeeded);
        me = server->state().tokens.find(*client->getAccessToken())->userId;
    }
    int64_t me = 0;
};

TEST_F(RepeatedEntriesTest, TwoScoresUnderOnePostKeyAreRefusedTogether) {
    server::LeaderboardRecord board;
    board.name = "board";
    const std::string boardId = std::to_string(server->state().scores.defineLeaderboard(board));
    // The parameter names carry no index, so only their order in the form ties a score to its key.
    // Each entry therefore keeps its three parameters together, and batch() appends the second
    // entry whole after the first.
    auto entry = [&](const std::string& score, const std::string& key) {
        return std::vector<Ref<URLRequestParameter>>{repeatedParam("high_scores[][leaderboard_id]", boardId),
                                                     repeatedParam("high_scores[][score]", score),
                                                     repeatedParam("high_scores[][post_key]", key)};
    };
    auto batch = [&](std::vector<Ref<URLRequestParameter>> first, const std::vector<Ref<URLRequestParameter>>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return send("client_applications/@me/high_scores.xml", first, "POST");
    };
    // Both rounds and the batch after them use "key-1" again. That works only because a refused
    // batch leaves nothing stored under the key. The second round repeats the first entry exactly,
    // so even an identical copy must be refused.
    for (const auto& [what, second] : std::vector<std::pair<const char*, std::vector<Ref<URLRequestParameter>>>>{
             {"another score", entry("20", "key-1")}, {"the same score", entry("10", "key-1")}}) {
        Answer answer = batch(entry("10", "key-1"), second);
        EXPECT_EQ(answer.status, 409) << what << ": " << answer.body;
        // An empty board shows that the first entry, which is valid by itself, was not stored
        // before the second was found to repeat its key.
        EXPECT_TRUE(server->state().scores.scores(std::stoll(boardId)).empty()) << what;
    }
    // Under keys of their own, both are stored and each is answered with its own score.
    Answer answer = batch(entry("10", "key-1"), entry("20", "key-2"));
    EXPECT_EQ(answer.status, 200) << answer.body;
    // One match for each score rules out a mixed-up answer: if the second entry were answered with
    // the first one's score, 10 would be counted twice and 20 not at all.
    EXPECT_EQ(repeatedCount(answer.body, "<score>10</score>"), 1u) << answer.body;
    EXPECT_EQ(repeatedCount(answer.body, "<score>20</score>"), 1u) << answer.body;
}

TEST_F(RepeatedEntriesTest, APlayerNamedTwiceReceivesTheChallengeOnce) {
    const int64_t other = server->state().users.create("Other").id;
    // The definition is written straight into the table, and the value execute() returns serves as
    // its id in the request below.
    const int64_t definition = server->state().database.execute(
        "INSERT INTO challenge_definitions (application_id, name, image_url, multi_attempt) VALUES (1, 'Fastest win', '', 0)");
    Answer answer = send("challenges.xml",
                         {repeatedParam("challenge_definition_id", std::to_string(definition)), repeatedParam("challenge_description", "beat me"),
                          repeatedParam("challenge_user_ids[]", std::to_string(other)), repeatedParam("challenge_user_ids[]", std::to_string(other))},
                         "POST");
    ASSERT_EQ(answer.status, 200) << answer.body;
    // COUNT(*) gives a row even when nothing matches, so a challenge that never arrived reads as 0
    // and not as a missing row. The receiver was created in this test, so his rows can come only
    // from this request.
    auto copies = server->state().database.queryRow("SELECT COUNT(*) FROM challenges_users WHERE user_id = ?", {other});
    EXPECT_EQ(server::ServerDatabase::integerAt(*copies, 0), 1);
}

}  // namespace
}  // namespace gw::test
