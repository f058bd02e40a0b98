// Pages that show a server page: the signed request with the dashboard's orientation, the page's
// "gameweave:" links acting on the dashboard, links to the application store and to the sign-in
// redirect host, and the message page of a failed load. Against the loopback Gameweave server and
// its help pages, in the real web view.

#include <gtest/gtest.h>

#include "platform/foundation/ExternalURLOpener.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/banners/GWNotificationDelegate.h"
#include "sdk/dashboard/web/GWWebLinkHosts.h"
#include "sdk/dashboard/web/GWWebViewController.h"
#include "tests/sdk/dashboard/web/WebPageFixture.h"

namespace gw::testing {
namespace {

class HelpPage : public GWWebViewController {
public:
    std::string getAction() override { return "help.iphone"; }
    std::string getTitle() override { return "Help"; }
    std::vector<Ref<URLRequestParameter>> getParameters() override {
        return {URLRequestParameter::withValue("topic", "scores")};
    }
    void webViewDidFinishLoad(WebView& view) override {
        GWWebViewController::webViewDidFinishLoad(view);
        ++finished;
    }
    int finished = 0;
};

// A page that names its own notice.
class NamedNoticePage : public HelpPage {
public:
    std::string notificationString() override { return "Downloaded Help"; }
};

// The game's banner delegate: the notices about to show.
class NoticeLog : public GWNotificationDelegate {
public:
    bool implements(Operation) const override { return true; }
    void notificationWillShow(GWNotificationData* n) override { shown.push_back(n->notificationText()); }
    std::vector<std::string> shown;
};

// The pages the help page's links open.
class LinkedPage : public ViewController {
public:
    std::string className() const override { return "GWUserSettingsController"; }
};
class DescriptionPage : public ViewController, public GWLoadableController {
public:
    std::string className() const override { return "GWApplicationDescriptionController"; }
    bool performSetter(const std::string& selector, const Value& value) override {
        setters[selector] = value.asString();
        return true;
    }
    std::map<std::string, std::string> setters;
};
const ClassRegistrar<LinkedPage> kLinked("GWUserSettingsController");
const ClassRegistrar<DescriptionPage> kDescription("GWApplicationDescriptionController");

class WebViewControllerTest : public WebPageFixture {
protected:
    void SetUp() override {
        WebPageFixture::SetUp();
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        page = make<HelpPage>();
    }
    void TearDown() override {
        host.banners = nullptr;
        page.reset();
        ExternalURLOpener::setOpener({});
        WebPageFixture::TearDown();
    }
    void showHelp() {
        show(page);
        ASSERT_TRUE(settle([&] { return page->finished >= 1; }));
    }
    std::string eval(const std::string& script) { return page->webView()->stringByEvaluatingJavaScriptFromString(script); }
    bool refused(const std::string& url) {
        URLRequest request;
        request.url = url;
        return !page->webViewShouldStartLoad(*page->webView(), request, WebNavigationType::LinkClicked);
    }

    Ref<HelpPage> page;
};

TEST_F(WebViewControllerTest, LoadsTheSignedPageOnceWithTheDashboardsOrientation) {
    showHelp();
    EXPECT_EQ(page->title(), "Help");
    EXPECT_TRUE(servedSigned("help.iphone"));
    const auto request = gameweave->requests().at(1);   // after the login
    ASSERT_EQ(request.path, "help.iphone");
    EXPECT_EQ(request.params.get("landscape"), "1");
    EXPECT_EQ(request.params.get("orientation"), "landscape");
    EXPECT_EQ(request.params.get("topic"), "scores");
    EXPECT_EQ(eval("document.body.className"), "landscape");
    EXPECT_FALSE(page->loadingView()->isAnimating());

    // A later appearance tells the page its orientation and loads nothing.
    Application::shared().setStatusBarOrientation(InterfaceOrientation::Portrait);
    const size_t served = gameweave->requests().size();
    page->viewWillAppear(false);
    EXPECT_EQ(eval("document.body.className"), "portrait");
    loop().runUntilIdle();
    EXPECT_EQ(gameweave->requests().size(), served);
}

TEST_F(WebViewControllerTest, GameweaveLinksActOnTheDashboard) {
    showHelp();
    // A link of the page, clicked: the named page is pushed.
    eval("document.getElementById('settings').click()");
    ASSERT_TRUE(settle([&] { return dynamic_cast<LinkedPage*>(nav->topViewController()); }));
    loop().advance(1);

    // The rest through the delegate: which links act, and which the web view may try.
    struct Case {
        const char* url;
        bool refused;
        size_t stackAfter;
    };
    const Case cases[] = {
        {"gameweave:push?UserSettings", true, 3},   // one loader name: pushed
        {"gameweave:push", true, 3},                // no argument: nothing, refused
        {"gameweave:push?UserSettings&Other", true, 3},
        {"gameweave:push?NoSuchPage", true, 3},     // a page that cannot be made
        {"gameweave:pop", true, 2},
        {"gameweave:launch?x", false, 2},           // not an action: the web view may try it
        {"gameweave:push?a?b", false, 2},           // two "?": untouched
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refused(c.url), c.refused) << c.url;
        loop().advance(1);
        EXPECT_EQ(nav->viewControllers().size(), c.stackAfter) << c.url;
    }

