// The players' pages against the loopback server: the friends list with its pending tab, removal and
// friends coming online, friend import through a linked Plaza credential or a missing Twitter one, the
// search by name, a profile followed and unfollowed, a conversation started and a report sent from it,
// and the rows that show a player.

#include <gtest/gtest.h>

#include "platform/ui/ActionSheet.h"
#include "sdk/dashboard/shell/GWShellClasses.h"
#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/dashboard/social/players/GWFindUserController.h"
#include "sdk/dashboard/social/players/GWFriendsController.h"
#include "sdk/dashboard/social/players/GWFullScreenImportFriendsMessage.h"
#include "sdk/dashboard/social/players/GWImportFriendsController.h"
#include "sdk/dashboard/social/players/GWMyWeaveController.h"
#include "sdk/dashboard/social/players/GWWhosPlayingController.h"
#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/helpers/GameweaveRootController.h"
#include "sdk/presence/GWPresenceHost.h"
#include "sdk/services/social/GWGamePlayer.h"
#include "sdk/ui/widgets/GWUserCell.h"
#include "sdk/ui/widgets/GWUserRelationshipIndicator.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/SocialWorld.h"
#include "tests/sdk/dashboard/social/SocialPagesFixture.h"

namespace gw::testing {
namespace {

class PlayersPagesTest : public SocialPagesFixture {
protected:
    void SetUp() override {
        SocialPagesFixture::SetUp();
        // The shell's common pages (the message page an import ends on) are there, as in the
        // dashboard, whichever suite of this program ran before.
        registerDashboardShellClasses();
        ann = state().users.create("Ann").id;
        bob = state().users.create("Bob").id;
    }
    void TearDown() override {
        GameweaveRootController::install({});
        SocialPagesFixture::TearDown();
    }
    void follows(int64_t follower, int64_t followed) { server::follow(state().database, follower, followed, 0); }
    Ref<GWUser> userNamed(int64_t id, const std::string& name) {
        auto user = make<GWUser>();
        user->setResourceId(std::to_string(id));
        user->setName(name);
        return user;
    }
    template <typename T>
    T* topAs() {
        return dynamic_cast<T*>(top());
    }
    int64_t ann = 0, bob = 0;
};

TEST_F(PlayersPagesTest, AFollowerWaitsUnderPendingAndRemovingTheLastOneGoesBackToFriends) {
    follows(bob, me);
    auto page = make<GWFriendsController>();
    show(page);
    // No friends yet: the import page stands in for the list, and the Add button is there.
    ASSERT_TRUE(until([&] { return driver.findByText("Import from Plaza"); }));
    EXPECT_EQ(page->title(), "Weave Friends");
    ASSERT_TRUE(page->rightBarButton());
    EXPECT_EQ(page->rightBarButton()->title(), "+");

    ASSERT_TRUE(driver.tap(driver.findByText("Pending")));
    ASSERT_TRUE(until([&] { return driver.findByText("Bob"); }));
    EXPECT_EQ(page->curTabType(), GWFriendsController::kPendingTab);
    EXPECT_EQ(GameweaveUserOptions::pendingFriendsCount(), 1u);
    ASSERT_TRUE(driver.pressButton("Edit"));
    ASSERT_TRUE(page->tableView()->commitDeletion({0, 0}));
    ASSERT_TRUE(until([&] { return requestsTo("users/" + std::to_string(bob) + "/following.xml", "DELETE") == 1; }));
    ASSERT_TRUE(until([&] { return page->curTabType() == GWFriendsController::kFriendsTab && !server::isFollowing(state().database, bob, me); }));
    EXPECT_EQ(GameweaveUserOptions::pendingFriendsCount(), 0u);
    EXPECT_FALSE(page->tableView()->isEditing());
}

TEST_F(PlayersPagesTest, StoppingToFollowAFollowerMakesHimPendingAgain) {
    follows(me, ann);
    follows(ann, me);
    auto page = make<GWFriendsController>();
    show(page);
    ASSERT_TRUE(until([&] { return driver.findByText("Ann"); }));
    page->tableView()->setEditing(true, false);
    ASSERT_TRUE(page->tableView()->commitDeletion({0, 0}));
    ASSERT_TRUE(until([&] { return !server::isFollowing(state().database, me, ann); }));
    EXPECT_TRUE(until([&] { return GameweaveUserOptions::pendingFriendsCount() == 1; }));
}

TEST_F(PlayersPagesTest, AnOpenFriendsListShowsAFriendComingOnlineAndGoingAway) {
    follows(me, ann);
    auto page = make<GWFriendsController>();
    show(page);
    ASSERT_TRUE(until([&] { return driver.findByText("Ann"); }));
    auto annOnline = [&] {
        auto* cell = dynamic_cast<GWUserCell*>(page->tableView()->cellForRowAtIndexPath({0, 0}));
        return cell && !cell->onlineLabel()->isHidden();
    };
    EXPECT_FALSE(annOnline());
    // The presence server tells this game that Ann came online (as the server has noted), then that
    // she went away: the open list follows both.
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        state().users.setOnline(ann, online);
        auto pushed = userNamed(ann, "Ann");
        pushed->setOnline(online);
        GWPresenceHost::current().playerPresenceChanged(*pushed);
        ASSERT_TRUE(until([&] { return annOnline() == online; }));
    }
}

TEST_F(PlayersPagesTest, AnotherPlayersListHasNoTabsNoEditingAndItsOwnTexts) {
    auto page = make<GWFriendsController>();
    page->setUser(userNamed(ann, "Ann"));
    show(page);
    ASSERT_TRUE(until([&] { return driver.findByText("This user has not added any Gameweave friends yet."); }));
    EXPECT_EQ(page->title(), "Friends");
    EXPECT_FALSE(page->allowEditing());
    EXPECT_FALSE(page->rightBarButton());
    EXPECT_FALSE(driver.findByText("Pending"));
}

TEST_F(PlayersPagesTest, ImportingFindsFriendsOnALinkedNetworkAndSendsTheRestToItsLogin) {
    state().database.execute("INSERT INTO users_credentials (user_id, credential_type) VALUES (?, 'plazaconnect')", {me});
    state().database.execute("INSERT INTO users_credentials (user_id, credential_type) VALUES (?, 'plazaconnect')", {ann});
    auto page = make<GWImportFriendsController>();
    show(page);
    ASSERT_TRUE(driver.pressButton("Import from Plaza"));
    // The message page tells it; its "OK" goes back to the import page.
    ASSERT_TRUE(until([&] { return dynamic_cast<GWShowMessageAndReturnController*>(top()) != nullptr; }));
    settle();
    auto* result = dynamic_cast<GWShowMessageAndReturnController*>(top());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->title(), "Finding Friends");
    EXPECT_EQ(result->messageTitleLabel()->text(), "Find Friends");
    EXPECT_NE(result->messageLabel()->text().find("Any matches will appear in the friends tab."), std::string::npos);
    EXPECT_TRUE(server::isFollowing(state().database, me, ann));
    EXPECT_EQ(requestsTo("users_credentials/import_friends"), 1u);
    ASSERT_TRUE(driver.pressButton("OK"));
    settle();
    ASSERT_EQ(top(), page.get());

