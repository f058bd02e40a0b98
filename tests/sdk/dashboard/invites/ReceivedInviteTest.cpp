// Received invitations over the open dashboard against the loopback server: the unread count the
// login brings, a fresh invitation listed as unviewed once and then as viewed, the invitation's page
// leaving itself (and telling the list below) when the player ignored it there, and the invitation
// notice over the game.

#include <gtest/gtest.h>

#include "sdk/dashboard/invites/GWInvitationsController.h"
#include "sdk/dashboard/invites/GWInviteCell.h"
#include "sdk/dashboard/invites/GWInviteNotificationController.h"
#include "sdk/dashboard/invites/GWViewInviteController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "tests/sdk/dashboard/invites/InviteFixture.h"

namespace gw::testing {
namespace {

// Follows a received invitation from the unread count after login, through the list, to its own
// page, and also shows the notice over the bare game. The fixture logs a new player in, whose
// world already holds one invitation, and opens the dashboard. The tests then push pages on the
// active stack and read the cells, the recorded requests and the invites table. Link actions of
// the invitation's page are run through its dispatch dictionary, without a web view. Animations
// run on virtual time, so a push or pop needs loop().advance before the stack is checked.
class ReceivedInviteTest : public InviteFixture {
protected:
    void SetUp() override {
        InviteFixture::SetUp();
        logInAndOpenDashboard();
    }
    Ref<GWInvitationsController> showList() {
        auto page = dynamicRefCast<GWInvitationsController>(GWControllerLoader::load("Invitations", nullptr));
        push(page);
        // Waits for the loading screen to go as well, so that a test can tap a row straight away.
        EXPECT_TRUE(loop().runUntil([&] { return page->sections().has_value() && !loading(); }));
        return page;
    }
    GWInviteCell* firstRow(GWInvitationsController* page) {
        return dynamic_cast<GWInviteCell*>(page->tableView()->cellForRowAtIndexPath({0, 0}));
    }
    // Runs the page's "gameweave:ignoreInvite" link as the server's page sends it.
    bool ignoreFromPage(GWViewInviteController* page) {
        auto table = page->getDispatchDictionary();
        auto action = table.find("ignoreInvite");
        // False when the page has no such action or when the action itself reports false; a
        // missing entry therefore fails the caller's assertion without a call.
        return action != table.end() && action->second(*page, std::nullopt);
    }
};

TEST_F(ReceivedInviteTest, AFreshInvitationIsCountedAndListedUnviewedOnce) {
    // The world's player who plays the horde invited the new player: the login brought it as unread.
    EXPECT_EQ(GameweaveUserOptions::unreadInviteCount(), 1u);
    auto page = showList();
    ASSERT_TRUE(firstRow(page.get()));
    EXPECT_FALSE(firstRow(page.get())->freshnessIndicator()->isHidden());
    EXPECT_EQ(firstRow(page.get())->userMessage()->text(), "Fancy a game? I play the horde.");
    EXPECT_EQ(GameweaveUserOptions::unreadInviteCount(), 0u);
    // The same load that still showed the row as fresh has left it viewed on the server, which is
    // why the next load shows it differently.
    EXPECT_EQ(count("SELECT viewed FROM invites WHERE receiver_id = ?", {me}), 1);

    // Listed again, it has been seen.
    page->reloadDataFromServer();
    // The first request came from showList, so the total of 2 means the reload has been sent; its
    // answer is in once loading ends.
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "invites.xml") == 2 && !loading(); }));
    ASSERT_TRUE(firstRow(page.get()));
    EXPECT_TRUE(firstRow(page.get())->freshnessIndicator()->isHidden());
}

TEST_F(ReceivedInviteTest, IgnoringOnItsPagePopsBackToTheListWhichReloads) {
    auto list = showList();
    ASSERT_TRUE(firstRow(list.get()));
    // Taken from the cell while the list is on top, to be compared with the page that the tap
    // opens.
    const std::string id = dynamic_cast<GWResource*>(firstRow(list.get())->resource())->resourceId().value_or("");
    tapRow(list.get(), 0);
    auto* invite = waitForTop<GWViewInviteController>();
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->resourceId(), id);
    EXPECT_EQ(invite->getTitle(), "Invitation");
    EXPECT_EQ(invite->getAction(), "client_webviews/invites/" + id);

    // Counted before the link runs, because ignoring pops the page and the list may reload at
    // once.
    const int loads = requestsTo("GET", "invites.xml");
    ASSERT_TRUE(ignoreFromPage(invite));
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "invites.xml") == loads + 1; }));
    // The reload can be requested while the pop is still animating; the stack is checked after
    // that has ended.
    loop().advance(0.6);
    EXPECT_EQ(stack()->topViewController(), list.get());
    EXPECT_TRUE(list->reloadOnWillAppear());
}

TEST_F(ReceivedInviteTest, OpenedElsewhereTheInvitationPageOnlyPopsItself) {
    // A plain controller takes the place of the invitation list below the page, so there is no
    // list to tell.
    auto elsewhere = make<GWViewController>();
    push(elsewhere);
    // This reference keeps the page alive after it has popped itself from the stack.
    auto invite = GWViewInviteController::viewInviteControllerWithInviteId("12");
    ASSERT_TRUE(invite);
    push(invite);
    loop().advance(0.6);
    ASSERT_TRUE(ignoreFromPage(invite.get()));
    loop().advance(0.6);
    EXPECT_EQ(stack()->topViewController(), elsewhere.get());
}

TEST_F(ReceivedInviteTest, TheInvitationNoticeShowsOverTheGameAndCloses) {
    // The fixture opened the dashboard. It is closed first and given a second to go, so that the
    // full screen seen later comes from the notice.
    Gameweave::dismissDashboard();
    loop().advance(1.0);
    // A user with nothing but a name set is enough for the notice.
    auto sender = make<GWUser>();
    sender->setName("Mayor Quimby");
    auto notice = GWInviteNotificationController::showInviteNotification("Mayor Quimby invited you to play Brainloaf",
                                                                         sender.get(), "New Invitation");
    ASSERT_TRUE(notice);
    loop().advance(0.6);
    ASSERT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
    // The notice is itself the presentation's content, not a page on a navigation stack.
    EXPECT_EQ(GWDashboardPresentation::shared().contentController(), notice.get());
    EXPECT_EQ(notice->headerText()->text(), "New Invitation");
    EXPECT_EQ(notice->notificationText()->text(), "Mayor Quimby invited you to play Brainloaf");
    EXPECT_EQ(notice->bgImage()->contentMode(), ContentMode::ScaleToFill);
    ASSERT_TRUE(driver.tap(notice->dismissButton()));
    loop().advance(1.0);
    EXPECT_FALSE(GameweaveDashboardLaunch::isShowingFullScreen());
}

}  // namespace
}  // namespace gw::testing
