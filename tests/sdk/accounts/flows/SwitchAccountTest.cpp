// The dashboard's account switcher against the loopback server: the accounts used on this device,
// logging in as another one, and the way to an account not listed.

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "sdk/accounts/flows/GWGameweaveAccountLoginController.h"
#include "sdk/accounts/flows/GWUseNewOrOldAccountController.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWSelectUserWidget.h"
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"
#include "tests/support/GoldenImage.h"

namespace gw::testing {
namespace {

// Puts the switcher into a navigation stack of its own, so tests can tell the outcome of a tap
// from the page that lies on top of it.
class SwitchAccountTest : public AccountFlowTest {
protected:
    // Opens the switcher where the dashboard would: in a stack of its own.
    void openSwitcher() {
        Ref<ViewController> page = GWControllerLoader::load("UseNewOrOldAccount", nullptr);
        // A borrowed pointer: the stack made below owns the page, so switcher is good only until
        // TearDown resets the stack.
        switcher = dynamic_cast<GWUseNewOrOldAccountController*>(page.get());
        ASSERT_NE(switcher, nullptr);
        stack = make<NavigationController>(page);
        stack->view()->setFrame(Rect(0, 0, 480, 320));
        root->view()->addSubview(stack->view());
        // The stack's view is added straight to the root view, so the test tells the stack itself
        // that it is appearing.
        stack->viewWillAppear(false);
        stack->viewDidAppear(false);
    }
    void TearDown() override {
        // Not every test opens the switcher, so the stack may be null. The view is taken off the
        // root before the stack is released.
        if (stack) stack->view()->removeFromSuperview();
        stack.reset();
        AccountFlowTest::TearDown();
    }
    int rows() const { return switcher->tableView()->numberOfRowsInSection(0); }
    // The row showing the player `name`, or -1.
    int rowOf(const std::string& name) const {
        for (int row = 0; row < rows(); ++row) {
            // Goes by the user behind the cell rather than by its label. Cells of another type, or
            // without a user, are passed over, and of two players with one name the first row
            // wins.
            auto* cell = dynamic_cast<GWTableCellHelper*>(switcher->tableView()->cellForRowAtIndexPath({0, row}));
            auto* user = cell ? dynamic_cast<GWUser*>(cell->resource()) : nullptr;
            if (user && user->name() == name) return row;
        }
        return -1;
    }

    Ref<NavigationController> stack;
    GWUseNewOrOldAccountController* switcher = nullptr;
};

TEST_F(SwitchAccountTest, TappingAnAccountLogsInAsItAndSaysSo) {
    startLoggedIn();
    std::string first = GameweaveUserOptions::lastLoggedInUserId();
    // Seeded before the switcher opens, so that its list comes with two rows: the logged-in player
    // and this one.
    int64_t other = seedPlayer("Beatriz");
    openSwitcher();
    // The list is fetched from the server, so neither the table nor its rows can be counted on
    // right after opening.
    ASSERT_TRUE(runUntil([this] { return switcher->tableView() && rows() == 2; }));
    settle(6.0);  // the login's banner goes
    EXPECT_EQ(switcher->title(), "Choose Account");
    EXPECT_NE(switcher->tableView()->tableFooterView(), nullptr);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/use_new_or_old_account.png", 2));

    // The first player is logged in to Plaza; the next one must not inherit that session.
    Ref<PZSession> plaza = PZSession::sessionForApplication("plaza-key", PZSession::GetSessionProxy{"http://127.0.0.1:1/p"}, nullptr);
    // Made the shared session, since the switch has no other way to reach one created by this
    // test.
    PZSession::setSession(plaza.get());
    // Begun by hand with a made-up uid and key; no Plaza server takes part in this test.
    plaza->begin(7001, "first-players-session", std::nullopt, std::nullopt);
    ASSERT_TRUE(plaza->isConnected());

    int row = rowOf("Beatriz");
    // rowOf() gives -1 for a missing player, which must not be used as a row to tap.
    ASSERT_GE(row, 0);
    ASSERT_TRUE(driver.tapTableRow(switcher->tableView(), {0, row}));
    // Any page over the switcher ends the wait, success or error, so the checks that follow decide
    // which it was.
    ASSERT_TRUE(runUntil([this] { return stack->topViewController() != switcher; }));
    settle();
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserId(), std::to_string(other));
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserName(), "Beatriz");
    EXPECT_NE(GameweaveUserOptions::lastLoggedInUserId(), first);
    EXPECT_FALSE(plaza->isConnected()) << "the Plaza session ended with the account";
    EXPECT_EQ(plaza->uid(), 0u);
    // Takes the test's session out of the shared place, so that later tests do not find it there.
    PZSession::setSession(nullptr);
    // The account is checked once more after the shared session is cleared, which must not affect
    // who is logged in.
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserId(), std::to_string(other));
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserName(), "Beatriz");
    EXPECT_NE(GameweaveUserOptions::lastLoggedInUserId(), first);
    EXPECT_EQ(stack->viewControllers().size(), 2u) << "the logged-in page over the switcher";
}

