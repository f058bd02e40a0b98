// The settings page over the open dashboard against the loopback server: the switches as the server
// has them, a change posted and applied on this device, a refused change put back (under the request
// road's page), the rows that open account pages (and none that opens nothing), the newsletter's need
// for an e-mail address, and logging out.

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/dashboard/discovery/GWUserSettingCells.h"
#include "sdk/dashboard/shell/GWAccountPageKinds.h"
#include "sdk/dashboard/discovery/GWUserSettingController.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWUserSetting.h"
#include "sdk/ui/navigation/GWServerMaintenanceNoticeController.h"
#include "tests/sdk/dashboard/discovery/DiscoveryFixture.h"

namespace gw::testing {
namespace {

class SettingsPageTest : public DiscoveryFixture {
protected:
    void SetUp() override {
        DiscoveryFixture::SetUp();
        // The world's settings are yes-or-no switches; "E-mail me new messages" becomes of a type the
        // page does not edit. And the settings with an effect on this device ("location" is the world's).
        sql("UPDATE setting_definitions SET value_type = 'text' WHERE key = 'email_on_message'");
        sql("UPDATE setting_definitions SET name = 'Share where I play' WHERE key = 'location'");
        sql("INSERT INTO setting_definitions (key, name, value_type, default_value) VALUES "
            "('plazastream', 'Post to Plaza', 'bool', 'false'), ('newsletter_open_weave', 'Weave newsletter', 'bool', 'true')");
        // The account page a settings row opens, standing in for the account pages' own.
        ClassRegistry::registerClass("GWRemoveDeviceFromAccountController",
                                     [] { return Ref<Object>(make<RecordingAccountPage>("GWRemoveDeviceFromAccountController")); });
        startAndLogIn();
        openDashboard();
    }
    Ref<GWUserSettingController> showSettings() {
        Ref<ViewController> loaded = GWControllerLoader::load("UserSetting", nullptr);
        Ref<GWUserSettingController> page(dynamic_cast<GWUserSettingController*>(loaded.get()));
        push(page);
        EXPECT_TRUE(loop().runUntil([&] { return page->sections().has_value(); }));
        return page;
    }
    template <typename Cell>
    Cell* row(GWUserSettingController* page, const std::string& title) {
        TableView* table = page->tableView();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            table->scrollToRowAtIndexPath({0, r}, TableView::ScrollPosition::None, false);
            auto* cell = dynamic_cast<Cell*>(table->cellForRowAtIndexPath({0, r}));
            if (!cell) continue;
            if constexpr (std::is_same_v<Cell, GWUserSettingCell>) {
                if (cell->name()->text() == title) return cell;
            } else if (ViewDriver::textOf(cell->contentView()->viewWithTag(1)) == title) {
                return cell;
            }
        }
        return nullptr;
    }
    std::string storedValue(const std::string& key) {
        auto row = server->state().database.queryRow(
            "SELECT s.value FROM user_settings s JOIN setting_definitions d ON d.id = s.setting_id WHERE d.key = ?", {key});
        return row ? server::ServerDatabase::textAt(*row, 0) : "";
    }
};

TEST_F(SettingsPageTest, SwitchesShowTheServersValues) {
    auto page = showSettings();
    struct Case {
        const char* name;
        bool enabled, on;
    } cases[] = {
        {"Show when I'm online", true, true},
        {"E-mail me when someone follows me", true, false},
        {"E-mail me new messages", false, false},  // not a yes-or-no setting
        {"Weave newsletter", true, false},    // on at the server, but the player has no e-mail address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* cell = row<GWUserSettingCell>(page.get(), c.name);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->booleanSwitch()->isEnabled(), c.enabled);
        EXPECT_EQ(cell->booleanSwitch()->isOn(), c.on);
    }
    EXPECT_EQ(lastRequestTo("GET", "users/@me/settings.xml")->params.get("udid").has_value(), true);
}

TEST_F(SettingsPageTest, EveryRowThatLooksLikeItOpensAPageOpensOne) {
    auto page = showSettings();
    // No network is linked: the one such row takes the account off the device (the e-mail
    // notifications are switches above, with no page of their own).
    EXPECT_FALSE(row<GWUserSettingActionCell>(page.get(), "Notifications"));
    auto* remove = row<GWUserSettingActionCell>(page.get(), "Remove Account From Device");
    ASSERT_TRUE(remove);
    ASSERT_TRUE(driver.tap(remove));
    loop().advance(0.6);
    auto* opened = dynamic_cast<RecordingAccountPage*>(stack()->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->className(), "GWRemoveDeviceFromAccountController");
}

// Account pages a game's loader gives in place of the SDK's own, known by their kind.
class StandInCredentialPage : public RecordingAccountPage, public GWAdditionalCredentialPage {
public:
    StandInCredentialPage() : RecordingAccountPage("GWStandInCredentialController") {}
    void setAddingAdditionalCredential(bool adding) override { setters.push_back(adding ? "adding=YES" : "adding=NO"); }
};
class StandInLoginPage : public RecordingAccountPage, public GWGameweaveLoginPage {
public:
    StandInLoginPage() : RecordingAccountPage("GWStandInLoginController") {}
    void setHideIntroFlowSpacer(bool hide) override { setters.push_back(hide ? "hideSpacer=YES" : "hideSpacer=NO"); }
};
const ClassRegistrar<StandInCredentialPage> kStandInCredential("GWStandInCredentialController");
const ClassRegistrar<StandInLoginPage> kStandInLogin("GWStandInLoginController");

TEST_F(SettingsPageTest, ARowsAccountPageIsDressedByItsKind) {
    auto page = showSettings();
    struct Case {
        const char* loaderName;
        std::vector<std::string> setters;
    } cases[] = {
        {"StandInCredential", {"adding=YES"}},
        {"StandInLogin", {"hideSpacer=YES"}},
        {"PlazaAccountLogin", {}},   // the fixture's recording page: of neither kind, whatever its name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaderName);
        auto row = make<GWUserSettingPushController>();
        row->setControllerName(c.loaderName);
        page->onCellWasClicked(row.get(), {0, 0});
        loop().advance(0.6);
        auto* opened = dynamic_cast<RecordingAccountPage*>(stack()->topViewController());
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->setters, c.setters);
        stack()->popViewController(false);
        loop().advance(0.6);
    }
}