    // "ipurchase": the game's description page, with its id and placement.
    EXPECT_TRUE(refused("gameweave:ipurchase?42"));
    loop().advance(1);
    auto* description = dynamic_cast<DescriptionPage*>(nav->topViewController());
    ASSERT_TRUE(description);
    EXPECT_EQ(description->setters["setResourceId"], "42");
    EXPECT_EQ(description->setters["setAppBannerPlacement"], "dedicatedClient");
}

TEST_F(WebViewControllerTest, StoreLinksLeaveAndRedirectLinksAreSigned) {
    std::vector<std::string> opened;
    ExternalURLOpener::setOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    showHelp();
    EXPECT_TRUE(refused("https://itunes.apple.com/app/id42"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://itunes.apple.com/app/id42"});
    EXPECT_FALSE(refused(serverUrl() + "web_views/faq"));

    // The page's link to the redirect host: the same path, signed, from the game server.
    eval("document.getElementById('faq').click()");
    ASSERT_TRUE(settle([&] { return page->webView()->title() == "Questions"; }));
    EXPECT_TRUE(servedSigned("web_views/faq"));
}

TEST_F(WebViewControllerTest, APagesLoadShowsNoNoticeWhetherItEndsOrFails) {
    // The provider only signs a page's request, with its notice; nothing sends it, so no banner tells
    // of the load while the game shows, not even the page's own notice or a failure.
    NoticeLog notices;
    host.banners = &notices;
    showHelp();
    auto named = make<NamedNoticePage>();
    named->loadWebContent();
    ASSERT_TRUE(settle([&] { return named->finished >= 1; }));
    gameweave->stop();
    auto failed = make<HelpPage>();
    failed->loadWebContent();
    ASSERT_TRUE(settle([&] { return failed->finished >= 1; }));   // its message page
    loop().runUntilIdle();
    EXPECT_EQ(notices.shown, std::vector<std::string>{});
}

TEST_F(WebViewControllerTest, AFailedLoadShowsTheMessagePage) {
    gameweave->stop();
    show(page);
    ASSERT_TRUE(settle([&] { return page->finished >= 1; }));   // the message page
    std::string text = eval("document.body.innerText");
    EXPECT_NE(text.find("Oops! An Error Occurred. Press the Back button to return to the previous screen."), std::string::npos) << text;
    EXPECT_FALSE(page->loadingView()->isAnimating());

    // Offline: the sentence of its own. The error's own text is shown as text, never as markup.
    WebError offline;
    offline.code = WebError::kNotConnectedToInternet;
    page->webViewDidFailLoad(*page->webView(), offline);
    ASSERT_TRUE(settle([&] { return page->finished >= 2; }));
    EXPECT_EQ(eval("document.body.innerText"), "You must be connected to the Internet.\n\nTry again once you're online.");

    WebError odd;
    odd.code = WebError::kBadServerResponse;
    odd.description = "<b id='x'>bad</b> reply";
    page->webViewDidFailLoad(*page->webView(), odd);
    ASSERT_TRUE(settle([&] { return page->finished >= 3; }));
    EXPECT_EQ(eval("document.getElementById('x') === null"), "true");
    EXPECT_NE(eval("document.body.innerText").find("<b id='x'>bad</b> reply"), std::string::npos);

    // An error's text in any language reads as it was given, whatever charset the page's head names.
    WebError foreign;
    foreign.code = WebError::kTimedOut;
    foreign.description = "Zeitüberschreitung – сервер не ответил";
    page->webViewDidFailLoad(*page->webView(), foreign);
    ASSERT_TRUE(settle([&] { return page->finished >= 4; }));
    EXPECT_NE(eval("document.body.innerText").find(foreign.description), std::string::npos) << eval("document.body.innerText");

    // A cancelled or interrupted load changes nothing.
    for (WebError ignored : {WebError{WebError::kURLDomain, WebError::kCancelled, "", ""},
                             WebError{WebError::kWebKitDomain, WebError::kFrameLoadInterrupted, "", ""}}) {
        page->loadingView()->startAnimating();
        page->webViewDidFailLoad(*page->webView(), ignored);
        EXPECT_TRUE(page->loadingView()->isAnimating());
    }
    loop().advance(1);
    EXPECT_EQ(page->finished, 4);
}

}  // namespace
}  // namespace gw::testing
