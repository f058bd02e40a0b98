// The select-user widget: the device's accounts listed under their header, picked, or removed from the
// device after the confirmation naming the account.

#include <gtest/gtest.h>

#include "platform/ui/ActionSheet.h"
#include "sdk/ui/widgets/GWSelectUserWidget.h"
#include "tests/sdk/ui/DashboardTest.h"

namespace gw {
namespace {

// Stands in for the user service's users: the list maps resources of class "GWUser" to its cell.
class User : public GWResource, public GWNamedUser {
public:
    User(std::string id, std::string name) : GWResource(std::move(id)), name(std::move(name)) {}
    std::string userName() const override { return name; }
    std::string className() const override { return "GWUser"; }
    std::string name;
};

// Keeps the ids of the users the widget reports, in the order of the taps; a resource without an
// id goes in as an empty string.
class Chooser : public GWSelectUserWidgetDelegate {
public:
    std::vector<std::string> chosen;
    void selectUserWidgetDidSelectUser(GWSelectUserWidget&, GWResource& user) override {
        chosen.push_back(user.resourceId().value_or(""));
    }
};

class SelectUserTest : public test::DashboardTest {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        widget = make<GWSelectUserWidget>(Rect(0, 0, 320, 300));
        // The widget is made from a frame and not from a layout, so the test makes this call
        // itself before the widget goes into a window.
        widget->awakeFromLayout();
        window = make<Window>();
        window->addSubview(widget);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        widget->removeFromSuperview();
        widget.reset();
        DashboardTest::TearDown();
    }
    GWPaginatedSeries::ObjectList users() {
        // New objects on each call, in row order: row 0 is ann (11), row 1 bob (12), row 2 cid
        // (13). The tests below pick rows by these positions.
        return {make<User>("11", "ann"), make<User>("12", "bob"), make<User>("13", "cid")};
    }
    TableView* table() { return widget->widgetController()->tableView(); }
    Ref<GWSelectUserWidget> widget;
};

TEST_F(SelectUserTest, TheUsersStandUnderTheDeviceUsersHeaderUnlessItIsHidden) {
    widget->setUserResources(users());
    auto* list = widget->widgetController();
    ASSERT_TRUE(list->sections());
    ASSERT_EQ(list->sections()->size(), 1u);
    EXPECT_EQ((*list->sections())[0]->title().value_or(""), "Device Users");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE((*list->sections())[0]->headerView());
    EXPECT_TRUE(driver.findByText("bob"));

    widget->hideHeader = true;
    // The users are handed over again after the flag is set, and the section is read afresh from
    // the list, so the checks see the one made with hideHeader on.
    widget->setUserResources(users());
    EXPECT_FALSE((*list->sections())[0]->title());
    EXPECT_FALSE((*list->sections())[0]->headerView());
}

TEST_F(SelectUserTest, TappingAUserTellsTheDelegate) {
    widget->setUserResources(users());
    ASSERT_TRUE(driver.tapTableRow(table(), {0, 1}));  // no delegate: nothing happens
    Chooser chooser;
    widget->delegate = &chooser;
    ASSERT_TRUE(driver.tapTableRow(table(), {0, 2}));
    EXPECT_EQ(chooser.chosen, std::vector<std::string>{"13"});
}

TEST_F(SelectUserTest, RemovingAUserAsksByNameThenTellsTheServer) {
    widget->setUserResources(users());
    widget->setEditing(true);
    // Row 1 is bob, id 12: the question must name him and the request must carry user_id=12.
    ASSERT_TRUE(table()->commitDeletion({0, 1}));
    loop().advance(0.5);
    EXPECT_TRUE(driver.findByText("You are about to remove bob from this device. If bob is not secured then the account will be lost!"));
    ASSERT_TRUE(driver.pressButton("Remove"));
    loop().advance(0.5);
    ASSERT_EQ(host.posted.size(), 1u);
    EXPECT_EQ(host.posted[0].action, "users/remove_from_device.xml");
    EXPECT_EQ(host.posted[0].method, "GET");
    EXPECT_EQ(host.posted[0].requestType, 0);
    EXPECT_FALSE(host.posted[0].authenticated);
    EXPECT_EQ(host.posted[0].query, "user_id=12&udid=" + host.deviceIdentifier());
    // Three users less bob leave two rows; the test plays no server reply before it counts them.
    EXPECT_EQ(table()->numberOfRowsInSection(0), 2);

    // The widget was put in editing mode above and a row still stands at {0, 0}, so the refusal
    // comes from this flag.
    widget->disallowEdit = true;
    EXPECT_FALSE(table()->commitDeletion({0, 0}));
}

TEST_F(SelectUserTest, ReloadingAsksTheServerUnderTheLoadingVeil) {
    // Without a user service the look-up fails at once: the veil comes and goes, the list stays.
    widget->reloadUserList();
    // No loop time passes after the call, so the veil must be gone when reloadUserList returns. No
    // users were set in this test, which is why sections() is empty.
    EXPECT_FALSE(widget->widgetController()->loadingView());
    EXPECT_FALSE(widget->widgetController()->sections());
}

}  // namespace
}  // namespace gw