TEST_F(SettingsPageTest, AChangeIsPostedAndAppliedOnTheDevice) {
    auto page = showSettings();
    auto* location = row<GWUserSettingCell>(page.get(), "Share where I play");
    ASSERT_TRUE(location);
    GameweaveUserOptions::setUserDistanceUnit(1);
    ASSERT_TRUE(driver.tap(location->booleanSwitch()));
    // Applied at once, before the server answers.
    EXPECT_EQ(GameweaveUserOptions::userDistanceUnit(), 0);
    EXPECT_TRUE(loading());
    ASSERT_TRUE(loop().runUntil([&] { return lastRequestTo("POST", "users/@me/settings.xml").has_value() && !loading(); }));
    EXPECT_EQ(storedValue("location"), "true");
    auto posted = lastRequestTo("POST", "users/@me/settings.xml");
    EXPECT_EQ(posted->params.get("user_setting[value]"), "1");
    EXPECT_EQ(location->name()->text(), "Share where I play");
    EXPECT_EQ(dynamic_cast<GWUserSetting*>(location->resource())->value(), "1");
    EXPECT_FALSE(alertTitled("Oops! There was a problem"));

    ASSERT_TRUE(driver.tap(location->booleanSwitch()));
    EXPECT_EQ(GameweaveUserOptions::userDistanceUnit(), 1);
    EXPECT_FALSE(GameweaveSession::userLocationTracker());
    // The reply reaches the page too before the test ends, so that it does not outlive the page.
    ASSERT_TRUE(loop().runUntil([&] { return storedValue("location") == "false" && !loading(); }));
}

TEST_F(SettingsPageTest, ARefusedChangePutsTheSwitchBack) {
    auto page = showSettings();
    auto* allowChat = row<GWUserSettingCell>(page.get(), "Allow chat");
    ASSERT_TRUE(allowChat);
    sql("DELETE FROM setting_definitions WHERE key = 'allow_chat'");  // the server no longer knows it
    ASSERT_TRUE(driver.tap(allowChat->booleanSwitch()));
    EXPECT_FALSE(allowChat->booleanSwitch()->isOn());
    ASSERT_TRUE(loop().runUntil([&] { return alertTitled("Oops! There was a problem") != nullptr; }));
    EXPECT_EQ(alertTitled("Oops! There was a problem")->message(),
              "Something went wrong and we weren't able to save your change. Please try again later.");
    EXPECT_TRUE(allowChat->booleanSwitch()->isOn());
    EXPECT_EQ(dynamic_cast<GWUserSetting*>(allowChat->resource())->value(), "true");
    EXPECT_FALSE(loading());
    // The request road's page comes over the settings with the alert; Back leads to them again, and
    // they load again as they do on each showing (the server knows the setting again by then).
    loop().advance(0.6);
    ASSERT_NE(errorPage(), nullptr);
    EXPECT_EQ(errorPage()->message(), GWActionRequest::kTryAgainMessage);
    sql("INSERT INTO setting_definitions (key, name, value_type, default_value) VALUES ('allow_chat', 'Allow chat', 'bool', 'true')");
    const int loads = requestsTo("GET", "users/@me/settings.xml");
    dismissAlertsAndGoBack();
    EXPECT_EQ(stack()->topViewController(), page.get());
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "users/@me/settings.xml") > loads && !loading(); }));
    loop().advance(0.6);
    allowChat = row<GWUserSettingCell>(page.get(), "Allow chat");
    ASSERT_TRUE(allowChat);
    EXPECT_TRUE(allowChat->booleanSwitch()->isOn());

    // Under the maintenance page the request puts up, the alert tells the change too.
    server->failures().set("users/@me/settings.xml",
                           server::FailureRule::withStatus(450, "<server_interruption_notice>Back soon</server_interruption_notice>").once());
    ASSERT_TRUE(driver.tap(allowChat->booleanSwitch()));
    ASSERT_TRUE(loop().runUntil([&] { return alertTitled("Oops! There was a problem") != nullptr; }));
    EXPECT_TRUE(allowChat->booleanSwitch()->isOn());
    loop().advance(0.6);
    EXPECT_NE(dynamic_cast<GWServerMaintenanceNoticeController*>(stack()->topViewController()), nullptr);
}

