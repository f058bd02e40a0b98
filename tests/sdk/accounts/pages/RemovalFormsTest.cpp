// The remove-credential and remove-device forms over the open dashboard against the loopback server:
// what they send (a GET with their hidden parameters only), what the server and the device keep
// afterwards, and the warnings of an account without an e-mail and password.

#include <gtest/gtest.h>

#include "sdk/accounts/pages/GWRemoveCredentialController.h"
#include "sdk/accounts/pages/GWRemoveDeviceFromAccountController.h"
#include "sdk/dashboard/discovery/GWUserSettingCells.h"
#include "sdk/dashboard/discovery/GWUserSettingController.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/GWDashboardHost.h"
#include "tests/sdk/accounts/pages/AccountPagesFixture.h"

namespace gw::testing {
namespace {

// Logs a player in over the open dashboard and puts a plain page on the stack, so each test starts
// from the same place. The tests then check three sides of a removal: the request the server
// handled, the server's stored state, and the device's own copy in GameweaveUserOptions.
class RemovalFormsTest : public AccountPagesFixture {
protected:
    // The order matters: the login needs the base fixture, the dashboard opens for a logged-in
    // player, and the push needs the open dashboard's stack. `below` is read last, so it is the
    // pushed page and not the one the dashboard opened with.
    void SetUp() override {
        AccountPagesFixture::SetUp();
        startAndLogIn();
        openDashboard();
        // A page under the forms, to come back to.
        push(make<GWViewController>());
        below = stack()->topViewController();
    }
    // The parameters the form sent, less those the request layer adds to every request (signature,
    // client information, session).
    static std::vector<std::string> sentNames(const server::HandledRequest& request) {
        // Names stay in the order pairs() gives them, so a comparison with an expected vector
        // checks the order too. For example, oauth_x, user_id, udid, session_id leaves {user_id,
        // udid}.
        std::vector<std::string> names;
        for (const auto& [name, value] : request.params.pairs())
            if (!name.starts_with("oauth_") && !name.starts_with("info_") && name != "session_id") names.push_back(name);
        return names;
    }
    // The player's Twitter account, its picture the player's.
    void linkTwitterWithPicture() {
        // Sets up both sides by hand, the server's tables first and then the device's user and
        // flag, because no linking request is made. A failed ASSERT here leaves this helper alone,
        // not the test that called it.
        ASSERT_TRUE(server->state().credentials.add(me(), "twitter", "ann_plays", "secret1"));
        sql("UPDATE users_credentials SET profile_picture_url = 'http://pictures.invalid/ann.png' WHERE user_id = ? AND "
            "credential_type = 'twitter'",
            {me()});
        // The player may or may not have a social_profiles row yet. The upsert covers both cases,
        // and the removal test's JOIN relies on the row being there.
        sql("INSERT INTO social_profiles (user_id, profile_picture_source) VALUES (?, 'TwitterCredential') ON CONFLICT "
            "(user_id) DO UPDATE SET profile_picture_source = 'TwitterCredential'",
            {me()});
        sql("UPDATE users SET profile_picture_url = 'http://pictures.invalid/ann.png' WHERE id = ?", {me()});
        // The local user gets the same picture and is stored again. Without it, the later check
        // for an empty local URL would pass even if the form cleared nothing.
        Ref<GWUser> user = GameweaveUserOptions::localUser();
        user->changeProfilePictureUrl("http://pictures.invalid/ann.png", false, true, false);
        GameweaveUserOptions::setLocalUser(user);
        GameweaveUserOptions::setLoggedInUserHasTwitterCredential(true);
    }
    // Not owned. The tests just compare its address with the top of the stack to see that a form
    // has closed.
    ViewController* below = nullptr;
};

TEST_F(RemovalFormsTest, TheSettingsPageOpensTheFormsTheServerNames) {
    // Linked before the settings page is shown, so the sections the server sends can already hold
    // the row for removing it.
    ASSERT_TRUE(server->state().credentials.add(me(), "twitter", "ann_plays", "secret1"));
    auto settings = show<GWUserSettingController>("UserSetting");
    ASSERT_TRUE(loop().runUntil([&] { return settings->sections().has_value() && !loading(); }));
    // Finds a row of section 0 by its title, taps it and returns the page that is then on top.
    // Each row is scrolled to before its cell is asked for, and cells of another kind are skipped.
    // Null means that no row has the title or that the tap failed.
    auto open = [&](const std::string& title) -> ViewController* {
        TableView* table = settings->tableView();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            table->scrollToRowAtIndexPath({0, r}, TableView::ScrollPosition::None, false);
            auto* cell = dynamic_cast<GWUserSettingActionCell*>(table->cellForRowAtIndexPath({0, r}));
            if (!cell || ViewDriver::textOf(cell->contentView()->viewWithTag(1)) != title) continue;
            if (!driver.tap(cell)) return nullptr;
            loop().advance(0.6);
            return stack()->topViewController();
        }
        return nullptr;
    };
    auto* twitter = dynamic_cast<GWRemoveCredentialController*>(open("Remove Twitter"));
    ASSERT_TRUE(twitter);
    EXPECT_EQ(twitter->credentialType(), "TwitterCredential");
    // Goes back to the settings page without animation. Its table is searched again next, so any
    // loading has to end first.
    stack()->popViewController(false);
    ASSERT_TRUE(loop().runUntil([&] { return !loading(); }));
    loop().advance(0.6);
    EXPECT_FALSE(open("Remove Plaza"));  // not linked
    // With this flag false the device form raises a warning sheet on its own, as a later test
    // shows. True keeps the sheet out of this check.
    GameweaveUserOptions::setLoggedInUserHasHttpBasicCredential(true);
    EXPECT_TRUE(dynamic_cast<GWRemoveDeviceFromAccountController*>(open("Remove Account From Device")));
}

TEST_F(RemovalFormsTest, RemovingTheCredentialOfThePictureTakesThePictureAway) {
    linkTwitterWithPicture();
    GameweaveUserOptions::setLoggedInUserHasHttpBasicCredential(true);
    // The third argument names the setup that turns the shared form into the Twitter one, with its
    // titles, warnings and credential type.
    auto page = show<GWRemoveCredentialController>("RemoveCredential", "setupForTwitter");
    EXPECT_EQ(page->title(), "Remove Twitter");
    EXPECT_EQ(page->headerTitle()->text(), "Remove Twitter");
    EXPECT_EQ(page->submitButton()->currentTitle(), "Remove Twitter");
    EXPECT_EQ(page->warningText()->text(), "You are about to disconnect twitter from your account.");
    EXPECT_EQ(page->warningTextTwo()->text(), "You will no longer be able use your twitter profile picture.");

    // Secured: no question.
    ASSERT_TRUE(driver.tap(page->submitButton()));
    EXPECT_FALSE(sheetOnScreen());
    // Both conditions are needed: the server can have handled the request before the device has
    // dealt with the reply, and the checks below read the device's state as well.
    ASSERT_TRUE(loop().runUntil([&] { return lastRequestTo("GET", "users_credentials/remove.xml").has_value() && !loading(); }));
    auto sent = *lastRequestTo("GET", "users_credentials/remove.xml");
    EXPECT_EQ(sent.status, 200);
    EXPECT_EQ(sentNames(sent), std::vector<std::string>{"credential_type"});
    // The form sends the long name, TwitterCredential, while the server's credential store is
    // asked for the same account as "twitter".
    EXPECT_EQ(sent.params.value("credential_type"), "TwitterCredential");
    loop().advance(0.6);

    EXPECT_FALSE(server->state().credentials.forPlayer(me(), "twitter"));
    // The inner JOIN gives a row here because linkTwitterWithPicture made sure of the
    // social_profiles entry. The picture's address and its source must both be cleared, not just
    // one of them.
    auto stored = server->state().database.queryRow(
        "SELECT u.profile_picture_url, p.profile_picture_source FROM users u JOIN social_profiles p ON p.user_id = u.id "
        "WHERE u.id = ?",
        {me()});
    EXPECT_EQ(server::ServerDatabase::textAt(*stored, 0), "");
    EXPECT_EQ(server::ServerDatabase::textAt(*stored, 1), "");
    EXPECT_EQ(GameweaveUserOptions::localUser()->profilePictureUrl(), "");
    EXPECT_EQ(GameweaveUserOptions::localUser()->profilePictureSource(), "");
    EXPECT_FALSE(GameweaveUserOptions::loggedInUserHasTwitterCredential());
    EXPECT_EQ(stack()->topViewController(), below);
}

TEST_F(RemovalFormsTest, AnUnsecuredAccountIsWarnedBeforeACredentialGoes) {
    // Plaza is linked on the server and flagged on the device, and there is no e-mail and
    // password. Removing it would leave no way to recover the account, which is the case the sheet
    // is for.
    ASSERT_TRUE(server->state().credentials.add(me(), "plazaconnect", "4242", ""));
    GameweaveUserOptions::setLoggedInUserHasPlazaconnectCredential(true);
    GameweaveUserOptions::setLoggedInUserHasHttpBasicCredential(false);
    auto page = show<GWRemoveCredentialController>("RemoveCredential", "setupForPlaza");
    EXPECT_EQ(page->credentialType(), "PlazaconnectCredential");
    EXPECT_EQ(page->headerTitle()->text(), "Remove Plaza");

    // "Go Back" leaves the form and sends nothing.
    ASSERT_TRUE(driver.tap(page->submitButton()));
    loop().advance(0.6);
    ASSERT_TRUE(sheetOnScreen());
    EXPECT_EQ(sheetOnScreen()->title(),
              "By disconnecting plaza you will have no way of recovering your account if you lose your device. You may "
              "secure your account by tapping 'Go Back' and choosing 'Secure Account'.");
    ASSERT_TRUE(driver.pressButton("Go Back"));
    loop().advance(0.6);
    EXPECT_EQ(stack()->topViewController(), below);
    // Has to be checked before the second half of the test, whose "Continue" sends this very
    // request.
    EXPECT_FALSE(lastRequestTo("GET", "users_credentials/remove.xml"));

    // "Continue" removes it.
    page = show<GWRemoveCredentialController>("RemoveCredential", "setupForPlaza");
    ASSERT_TRUE(driver.tap(page->submitButton()));
    loop().advance(0.6);
    ASSERT_TRUE(driver.pressButton("Continue"));
    ASSERT_TRUE(loop().runUntil([&] { return lastRequestTo("GET", "users_credentials/remove.xml").has_value() && !loading(); }));
    loop().advance(0.6);
    EXPECT_EQ(lastRequestTo("GET", "users_credentials/remove.xml")->params.value("credential_type"), "PlazaconnectCredential");
    EXPECT_FALSE(server->state().credentials.forPlayer(me(), "plazaconnect"));
    EXPECT_FALSE(GameweaveUserOptions::loggedInUserHasPlazaconnectCredential());
    EXPECT_EQ(stack()->topViewController(), below);
}

// The first warning is the form's own text, the second a sheet. Unlike the credential form, this
// one raises its sheet without a tap on the submit button, once the loop has run for a moment.
TEST_F(RemovalFormsTest, AnUnsecuredAccountIsWarnedTwiceAndGoBackReturns) {
    GameweaveUserOptions::setLoggedInUserHasHttpBasicCredential(false);
    auto page = show<GWRemoveDeviceFromAccountController>("RemoveDeviceFromAccount");
    EXPECT_EQ(page->warningText()->text(),
              "You are about to remove your account from this device and log out. You will not be able to recover your "
              "account unless you first secure it in the Settings tab!");
    loop().advance(0.6);
    ASSERT_TRUE(sheetOnScreen());
    EXPECT_EQ(sheetOnScreen()->title(),
              "Warning! Your account will be lost and you will not be able to recover it. Tap 'Go Back' to return to the "
              "Settings tab and choose 'Secure Account'.");
    ASSERT_TRUE(driver.pressButton("Go Back"));
    loop().advance(0.6);
    EXPECT_EQ(stack()->topViewController(), below);
    EXPECT_FALSE(lastRequestTo("GET", "users/remove_from_device.xml"));
    // The dashboard is still up, so going back did not log the player out.
    EXPECT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
}

TEST_F(RemovalFormsTest, RemovingTheDeviceEndsTheSessionAndLogsOut) {
    GameweaveUserOptions::setLoggedInUserHasHttpBasicCredential(true);
    // The player and the device identifier are taken while the session is live, because the checks
    // after the logout still need them.
    const int64_t player = me();
    const std::string udid = GWDashboardHost::current().deviceIdentifier();
    // The link must exist at the start, or the closing check that the server forgot the device
    // would prove nothing.
    ASSERT_TRUE(server->state().users.deviceKnowsUser(udid, player));
    auto page = show<GWRemoveDeviceFromAccountController>("RemoveDeviceFromAccount");
    EXPECT_EQ(page->warningText()->text(),
              "You are about to remove your account from this device and log out. You will be able to log in to this "
              "account at any time with the email address and password you used to secure this account.");
    loop().advance(0.6);
    EXPECT_FALSE(sheetOnScreen());

    ASSERT_TRUE(driver.tap(page->submitButton()));
    // Waits for the request alone. The logout that follows has a wait of its own, on the last
    // logged-in user becoming invalid.
    ASSERT_TRUE(loop().runUntil([&] { return lastRequestTo("GET", "users/remove_from_device.xml").has_value(); }));
    auto sent = *lastRequestTo("GET", "users/remove_from_device.xml");
    EXPECT_EQ(sent.status, 200);
    // The extra parentheses stop the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(sentNames(sent), (std::vector<std::string>{"user_id", "udid"}));
    EXPECT_EQ(sent.params.value("user_id"), std::to_string(player));
    EXPECT_EQ(sent.params.value("udid"), udid);
    ASSERT_TRUE(loop().runUntil([&] { return GameweaveUserOptions::lastLoggedInUserId() == GWUser::kInvalidUserId; }));
    // The user id is reset before this point. The extra second gives the dashboard time to leave
    // the screen.
    loop().advance(1.0);
    EXPECT_FALSE(GameweaveDashboardLaunch::isShowingFullScreen());
    // The server forgot the device and ended the token the request was signed with.
    EXPECT_FALSE(server->state().users.deviceKnowsUser(udid, player));
    // Looks up all access tokens of the player, so a token left over from the login would show.
    auto tokens = server->state().database.query("SELECT token FROM tokens WHERE user_id = ? AND kind = 'access'", {player});
    EXPECT_TRUE(tokens.empty());
}

}  // namespace
}  // namespace gw::testing
