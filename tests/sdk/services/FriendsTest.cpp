// The follow graph against the loopback server: following and unfollowing, friends and followers
// with pagination and sections, the invitable friends, the parameters the queries send, and replies
// that are not whole.
#include <gtest/gtest.h>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWPaginatedSeriesHeader.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/services/GWUser.h"
#include "tests/sdk/services/SocialFixture.h"

namespace gw::testing {
namespace {

using FriendsTest = SocialFixture;

// Keeps the order and any duplicates of the list, so one comparison checks both the order the
// server sent and that no player came twice. A player without a name gives an empty string and is
// not dropped.
std::vector<std::string> namesOf(const std::vector<Ref<GWUser>>& users) {
    std::vector<std::string> names;
    for (const auto& user : users) names.push_back(user->name());
    return names;
}

// Calls are awaited by their running total before the next one is made. While nothing fails, the
// success at index n therefore belongs to call n + 1; a failure would add no success and shift the
// indexes after it.
TEST_F(FriendsTest, FollowUnfollowAndRemoveAFollower) {
    const int64_t ada = player("Ada Whitlock"), bram = player("Bram Okafor");
    GWFriendsService::makeLocalUserFollow(std::to_string(ada), caller->success(), caller->failure());
    waitForCalls(1);
    GWFriendsService::makeLocalUserFollow(std::to_string(bram), caller->success(), caller->failure());
    waitForCalls(2);
    ASSERT_EQ(caller->successes.size(), 2u);
    // Index 1 is the reply to following Bram. It carries the followed player himself, already
    // marked as followed, so no second request is needed to learn the new state.
    auto followed = objectsOf<GWUser>(1);
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_TRUE(followed[0]->followedByLocalUser());

    // Ada was followed first and Bram second, so a list that is newest first must give Bram before
    // Ada.
    GWFriendsService::getUsersFollowedByLocalUser(1, caller->success(), caller->failure());
    waitForCalls(3);
    auto friends = objectsOf<GWUser>(2);
    EXPECT_EQ(namesOf(friends), (std::vector<std::string>{"Bram Okafor", "Ada Whitlock"}));  // newest first

    GWFriendsService::makeLocalUserStopFollowing(std::to_string(ada), caller->success(), caller->failure());
    waitForCalls(4);
    EXPECT_EQ(lastMethod(), "DELETE");
    // The server's table is asked directly, since a success reply alone does not show that the row
    // is gone. Bram's row is checked too, because a deletion that reached too far would take him
    // along.
    EXPECT_FALSE(server::isFollowing(gameweave->state().database, userId, ada));
    EXPECT_TRUE(server::isFollowing(gameweave->state().database, userId, bram));

    // Ada follows the player; removing her as a follower uses the same path with "follower".
    server::follow(gameweave->state().database, ada, userId, 0);
    // With false the list also holds followers whom the player follows back. Ada is the one
    // follower here, and the player stopped following her above.
    GWFriendsService::getUsersFollowingLocalUser(1, false, caller->success(), caller->failure());
    waitForCalls(5);
    ASSERT_EQ(objectsOf<GWUser>(4).size(), 1u);
    EXPECT_TRUE(objectsOf<GWUser>(4)[0]->followsLocalUser());
    GWFriendsService::removeLocalUsersFollower(std::to_string(ada), caller->success(), caller->failure());
    waitForCalls(6);
    // The path names Ada although the row to remove runs from her to the player. The "follower"
    // parameter is what turns the direction round; without it the same path means the player's own
    // following of her.
    EXPECT_EQ(lastPath(), "users/" + std::to_string(ada) + "/following.xml");
    EXPECT_EQ(lastParameters().value("follower"), "yes");
    EXPECT_FALSE(server::isFollowing(gameweave->state().database, ada, userId));
    // No failure so far, so the single failure counted at the end must come from the last call.
    EXPECT_EQ(caller->failures.size(), 0u);

    // Following nobody that exists fails.
    GWFriendsService::makeLocalUserFollow("999999", caller->success(), caller->failure());
    // The total counts failures as well as successes, so the failed follow is awaited as the
    // seventh call like the others.
    waitForCalls(7);
    EXPECT_EQ(caller->failures.size(), 1u);
}

// First the page arithmetic over a long list of friends, then the filter that leaves out followers
// the player follows back. The second half builds on the follows written by the first.
TEST_F(FriendsTest, PagesOfFriendsAndFollowersWhomThePlayerDoesNotFollowBack) {
    auto& db = gameweave->state().database;
    // The query leaves out the player's own id so that he does not follow himself. The rows go
    // straight into the server's table, which spares a request for each of the 30 players.
    for (const auto& row : db.query("SELECT id FROM users WHERE id != ?", {userId})) server::follow(db, userId, server::ServerDatabase::integerAt(row, 0), 1);
    GWFriendsService::getUsersFollowedByLocalUser(2, caller->success(), caller->failure());
    waitForCalls();
    ASSERT_EQ(caller->successes.size(), 1u);
    // count() is what this page holds, 30 - 25 = 5, while the header's total speaks of the whole
    // list.
    EXPECT_EQ(caller->series()->count(), 5u);  // 30 friends, 25 a page
    EXPECT_EQ(caller->series()->header()->totalObjects(), 30u);

    // Zed has to be created after the loop above. Made earlier, he would have been followed with
    // the others and the filter would leave him out.
    const int64_t ada = player("Ada Whitlock"), celia = player("Celia Marsh"), outsider = gameweave->state().users.create("Zed").id;
    server::follow(db, ada, userId, 1);
    server::follow(db, outsider, userId, 1);
    // Three followers result: Ada is still followed back, Zed was not followed at all, and Celia
    // is unfollowed here before she follows. The filter must drop Ada and keep the other two.
    server::unfollow(db, userId, celia);
    server::follow(db, celia, userId, 1);
    GWFriendsService::getUsersFollowingLocalUser(1, true, caller->success(), caller->failure());
    waitForCalls(2);
    EXPECT_EQ(namesOf(objectsOf<GWUser>(1)), (std::vector<std::string>{"Celia Marsh", "Zed"}));  // newest first
    // Followers of the local player are asked for without a user id, unlike his friends, whose
    // query names him as "me".
    EXPECT_FALSE(lastParameters().has("user_id"));
    EXPECT_EQ(lastParameters().value("im-not-following"), "1");
}

// Checks the unpaged list in its two forms: split into titled sections, and as one plain list when
// narrowed to the players of a game.
TEST_F(FriendsTest, WholeListComesInSectionsOrAsOneList) {
    auto& db = gameweave->state().database;
    // Every third player of the world is online.
    for (const char* name : {"Ada Whitlock", "Bram Okafor", "Dmitri Volkov"}) server::follow(db, userId, player(name), 1);
    GWFriendsService::getAllUsersFollowedByLocalUserAlphabetical(caller->success(), caller->failure());
    waitForCalls();
    ASSERT_EQ(caller->successes.size(), 1u);
    // The sections overlap. Two of the three friends are online and stand in both, so the reply
    // holds 2 + 3 = 5 entries for three players.
    ASSERT_EQ(caller->series()->count(), 2u);
    // The cast gives null when the object is of another type, and the assertion below stops the
    // test before either pointer is used.
    auto* online = dynamic_cast<GWTableSectionDescription*>(caller->series()->objectAtIndex(0).get());
    auto* all = dynamic_cast<GWTableSectionDescription*>(caller->series()->objectAtIndex(1).get());
    ASSERT_TRUE(online && all);
    EXPECT_EQ(online->title(), "Online Now");
    EXPECT_EQ(online->page()->count(), 2u);
    EXPECT_EQ(all->page()->count(), 3u);
    EXPECT_EQ(lastParameters().value("full_alphabetical_list"), "1");

    // Friends who play the running game ("" means it), in one list.
    db.execute("DELETE FROM application_players WHERE user_id = ? AND application_id = 1", {player("Bram Okafor")});
    // OR IGNORE lets the statement pass when Ada already has the row, so the result does not
    // depend on how the world was seeded.
    db.execute("INSERT OR IGNORE INTO application_players (user_id, application_id) VALUES (?, 1)", {player("Ada Whitlock")});
    GWFriendsService::getAllUsersWithApp("", "", caller->success(), caller->failure());
    waitForCalls(2);
    EXPECT_EQ(lastParameters().value("with_client_application"), "1");
    EXPECT_EQ(lastParameters().value("not_sectioned"), "yes");
    // Dmitri's row is left as the world has it, so the check is limited to Bram, whose row was
    // deleted above.
    for (const auto& user : objectsOf<GWUser>(1)) EXPECT_NE(user->name(), "Bram Okafor");
}

// Runs a table of calls and compares what the server received with the expected parameters.
// Parameters a case does not list are not checked.
TEST_F(FriendsTest, QueriesSendTheirParametersAsTheServiceDescribes) {
    struct Case {
        const char* what;
        // Kept as a function so that the request goes out inside the loop, under the trace of its
        // own case, and not while the table is being built.
        std::function<void()> call;
        std::vector<std::pair<std::string, std::string>> expected;  // "" value: must be absent
    };
    // The lambdas of the table hold references to these two delegates, so both must outlive the
    // loop that calls them.
    const GWDelegate ok = caller->success(), ko = caller->failure();
    std::vector<Case> cases = {
        {"friends of the local player", [&] { GWFriendsService::getUsersFollowedByLocalUser(3, ok, ko); },
         {{"page", "3"}, {"user_id", "me"}, {"scope", "people-of-interest"}}},
        {"followers of the local player", [&] { GWFriendsService::getUsersFollowingLocalUser(1, false, ok, ko); },
         {{"scope", "followers"}, {"user_id", ""}, {"im-not-following", ""}}},
        {"a null application is the running game",
         [&] { GWFriendsService::getUsersWithAppFollowedByLocalUser(std::nullopt, 1, ok, ko); },
         {{"with_client_application", "1"}, {"user_id", "me"}}},
        {"an empty application is sent as it is",
         [&] { GWFriendsService::getUsersWithAppFollowedByUser(std::string(), std::to_string(player("Ada Whitlock")), 1, ok, ko); },
         {{"with_client_application", ""}, {"user_id", std::to_string(player("Ada Whitlock"))}}},
        {"anyone at all", [&] { GWFriendsService::isLocalUserFollowingAnyone(ok, ko); },
         {{"page", "1"}, {"per_page", "1"}, {"user_id", "me"}}},
    };
    // Runs on across the cases, since the wait takes the total number of calls and not those of
    // one case.
    size_t calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        waitForCalls(++calls);
        server::FormParameters sent = lastParameters();
        for (const auto& [name, value] : c.expected) {
            // An empty expected value normally means that the parameter must be missing. The
            // application parameter is the exception: an empty application is really sent, so
            // there the empty text itself is compared.
            if (value.empty() && name != "with_client_application") {
                EXPECT_FALSE(sent.has(name)) << name;
            } else {
                // Comparing with an optional that holds the text keeps a missing parameter apart
                // from one sent empty; the missing one compares unequal to "".
                EXPECT_EQ(sent.get(name), std::optional<std::string>(value)) << name;
            }
        }
    }
}

// Following nobody is an answer and not a failure: both replies arrive as successes, and the
// difference lies in the boolean they carry.
TEST_F(FriendsTest, WhetherThePlayerFollowsAnyone) {
    GWFriendsService::isLocalUserFollowingAnyone(caller->success(), caller->failure());
    waitForCalls();
    // at() throws if the call failed and left no success, which ends the test there instead of
    // reading past the end.
    auto* none = dynamic_cast<GWBooleanResult*>(caller->successes.at(0).get());
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->value());
    server::follow(gameweave->state().database, userId, player("Ada Whitlock"), 1);
    GWFriendsService::isLocalUserFollowingAnyone(caller->success(), caller->failure());
    waitForCalls(2);
    auto* some = dynamic_cast<GWBooleanResult*>(caller->successes.at(1).get());
    ASSERT_TRUE(some);
    EXPECT_TRUE(some->value());
}