TEST_F(SettingsPageTest, AccountSettingsOpenTheAccountPagesTheyNeed) {
    auto page = showSettings();
    // Posting to Plaza without a Plaza account: the Plaza login, as a further credential.
    ASSERT_TRUE(driver.tap(row<GWUserSettingCell>(page.get(), "Post to Plaza")->booleanSwitch()));
    loop().advance(0.6);
    auto* plaza = dynamic_cast<RecordingAccountPage*>(stack()->topViewController());
    ASSERT_TRUE(plaza);
    EXPECT_EQ(plaza->className(), "GWPlazaAccountLoginController");
    EXPECT_EQ(plaza->setters, std::vector<std::string>{"setAddingAdditionalCredential=YES"});
    ASSERT_TRUE(loop().runUntil([&] { return storedValue("plazastream") == "true"; }));
    stack()->popViewController(false);
    loop().advance(0.6);

    // The newsletter without an e-mail address: the page that secures the account, and why.
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "users/@me/settings.xml") == 2 && !loading(); }));
    loop().runUntilIdle();
    ASSERT_TRUE(driver.tap(row<GWUserSettingCell>(page.get(), "Weave newsletter")->booleanSwitch()));
    loop().advance(0.6);
    auto* secure = dynamic_cast<RecordingAccountPage*>(stack()->topViewController());
    ASSERT_TRUE(secure);
    EXPECT_EQ(secure->className(), "GWHttpCredentialsCreateController");
    EXPECT_TRUE(secure->setters.empty());
    AlertView* why = alertTitled("Enable Account Retrieval");
    ASSERT_TRUE(why);
    EXPECT_EQ(why->message(), "In order to subscribe, you must first enable account retrieval with an email address and password.");
    ASSERT_TRUE(loop().runUntil([&] { return storedValue("newsletter_open_weave") == "true"; }));
}

TEST_F(SettingsPageTest, EachShowingLoadsTheSettingsAgain) {
    auto page = showSettings();
    const int first = requestsTo("GET", "users/@me/settings.xml");
    push(make<GWViewController>());
    loop().advance(0.6);
    stack()->popViewController(false);
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", "users/@me/settings.xml") > first; }));
}

TEST_F(SettingsPageTest, LoggingOutAsksFirstAndTurningTheDashboardCancels) {
    auto page = showSettings();
    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    ActionSheet* sheet = page->logoutSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "Logging out will disable all Weave features.  Are you sure?");
    loop().advance(0.6);
    // The dashboard turns (as a large screen's does while shown).
    NotificationCenter::defaultCenter().post(GWNSNotificationDashboardOrientationChanged);
    ASSERT_TRUE(loop().runUntil([&] { return !page->logoutSheet(); }));
    EXPECT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
    EXPECT_NE(GameweaveUserOptions::lastLoggedInUserId(), GWUser::kInvalidUserId);
}

// The sheet slides away and the dashboard closes on the run loop's virtual clock: waiting for them
// means moving that clock, not waiting in real time.
TEST_F(SettingsPageTest, LoggingOutClosesTheSheetAndTheDashboard) {
    auto page = showSettings();
    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    Ref<ActionSheet> sheet(page->logoutSheet());
    ASSERT_TRUE(sheet);
    loop().advance(0.6);
    ASSERT_TRUE(driver.pressButton("Logout"));
    loop().advance(1.0);
    EXPECT_FALSE(page->logoutSheet());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(sheet->superview());
    EXPECT_FALSE(GameweaveDashboardLaunch::isShowingFullScreen());
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserId(), GWUser::kInvalidUserId);
}

}  // namespace
}  // namespace gw::testing
