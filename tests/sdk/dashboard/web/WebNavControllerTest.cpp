// The web navigation stack against the loopback server's welcome pages: the page's script pushes and
// pops levels, dresses the bar, shows alerts, pushes native pages (which find their stack) and dismisses
// the stack; the query options; a first page that fails.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButton.h"
#include "sdk/core/GWSystemVersion.h"
#include "sdk/dashboard/web/GWWebNavContentController.h"
#include "sdk/dashboard/web/GWWebNavController.h"
#include "sdk/dashboard/web/ViewControllerGameweave.h"
#include "sdk/gameweave/helpers/GameweaveRootController.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "tests/sdk/dashboard/web/WebPageFixture.h"

namespace gw::testing {
namespace {

// The native page a "controller" link of the welcome page opens.
class NavHelpPage : public ViewController, public GWLoadableController {
public:
    std::string className() const override { return "GWHelpController"; }
    bool performSetter(const std::string& selector, const Value& value) override {
        if (selector != "setTopic") return false;
        topic = value.asString();
        return true;
    }
    std::string topic;
};
const ClassRegistrar<NavHelpPage> kHelp("GWHelpController");

// A native page that would rather go without the navigation bar.
class BarlessPage : public ViewController, public GWFramedNavigationControllerBehavior {
public:
    bool shouldShowNavBar() override { return false; }
};

class Root : public ViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override { return isLandscape(o); }
};

class WebNavControllerTest : public WebPageFixture {
protected:
    void SetUp() override {
        WebPageFixture::SetUp();
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        root = make<Root>();
        show(root);
        GameweaveRootController::install([this] { return root.get(); });
        setLogSink([this](std::string_view line) { logged.emplace_back(line); });
    }
    void TearDown() override {
        setSystemVersionForTesting(std::nullopt);
        setLogSink({});
        GameweaveRootController::install({});
        stack.reset();
        root.reset();
        WebPageFixture::TearDown();
    }
    void present(const std::string& path) {
        stack = GWWebNavController::controllerWithTitle("", serverUrl() + path, true);
        stack->setDismissOnPopToRoot(true);
        root->presentModalViewController(stack, false);
        loop().runUntilIdle();
    }
    std::string eval(const std::string& script) { return stack->webView()->stringByEvaluatingJavaScriptFromString(script); }
    std::string pageTitle() { return stack->webView()->title(); }
    // Runs the loop, the virtual clock moving 50 ms a turn, until `done` (as long as settle() waits).
    bool within(const std::function<bool()>& done) {
        return settle([&] {
            loop().advance(0.05);
            return done();
        });
    }
    // The page shows `title` and has announced it (the web view faded in).
    bool shows(const std::string& title) {
        return within([&] { return pageTitle() == title && stack->webView()->alpha() == 1 && !stack->loadingController(); });
    }
    ViewController* top() const { return stack->topViewController(); }