// Goes through the user object and the class-wide delegate instead of callbacks per call. Players
// listed in two sections must reach the delegate once.
TEST_F(FriendsTest, APlayersFriendsReachTheClassDelegateOnceEach) {
    // Each callback appends a whole list, so the outer size counts the calls and the inner vector
    // holds the names of one call.
    struct Friends : GWUserDelegate {
        void didGetFriends(const std::vector<Ref<GWUser>>& users, GWUser*) override { friends.push_back(namesOf(users)); }
        void didGetFriendsWithThisApplication(const std::vector<Ref<GWUser>>& users, GWUser*) override {
            players.push_back(namesOf(users));
        }
        std::vector<std::vector<std::string>> friends, players;
    } delegate;
    // The class keeps a pointer to a local object, which is why it is reset to null at the end of
    // the test.
    GWUser::setDelegate(&delegate);
    auto& db = gameweave->state().database;
    // Ada is online, so the server lists her in "Online Now" as well.
    for (const char* name : {"Bram Okafor", "Ada Whitlock"}) server::follow(db, userId, player(name), 1);
    db.execute("DELETE FROM application_players WHERE user_id = ? AND application_id = 1", {player("Bram Okafor")});
    db.execute("INSERT OR IGNORE INTO application_players (user_id, application_id) VALUES (?, 1)", {player("Ada Whitlock")});
    Ref<GWUser> me = make<GWUser>();
    // The id is all this user object is given; it is enough to ask for the friends.
    me->setResourceId(servicesHost.userId);
    ASSERT_TRUE(me->getFriends());
    ASSERT_TRUE(me->getFriendsWithThisApplication());
    // Both requests are under way together, so the condition waits for one answer of each kind, in
    // whichever order they come.
    ASSERT_TRUE(loop().runUntil([&] { return delegate.friends.size() == 1 && delegate.players.size() == 1; }));
    EXPECT_EQ(delegate.friends[0], (std::vector<std::string>{"Ada Whitlock", "Bram Okafor"}));
    EXPECT_EQ(delegate.players[0], (std::vector<std::string>{"Ada Whitlock"}));
    GWUser::setDelegate(nullptr);
}

