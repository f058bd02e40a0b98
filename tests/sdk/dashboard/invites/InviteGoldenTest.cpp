// The invitation pages as the player sees them over the game in the landscape dashboard, against the
// loopback server's world, compared with reviewed pictures under golden/: the invite-type page with its
// definition, and the compose page with a friend and an address-book contact chosen.

#include <gtest/gtest.h>

#include "platform/ui/ScreenBridge.h"
#include "sdk/dashboard/invites/GWInviteFriendsController.h"
#include "sdk/dashboard/invites/GWSelectContactsToInviteController.h"
#include "sdk/dashboard/invites/GWSelectFriendsToInviteController.h"
#include "sdk/dashboard/invites/GWSelectInviteTypeController.h"
#include "tests/sdk/dashboard/invites/InviteFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RenderTest.h"

namespace gw::testing {
namespace {

class InviteGoldenTest : public InviteFixture {
protected:
    void SetUp() override {
        InviteFixture::SetUp();
        std::string error;
        surface = test::openSoftwareSurface(&error);
        ASSERT_TRUE(surface) << error;
        bridge = std::make_unique<ScreenBridge>(*surface);
        // No picture downloads: the icon is the default one.
        sql("UPDATE invite_definitions SET invite_icon_url = ''");
        logInAndOpenDashboard();
    }
    void TearDown() override {
        InviteFixture::TearDown();
        bridge.reset();
        surface.reset();
    }
    // The game's frame (a flat green) with the views over it, read back.
    Image frame() {
        loop().advance(1.0);
        return test::clearedFrame(*surface, 0.2f, 0.45f, 0.3f);
    }

    std::unique_ptr<DrawingSurface> surface;
    std::unique_ptr<ScreenBridge> bridge;
};

TEST_F(InviteGoldenTest, TheInviteTypeAndComposePages) {
    const int32_t ann = AddressBook::shared().add({0, "Ann", "Smith", {{"mobile", "+44 20 7946 0018"}}, {}, {}});
    auto page = GWSelectInviteTypeController::inviteTypeControllerWithInviteIdentifier("");
    push(page);
    ASSERT_TRUE(loop().runUntil([&] { return page->definition() != nullptr && !loading(); }));
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/invites/golden/invite_type.png", 2));

    tapRow(page.get(), GWSelectInviteTypeController::kFriends);
    auto* friends = waitForTop<GWSelectFriendsToInviteController>();
    ASSERT_TRUE(friends);
    ASSERT_TRUE(loop().runUntil([&] { return friends->sections().has_value() && !loading(); }));
    tapRow(friends, 0);
    ASSERT_TRUE(driver.tap(friends->rightBarButton()));
    ASSERT_EQ(waitForTop<GWSelectInviteTypeController>(), page.get());
    ASSERT_TRUE(loop().runUntil([&] { return !loading(); }));

    tapRow(page.get(), GWSelectInviteTypeController::kContacts);
    auto* contacts = waitForTop<GWSelectContactsToInviteController>();
    ASSERT_TRUE(contacts);
    contacts->addPersonWithId(ann, "Ann Smith", {}, GWSelectContactsToInviteController::PhoneNumber{"+44 20 7946 0018"});
    ASSERT_TRUE(driver.tap(contacts->rightBarButton()));
    ASSERT_EQ(waitForTop<GWSelectInviteTypeController>(), page.get());
    ASSERT_TRUE(loop().runUntil([&] { return !loading(); }));

    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    auto* compose = waitForTop<GWInviteFriendsController>();
    ASSERT_TRUE(compose);
    ASSERT_TRUE(loop().runUntil([&] { return compose->sections().has_value(); }));
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/invites/golden/compose.png", 2));
}

}  // namespace
}  // namespace gw::testing