    // Twitter is not linked: no import is asked for (the login page comes when the account pages exist).
    ASSERT_TRUE(driver.pressButton("Import from Twitter"));
    ASSERT_TRUE(until([&] { return requestsTo("users_credentials") == 2; }));
    // The server has answered; the page hears it a moment later and takes its overlay away.
    EXPECT_TRUE(until([&] { return !nav->loadingController(); }));
    settle();
    EXPECT_EQ(requestsTo("users_credentials/import_friends"), 1u);
}

TEST_F(PlayersPagesTest, APlayerIsFoundByTheNameTypedInTheSearch) {
    auto page = make<GWFindUserController>();
    show(page);
    EXPECT_TRUE(driver.findByText("Search for friends by their Weave name."));
    const size_t before = server->requests().size();
    // The header's search bar, loaded from its layout, reports to the page.
    auto* bar = driver.findOfType<SearchBar>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->delegate(), static_cast<SearchBarDelegate*>(page.get()));
    ASSERT_TRUE(driver.typeText(bar->searchField(), "Ann"));
    EXPECT_EQ(server->requests().size(), before);  // nothing until the search
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_FALSE(bar->searchField()->isEditing());  // the keyboard goes
    EXPECT_EQ(page->currentName(), "Ann");
    ASSERT_TRUE(until([&] { return page->sections().has_value() && page->getNumCellsInTable() > 0 && driver.findByText("Ann"); }));
    ASSERT_TRUE(driver.tapTableRow(page->tableView(), {0, 0}));
    settle();
    auto* profile = topAs<GWProfileController>();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->title(), "Ann's Profile");
}