    Ref<Root> root;
    Ref<GWWebNavController> stack;
    std::vector<std::string> logged;
};

TEST_F(WebNavControllerTest, ThePagesScriptPushesAndPopsLevels) {
    present("web_views/dashboard_welcome");
    ASSERT_TRUE(shows("Welcome"));
    const auto first = gameweave->requests().at(1);
    ASSERT_EQ(first.path, "web_views/dashboard_welcome");
    EXPECT_TRUE(first.params.has("oauth_signature"));
    EXPECT_TRUE(first.params.has("oauth_token"));
    EXPECT_EQ(first.params.get("landscape"), "1");
    EXPECT_EQ(first.params.get("orientation"), "3");

    // domLoaded titles the level and gives it the page's bar button, 0.1 s later.
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(top()->title(), "Welcome");
    loop().advance(0.2);
    ASSERT_TRUE(top()->rightBarButton());
    EXPECT_EQ(top()->rightBarButton()->title(), "Close");

    // A link that navigates in the page: startLoading freezes this level and pushes the next.
    eval("document.getElementById('tour').click(); 0");
    ASSERT_TRUE(shows("Tour"));
    loop().advance(1);
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    auto* below = dynamic_cast<GWWebNavContentController*>(stack->viewControllers()[0].get());
    auto* level = dynamic_cast<GWWebNavContentController*>(top());
    ASSERT_TRUE(below && level);
    EXPECT_EQ(level->title(), "Tour");
    EXPECT_TRUE(below->isFrozen());
    EXPECT_TRUE(stack->webView()->isDescendantOf(level->view()));

    // "navPop" from the page: the level goes, the one below takes the live page back, and the page
    // went back too.
    eval("document.getElementById('back').click(); 0");
    ASSERT_TRUE(shows("Welcome"));
    loop().advance(1);
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_FALSE(below->isFrozen());
    EXPECT_TRUE(stack->webView()->isDescendantOf(below->view()));
}

TEST_F(WebNavControllerTest, ALevelThatNamesATitleImageShowsItInTheBar) {
    present("web_views/dashboard_welcome");
    ASSERT_TRUE(shows("Welcome"));
    eval("document.getElementById('tour').click(); 0");
    ASSERT_TRUE(shows("Tour"));
    loop().advance(1);
    eval("document.getElementById('tips').click(); 0");
    ASSERT_TRUE(shows("Tips"));
    loop().advance(1);
    ASSERT_EQ(stack->viewControllers().size(), 3u);
    // Only the tips page names a picture; the levels under it keep their titles.
    EXPECT_EQ(stack->viewControllers()[0]->titleView(), nullptr);
    EXPECT_EQ(stack->viewControllers()[1]->titleView(), nullptr);
    auto* picture = dynamic_cast<GWImageView*>(top()->titleView());
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(within([&] { return picture->image() != nullptr; }));
    // The server's own PNG, read back by the platform's decoder.
    EXPECT_EQ(picture->image()->width(), 120);
    EXPECT_EQ(picture->image()->height(), 30);
    NavigationBar* bar = stack->navigationBar();
    EXPECT_EQ(bar->titleView(), picture);
    EXPECT_TRUE(bar->titleLabel()->isHidden());
    EXPECT_EQ(picture->frame().width(), bar->bounds().width() / 2);
    EXPECT_EQ(picture->frame().height(), bar->bounds().height());
    EXPECT_TRUE(picture->useSharpCorners());
    const auto requests = gameweave->requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& r) { return r.path == "web_views/images/tips_title.png"; }),
              1);

    // Back on the tour the bar shows its title again.
    eval("document.getElementById('back').click(); 0");
    ASSERT_TRUE(shows("Tour"));
    loop().advance(1);
    EXPECT_EQ(bar->titleView(), nullptr);
    EXPECT_FALSE(bar->titleLabel()->isHidden());

    // A picture on another host than the game server's is shown as well.
    std::string elsewhere = serverUrl();
    elsewhere.replace(elsewhere.find("127.0.0.1"), 9, "localhost");
    stack->performAction("gameweave://action/domLoaded?titleImage=" + elsewhere + "web_views/images/tips_title.png");
    auto* foreign = dynamic_cast<GWImageView*>(top()->titleView());
    ASSERT_NE(foreign, nullptr);
    ASSERT_TRUE(within([&] { return foreign->image() != nullptr; }));
    EXPECT_EQ(foreign->image()->width(), 120);
}

TEST_F(WebNavControllerTest, OnA2xSystemTheReadyPageIsPicturedAtOnce) {
    present("web_views/dashboard_welcome");
    ASSERT_TRUE(shows("Welcome"));
    ASSERT_TRUE(settle([&] { return stack->webView()->snapshot() != nullptr; }));
    auto* level = dynamic_cast<GWWebNavContentController*>(top());
    ASSERT_TRUE(level);
    // Elsewhere the first level was never frozen, so no picture of it was taken.
    stack->performAction("gameweave://action/domLoaded");
    EXPECT_EQ(stack->transitionImage()->image(), nullptr);
    // On a 2.x system the level is frozen and thawed: a picture is taken and the live page stays.
    setSystemVersionForTesting("2.2.1");
    stack->performAction("gameweave://action/domLoaded");
    setSystemVersionForTesting(std::nullopt);
    EXPECT_NE(stack->transitionImage()->image(), nullptr);
    EXPECT_FALSE(level->isFrozen());
    EXPECT_TRUE(stack->webView()->isDescendantOf(level->view()));
}

