// The received invitations over the open dashboard against the loopback server's world: the rows,
// the unread count lowered by the unviewed ones listed, deleting a row ignores the invitation, an
// empty list has no Edit button, and an invitation ignored from its page makes the list reload.

#include <gtest/gtest.h>

#include "sdk/dashboard/invites/GWInvitationsController.h"
#include "sdk/dashboard/invites/GWInviteCell.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "tests/sdk/dashboard/invites/InviteFixture.h"

namespace gw::testing {
namespace {

// Drives the dashboard's list of received invitations against the loopback server. Each test
// starts logged in with the dashboard open, shapes the player's rows in the invites table by SQL
// where it needs to, and then has showList push the page and wait for its first load. The checks
// compare the page's cells and bar button with the requests the server recorded and with the
// stored unread count. The SQL has to run before showList, because the page reads the table when
// it loads.
class InvitationsPageTest : public InviteFixture {
protected:
    void SetUp() override {
        InviteFixture::SetUp();
        startAndLogIn();
        // The player's id exists once the login is done, and the SQL of the tests filters by it.
        me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
        openDashboard();
    }
    // Two more invitations to the running game from players of the world; all three unviewed.
    void inviteFromTwoMore() {
        // Copies what the player already has under the next sender: one invitation becomes two.
        sql("INSERT INTO invites (definition_id, sender_id, receiver_id, channel, user_message, created_at) "
            "SELECT definition_id, sender_id + 1, receiver_id, 'network', 'Rematch?', created_at FROM invites WHERE receiver_id = ?",
            {me});
        // By now the player has two rows, so LIMIT 1 keeps this to one more copy: 2 + 1 = 3.
        sql("INSERT INTO invites (definition_id, sender_id, receiver_id, channel, user_message, created_at) "
            "SELECT definition_id, sender_id + 2, receiver_id, 'network', '', created_at FROM invites WHERE receiver_id = ? LIMIT 1",
            {me});
        sql("UPDATE invites SET state = 'unviewed' WHERE receiver_id = ?", {me});
    }
    Ref<GWInvitationsController> showList(bool empty = false) {
        Ref<ViewController> loaded = GWControllerLoader::load("Invitations", nullptr);
        Ref<GWInvitationsController> page(dynamic_cast<GWInvitationsController*>(loaded.get()));
        push(page);
        if (empty)
            EXPECT_TRUE(loop().runUntil([&] { return driver.findByText("You have no unviewed game invitations at this time.") != nullptr; }));
        else
            EXPECT_TRUE(loop().runUntil([&] { return page->sections().has_value(); }));
        return page;
    }
    GWInviteCell* rowAt(GWInvitationsController* page, int row) {
        // The jump is not animated, so the row is in place when its cell is asked for on the next
        // line.
        page->tableView()->scrollToRowAtIndexPath({0, row}, TableView::ScrollPosition::None, false);
        return dynamic_cast<GWInviteCell*>(page->tableView()->cellForRowAtIndexPath({0, row}));
    }
    // Hides the fixture's field of the same name; SetUp here fills this one.
    int64_t me = 0;
};

TEST_F(InvitationsPageTest, ListingShowsTheInvitationsAndCountsThemRead) {
    inviteFromTwoMore();
    // Set lower than the three rows about to be listed: 2 - 3 would be negative, so the count must
    // stop at 0.
    GameweaveUserOptions::setUnreadInviteCount(2);
    auto page = showList();
    EXPECT_EQ(page->title(), "Invitations");
    EXPECT_EQ(lastRequestTo("GET", "invites.xml")->params.get("mark_viewed"), "true");
    int rows = 0;
    for (int r = 0; r < page->tableView()->numberOfRowsInSection(0); ++r) {
        GWInviteCell* cell = rowAt(page.get(), r);
        // A row without an invitation cell is left out of the count, so the check for three rows
        // fails instead of a null being used.
        if (!cell) continue;
        ++rows;
        EXPECT_EQ(cell->gameTitle()->text(), "Brainloaf");
        // rfind from position 0 can match just at the start, which makes it a prefix test; the
        // size check then requires a name after the prefix.
        EXPECT_EQ(cell->invitedBy()->text().rfind("Invited by ", 0), 0u);
        EXPECT_GT(cell->invitedBy()->text().size(), std::string("Invited by ").size());
        EXPECT_FALSE(cell->freshnessIndicator()->isHidden());
    }
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(GameweaveUserOptions::unreadInviteCount(), 0u);  // three unviewed, never below 0
    ASSERT_TRUE(page->rightBarButton());
    EXPECT_EQ(ViewDriver::textOf(page->rightBarButton()), "Edit");
}

TEST_F(InvitationsPageTest, DeletingARowIgnoresTheInvitation) {
    auto page = showList();
    GWInviteCell* first = rowAt(page.get(), 0);
    ASSERT_TRUE(first);
    // Read before the deletion, while the row still shows the invitation.
    const std::string id = dynamic_cast<GWResource*>(first->resource())->resourceId().value_or("");
    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    EXPECT_TRUE(page->tableView()->isEditing());
    EXPECT_EQ(ViewDriver::textOf(page->rightBarButton()), "Done");
    ASSERT_TRUE(page->tableView()->commitDeletion({0, 0}));
    ASSERT_TRUE(loop().runUntil([&] { return lastRequestTo("PUT", "invites/" + id + "/ignore").has_value(); }));
    // Having seen the request does not show that it took effect, so the stored state is polled as
    // well.
    ASSERT_TRUE(loop().runUntil([&] {
        auto row = server->state().database.queryRow("SELECT state FROM invites WHERE id = ?", {std::stoll(id)});
        return row && server::ServerDatabase::textAt(*row, 0) == "ignored";
    }));
}

TEST_F(InvitationsPageTest, AnEmptyListHasNoEditButton) {
    sql("DELETE FROM invites WHERE receiver_id = ?", {me});
    auto page = showList(true);
    EXPECT_FALSE(page->rightBarButton());
}

TEST_F(InvitationsPageTest, AnInvitationIgnoredFromItsPageMakesTheListReload) {
    auto page = showList();
    const int first = requestsTo("GET", "invites.xml");
    // Covering the list and popping the cover makes the list appear again, which is when it
    // reloads.
    push(make<GWViewController>());
    loop().advance(0.6);
    page->notifyInviteIgnored("1");
    stack()->popViewController(false);
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "invites.xml") == first + 1; }));
    // No second notice is given, yet the next appearance loads again (first + 2), because the
    // reload flag stays set.
    push(make<GWViewController>());
    loop().advance(0.6);
    stack()->popViewController(false);
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "invites.xml") == first + 2; }));
    EXPECT_TRUE(page->reloadOnWillAppear());
}

}  // namespace
}  // namespace gw::testing