TEST_F(PlayersPagesTest, AProfileIsFollowedUnfollowedMessagedAndReported) {
    follows(ann, bob);
    show(make<ViewController>());
    GWProfileController::showProfileForUser(userNamed(ann, "Ann").get());
    settle();
    auto* profile = topAs<GWProfileController>();
    ASSERT_TRUE(profile);
    ASSERT_TRUE(until([&] { return profile->friendsInfo() != nullptr; }));
    EXPECT_EQ(profile->friendsSubtextLabel()->text(), "Ann has 1 friend");
    EXPECT_EQ(profile->gamesSubtextLabel()->text(), "Ann has not played any games");
    // The same profile again pushes nothing.
    GWProfileController::showProfileForUser(userNamed(ann, "Ann").get());
    EXPECT_EQ(top(), profile);

    ASSERT_TRUE(driver.pressButton("Add Friend"));
    ASSERT_TRUE(until([&] { return server::isFollowing(state().database, me, ann); }));
    ASSERT_TRUE(until([&] { return driver.findByText("Remove Friend"); }));
    ASSERT_TRUE(driver.pressButton("Remove Friend"));
    ASSERT_TRUE(until([&] { return !server::isFollowing(state().database, me, ann); }));
    ASSERT_TRUE(until([&] { return driver.findByText("Add Friend"); }));

    // A report goes over the root controller once confirmed.
    GameweaveRootController::install([this] { return static_cast<ViewController*>(nav.get()); });
    ASSERT_TRUE(driver.pressButton("Report Player"));
    settle();
    ASSERT_TRUE(driver.pressButton("Yes, Report"));
    ASSERT_TRUE(until([&] { return requestsTo("users/" + std::to_string(ann) + "/abuse_flags.xml", "POST") == 1; }));
    settle();

    ASSERT_TRUE(driver.pressButton("Send Message"));
    ASSERT_TRUE(until([&] { return dynamic_cast<GWConversationController*>(top()); }));
    EXPECT_EQ(top()->title(), "Ann");
}

TEST_F(PlayersPagesTest, AProfileCountsFriendsAndGamesFromTheTotalsOfItsOneReply) {
    server::SocialWorld::seed(state());  // the games of the network
    for (int i = 0; i < 30; ++i) follows(ann, state().users.create("Pal " + std::to_string(i)).id);
    state().database.execute("INSERT INTO application_players (user_id, application_id) VALUES (?, 1), (?, 1001)", {ann, ann});
    show(make<ViewController>());
    const size_t users = requestsTo("users.xml");
    GWProfileController::showProfileForUser(userNamed(ann, "Ann").get());
    settle();
    auto* profile = topAs<GWProfileController>();
    ASSERT_TRUE(profile);
    ASSERT_TRUE(until([&] { return profile->friendsInfo() != nullptr; }));
    // More friends than the reply's first page holds: the section's header tells the total.
    EXPECT_EQ(profile->friendsSubtextLabel()->text(), "Ann has 30 friends");
    EXPECT_EQ(profile->gamesSubtextLabel()->text(), "Ann has played 2 games");
    EXPECT_EQ(requestsTo("profiles/" + std::to_string(ann) + "/"), 1u);
    EXPECT_EQ(requestsTo("users.xml"), users);  // no second request for the friends

    ASSERT_TRUE(driver.pressButton("Friends"));
    settle();
    EXPECT_TRUE(topAs<GWFriendsController>());
}

TEST_F(PlayersPagesTest, TheLocalPlayersProfileHidesItsActionsAndCountsInTheSecondPerson) {
    show(make<ViewController>());
    GWProfileController::showProfileForUser(GameweaveUserOptions::localUser().get());
    settle();
    auto* profile = topAs<GWProfileController>();
    ASSERT_TRUE(profile);
    ASSERT_TRUE(until([&] { return profile->friendsInfo() != nullptr; }));
    EXPECT_EQ(profile->friendsSubtextLabel()->text(), "You have not added any friends");
    EXPECT_TRUE(profile->actionPanelView()->isHidden());
}

TEST_F(PlayersPagesTest, WhosPlayingListsTheFriendsWhoPlayTheGameAndReloadsWhenOneComesOnline) {
    server::SocialWorld::seed(state());  // the games of the network, the running one among them
    follows(me, ann);
    follows(me, bob);
    state().database.execute("INSERT INTO application_players (user_id, application_id) VALUES (?, 1)", {ann});
    auto page = make<GWWhosPlayingController>();
    show(page);
    ASSERT_TRUE(until([&] { return driver.findByText("Ann"); }));
    EXPECT_FALSE(driver.findByText("Bob"));
    EXPECT_EQ(page->title(), "Who's Playing");
    const size_t loads = requestsTo("users.xml");
    NotificationCenter::defaultCenter().post(GWNSNotificationFriendPresenceChanged);
    ASSERT_TRUE(until([&] { return requestsTo("users.xml") == loads + 1; }));
    // The reload's reply reaches the page a moment after the server logged the request: a row tapped
    // while the rows are being replaced opens nothing, so the player taps again.
    ASSERT_TRUE(until([&] {
        if (page->getNumCellsInTable() == 0 || !driver.tapTableRow(page->tableView(), {0, 0})) return false;
        settle();
        return dynamic_cast<GWProfileController*>(top()) != nullptr;
    }));
}

