// Plaza's dialogs in the real web view against the loopback Plaza server: the login dialog as the
// player sees it, with the keyboard up and after the screen has turned (golden pictures); its size on
// a large screen and its slide out of the keyboard's way; the permission dialog, whose
// "offline_access" goes on to a login; the stream-story dialog.

#include <cstdlib>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewController.h"
#include "sdk/accounts/dialogs/PZLoginDialog.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/kernel/GWSettings.h"
#include "server/gameweave/ServerSettings.h"
#include "server/plaza/PlazaServer.h"
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LoadedMachine.h"

namespace gw::testing {
namespace {

constexpr uint64_t kDialogsPlazaUid = 5000000002ULL;

// What a dialog tells the page that showed it.
struct Outcome : PZDialogDelegate {
    void dialogDidSucceed(PZDialog&) override { events.push_back("success"); }
    void dialogDidCancel(PZDialog&) override { events.push_back("cancel"); }
    void dialogDidFailWithError(PZDialog&, const PZError& error) override { events.push_back("error " + error.localizedDescription); }
    std::vector<std::string> events;
};

class PlazaDialogsTest : public AccountFlowTest {
protected:
    void SetUp() override {
        AccountFlowTest::SetUp();
        startLoggedIn();
        server::PlazaServer::Options options;
        options.apiKey = *GWSettings::Instance()->getSetting("plaza-application-key");
        options.users.push_back({kDialogsPlazaUid, "pat@plaza.example", "plaza-pass", "Pat Plaza"});
        options.guard = test::loopbackGuard();
        plaza = std::make_unique<server::PlazaServer>(options);
        ::setenv("GW_PLAZA_URL", plaza->baseUrl().c_str(), 1);
        server->state().settings.set(server::ServerSettings::kPlazaUrl, plaza->baseUrl());
        server->state().settings.set(server::ServerSettings::kPlazaApiKey, options.apiKey);
        const std::string proxy = *GWSettings::Instance()->getSetting("plaza-callback-url") + "plazaconnect/get_session";
        session = PZSession::sessionForApplication(options.apiKey, PZSession::GetSessionProxy{proxy}, nullptr);
    }
    void TearDown() override {
        if (session) session->logout();
        session.reset();
        Application::setScreenSize(Application::kPhoneScreen);
        AccountFlowTest::TearDown();
        ::unsetenv("GW_PLAZA_URL");
        plaza.reset();
    }
    // Shows `dialog` and waits for Plaza's page titled `title` in it, the bounce over.
    void showAndWait(PZDialog* dialog, const std::string& title) {
        dialog->setDelegate(&outcome);
        dialog->show();
        ASSERT_TRUE(runUntil([&] { return dialog->title() == title; })) << dialog->title();
        settle();
    }
    std::string script(PZDialog* dialog, const std::string& code) {
        return dialog->webView()->stringByEvaluatingJavaScriptFromString(code);
    }
    // A frame of the screen once the page has been drawn at the web view's size now.
    Image pageFrame(PZDialog* dialog) {
        WebView* page = dialog->webView();
        frame();  // the draw lays the page out at the view's size
        runUntil([&] {
            Ref<Picture> shown = page->snapshot();
            if (shown && shown->width() == int(page->bounds().width()) && shown->height() == int(page->bounds().height()))
                return true;
            frame();
            return false;
        });
        long count = page->frameCount();
        frame();
        page->waitForFrameAfter(count);
        return frame();
    }
    void keyboard(bool up) {
        NotificationCenter::defaultCenter().post(up ? Keyboard::kDidShowNotification : Keyboard::kDidHideNotification,
                                                 nullptr, Keyboard::userInfo());
        settle();
    }
    void logInToPlaza() {
        std::string key = plaza->openSession(kDialogsPlazaUid);
        session->begin(kDialogsPlazaUid, key, std::nullopt, std::nullopt);
        session->resume();
    }

