// Connecting Plaza through its dialog: Plaza's login page in the web view, typed into by script as a
// player would, the session fetched through the game server's session proxy, and the credential posted;
// cancelling the dialog leaves the page; a dialog error shows "Plaza Connect Error". Against the
// loopback Gameweave and Plaza servers.

#include <cstdlib>

#include "platform/ui/PopupPresenter.h"
#include "sdk/accounts/dialogs/PZLoginButton.h"
#include "sdk/accounts/dialogs/PZLoginDialog.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/flows/GWIntroPresenter.h"
#include "sdk/accounts/flows/GWLinkSocialNetworksController.h"
#include "sdk/accounts/flows/GWPlazaAccountController.h"
#include "sdk/accounts/plaza/PZRequest.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWSettings.h"
#include "server/gameweave/ServerSettings.h"
#include "server/plaza/PlazaServer.h"
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"
#include "tests/support/LoadedMachine.h"

// The web engine keeps some memory until the process ends (as the web view's own tests note).
extern "C" const char* __lsan_default_suppressions() { return "leak:libWPEWebKit-1.1.so\nleak:libdbus-1.so\n"; }

namespace gw::testing {
namespace {

// Cut to 32 bits the uid would become 705032705 (5000000001 - 4294967296), so any narrowing on the
// way through the page, the session or the stored credential makes a comparison below fail.
constexpr uint64_t kPlazaUid = 5000000001ULL;  // above 2^32: sent whole

// Runs a Plaza server beside the game server, with one player already logged in to the game. Both
// sides must know the same Plaza: the client learns its address from GW_PLAZA_URL, the game server
// from its own settings, and the application key is shared by all three.
class PlazaLinkTest : public AccountFlowTest {
protected:
    void SetUp() override {
        AccountFlowTest::SetUp();
        startLoggedIn();
        // The option holds the id as text while the credential store is asked by number. It can be
        // read only after startLoggedIn() has stored a player.
        me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
        server::PlazaServer::Options options;
        // Taken from the client's own settings rather than made up here, so the key the client
        // sends is the one this Plaza server is set up with.
        options.apiKey = *GWSettings::Instance()->getSetting("plaza-application-key");
        options.users.push_back({kPlazaUid, "pat@plaza.example", "plaza-pass", "Pat Plaza"});
        options.guard = test::loopbackGuard();
        // The server has to exist before the next lines can ask it for baseUrl(), which both the
        // client and the game server are then given.
        plaza = std::make_unique<server::PlazaServer>(options);
        ::setenv("GW_PLAZA_URL", plaza->baseUrl().c_str(), 1);
        server->state().settings.set(server::ServerSettings::kPlazaUrl, plaza->baseUrl());
        server->state().settings.set(server::ServerSettings::kPlazaApiKey, options.apiKey);
    }
    void TearDown() override {
        // The session is shared through PZSession::session(), so a login left over from one test
        // would still be connected in the next. It is null when there is no session to end.
        if (PZSession* session = PZSession::session()) session->logout();
        AccountFlowTest::TearDown();
        ::unsetenv("GW_PLAZA_URL");
        // Destroyed last, after the logout and the base teardown, so the address handed out in
        // SetUp still answers while those two run.
        plaza.reset();
    }
    // Shows "PlazaAccountLogin" to connect Plaza and waits for Plaza's login page in its dialog.
    GWPlazaAccountLoginController* connectPlaza() {
        // The local reference ends with this function, so callers get a borrowed pointer that is
        // good only while the presented flow keeps the page.
        auto page = make<GWPlazaAccountLoginController>();
        // Set before the page is presented, so that it comes up linking Plaza to the player
        // already logged in instead of logging in with Plaza.
        page->setAddingAdditionalCredential(true);
        GWIntroPresenter::presentAsDashboard(GWIntroPresenter::wrap(page));
        settle();
        EXPECT_NE(page->loginDialog(), nullptr);
        // The check above only records a failure, as a fatal one cannot be used in a function that
        // returns a value. The page is returned early here and the caller's own ASSERT_NE on the
        // dialog ends the test.
        if (!page->loginDialog()) return page.get();
        // The dialog is asked for again on every turn because it may close during the wait.
        // Callers run scripts against the form's fields, so they must not get the page back before
        // this title is up.
        EXPECT_TRUE(runUntil([&] { return page->loginDialog() && page->loginDialog()->title() == "Log in to Plaza"; }));
        return page.get();
    }
    // Gives an empty string once the dialog has closed, so a condition polled through it is simply
    // not met instead of reaching through a null pointer.
    std::string script(GWPlazaAccountLoginController* page, const std::string& code) {
        return page->loginDialog() ? page->loginDialog()->webView()->stringByEvaluatingJavaScriptFromString(code) : std::string();
    }
    std::unique_ptr<server::PlazaServer> plaza;
    int64_t me = 0;
};

TEST_F(PlazaLinkTest, LoggingInThroughTheDialogConnectsTheAccount) {
    GWPlazaAccountLoginController* page = connectPlaza();
    ASSERT_NE(page->loginDialog(), nullptr);
    EXPECT_EQ(script(page, "document.body.getAttribute('orientation')"), "90") << "the game is held in landscape";
    // A wrong password keeps the dialog open on Plaza's own error.
    script(page, "document.getElementById('email').value='pat@plaza.example';"
                 "document.getElementById('pass').value='nope';document.getElementById('login').submit();");
    // Submitting loads a page, so the script is repeated until the error element exists; until
    // then it yields an empty string and the wait goes on.
    ASSERT_TRUE(runUntil([&] { return script(page, "document.getElementById('error') ? 'shown' : ''") == "shown"; }));
    // Zero stands for no Plaza user, so the refused password has left the page without a session.
    EXPECT_EQ(page->pzuid(), 0u);

    // Only the password is typed this time: the step relies on the form still holding the email
    // after the error.
    script(page, "document.getElementById('pass').value='plaza-pass';document.getElementById('login').submit();");
    // The text after the assertion is built only if the wait fails. It lists the paths Plaza was
    // asked for, then the game server's paths with their statuses in the form path=500, which
    // shows at which hop the login stopped.
    ASSERT_TRUE(runUntil([&] { return page->pzuid() == kPlazaUid; })) << [&] {
        std::string text = "plaza:";
        for (const std::string& path : plaza->requests()) text += " " + path;
        text += "; gameweave:";
        for (const server::HandledRequest& r : server->requests()) text += " " + r.path + "=" + std::to_string(r.status);
        return text;
    }();
    EXPECT_EQ(page->loginDialog(), nullptr) << "the dialog closes once the session is there";
    // Fatal, because the next line dereferences both the session and its key.
    ASSERT_TRUE(page->pzSession() && page->pzSession()->sessionKey());
    EXPECT_TRUE(plaza->isSession(kPlazaUid, *page->pzSession()->sessionKey()));

    // Must be set before "Continue" posts the credential; it is what makes the stored credential
    // extended further down.
    page->streamIntegrationSwitch()->setOn(true);
    ASSERT_TRUE(driver.pressButton("Continue"));
    // Waits for either outcome, so a refusal ends the wait at once and the check after it prints
    // the alert's text instead of a bare time-out.
    ASSERT_TRUE(runUntil([&] { return top<GWShowMessageAndReturnController>() != nullptr || !alertTexts().empty(); }));
    settle();
    EXPECT_TRUE(alertTexts().empty()) << ::testing::PrintToString(alertTexts());
    // Looked up in the game server's own store, so this proves what arrived there and not just
    // what the client believes.
    auto credential = server->state().credentials.forPlayer(me, "plazaconnect");
    ASSERT_TRUE(credential.has_value());
    EXPECT_EQ(credential->identifier, std::to_string(kPlazaUid));
    EXPECT_TRUE(credential->extended) << "the stream switch asked for posting";
    EXPECT_TRUE(GameweaveUserOptions::loggedInUserHasPlazaconnectCredential());
    EXPECT_EQ(top<GWShowMessageAndReturnController>()->messageTitleLabel()->text(), "Connected to Plaza");
    // The message page takes the flow's whole frame while it shows.
    GWIntroNavigationController* intro = GWIntroNavigationController::activeIntroNavigationController();
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->fullscreenFrame());
    EXPECT_EQ(intro->bottomPadding(), 0.0);
}

TEST_F(PlazaLinkTest, CancellingTheDialogLeavesThePageAndSendsNothing) {
    GWPlazaAccountLoginController* page = connectPlaza();
    ASSERT_NE(page->loginDialog(), nullptr);
    // Counted after the login page is up, so requests made while opening the flow are left out.
    // The count is the game server's; loads from Plaza itself do not change it.
    size_t before = server->requestCount();
    script(page, "document.getElementById('cancel_button').click();");
    ASSERT_TRUE(runUntil([&] { return page->loginDialog() == nullptr; }));
    settle();
    EXPECT_EQ(page->pzuid(), 0u);
    EXPECT_EQ(server->requestCount(), before);
    EXPECT_FALSE(server->state().credentials.forPlayer(me, "plazaconnect").has_value());
}

// The linking page's Plaza button goes through its friend importer: without a linked Plaza account it
// opens the form that links one to the account (no way back but the dialog's cancel); with one it
// imports the Plaza friends.
TEST_F(PlazaLinkTest, TheLinkingPagesPlazaButtonLinksOrImports) {
    auto link = make<GWLinkSocialNetworksController>();
    // The importer has to point back to this page.
    EXPECT_EQ(link->importer()->controller(), link.get());
    GWIntroPresenter::presentAsDashboard(GWIntroPresenter::wrap(link));
    settle();
    ASSERT_TRUE(driver.pressButton("Connect Plaza"));
    ASSERT_TRUE(runUntil([&] { return top<GWPlazaAccountLoginController>() != nullptr; }));
    settle();
    // The form reaches the top of the stack before its dialog is necessarily there, hence a second
    // wait.
    ASSERT_TRUE(runUntil([&] { return top<GWPlazaAccountLoginController>()->loginDialog() != nullptr; }));
    // Holds the form beyond its time on the stack: after the cancel it is no longer the top page,
    // yet the wait below still asks it for its dialog.
    Ref<GWPlazaAccountLoginController> form(top<GWPlazaAccountLoginController>());
    EXPECT_TRUE(form->addingAdditionalCredential()) << "it links Plaza to the account, not logs in with it";
    EXPECT_TRUE(form->hidesBackButton());
    ASSERT_TRUE(runUntil([&] { return form->loginDialog()->title() == "Log in to Plaza"; }));
    script(form.get(), "document.getElementById('cancel_button').click();");
    ASSERT_TRUE(runUntil([&] { return form->loginDialog() == nullptr; }));
    settle();
    EXPECT_EQ(topPage(), link.get());

    // The account is linked directly in the server's store, so the same button on the same page
    // now meets a linked network without the form having been completed.
    server->state().credentials.add(me, "plazaconnect", std::to_string(kPlazaUid), "");
    ASSERT_TRUE(driver.pressButton("Connect Plaza"));
    ASSERT_TRUE(runUntil([&] { return requestsTo("users_credentials/import_friends") == 1; }));
    settle();
    EXPECT_EQ(top<GWPlazaAccountLoginController>(), nullptr) << "no form for a linked network";
}

// A Plaza request of the page's own that is cancelled means Plaza withheld the player's name.
TEST_F(PlazaLinkTest, ACancelledPlazaRequestSaysWhatToCheckOnPlaza) {
    GWPlazaAccountLoginController* page = connectPlaza();
    ASSERT_NE(page->loginDialog(), nullptr);
    // The request uses the dialog's session, while the page is handed in to hear how the request
    // ends; the alert below is the page's answer to that.
    Ref<PZRequest> request = PZRequest::requestWithSession(page->loginDialog()->session(), page);
    request->post(plaza->baseUrl() + "restserver.php", {{"method", Value("plaza.users.getLoggedInUser")}});
    // A request that had already ended would leave cancel() with nothing to cut short, and the
    // test would prove nothing.
    ASSERT_TRUE(request->loading());
    request->cancel();
    // There is no wait after cancel(), so the alert has to be up by the time that call returns.
    ASSERT_EQ(alertTexts().size(), 1u);
    // rfind with position 0 is a prefix test: it gives 0 when the text starts this way and npos
    // otherwise. The address after "http" is left open.
    EXPECT_EQ(alertTexts().front().rfind("Plaza Connect Error: Unable to get your name from Plaza. Please make sure the "
                                         "proper permissions are set on your profile at http",
                                         0),
              0u)
        << alertTexts().front();
}

TEST_F(PlazaLinkTest, APlazaThatCannotBeReachedShowsTheConnectError) {
    ::setenv("GW_PLAZA_URL", "http://127.0.0.1:1/", 1);
    // The page is made after the address was changed, and without connectPlaza(), which would wait
    // for a login title that cannot come. TearDown unsets the variable again.
    auto page = make<GWPlazaAccountLoginController>();
    page->setAddingAdditionalCredential(true);
    GWIntroPresenter::presentAsDashboard(GWIntroPresenter::wrap(page));
    ASSERT_TRUE(runUntil([&] { return !alertTexts().empty(); }));
    EXPECT_EQ(alertTexts().front().rfind("Plaza Connect Error: ", 0), 0u) << alertTexts().front();
    EXPECT_EQ(page->loginDialog(), nullptr);
}

TEST_F(PlazaLinkTest, TheLoginButtonLogsInAndOutAndShowsTheSessionsState) {
    // The session is fetched through this address on the game server, so the login needs both
    // servers.
    const std::string proxy = *GWSettings::Instance()->getSetting("plaza-callback-url") + "plazaconnect/get_session";
    Ref<PZSession> session = PZSession::sessionForApplication(*GWSettings::Instance()->getSetting("plaza-application-key"),
                                                              PZSession::GetSessionProxy{proxy}, nullptr);
    auto button = make<PZLoginButton>();
    button->setSession(session.get());
    EXPECT_EQ(button->frame().size, (Size{150, 30})) << "an empty frame takes the image's size";
    // Cuts the common folder off by its length, so "PlazaConnect.bundle/images/login.png" is
    // compared as "login.png". It reads the button anew at each call.
    auto shows = [&] { return button->imageName().substr(std::string("PlazaConnect.bundle/images/").size()); };
    struct Case {
        PZLoginButtonStyle style;
        bool highlighted;
        const char* image;
    };
    for (Case c : {Case{PZLoginButtonStyle::Normal, false, "login.png"}, Case{PZLoginButtonStyle::Normal, true, "login_down.png"},
                   Case{PZLoginButtonStyle::Wide, false, "login2.png"}, Case{PZLoginButtonStyle::Wide, true, "login2_down.png"}}) {
        button->setStyle(c.style);
        button->setHighlighted(c.highlighted);
        EXPECT_EQ(shows(), c.image);
        EXPECT_NE(button->imageView()->image(), nullptr) << c.image;
    }
    // The loop ends on the wide, highlighted image; the checks from here on expect the normal one.
    button->setHighlighted(false);
    button->setStyle(PZLoginButtonStyle::Normal);
    EXPECT_EQ(button->accessibilityLabel(), "Connect to Plaza");

    button->setFrame(Rect(20, 120, 150, 30));  // below the login banner
    root->view()->addSubview(button);
    // tap() returns the view that was hit, so a banner or popup lying over the button is reported
    // by its class name instead of showing up later as a dialog that never opened.
    View* first = driver.tap(button.get());
    ASSERT_EQ(first, button.get()) << (first ? first->className() : "nothing") << "\n" << driver.describe();
    // The button does not hand out its dialog here, so it is looked for among the open popups by
    // type.
    PZLoginDialog* dialog = nullptr;
    for (View* popup : PopupPresenter::popups())
        if (auto* d = dynamic_cast<PZLoginDialog*>(popup)) dialog = d;
    ASSERT_NE(dialog, nullptr) << "a tap while not connected opens Plaza's login";
    ASSERT_TRUE(runUntil([&] { return dialog->title() == "Log in to Plaza"; }));
    dialog->webView()->stringByEvaluatingJavaScriptFromString(
        "document.getElementById('email').value='pat@plaza.example';"
        "document.getElementById('pass').value='plaza-pass';document.getElementById('login').submit();");
    // The button holds the same session object, so once this is connected its image and label must
    // have changed without another call to it.
    ASSERT_TRUE(runUntil([&] { return session->isConnected(); }));
    EXPECT_EQ(shows(), "logout.png");
    EXPECT_EQ(button->accessibilityLabel(), "Disconnect from Plaza");

    // Lets the dialog leave the screen first; otherwise the second tap could land on it and not on
    // the button.
    settle();
    View* tapped = driver.tap(button.get());
    ASSERT_EQ(tapped, button.get()) << (tapped ? tapped->className() : "nothing") << "\n" << driver.describe();
    EXPECT_FALSE(session->isConnected()) << "a tap while connected logs out";
    EXPECT_EQ(shows(), "login.png");
    button->removeFromSuperview();
}

// How a dialog ended, as its delegate heard it.
struct DialogEndRecorder : PZDialogDelegate {
    void dialogDidSucceed(PZDialog&) override { events.push_back("success"); }
    void dialogDidCancel(PZDialog&) override { events.push_back("cancel"); }
    // Domain and code are both written out, since the same code means different things in
    // different domains.
    void dialogDidFailWithError(PZDialog&, const PZError& error) override {
        events.push_back("failure " + error.domain + " " + std::to_string(error.code));
    }
    // One entry for each call, in order, so a dialog that ended twice would show as an extra
    // entry.
    std::vector<std::string> events;
};

TEST(PlazaDialogTest, OnlyPlazaConnectAddressesEndTheDialog) {
    DialogEndRecorder recorder;
    // loads is the answer expected from the dialog, and a null event means the delegate must hear
    // nothing.
    struct Case {
        const char* url;
        WebNavigationType type;
        bool loads;
        const char* event;
    };
    for (Case c : {Case{"plazaconnect:cancel", WebNavigationType::Other, false, "cancel"},
                   Case{"plazaconnect:success", WebNavigationType::Other, false, "success"},
                   Case{"plazaconnect://success", WebNavigationType::Other, false, "success"},
                   Case{"http://127.0.0.1:9/next.php", WebNavigationType::Other, true, nullptr}}) {
        recorder.events.clear();
        auto dialog = make<PZDialog>();   // a dialog ends once
        dialog->setDelegate(&recorder);
        URLRequest request;
        request.url = c.url;
        // The delegate method is called directly and nothing is loaded. False keeps the web view
        // from following the address, which is a message to the dialog and not a page.
        EXPECT_EQ(dialog->webViewShouldStartLoad(*dialog->webView(), request, c.type), c.loads) << c.url;
        EXPECT_EQ(recorder.events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.url;
    }
}

TEST(PlazaDialogTest, OnlyALoadThatFailedOnItsOwnEndsTheDialogWithAFailure) {
    // A load cut short by another (a page that replaced itself, or the dialog's own next page) ends
    // nothing; any other load error ends the dialog, once, with that error.
    DialogEndRecorder recorder;
    struct Case {
        const char* what;
        const char* domain;
        int code;
        std::vector<std::string> events;
    };
    // Copied into std::string so that + can join them to the literals below, which plain character
    // pointers cannot do.
    const std::string webKit = WebError::kWebKitDomain, url = WebError::kURLDomain;
    for (const Case& c : std::vector<Case>{
             {"an interrupted frame load", WebError::kWebKitDomain, WebError::kFrameLoadInterrupted, {}},
             {"a cancelled load", WebError::kURLDomain, WebError::kCancelled, {}},
             {"a host out of reach", WebError::kURLDomain, WebError::kCannotConnectToHost,
              {"failure " + url + " " + std::to_string(WebError::kCannotConnectToHost)}},
             {"a time-out", WebError::kURLDomain, WebError::kTimedOut, {"failure " + url + " " + std::to_string(WebError::kTimedOut)}},
             {"a page the engine cannot show", WebError::kWebKitDomain, WebError::kCannotShowURL,
              {"failure " + webKit + " " + std::to_string(WebError::kCannotShowURL)}},
             // The codes of the two that end nothing, in the other domain, are failures.
             {"code 102 of the URL domain", WebError::kURLDomain, WebError::kFrameLoadInterrupted,
              {"failure " + url + " " + std::to_string(WebError::kFrameLoadInterrupted)}},
             {"code -999 of the engine's domain", WebError::kWebKitDomain, WebError::kCancelled,
              {"failure " + webKit + " " + std::to_string(WebError::kCancelled)}},
         }) {
        recorder.events.clear();
        auto dialog = make<PZDialog>();
        dialog->setDelegate(&recorder);
        WebError error;
        error.domain = c.domain;
        error.code = c.code;
        dialog->webViewDidFailLoad(*dialog->webView(), error);
        // A second failure after the end tells the delegate nothing more.
        dialog->webViewDidFailLoad(*dialog->webView(), error);
        // With two calls made for each case, a quiet pair must leave the list empty and a failure
        // must leave exactly one entry, not two.
        EXPECT_EQ(recorder.events, c.events) << c.what;
    }
}

}  // namespace
}  // namespace gw::testing