TEST_F(WebNavControllerTest, ActionsAlertsNativePagesAndDismissal) {
    present("web_views/dashboard_welcome");
    ASSERT_TRUE(shows("Welcome"));
    loop().advance(0.2);

    eval("document.getElementById('hello').click(); 0");
    ASSERT_TRUE(settle([&] { return driver.findByText("Hello") != nullptr; }));
    auto* alert = dynamic_cast<AlertView*>(driver.findByClass("AlertView"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Have fun!");
    ASSERT_TRUE(driver.pressButton("OK"));
    loop().advance(0.5);

    // A controller link: the page of that name with its options, under the level's bar button.
    eval("document.getElementById('help').click(); 0");
    ASSERT_TRUE(settle([&] { return dynamic_cast<NavHelpPage*>(top()) != nullptr; }));
    EXPECT_EQ(static_cast<NavHelpPage*>(top())->topic, "welcome");
    EXPECT_EQ(ViewControllerGameweave::webNavController(*top()), stack.get()) << "the native page knows its web stack";
    EXPECT_EQ(ViewControllerGameweave::webNavController(*stack), nullptr) << "the stack itself is in none";
    {
        auto plain = make<NavigationController>(make<NavHelpPage>());
        EXPECT_EQ(ViewControllerGameweave::webNavController(*plain->topViewController()), nullptr);
    }
    loop().advance(1);
    stack->popViewController(false);
    loop().advance(1);

    // Whatever a native page asks, the stack keeps its navigation bar over it: the way back.
    stack->pushViewController(make<BarlessPage>(), false);
    loop().advance(1);
    EXPECT_TRUE(stack->visibilityShould().showNavBar);
    EXPECT_TRUE(stack->visibilityDoes().showNavBar);
    stack->popViewController(false);
    loop().advance(1);
    auto* callbackable = dynamic_cast<GWCallbackable*>(stack.get());
    ASSERT_TRUE(callbackable);
    EXPECT_TRUE(callbackable->canReceiveCallbacksNow());

    // The six actions of the stack, by key.
    std::vector<std::string> keys;
    for (const auto& entry : stack->actionMap()) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"/addBarButton", "/alert", "/dismissNavController", "/domLoaded",
                                              "/navPop", "/startLoading"}));

    // An action nobody registered is logged and refused.
    URLRequest unknown;
    unknown.url = "gameweave://action/launchMissiles?now=1";
    EXPECT_FALSE(stack->webViewShouldStartLoad(*stack->webView(), unknown, WebNavigationType::LinkClicked));
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Unhandled action! gameweave://action/launchMissiles?now=1"),
              logged.end());

    // The page's "Close": the page hears the tap and asks to be dismissed.
    ASSERT_EQ(root->modalViewController(), stack.get());
    ASSERT_TRUE(driver.tap(top()->rightBarButton()));
    ASSERT_TRUE(within([&] { return root->modalViewController() == nullptr; }));
}

TEST_F(WebNavControllerTest, QueryOptionsAndTheEditButton) {
    using Options = GWWebNavController::Options;
    struct Case {
        const char* url;
        std::optional<Options> options;
    };
    const Case cases[] = {
        {"gameweave://action/alert?title=Hi&message=Two%20words", Options{{"title", "Hi"}, {"message", "Two words"}}},
        {"gameweave://action/navPop", std::nullopt},
        {"gameweave://action/alert?title=Hi&junk&x=", Options{{"title", "Hi"}, {"x", ""}}},   // a piece without "=" is skipped
        {"gameweave://action/alert?a=b=c", Options{{"a", "b=c"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(GWWebNavController::optionsForAction(c.url), c.options) << c.url;

    present("web_views/dashboard_welcome");
    ASSERT_TRUE(shows("Welcome"));
    // The page's titled bar button is bordered; as "Done" it takes the done style, and back.
    top()->setRightBarButton(nullptr);
    stack->performAction("gameweave://action/addBarButton?barButton=Edit");
    loop().advance(0.2);
    auto* edit = dynamic_cast<BarButton*>(top()->rightBarButton());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title(), "Edit");
    EXPECT_EQ(edit->style(), BarButtonStyle::Bordered);
    stack->didTapBarButton();
    EXPECT_EQ(edit->title(), "Done");
    EXPECT_EQ(edit->style(), BarButtonStyle::Done);
    stack->didTapBarButton();
    EXPECT_EQ(edit->title(), "Edit");
    EXPECT_EQ(edit->style(), BarButtonStyle::Bordered);
    // Pictures of the levels keep their size, in the top left corner.
    EXPECT_EQ(stack->transitionImage()->contentMode(), ContentMode::TopLeft);
}

TEST_F(WebNavControllerTest, AFailedFirstPageAlertsAndDismissesTheStack) {
    gameweave->stop();
    present("web_views/dashboard_welcome");
    ASSERT_TRUE(settle([&] { return driver.findByText("Failed to load") != nullptr; }));
    auto* alert = dynamic_cast<AlertView*>(driver.findByClass("AlertView"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Sorry, but we had a problem displaying this screen.  Please try again soon.");
    ASSERT_TRUE(within([&] { return root->modalViewController() == nullptr; }));
    ASSERT_TRUE(driver.pressButton("OK"));
    loop().advance(0.5);
}

}  // namespace
}  // namespace gw::testing
