#pragma once
// The invitation pages over the open dashboard against the loopback server's world: the discovery
// area's fixture with the invitation pages installed, an address book that starts empty, and helpers
// that find a page on the active stack and tap a row of a list page.

#include "platform/contacts/AddressBook.h"
#include "sdk/dashboard/invites/GWInviteClasses.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"
#include "tests/sdk/dashboard/discovery/DiscoveryFixture.h"

namespace gw::testing {

class InviteFixture : public DiscoveryFixture {
protected:
    void SetUp() override {
        DiscoveryFixture::SetUp();
        registerDashboardInviteClasses();
        AddressBook::shared().reset();
    }
    void TearDown() override {
        AddressBook::shared().reset();
        DiscoveryFixture::TearDown();
    }
    // Starts the SDK, logs the player in and opens the dashboard; `me` is the player's id.
    void logInAndOpenDashboard() {
        startAndLogIn();
        if (::testing::Test::HasFatalFailure()) return;
        me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
        openDashboard();
    }
    // The page on top of the active stack when it is a T, else null.
    template <typename T>
    T* top() const {
        NavigationController* nav = stack();
        return nav ? dynamic_cast<T*>(nav->topViewController()) : nullptr;
    }
    // Lets the push and pop animations run (virtual time) until the active stack's top page is a T that
    // stands still, waiting for the server meanwhile; answers it (null when none came).
    template <typename T>
    T* waitForTop() {
        for (int step = 0; step < 100; ++step) {
            T* page = top<T>();
            if (page && !stack()->isTransitioning()) return page;
            loop().advance(0.1);
            loop().runUntil([&] { return top<T>() != nullptr; }, 0.05);
        }
        ADD_FAILURE() << "the page did not come";
        return nullptr;
    }
    // Another page pushed over the top one and popped again: the top page appears once more.
    void coverAndUncover() {
        ViewController* page = stack()->topViewController();
        push(make<GWViewController>());
        waitForTop<GWViewController>();
        stack()->popViewController(false);
        for (int step = 0; step < 20 && (stack()->topViewController() != page || stack()->isTransitioning()); ++step)
            loop().advance(0.1);
    }
    // Taps row `row` of the list's first section, as a player would.
    void tapRow(GWTableControllerHelper* page, int row, int section = 0) {
        page->tableView()->scrollToRowAtIndexPath({section, row}, TableView::ScrollPosition::None, false);
        loop().runUntilIdle();
        ASSERT_TRUE(driver.tapTableRow(page->tableView(), {section, row}));
        loop().runUntilIdle();
    }
    int64_t count(const std::string& query, const std::vector<server::ServerDatabase::Value>& args = {}) {
        auto row = server->state().database.queryRow(query, args);
        return row ? server::ServerDatabase::integerAt(*row, 0) : -1;
    }

    int64_t me = 0;
};

}  // namespace gw::testing
