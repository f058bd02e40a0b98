// The account forms against the loopback server with a logged-in player: securing the account with an
// e-mail and password, changing the e-mail, name and password, and the password reset; the server's
// refusals shown (the request road's page, the form's alert over it) with what was typed kept; and the
// server's password store itself.


#include <algorithm>
#include <functional>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Device.h"
#include "platform/http/URLConnection.h"
#include "sdk/accounts/flows/GWChangeAccountForms.h"
#include "sdk/accounts/flows/GWGameweaveAccountLoginController.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/flows/GWIntroPresenter.h"
#include "sdk/accounts/flows/GWLinkSocialNetworksController.h"
#include "sdk/accounts/flows/GWNewAccountController.h"
#include "sdk/accounts/flows/GWSocialAccountForms.h"
#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"
#include "sdk/dashboard/shell/GWDashboardPresentation.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"
#include "tests/support/GoldenImage.h"

namespace gw::testing {
namespace {

class AccountFormsTest : public AccountFlowTest {
protected:
    void SetUp() override {
        AccountFlowTest::SetUp();
        startLoggedIn();
        me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
    }
    // Shows `page` as the first page of an account flow.
    template <typename T>
    T* show(Ref<T> page) {
        GWIntroPresenter::presentAsDashboard(GWIntroPresenter::wrap(page));
        settle();
        return page.get();
    }
    // Taps `button` and waits for the server's answer: a message page or an alert.
    void submit(const std::string& button) {
        size_t before = server->requestCount();
        ASSERT_TRUE(driver.pressButton(button));
        ASSERT_TRUE(runUntil([&] {
            return server->requestCount() > before && (!alertTexts().empty() || top<GWShowMessageAndReturnController>() != nullptr);
        }));
        settle();
    }
    std::string message() const {
        auto* page = top<GWShowMessageAndReturnController>();
        return page ? page->messageLabel()->text() : std::string();
    }
    // The button on screen titled `title`, or null.
    Button* buttonTitled(const std::string& title) const {
        for (View* v : driver.visibleViews())
            if (auto* b = dynamic_cast<Button*>(v); b && b->title() == title) return b;
        return nullptr;
    }
    void type(int tag, const std::string& text) {
        TextField* typedInto = field(tag);
        ASSERT_NE(typedInto, nullptr) << "no field " << tag << " on the top page";
        typedInto->setText("");
        ASSERT_TRUE(driver.typeText(typedInto, text));
    }
    int64_t me = 0;
};

TEST_F(AccountFormsTest, SecuringTheAccountRefusesBadInputAndStoresOnlyAHash) {
    seedPlayer("Other", "taken@example.com", "hunter22", false);
    auto* form = show(make<GWHttpCredentialsCreateController>());
    form->setAddingAdditionalCredential(true);
    struct Case {
        const char *email, *password, *confirmation, *alert;
    };
    for (Case c : {Case{"taken@example.com", "secret99", "secret99", "- email: has already been taken\n"},
                   Case{"me@example.com", "abc", "abc", "- password: is too short (minimum is 6 characters)\n"},
                   Case{"me@example.com", "", "", "- password: can't be blank\n"},
                   Case{"not an address", "secret99", "secret98",
                        "- email: is not an e-mail address\n- password: doesn't match confirmation\n"}}) {
        type(2, c.email);
        type(3, c.password);
        type(4, c.confirmation);
        submit("Secure Account");
        EXPECT_EQ(alertTexts(), std::vector<std::string>{std::string("Oops! There was a problem:: ") + c.alert});
        leaveTryAgainPage();
        ASSERT_NE(field(2), nullptr);
        EXPECT_EQ(field(2)->text(), c.email) << "what was typed is kept";
    }
    type(2, "me@example.com");
    type(3, "secret99");
    type(4, "secret99");
    submit("Secure Account");
    EXPECT_EQ(message(), "Your account is secured! You may now login from any device.");
    // The way on is the page's own button, not back into the form it answers.
    EXPECT_TRUE(top<GWShowMessageAndReturnController>()->hidesBackButton());
    EXPECT_TRUE(GameweaveUserOptions::loggedInUserHasHttpBasicCredential());
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/account_secured.png", 2));

    auto rows = server->state().database.query("SELECT identifier, salt, password_hash FROM credentials WHERE user_id = ?", {me});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0][0], "me@example.com");
    EXPECT_EQ(rows[0][2]->find("secret99"), std::string::npos);
    EXPECT_EQ(*rows[0][2], server::CredentialStore::hash("secret99", *rows[0][1], server->state().credentials.iterations()));
}