    std::unique_ptr<server::PlazaServer> plaza;
    Ref<PZSession> session;
    Outcome outcome;
};

TEST_F(PlazaDialogsTest, TheLoginDialogMakesRoomForTheKeyboardAndTurnsWithTheScreen) {
    auto dialog = make<GWPZDialog>(session.get());
    showAndWait(dialog.get(), "Log in to Plaza");
    EXPECT_EQ(dialog->frame(), Rect(10, 10, 460, 300)) << "the landscape screen less 10 points a side";
    EXPECT_EQ(script(dialog.get(), "document.body.getAttribute('orientation')"), "90");
    const Rect page = dialog->webView()->frame();
    EXPECT_TRUE(test::matchesGolden(pageFrame(dialog.get()), "sdk/accounts/flows/golden/plaza_login.png", 2));

    // The keyboard takes half the landscape screen: the page grows over the frame and the title bar.
    keyboard(true);
    EXPECT_TRUE(dialog->isShowingKeyboard());
    const double title = page.y() - 10;
    EXPECT_EQ(dialog->webView()->frame(),
              Rect(page.x() - 20, page.y() - 20 - title, page.width() + 40, page.height() + 40 + 2 * title));
    EXPECT_TRUE(test::matchesGolden(pageFrame(dialog.get()), "sdk/accounts/flows/golden/plaza_login_keyboard.png", 2));

    // A turn while the keyboard is up waits for it to go; then the dialog turns upright for the player.
    Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeLeft);
    settle();
    EXPECT_EQ(dialog->orientation(), InterfaceOrientation::LandscapeRight);
    keyboard(false);
    EXPECT_EQ(dialog->orientation(), InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(dialog->webView()->frame(), page) << "the page shrinks back";
    EXPECT_TRUE(test::matchesGolden(pageFrame(dialog.get()), "sdk/accounts/flows/golden/plaza_login_turned.png", 2));

    // In portrait the page is told so, and the dialog stands upright in the screen less its status bar.
    Application::shared().setStatusBarHidden(false);
    Application::shared().setStatusBarOrientation(InterfaceOrientation::Portrait);
    settle();
    EXPECT_EQ(dialog->frame(), Rect(10, 30, 300, 440));
    EXPECT_EQ(script(dialog.get(), "document.body.hasAttribute('orientation') ? 'set' : 'none'"), "none");
    // A phone's keyboard in portrait leaves the page as it is.
    keyboard(true);
    EXPECT_EQ(dialog->webView()->frame().width(), 300 - 22);
    keyboard(false);

    // The close cross cancels.
    ASSERT_EQ(driver.tap(dialog->closeButton()), dialog->closeButton());
    settle();
    EXPECT_EQ(outcome.events, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(PopupPresenter::popups().empty());
}

TEST_F(PlazaDialogsTest, OnALargeScreenTheDialogIsSmallerAndSlidesOutOfTheKeyboardsWayOnce) {
    Application::setScreenSize(Size{768, 1024});
    Application::shared().setStatusBarHidden(false);
    // 1024 × 748 below the status bar: 0.6 of it less 20, centred.
    auto plain = make<PZLoginDialog>(session.get());
    plain->show();
    settle();
    EXPECT_EQ(plain->frame(), Rect(215, 180, 594, 428));
    plain->dismissWithSuccess(false, false);

    // The account pages' dialog: 400 wide, 50 right of centre for the dashboard's orientation 3.
    auto dialog = make<GWPZDialog>(session.get());
    dialog->showInView(root->view());
    settle();
    EXPECT_EQ(dialog->frame(), Rect(362, 180, 400, 428));
    const Rect page = dialog->webView()->frame();
    for (int i = 0; i < 2; ++i) keyboard(true);
    EXPECT_TRUE(dialog->isSlidUp());
    EXPECT_EQ(dialog->frame(), Rect(362, 30, 400, 428)) << "moved 150 points up, once";
    EXPECT_EQ(dialog->webView()->frame(), page) << "the page keeps its size";
    keyboard(false);
    EXPECT_FALSE(dialog->isSlidUp());
    EXPECT_EQ(dialog->frame(), Rect(362, 180, 400, 428));
    dialog->dismissWithSuccess(false, false);
}

// A success address without a token leaves the login dialog open; an empty token is asked about and
// ends the dialog with Plaza's refusal, as any failed session request does.
TEST_F(PlazaDialogsTest, TheLoginDialogWaitsForATokenAndEndsOnARefusedOne) {
    auto login = make<PZLoginDialog>(session.get());
    showAndWait(login.get(), "Log in to Plaza");
    const size_t before = plaza->requests().size();
    login->dialogDidSucceed("plazaconnect://success");
    settle();
    EXPECT_TRUE(outcome.events.empty());
    EXPECT_EQ(plaza->requests().size(), before);
    login->dialogDidSucceed("plazaconnect://success?auth_token=");
    ASSERT_TRUE(runUntil([&] { return !outcome.events.empty(); }));
    ASSERT_EQ(outcome.events.size(), 1u);
    EXPECT_EQ(outcome.events[0].rfind("error ", 0), 0u) << outcome.events[0];
    EXPECT_FALSE(session->isConnected());
    settle();
    EXPECT_TRUE(PopupPresenter::popups().empty());
}

TEST_F(PlazaDialogsTest, ThePermissionDialogAsksOnceAndOfflineAccessLogsInAgain) {
    logInToPlaza();
    const std::string firstKey = *session->sessionKey();

    auto ask = make<PZPermissionDialog>(session.get());
    ask->setPermission("publish_stream");
    showAndWait(ask.get(), "Request for Permission");
    EXPECT_TRUE(test::matchesGolden(pageFrame(ask.get()), "sdk/accounts/flows/golden/plaza_permission.png", 2));
    script(ask.get(), "document.getElementById('allow_button').click(); 0");
    ASSERT_TRUE(runUntil([&] { return !outcome.events.empty(); }));
    EXPECT_EQ(outcome.events, std::vector<std::string>{"success"});
    EXPECT_EQ(plaza->permissions(kDialogsPlazaUid), std::vector<std::string>{"publish_stream"});
    EXPECT_EQ(*session->sessionKey(), firstKey);
    settle();

    // "Don't Allow" cancels.
    outcome.events.clear();
    auto refused = make<PZPermissionDialog>(session.get());
    refused->setPermission("publish_stream");
    showAndWait(refused.get(), "Request for Permission");
    script(refused.get(), "document.getElementById('deny_button').click(); 0");
    ASSERT_TRUE(runUntil([&] { return !outcome.events.empty(); }));
    EXPECT_EQ(outcome.events, std::vector<std::string>{"cancel"});
    settle();
    // A dialog ends once: what its page reports afterwards (a failure a loaded machine delivers late)
    // is not heard.
    refused->dismissWithError(PZError{WebError::kURLDomain, WebError::kCannotConnectToHost, "Could not connect", Value()}, false);
    EXPECT_EQ(outcome.events, std::vector<std::string>{"cancel"});

    // Offline access: the grant's success goes on to Plaza's login in the same dialog, and the dialog
    // ends with the new session, not with the grant.
    outcome.events.clear();
    auto offline = make<PZPermissionDialog>(session.get());
    offline->setPermission("offline_access");
    showAndWait(offline.get(), "Request for Permission");
    // A load that another cuts short (here, one the dialog's own next page takes the place of) comes
    // as cancelled: it does not end the dialog.
    WebError cutShort;
    cutShort.code = WebError::kCancelled;
    cutShort.description = "Load request cancelled";
    offline->webViewDidFailLoad(*offline->webView(), cutShort);
    EXPECT_TRUE(outcome.events.empty());
    script(offline.get(), "document.getElementById('allow_button').click(); 0");
    // The login page follows the grant a moment later.
    ASSERT_TRUE(runUntil([&] {
        loop().advance(0.01);
        return offline->title() == "Log in to Plaza";
    })) << "the dialog shows \"" << offline->title() << "\" after " << ::testing::PrintToString(outcome.events);
    EXPECT_TRUE(outcome.events.empty()) << "the grant does not end the dialog";
    EXPECT_EQ(plaza->permissions(kDialogsPlazaUid), (std::vector<std::string>{"publish_stream", "offline_access"}));
    script(offline.get(), "document.getElementById('email').value='pat@plaza.example';"
                          "document.getElementById('pass').value='plaza-pass';document.getElementById('login').submit(); 0");
    ASSERT_TRUE(runUntil([&] { return !outcome.events.empty(); }));
    EXPECT_EQ(outcome.events, std::vector<std::string>{"success"});
    ASSERT_TRUE(session->isConnected());
    EXPECT_NE(*session->sessionKey(), firstKey);
    EXPECT_TRUE(plaza->isSession(kDialogsPlazaUid, *session->sessionKey()));
    settle();
    EXPECT_TRUE(PopupPresenter::popups().empty());
}

TEST_F(PlazaDialogsTest, TheStreamDialogPublishesTheStoryOrSkipsIt) {
    logInToPlaza();
    auto story = make<PZStreamDialog>(session.get());
    story->setAttachment("{\"name\":\"Brainloaf\",\"caption\":\"The mayor escaped!\"}");
    story->setUserMessagePrompt("Tell your friends <how> it went");
    showAndWait(story.get(), "Publish Story");
    EXPECT_EQ(script(story.get(), "document.getElementById('prompt').textContent"), "Tell your friends <how> it went");
    script(story.get(), "document.getElementById('publish_button').click(); 0");
    ASSERT_TRUE(runUntil([&] { return !outcome.events.empty(); }));
    EXPECT_EQ(outcome.events, std::vector<std::string>{"success"});
    EXPECT_EQ(plaza->stories(), std::vector<std::string>{"{\"name\":\"Brainloaf\",\"caption\":\"The mayor escaped!\"}"});
    settle();

    outcome.events.clear();
    auto skipped = make<PZStreamDialog>(session.get());
    skipped->setAttachment("{}");
    showAndWait(skipped.get(), "Publish Story");
    script(skipped.get(), "document.getElementById('skip_button').click(); 0");
    ASSERT_TRUE(runUntil([&] { return !outcome.events.empty(); }));
    EXPECT_EQ(outcome.events, std::vector<std::string>{"cancel"});
    EXPECT_EQ(plaza->stories().size(), 1u);
}

}  // namespace
}  // namespace gw::testing