// A friend is invitable when he has no row for the running game. Bram gets one and Ada does not,
// so Ada alone remains.
TEST_F(FriendsTest, InvitableFriendsAreThoseWithoutTheGame) {
    auto& db = gameweave->state().database;
    const int64_t ada = player("Ada Whitlock"), bram = player("Bram Okafor");
    server::follow(db, userId, ada, 1);
    server::follow(db, userId, bram, 1);
    // Both rows are deleted first, so the start is the same whatever the world was seeded with,
    // and the plain INSERT for Bram cannot meet an existing row.
    db.execute("DELETE FROM application_players WHERE application_id = 1 AND user_id IN (?, ?)", {ada, bram});
    db.execute("INSERT INTO application_players (user_id, application_id) VALUES (?, 1)", {bram});
    GWFriendsService::getInvitableFriends(1, caller->success(), caller->failure());
    waitForCalls();
    EXPECT_EQ(namesOf(objectsOf<GWUser>()), (std::vector<std::string>{"Ada Whitlock"}));
}

// A reply is read as the maps say: what a map does not know is skipped, a missing field keeps its
// default, a value not of its field's type is left at the default; the players of the page all arrive.
// Only a reply that is not XML at all fails.
TEST_F(FriendsTest, RepliesAreReadAsTheMapsSay) {
    struct Case {
        const char* what;
        const char* body;
        std::vector<std::string> names;  // the players read, in order
    };
    const Case cases[] = {
        {"an unknown field", "<resources><user><id>5</id><name>Ann</name><shoe_size>9</shoe_size></user></resources>",
         {"Ann"}},
        {"an unknown element beside a player",
         "<resources><cat><id>4</id><name>Tom</name></cat><user><id>5</id><name>Ann</name></user></resources>", {"Ann"}},
        {"a player without a name", "<resources><user><id>5</id><gamer_score>3</gamer_score></user></resources>", {""}},
        {"a field of the wrong type",
         "<resources><user><id>5</id><name>Ann</name><gamer_score>lots</gamer_score></user></resources>", {"Ann"}},
        {"an empty list", "<resources></resources>", {}},
    };
    size_t calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The prepared reply has to be in place before the call that is to receive it.
        answerNextWith("users.xml", c.body);
        GWFriendsService::getUsersFollowedByLocalUser(1, caller->success(), caller->failure());
        waitForCalls(++calls);
        // Must stop the test on a mismatch, because the next line uses calls - 1 as an index into
        // the successes.
        ASSERT_EQ(caller->successes.size(), calls);
        EXPECT_EQ(namesOf(objectsOf<GWUser>(calls - 1)), c.names);
    }
    // Index 3 is the fourth case, where the score is "lots": the field stays at 0 while the name
    // beside it is still read. A case inserted before it would move this index.
    EXPECT_EQ(objectsOf<GWUser>(3)[0]->gamerScore(), 0u);
    // The text ends inside open elements, so it is not well-formed XML. The whole reply fails,
    // although Ann's id was complete before the break.
    answerNextWith("users.xml", "<resources><user><id>5</id><name>Ann");
    GWFriendsService::getUsersFollowedByLocalUser(1, caller->success(), caller->failure());
    waitForCalls(++calls);
    EXPECT_EQ(caller->failures.size(), 1u);
}

}  // namespace
}  // namespace gw::testing