TEST_F(AccountFormsTest, ChangingEmailNameAndPassword) {
    server->state().credentials.add(me, "http_basic", "old@example.com", "first-pass");
    auto* email = show(make<GWChangeEmailController>());
    ASSERT_TRUE(runUntil([&] { return !email->currentEmailLabel()->text().empty(); }));
    if (ClassRegistry::has("GWHttpBasicCredential")) {
        EXPECT_EQ(email->currentEmailLabel()->text(), "old@example.com");
    } else {
        // Without the credential's class the reply holds nothing the page can read.
        EXPECT_EQ(email->currentEmailLabel()->text(), GWChangeEmailController::kLookupFailed);
    }
    type(1, "new@example.com");
    submit("Change Email");
    EXPECT_EQ(message(), "Your email has been changed to\nnew@example.com.");
    EXPECT_TRUE(server->state().credentials.find("http_basic", "new@example.com").has_value());

    show(make<GWChangeNameController>());
    type(1, "Quill");
    submit("Change Name");
    EXPECT_EQ(message(), "You have changed your Gameweave name to Quill.");
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserName(), "Quill");
    EXPECT_EQ(server->state().users.find(me)->name, "Quill");

    show(make<GWChangePasswordController>());
    type(1, "not-the-pass");
    type(2, "second-pass");
    type(3, "second-pass");
    submit("Change Password");
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Oops! There was a problem:: - old_password: is not your current password\n"});
    leaveTryAgainPage();
    // Back on the form, the page empties its fields as it does each time it appears: all three again.
    ASSERT_NE(field(2), nullptr);
    EXPECT_EQ(field(2)->text(), "");
    type(1, "first-pass");
    type(2, "second-pass");
    type(3, "second-pass");
    submit("Change Password");
    EXPECT_EQ(message(), "Your password has been successfully changed!");
    auto credential = server->state().credentials.find("http_basic", "new@example.com");
    EXPECT_TRUE(server->state().credentials.verify(credential->id, "second-pass"));
    EXPECT_FALSE(server->state().credentials.verify(credential->id, "first-pass"));
}

// The dashboard, counting the reloads of the tabs not shown.
class TabsShell : public GWDashboardPresentation {
public:
    void reloadInactiveTabBars() override {
        ++reloads;
        GWDashboardPresentation::reloadInactiveTabBars();
    }
    int reloads = 0;
};

// The other tabs show the player's name and address from before: an accepted change reloads them, a
// refused one leaves them.
TEST_F(AccountFormsTest, AnAcceptedChangeOfEmailOrNameReloadsTheOtherTabs) {
    seedPlayer("Taken", "taken@example.com", "other-pass", false);
    server->state().credentials.add(me, "http_basic", "old@example.com", "first-pass");
    TabsShell tabs;
    GameweaveHost::Shell::install(&tabs);
    struct Case {
        std::function<void()> open;
        const char *submit, *refused, *accepted;
    };
    for (const Case& c : {Case{[&] { show(make<GWChangeEmailController>()); }, "Change Email", "taken@example.com", "new@example.com"},
                          Case{[&] { show(make<GWChangeNameController>()); }, "Change Name", "", "Quill"}}) {
        SCOPED_TRACE(c.submit);
        c.open();
        tabs.reloads = 0;
        type(1, c.refused);
        submit(c.submit);
        EXPECT_EQ(alertTexts().size(), 1u);
        leaveTryAgainPage();
        EXPECT_EQ(tabs.reloads, 0);
        type(1, c.accepted);
        submit(c.submit);
        EXPECT_NE(message().find(c.accepted), std::string::npos) << message();
        EXPECT_EQ(tabs.reloads, 1);
    }
    GWIntroPresenter::dismiss(false);
    GWDashboardPresentation::install();
}