TEST_F(PlayersPagesTest, MyWeaveReportsTheOwnProfileViewAndItsBadgesFollowTheCounts) {
    auto page = make<GWMyWeaveController>();
    show(page);
    ASSERT_TRUE(until([&] { return requestsTo("profiles/viewed_own") == 1; }));
    GameweaveUserOptions::setPendingFriendsCount(3);
    GameweaveUserOptions::setUnreadIMCount(2);
    EXPECT_EQ(page->friendsBadge()->value(), 3);
    EXPECT_EQ(page->inboxBadge()->value(), 2);
    ASSERT_TRUE(driver.pressButton("My Friends"));
    settle();
    EXPECT_TRUE(dynamic_cast<GWFriendsController*>(top()));
}

TEST_F(PlayersPagesTest, PlayerRowsSayWhatThePlayerPlays) {
    auto cell = make<GWUserCell>();
    auto friendUser = userNamed(ann, "Ann");
    friendUser->setLastPlayedGameName("Brainloaf");
    friendUser->setGamerScore(120);
    cell->changeResource(friendUser);
    EXPECT_EQ(cell->lastPlayedGameLabel()->text(), "Last played Brainloaf");
    EXPECT_TRUE(cell->onlineLabel()->isHidden());
    EXPECT_EQ(cell->gamerScoreLabel()->text(), "120");
    EXPECT_TRUE(cell->relationshipIndicator()->isHidden());
    friendUser->setOnline(true);
    friendUser->setFollowedByLocalUser(true);
    cell->changeResource(friendUser);
    EXPECT_EQ(cell->lastPlayedGameLabel()->text(), "playing Brainloaf");
    EXPECT_FALSE(cell->onlineLabel()->isHidden());
    EXPECT_FALSE(cell->relationshipIndicator()->isHidden());

    // The local player, offline: "You are playing" in the user row, "Playing" in the who's-playing row.
    Ref<GWUser> local = GameweaveUserOptions::localUser();
    local->setLastPlayedGameName("Brainloaf");
    cell->changeResource(local);
    if (!local->online()) {
        EXPECT_EQ(cell->lastPlayedGameLabel()->text(), "You are playing Brainloaf");
    }
    auto player = make<GWGamePlayer>();
    player->setUser(local);
    auto whos = make<GWWhosPlayingCell>();
    whos->changeResource(player);
    EXPECT_EQ(whos->lastPlayedGameLabel()->text(), "Playing Brainloaf");

    // A player whose last game is unknown gets no line at all.
    auto unknown = userNamed(ann, "Ann");
    unknown->setLastPlayedGameName("");
    cell->changeResource(unknown);
    EXPECT_EQ(cell->lastPlayedGameLabel()->text(), "");
}

TEST_F(PlayersPagesTest, TheImportInvitationNamesTheMissingNetworks) {
    auto credential = [](const std::string& type) {
        auto c = make<GWUsersCredential>();
        c->setCredentialType(type);
        return c;
    };
    auto plaza = credential("plazaconnect"), twitter = credential("twitter"), mail = credential("http_basic");
    const std::string none = GWFullScreenImportFriendsMessage::joinedNetworkNames({});
    EXPECT_EQ(none, "your social networkNames");
    const std::string one = GWFullScreenImportFriendsMessage::joinedNetworkNames({plaza.get()});
    const std::string two = GWFullScreenImportFriendsMessage::joinedNetworkNames({plaza.get(), twitter.get()});
    const std::string three = GWFullScreenImportFriendsMessage::joinedNetworkNames({plaza.get(), twitter.get(), mail.get()});
    const std::string p = GWUsersCredential::getDisplayNameForCredentialType("plazaconnect");
    const std::string t = GWUsersCredential::getDisplayNameForCredentialType("twitter");
    const std::string m = GWUsersCredential::getDisplayNameForCredentialType("http_basic");
    EXPECT_EQ(one, p);
    EXPECT_EQ(two, p + " or " + t);
    EXPECT_EQ(three, p + ", " + t + ", or " + m);
    auto message = make<GWFullScreenImportFriendsMessage>();
    message->setMissingCredentials({twitter.get()}, "");
    EXPECT_EQ(message->messageLabel()->text(),
              "Import your friends from " + t + " to see what Gameweave games they're playing, compare progress, and more.");
}

}  // namespace
}  // namespace gw::testing