// The select-user widget asks the server for the device's accounts itself.
TEST_F(SwitchAccountTest, TheSelectUserWidgetListsTheDevicesAccounts) {
    startLoggedIn();
    seedPlayer("Beatriz");
    auto widget = make<GWSelectUserWidget>(Rect(0, 0, 320, 300));
    // The widget is built in code and not loaded from a layout, so the test makes this call in the
    // loader's place.
    widget->awakeFromLayout();
    root->view()->addSubview(widget.get());
    widget->reloadUserList();
    TableView* table = widget->widgetController()->tableView();
    // The section count is tested first, so the rows of section 0 are asked for only once that
    // section exists.
    ASSERT_TRUE(runUntil([&] { return table->numberOfSections() == 1 && table->numberOfRowsInSection(0) == 2; }));
    EXPECT_FALSE(widget->widgetController()->loadingView());
    widget->removeFromSuperview();
}

TEST_F(SwitchAccountTest, AFailedLoginSaysSoInsteadOfClaimingSuccess) {
    startLoggedIn();
    seedPlayer("Beatriz");
    openSwitcher();
    ASSERT_TRUE(runUntil([this] { return switcher->tableView() && rows() == 2; }));
    settle();
    // Set only after the first login and the list are through, and for one request: the next
    // bootstrap.xml, which is the one the tapped account's login sends, gets status 500.
    server->failures().set("bootstrap.xml", server::FailureRule::withStatus(500, "").once());
    ASSERT_TRUE(driver.tapTableRow(switcher->tableView(), {0, rowOf("Beatriz")}));
    ASSERT_TRUE(runUntil([this] { return stack->topViewController() != switcher; }));
    settle();
    // A failed login also puts a page over the switcher, so only the page's type tells it from a
    // success.
    auto* error = dynamic_cast<GWDeadEndErrorController*>(stack->topViewController());
    ASSERT_NE(error, nullptr) << stack->topViewController()->className();
    // The stored name is still not the tapped player's, so the failed attempt has not been
    // recorded as a login.
    EXPECT_NE(GameweaveUserOptions::lastLoggedInUserName(), "Beatriz");
}

TEST_F(SwitchAccountTest, TheFooterOpensTheLoginFormAndItsCancelComesBack) {
    startLoggedIn();
    openSwitcher();
    // No second player is seeded here, so the list holds just the one who is logged in.
    ASSERT_TRUE(runUntil([this] { return switcher->tableView() && rows() == 1; }));
    settle();
    ASSERT_TRUE(driver.pressButton("Log In to Another Account"));
    settle();
    auto* login = dynamic_cast<GWGameweaveAccountLoginController*>(stack->topViewController());
    ASSERT_NE(login, nullptr);
    // Called directly on the form; what is tested is that the stack then returns to the very same
    // switcher page.
    login->cancelSetup();
    settle();
    EXPECT_EQ(stack->topViewController(), switcher);
}

}  // namespace
}  // namespace gw::testing