// An account whose e-mail credential holds no address: the lookup succeeded, and the page shows that.
TEST_F(AccountFormsTest, TheEmailPageShowsAnEmptyAddressItWasGiven) {
    ASSERT_TRUE(server->state().credentials.add(me, "http_basic", "", "first-pass"));
    size_t before = requestsTo("http_basic_credentials/me.xml");
    auto* email = show(make<GWChangeEmailController>());
    ASSERT_TRUE(runUntil([&] { return requestsTo("http_basic_credentials/me.xml") > before; }));
    settle();
    EXPECT_EQ(email->currentEmailLabel()->text(), "");
}

TEST_F(AccountFormsTest, TheEmailPageSaysWhenTheLookupFailsAndTheResetMailsALink) {
    auto* email = show(make<GWChangeEmailController>());
    ASSERT_TRUE(runUntil([&] { return !email->currentEmailLabel()->text().empty(); }));
    EXPECT_EQ(email->currentEmailLabel()->text(), GWChangeEmailController::kLookupFailed);

    server->state().credentials.add(me, "http_basic", "me@example.com", "first-pass");
    show(make<GWResetPasswordController>());
    submit("Reset Your Password");
    // The page says what the mail holds: a link to choose the new password.
    EXPECT_EQ(message(), "We sent an email to the address we have on file with a link to choose a new password. It "
                         "should be there in a few minutes.");
    // Other pages' requests (the announcements) may land after it: look for the reset itself.
    auto requests = server->requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& r) { return r.path == "support/do_pw_reset.xml"; }),
              1);
    auto mail = server->state().database.queryRow("SELECT address, subject, body FROM mail_outbox");
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(*(*mail)[0], "me@example.com");
    EXPECT_EQ(*(*mail)[1], "A link to choose a new Gameweave password");
    // The mail links to the page where the player chooses the new one; until then the password stays.
    EXPECT_NE((*mail)[2]->find("/password_resets/"), std::string::npos) << *(*mail)[2];
    auto credential = server->state().credentials.find("http_basic", "me@example.com");
    EXPECT_TRUE(server->state().credentials.verify(credential->id, "first-pass"));
}

// The message page's button lies within the smallest frame an account page is shown in: the dashboard's
// content under its navigation bar and over its tab bar.
TEST_F(AccountFormsTest, TheMessagePagesButtonShowsInTheDashboardsFrame) {
    auto page = dynamicRefCast<GWShowMessageAndReturnController>(GWAccountSetupBaseController::messagePage(
        "Your account is secured! You may now login from any device.", "Secure Account"));
    ASSERT_TRUE(page);
    Button* continueButton = nullptr;
    for (const Ref<View>& v : page->view()->subviews())
        if (auto* b = dynamic_cast<Button*>(v.get()); b && b->title() == "Continue") continueButton = b;
    ASSERT_NE(continueButton, nullptr);
    EXPECT_LE(continueButton->frame().maxY(), 320 - 44 - 49 - 6);
    EXPECT_GE(continueButton->frame().y(), page->messageLabel()->frame().maxY());
}

TEST_F(AccountFormsTest, TheAccountTypesPageLeadsBackAndTheLogInPageShowsItsChoicesWhole) {
    show(make<GWGameweaveAccountLoginController>());
    for (const char* title : {"New Account", "Plaza or Twitter", "Log In", "Cancel"}) {
        Button* button = buttonTitled(title);
        ASSERT_NE(button, nullptr) << title;
        EXPECT_LE(button->sizeThatFits({}).width, button->frame().width()) << title << " is cut off";
    }
    ASSERT_TRUE(driver.pressButton("Plaza or Twitter"));
    ASSERT_TRUE(runUntil([this] { return top<GWSelectAccountTypeController>() != nullptr; }));
    settle();
    ASSERT_TRUE(driver.pressButton("Back"));
    settle();
    EXPECT_NE(top<GWGameweaveAccountLoginController>(), nullptr);
}

