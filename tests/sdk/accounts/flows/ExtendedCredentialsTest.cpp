// A request the server refuses with 430: the pages of the networks the reply names, Twitter first,
// the credential posted, and the request sent again once; a refused password keeps the page up (under the
// request road's try-again page). Plaza's half runs through its login and permission dialogs against the
// loopback Plaza server.

#include <cstdlib>


#include "sdk/accounts/flows/GWExtendedCredentialControllers.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/dialogs/PZLoginDialog.h"
#include "sdk/accounts/flows/GWIntroPresenter.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/dashboard/shell/GWDashboardPresentation.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/services/social/GWSocialNotificationService.h"
#include "sdk/ui/GWDashboardHost.h"
#include "server/gameweave/ServerSettings.h"
#include "server/http/FailureControls.h"
#include "server/plaza/PlazaServer.h"
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LoadedMachine.h"

namespace gw::testing {
namespace {

// Counts what the first caller hears.
class Caller : public Object, public GWCallbackable {
public:
    void succeeded(Object*) { ++successes; }
    void failed(Object*) { ++failures; }
    // Both can rise for one call: the 430 reply counts as a failure, and the resend after the
    // credential is posted as a success, so a full round ends at 1 and 1.
    int successes = 0, failures = 0;
};

// The element's name, not the status alone, decides which network's page comes up.
constexpr const char* kNeedsTwitter =
    "<?xml version=\"1.0\"?><errors><TwitterCredential>extended_credentials</TwitterCredential></errors>";
constexpr const char* kNeedsPlaza =
    "<?xml version=\"1.0\"?><errors><PlazaconnectCredential>extended_credentials</PlazaconnectCredential></errors>";
constexpr const char* kNeedsBoth =
    "<?xml version=\"1.0\"?><errors><TwitterCredential>extended_credentials</TwitterCredential>"
    "<PlazaconnectCredential>extended_credentials</PlazaconnectCredential></errors>";

// Each test begins logged in, with a Twitter credential on the server whose password is
// "tweet-pass". A test then has one request refused, acts as the player on the page that comes up,
// and compares the server's record with what the caller heard.
class ExtendedCredentialsTest : public AccountFlowTest {
protected:
    void SetUp() override {
        AccountFlowTest::SetUp();
        // The login has to come first: it stores the user id that is parsed into `me`, and the
        // credential below is filed under that id.
        startLoggedIn();
        me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
        server->state().credentials.add(me, "twitter", "patweets", "tweet-pass");
        caller = make<Caller>();
    }
    // A post the server answers with 430 and `body` once.
    void publishRefusedWith(const char* body) {
        // The rule is used up by the first request, so the resend reaches the real handler and the
        // new name is stored.
        server->failures().set("users/update_name.xml", server::FailureRule::withStatus(430, body).once());
        GWHttpNestedQueryStringWriter writer;
        {
            // The scope ends with the inner block, so the nesting under "user" is closed before
            // the writer is handed to performAction.
            GWISerializer::Scope scope(&writer, "user");
            std::string name = "Published";
            writer.io("name", name);
        }
        // Both delegates point at the fixture's caller, which is kept for the whole test because
        // the success comes long after this method has returned.
        GWDashboardHost::current().performAction("users/update_name.xml", writer, "POST",
                                                 GWDelegate(caller.get(), &Caller::succeeded),
                                                 GWDelegate(caller.get(), &Caller::failed), 0, "", true);
    }
    int64_t me = 0;
    Ref<Caller> caller;
};

// Two passes over the same page, first with a wrong password and then with the right one. The
// count of update_name requests stays the measure: 1 while the page is up, 2 once the credential
// has been accepted.
TEST_F(ExtendedCredentialsTest, TheTwitterPasswordIsAskedAgainAndTheRequestSentOnce) {
    publishRefusedWith(kNeedsTwitter);
    ASSERT_TRUE(runUntil([this] { return top<GWTwitterExtendedCredentialController>() != nullptr; }));
    settle();
    EXPECT_EQ(requestsTo("users/update_name.xml"), 1u);
    ASSERT_TRUE(driver.typeText(field(1), "wrong"));
    ASSERT_TRUE(driver.pressButton("Allow Posting"));
    ASSERT_TRUE(runUntil([this] { return !alertTexts().empty(); }));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Oops! There was a problem:: - password: is not your Twitter password\n"});
    settle();
    // The try-again page lies over the credential page and has to be left before the latter can be
    // looked at and typed into again.
    leaveTryAgainPage();
    EXPECT_NE(top<GWTwitterExtendedCredentialController>(), nullptr) << "the page stays for another try";
    ASSERT_NE(field(1), nullptr);
    EXPECT_EQ(field(1)->text(), "wrong");

    // The refused text is still in the field; it is cleared so that the second try holds just
    // "tweet-pass".
    field(1)->setText("");
    ASSERT_TRUE(driver.typeText(field(1), "tweet-pass"));
    ASSERT_TRUE(driver.pressButton("Allow Posting"));
    // Waiting for the caller's success covers the whole chain: the credential accepted, the
    // request sent again, and its answer delivered.
    ASSERT_TRUE(runUntil([this] { return caller->successes == 1; }));
    settle();
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    EXPECT_EQ(requestsTo("users/update_name.xml"), 2u);
    EXPECT_EQ(caller->failures, 1) << "the request road reports the refusal as it comes";
    EXPECT_EQ(server->state().users.find(me)->name, "Published");
    EXPECT_TRUE(server->state().credentials.forPlayer(me, "twitter")->extended);
}

// This request takes no delegates, so the outcome is read from the server instead: one stored row
// for two requests shows that the refused one stored nothing and the second went through.
TEST_F(ExtendedCredentialsTest, ARefusedSocialNotificationIsShownAndPostedOnceThePasswordIsGiven) {
    server->failures().set("notifications.xml", server::FailureRule::withStatus(430, kNeedsTwitter).once());
    GWSocialNotificationService::sendWithoutRequestingPermissionWithSocialNotification(
        GWSocialNotification::initWithText("The horde took the square!"));
    ASSERT_TRUE(runUntil([this] { return top<GWTwitterExtendedCredentialController>() != nullptr; }));
    settle();
    auto* page = top<GWTwitterExtendedCredentialController>();
    // The page's chain carries the refused notification along, which is how the page can show the
    // player its text while asking for the password.
    ASSERT_NE(page->chain().notification(), nullptr);
    EXPECT_EQ(page->chain().notificationText()->text(), "The horde took the square!");
    EXPECT_TRUE(ViewDriver::isOnScreen(page->chain().notificationText()));
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/twitter_extended_credential.png", 2));

    ASSERT_TRUE(driver.typeText(field(1), "tweet-pass"));
    ASSERT_TRUE(driver.pressButton("Allow Posting"));
    auto posted = [this] {
        return server->state().database.query("SELECT message FROM social_notifications WHERE user_id = ?", {me}).size();
    };
    // The server records a request as it answers, a moment after its row is stored: wait for both.
    ASSERT_TRUE(runUntil([&] { return posted() == 1 && requestsTo("notifications.xml") >= 2; }));
    settle();
    EXPECT_EQ(requestsTo("notifications.xml"), 2u);
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
}

// One reply naming two networks makes a chain of two pages. The right Twitter password leads to
// the Plaza page instead of to a resend, because the request travels with the end of the chain.
TEST_F(ExtendedCredentialsTest, BothNetworksAskTwitterFirstThenPlazaBeforeSendingAgain) {
    publishRefusedWith(kNeedsBoth);
    ASSERT_TRUE(runUntil([this] { return top<GWTwitterExtendedCredentialController>() != nullptr; }));
    auto* twitter = top<GWTwitterExtendedCredentialController>();
    EXPECT_EQ(twitter->requestRequiringCredential(), nullptr) << "the last page of the chain holds the request";
    // The Plaza page is already made and linked while the Twitter page is showing.
    ASSERT_NE(dynamic_cast<GWPlazaExtendedCredentialController*>(twitter->nextController()), nullptr);
    ASSERT_TRUE(driver.typeText(field(1), "tweet-pass"));
    ASSERT_TRUE(driver.pressButton("Allow Posting"));
    ASSERT_TRUE(runUntil([this] { return top<GWPlazaExtendedCredentialController>() != nullptr; }));
    settle();
    EXPECT_NE(top<GWPlazaExtendedCredentialController>()->requestRequiringCredential(), nullptr);
    EXPECT_EQ(requestsTo("users/update_name.xml"), 1u) << "not sent again before the Plaza page is done";
    EXPECT_EQ(caller->successes, 0);
}

// Both dialogs run real pages from a loopback Plaza server, filled in by script. The order is
// login, permission, credential post, resend, and each wait below ends on the sign that the next
// step can begin.
TEST_F(ExtendedCredentialsTest, PlazaLogsInAsksToPublishPostsAndSendsAgain) {
    // The id does not fit in 32 bits: cut to an unsigned 32-bit value it would come out as
    // 705032707, and the lookups by kPlazaUid below would find nobody.
    constexpr uint64_t kPlazaUid = 5000000003ULL;
    server::PlazaServer::Options options;
    // The key is taken from the SDK's own settings, so that the client, the Plaza server and the
    // game server agree on one application.
    options.apiKey = *GWSettings::Instance()->getSetting("plaza-application-key");
    options.users.push_back({kPlazaUid, "pat@plaza.example", "plaza-pass", "Pat Plaza"});
    options.guard = test::loopbackGuard();
    server::PlazaServer plaza(options);
    ::setenv("GW_PLAZA_URL", plaza.baseUrl().c_str(), 1);
    // The game server gets the address and the key as well, because it asks Plaza itself whether
    // the permission was given.
    server->state().settings.set(server::ServerSettings::kPlazaUrl, plaza.baseUrl());
    server->state().settings.set(server::ServerSettings::kPlazaApiKey, options.apiKey);
    server->state().credentials.add(me, "plazaconnect", std::to_string(kPlazaUid), "");

    publishRefusedWith(kNeedsPlaza);
    ASSERT_TRUE(runUntil([this] { return top<GWPlazaExtendedCredentialController>() != nullptr; }));
    settle();
    Ref<GWPlazaExtendedCredentialController> page(top<GWPlazaExtendedCredentialController>());  // kept past the flow
    ASSERT_TRUE(driver.pressButton("Log In to Plaza"));
    // The title is waited for along with the dialog, since the script that follows needs the login
    // form's elements to be in the document.
    ASSERT_TRUE(runUntil([&] { return page->loginDialog() && page->loginDialog()->title() == "Log in to Plaza"; }));
    // The script ends in 0 so that it evaluates to a plain number rather than to the result of the
    // submit.
    page->loginDialog()->webView()->stringByEvaluatingJavaScriptFromString(
        "document.getElementById('email').value='pat@plaza.example';"
        "document.getElementById('pass').value='plaza-pass';document.getElementById('login').submit(); 0");
    // Logged in, the page asks Plaza for leave to post to the player's stream.
    ASSERT_TRUE(runUntil([&] { return page->permissionDialog() && page->permissionDialog()->title() == "Request for Permission"; }));
    EXPECT_EQ(page->permissionDialog()->permission(), "publish_stream");
    EXPECT_EQ(requestsTo("users/update_name.xml"), 1u) << "nothing is sent again before the grant";
    page->permissionDialog()->webView()->stringByEvaluatingJavaScriptFromString("document.getElementById('allow_button').click(); 0");
    ASSERT_TRUE(runUntil([this] { return caller->successes == 1; }));
    settle();
    // The grant is checked where it was given, on the Plaza server, and on the next line where it
    // counts, on the game server.
    EXPECT_EQ(plaza.permissions(kPlazaUid), std::vector<std::string>{"publish_stream"});
    EXPECT_TRUE(server->state().credentials.forPlayer(me, "plazaconnect")->extended);
    // The post names no Plaza user: the server asks Plaza whether the device's player allowed it.
    for (const server::HandledRequest& r : server->requests()) {
        if (r.path != "extended_credentials.xml") continue;
        // The form's own parameters; the request road adds the client's information after them.
        std::vector<std::string> names;
        // rfind with position 0 is a starts-with test: "oauth_token" gives 0 and is left out,
        // "udid" gives npos and is kept.
        for (const auto& [name, value] : r.params.pairs())
            if (name.rfind("oauth_", 0) != 0 && name.rfind("info_", 0) != 0 && name != "session_id") names.push_back(name);
        // The comparison covers the order as well as the names, and a parameter naming the Plaza
        // user would make it fail.
        EXPECT_EQ(names, (std::vector<std::string>{"udid", "credential_type", "credential[has_extended_credentials]"}));
        EXPECT_EQ(r.params.value("credential_type"), "plazaconnect");
        EXPECT_EQ(r.params.value("credential[has_extended_credentials]"), "true");
    }
    EXPECT_TRUE(page->customLoadingView()->isHidden());
    EXPECT_EQ(requestsTo("users/update_name.xml"), 2u);
    EXPECT_EQ(server->state().users.find(me)->name, "Published");
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    // The session is reached through a static call and so does not end with the page; logging out
    // keeps it from the tests that follow.
    if (PZSession* session = PZSession::session()) session->logout();
    ::unsetenv("GW_PLAZA_URL");
}

// A refusal that comes while the dashboard is open: once the credential is posted the dashboard goes
// too, and the request is sent again over the bare game.
TEST_F(ExtendedCredentialsTest, ThePostedCredentialDismissesTheDashboard) {
    GWDashboardPresentation::install();
    // A plain controller is enough as content, as the test just needs a dashboard that fills the
    // screen when the refusal comes.
    GameweaveHost::shell().presentRootControllerWithModal(make<GWViewController>());
    ASSERT_TRUE(runUntil([] { return GameweaveDashboardLaunch::isShowingFullScreen(); }));
    settle();
    publishRefusedWith(kNeedsTwitter);
    ASSERT_TRUE(runUntil([this] { return top<GWTwitterExtendedCredentialController>() != nullptr; }));
    settle();
    EXPECT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen()) << "the page comes over the dashboard";
    ASSERT_TRUE(driver.typeText(field(1), "tweet-pass"));
    ASSERT_TRUE(driver.pressButton("Allow Posting"));
    ASSERT_TRUE(runUntil([this] { return caller->successes == 1; }));
    settle();
    // A null root means that the whole dashboard has gone, not merely the credential page that lay
    // over it.
    EXPECT_EQ(GameweaveDashboardLaunch::getRootController(), nullptr);
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    EXPECT_EQ(requestsTo("users/update_name.xml"), 2u);
    // The shell is process-wide, so it is taken out again before the next test runs.
    GameweaveHost::Shell::install(nullptr);
}

// The page is made without a flow or a request, and the loop's clock is moved by hand, so the fade
// can be looked at halfway and at its end.
TEST_F(ExtendedCredentialsTest, ThePlazaPagesOwnLoadingViewFadesInAndOut) {
    auto page = make<GWPlazaExtendedCredentialController>();
    // Asked for so that the page's view is loaded before the loading view inside it is fetched.
    page->view();
    View* loading = page->customLoadingView();
    // The presentation layer gives the opacity as drawn at this moment of the fade; alpha(), used
    // at the end, gives the value set on the view.
    auto opacity = [loading] { return loading->layer()->presentation().opacity; };
    EXPECT_TRUE(loading->isHidden());
    page->showLoadingScreen();
    EXPECT_FALSE(loading->isHidden());
    loop().advance(0.125);
    // The wide bounds say that the fade is under way without tying the test to its curve.
    EXPECT_GT(opacity(), 0.2);
    EXPECT_LT(opacity(), 0.8);
    // Together with the step before this makes 0.26 s, by which time the fade must have reached
    // its end.
    loop().advance(0.135);
    EXPECT_EQ(opacity(), 1);
    page->hideLoadingScreen();
    EXPECT_TRUE(loading->isHidden());  // hidden at once; its alpha still fades out
    loop().advance(0.125);
    EXPECT_GT(opacity(), 0.2);
    EXPECT_LT(opacity(), 0.8);
    loop().advance(0.135);
    // Lets whatever waits for the end of the fade run, as it must not show the view again.
    loop().runUntilIdle();
    EXPECT_TRUE(loading->isHidden());
    EXPECT_EQ(loading->alpha(), 0);
}

// The reply has status 430 like the others, but its element names no network. There is no
// credential to ask for, so no page may come up and the caller may hear no success.
TEST_F(ExtendedCredentialsTest, AReplyNamingNoNetworkGivesTheRequestUp) {
    publishRefusedWith("<errors><error>no</error></errors>");
    ASSERT_TRUE(runUntil([this] { return requestsTo("users/update_name.xml") == 1u; }));
    // Gives a page that ought not to come the time to appear before its absence is checked.
    settle();
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    EXPECT_EQ(caller->successes, 0);
}

}  // namespace
}  // namespace gw::testing