TEST_F(AccountFormsTest, LoggingInWithTwitterThroughTheAccountTypes) {
    int64_t owner = seedPlayer("Tweeter", {}, {}, false);
    server->state().credentials.add(owner, "twitter", "tweeter", "tweet-pass");
    show(make<GWGameweaveAccountLoginController>());
    ASSERT_TRUE(driver.pressButton("Plaza or Twitter"));
    ASSERT_TRUE(runUntil([this] { return top<GWSelectAccountTypeController>() != nullptr; }));
    settle();
    ASSERT_TRUE(driver.pressButton("Twitter"));
    ASSERT_TRUE(runUntil([this] { return top<GWTwitterAccountLoginController>() != nullptr; }));
    settle();
    auto* twitter = top<GWTwitterAccountLoginController>();
    EXPECT_EQ(twitter->integrationInfoLabel()->text(), "Enter the Twitter credentials you used to secure your Gameweave account.");
    TabsShell tabs;
    GameweaveHost::Shell::install(&tabs);
    EXPECT_TRUE(twitter->streamIntegrationSwitch()->isHidden());
    type(1, "tweeter");
    type(2, "tweet-pass");
    submit("Continue");
    ASSERT_TRUE(runUntil([&] { return GameweaveUserOptions::lastLoggedInUserId() == std::to_string(owner); }));
    settle();
    EXPECT_EQ(message(), "You are now logged into Gameweave as:\n Tweeter");
    EXPECT_TRUE(GameweaveUserOptions::loggedInUserHasTwitterCredential());
    EXPECT_EQ(tabs.reloads, 1) << "the other tabs showed the account before";
    EXPECT_TRUE(top<GWShowMessageAndReturnController>()->hidesBackButton());
    GWIntroPresenter::dismiss(false);
    GWDashboardPresentation::install();
}

// While the new account is made the form offers no way back; a failure gives it back. The naming page
// that follows offers none into the form the account came from.
TEST_F(AccountFormsTest, ANewAccountFromTheLogInPageLeavesNoWayBack) {
    auto* login = show(make<GWGameweaveAccountLoginController>());
    EXPECT_FALSE(login->hidesBackButton());
    server->failures().set("bootstrap.xml", server::FailureRule::withStatus(500, "").once());
    ASSERT_TRUE(driver.pressButton("New Account"));
    EXPECT_TRUE(login->hidesBackButton());
    ASSERT_TRUE(runUntil([&] { return !alertTexts().empty(); }));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{std::string("Error: ") + GWGameweaveAccountLoginController::kCreateFailedMessage});
    dismissAlerts();
    EXPECT_FALSE(login->hidesBackButton());
    // Asked again at once: the loading overlay, still sliding away, covers the button (it takes
    // touches until it is gone), so the page is asked directly.
    login->createNewAccount();
    ASSERT_TRUE(runUntil([&] { return top<GWNewAccountController>() != nullptr; }));
    settle();
    EXPECT_TRUE(top<GWNewAccountController>()->hidesBackButton());
}

// Only a switch the player moved reaches the server; the page is finished either way.
TEST_F(AccountFormsTest, TheLinkingPageSendsOnlyTheSwitchesThatChanged) {
    defineSharingSettings();
    struct Case {
        const char* what;
        bool flipLocation, flipOnline;
        const char* location;
        const char* presence;
    } cases[] = {
        {"nothing touched", false, false, "(default)", "(default)"},
        {"location turned on", true, false, "true", "(default)"},
        {"online status turned on", false, true, "(default)", "true"},
    };
    server::ServerDatabase& db = server->state().database;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.execute("DELETE FROM user_settings");
        size_t before = requestsTo("users/@me/settings.xml");
        GameweaveUserOptions::setUserDistanceUnit(1);
        GameweaveUserOptions::setDoneWithGetTheMost(false);
        GameweaveUserOptions::setLoggedInUserSharesOnlineStatus(false);
        auto* page = show(make<GWLinkSocialNetworksController>());
        EXPECT_FALSE(page->shareLocationSwitch()->isOn());
        EXPECT_FALSE(page->shareOnlineStatusSwitch()->isOn());
        if (c.flipLocation) {
            ASSERT_TRUE(driver.flipSwitch(page->shareLocationSwitch()));
        }
        if (c.flipOnline) {
            ASSERT_TRUE(driver.flipSwitch(page->shareOnlineStatusSwitch()));
        }
        ASSERT_TRUE(driver.pressButton("Continue"));
        ASSERT_TRUE(runUntil([] { return URLConnection::runningOnThisThread() == 0; }));
        settle();
        EXPECT_EQ(requestsTo("users/@me/settings.xml"), before + size_t(c.flipLocation) + size_t(c.flipOnline));
        EXPECT_EQ(storedSetting("location"), c.location);
        EXPECT_EQ(storedSetting("presence"), c.presence);
        EXPECT_EQ(GameweaveUserOptions::userDistanceUnit(), c.flipLocation ? 0 : 1);
        EXPECT_TRUE(GameweaveUserOptions::doneWithGetTheMost());
        EXPECT_EQ(GWIntroPresenter::presented(), nullptr) << "without Game Center the flow ends here";
    }
    auto shares = db.queryRow("SELECT share_location FROM users WHERE id = ?", {me});
    ASSERT_TRUE(shares);
    EXPECT_EQ(server::ServerDatabase::integerAt(*shares, 0), 1) << "the location choice reached the player's row";
}

TEST_F(AccountFormsTest, TheLinkingPageDisablesTheButtonsOfLinkedNetworks) {
    struct Case {
        const char* what;
        bool plaza, twitter;
    } cases[] = {
        {"nothing linked", false, false},
        {"Plaza linked", true, false},
        {"both linked", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameweaveUserOptions::setLoggedInUserHasPlazaconnectCredential(c.plaza);
        GameweaveUserOptions::setLoggedInUserHasTwitterCredential(c.twitter);
        show(make<GWLinkSocialNetworksController>());
        Button* plaza = buttonTitled("Connect Plaza");
        Button* twitter = buttonTitled("Connect Twitter");
        ASSERT_NE(plaza, nullptr) << "a linked network keeps its button's title";
        ASSERT_NE(twitter, nullptr);
        EXPECT_EQ(plaza->isEnabled(), !c.plaza);
        EXPECT_EQ(twitter->isEnabled(), !c.twitter);
        GWIntroPresenter::dismiss(false);
        settle();
    }
}

TEST(CredentialStoreTest, HashesArePbkdf2Sha256AndSaltedPerCredential) {
    // RFC 7914, section 11: PBKDF2-HMAC-SHA-256, P = "passwd", S = "salt", c = 1 (first 32 bytes).
    EXPECT_EQ(server::CredentialStore::hash("passwd", "salt", 1),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    server::ServerDatabase database(":memory:");
    server::UserStore users(database, [] { return int64_t{0}; });
    server::CredentialStore store(database, [] { return int64_t{0}; });
    store.setIterations(1000);  // the count is the server's setting; each hash stores its own
    auto a = store.add(users.create("A").id, "http_basic", "a@example.com", "same-password");
    auto b = store.add(users.create("B").id, "http_basic", "b@example.com", "same-password");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(store.add(b->userId, "http_basic", "a@example.com", "x").has_value()) << "an address belongs to one account";
    auto rows = database.query("SELECT password_hash FROM credentials ORDER BY id");
    EXPECT_NE(*rows[0][0], *rows[1][0]);
    EXPECT_TRUE(store.verify(a->id, "same-password"));
    EXPECT_FALSE(store.verify(a->id, ""));
    EXPECT_FALSE(store.verify(a->id, "same-passwor"));
}

}  // namespace
}  // namespace gw::testing
