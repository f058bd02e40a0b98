// The promotion client against the loopback Marquee server, headless, with the real web view:
// preload and bootstrap, a service's command through the bridge and its callback, dismissal, a game's
// page opened from its card (in the view or the system's browser), the next-service rules and the
// refused bootstrap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/ExternalURLOpener.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/URLConnection.h"
#include "promo/facade/MQOperationController.h"
#include "promo/bridge/MQWebViewCommandDispatcher.h"
#include "promo/facade/Marquee.h"
#include "promo/resources/MQResources.h"
#include "promo/util/MQClientConstants.h"
#include "promo/util/MQEndpoint.h"
#include "promo/view/MQPlatformWebPage.h"
#include "server/marquee/MarqueeServer.h"
#include "server/marquee/PromotionPage.h"
#include "tests/platform/ui/UITest.h"
#include "tests/promo/MarqueeTestSupport.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/LoopbackServer.h"

namespace gw {
namespace {

// What the game does: puts the view into its window on load and takes it out on the other calls.
class GameDelegate : public MQRequestDelegate {
public:
    // The host is kept as a plain pointer, so it must outlive every load call the delegate
    // receives.
    explicit GameDelegate(View* host) : host_(host) {}
    void marqueeDidLoadWithContext(MQWebView* view, Object*) override {
        record("load");
        host_->addSubview(view);
    }
    void marqueeDidFailWithError(MQWebView* view, const std::string& error, Object*) override {
        // The error text becomes part of the entry, so one comparison of the list checks the order
        // of the calls and the message together, as in "fail Service manually aborted."
        record("fail " + error);
        view->removeFromSuperview();
    }
    void marqueeWasDismissedWithContext(MQWebView* view, Object*) override {
        record("dismiss");
        view->removeFromSuperview();
    }
    std::vector<std::string> calls() const {
        // Returns a copy made under the lock, so a test can compare it while further calls are
        // being recorded.
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool allOnMain() const { return allOnMain_; }

private:
    void record(std::string call) {
        // One call from another thread clears the flag for good. It is atomic because it is
        // written before the lock is taken.
        if (!RunLoop::isMainThread()) allOnMain_ = false;
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    View* host_;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::atomic<bool> allOnMain_{true};
};

class MarqueeClientTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        buildGameScreen();
        // The server must be running before the client is given its address. If the start fails,
        // the assertion leaves SetUp and GoogleTest skips the test body, though TearDown still
        // runs.
        ASSERT_TRUE(server.start());
        MQEndpoint::setApiBaseURL(server.baseUrl());
    }
    void TearDown() override {
        if (HasFailure()) log.dump();
        // The order matters: animations are settled while the shared view still exists, then the
        // client is reset, and only then does the server it talks to stop.
        test::settleAnimations(loop(), MQOperationController::sharedView().get());
        Marquee::reset();
        server.stop();
        UITest::TearDown();
    }
    bool logged(const std::string& text) const { return log.contains(text); }
    bool waitFor(const std::function<bool()>& done, double seconds = test::kRealTimeBound) { return loop().runUntil(done, seconds); }
    bool preloadAndWait() {
        // The preload returns before the bootstrap has ended, so the wait below looks for either
        // outcome, and for an empty dispatch queue so that no command is still under way. A true
        // result therefore does not mean success: with an unreachable server it comes from
        // errorBootstrapped(), and a test that cares must check which flag is set.
        Marquee::preloadWithPublisherToken(kMQPublisherToken, false);
        auto view = MQOperationController::sharedView();
        return waitFor([&] {
            auto data = view->data();
            return data && (data->bootstrapped() || data->errorBootstrapped()) &&
                   view->dispatcher()->dispatches()->operationCount() == 0;
        });
    }
    // The page of service `path` has had its games vouched for through the command bridge, shows
    // them, and the client waits for its dismissal.
    bool waitUntilShown(const std::string& path) {
        auto view = MQOperationController::sharedView();
        // The service name is compared first because inService gives "" while there is no frame,
        // and "" would pass the test against "0" games. The listener is part of the condition so
        // that a test may click the dismiss button as soon as this returns true.
        return waitFor([&] {
            return inService("document.body.dataset.service") == path &&
                   inService("document.body.dataset.verified") == "true" &&
                   inService("String(document.querySelectorAll('.game').length)") != "0" &&
                   view->dispatcher()->hasListenerForPath("/services/dismiss");
        });
    }
    std::string inService(const std::string& script) {
        auto view = MQOperationController::sharedView();
        // The service page lives in the frame mq_service inside the view's own page. The inner
        // function's parameter is also called document and hides the outer one, so
        // "document.body.dataset.service" reads the frame's body. The script is placed after a
        // return and so must be a single expression; callers wrap counts in String() to get text.
        // A missing frame or a script without a result gives "".
        return view->stringByEvaluatingJavaScriptFromString(
                       "(function(){var f=document.getElementById('mq_service');"
                       "if(!f||!f.contentDocument)return '';return (function(document){return " + script +
                       "})(f.contentDocument);})()")
            .value_or("");
    }

    MarqueeServer server{test::loopbackGuard()};
    test::LogCapture log;
};

TEST_F(MarqueeClientTest, ChartsLoadsRunsACommandThroughTheBridgeAndIsDismissed) {
    ASSERT_TRUE(preloadAndWait());
    auto view = MQOperationController::sharedView();
    EXPECT_TRUE(view->data()->bootstrapped());
    // The fallback "?" keeps a missing token from passing as a real one.
    EXPECT_EQ(view->data()->bundleToken().value_or("?"), "0");  // the built-in bundle page's token

    auto game = make<GameDelegate>(controller->view());
    Marquee::loadChartsWithDelegate(game.get(), nullptr);
    ASSERT_TRUE(waitUntilShown("charts"));
    // Showing the service has made exactly one call; the dismissal below must add exactly one
    // more.
    EXPECT_EQ(game->calls(), std::vector<std::string>{"load"});
    EXPECT_EQ(view->superview(), controller->view());
    // The promotion as a player sees it: the charts' title, the network's games by name with their
    // pictures, the running game first, and the way back.
    EXPECT_EQ(inService("document.getElementById('title').textContent"), "Top Charts");
    EXPECT_EQ(inService("String(document.querySelectorAll('.game').length)"), "6");
    EXPECT_EQ(inService("document.querySelector('.game .name').textContent"), "Brainloaf");
    // The rects of all six cards are counted together, so more than six means that at least one
    // picture is drawn from several.
    EXPECT_EQ(inService("String(document.querySelectorAll('.game svg rect').length > 6)"), "true");
    EXPECT_EQ(inService("document.getElementById('dismiss_button').textContent"), "Back To Game");

    inService("document.getElementById('dismiss_button').click()");
    ASSERT_TRUE(waitFor([&] { return game->calls().size() == 2; }));
    EXPECT_EQ(game->calls(), (std::vector<std::string>{"load", "dismiss"}));
    // The delegate took the view out in its dismiss call, so this also shows that the call was
    // given the view that was on screen.
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_TRUE(game->allOnMain());
    EXPECT_EQ(server.refusedCount(), 0);
}

TEST_F(MarqueeClientTest, ABundlePageWithoutATokenBootstrapsWithTheEmptyOne) {
    // This template has a slot for the body only, so the page rendered from it on the next line
    // has no place for a token. Both must be set before the preload, which is when the client
    // reads the bundle page.
    ASSERT_TRUE(MQResources::setBundlesHtmlTemplate("<html><body>[[ body ]]</body></html>"));
    ASSERT_TRUE(MQResources::setBundlesHtml(MQResources::renderBundlesHtmlTemplate("unused")));
    ASSERT_TRUE(preloadAndWait());
    auto view = MQOperationController::sharedView();
    EXPECT_TRUE(view->data()->bootstrapped());
    // Compared as an optional, so a token that is absent altogether would fail here.
    EXPECT_EQ(view->data()->bundleToken(), std::optional<std::string>(""));
    EXPECT_FALSE(logged("Couldn't bootstrap without bundle token."));
}

TEST_F(MarqueeClientTest, ATappedGameOpensItsPageHereOrInTheBrowserAsTheGameAsks) {
    std::mutex openedMutex;
    std::vector<std::string> opened;
    std::atomic<bool> browserStarts{true};
    // Notes each address and answers whether a browser started. Clearing browserStarts later turns
    // the same opener into a system without a browser, while it still records what it was asked
    // for.
    ExternalURLOpener::setOpener([&](const std::string& url) {
        std::lock_guard lock(openedMutex);
        opened.push_back(url);
        return browserStarts.load();
    });
    ASSERT_TRUE(preloadAndWait());
    auto game = make<GameDelegate>(controller->view());
    Marquee::loadChartsWithDelegate(game.get(), nullptr);
    ASSERT_TRUE(waitUntilShown("charts"));
    auto tapCard = [&](const std::string& name) {
        // A NodeList has no filter method, so the array's is borrowed. The name must match a card
        // exactly: with no match, [0] is undefined, the click throws inside the page, and the test
        // fails at its next wait.
        inService("Array.prototype.filter.call(document.querySelectorAll('.game'), function (c) {"
                  " return c.querySelector('.name').textContent === " + scriptString(name) + "; })[0].click()");
    };
    // A page that is not a game's has no such data entry, and the || '' turns that into "", which
    // is what the test expects while the list is showing.
    auto shownGame = [&] { return inService("document.body.dataset.game || ''"); };
    auto notice = [&] { return inService("document.getElementById('notice').textContent"); };

    // A free game's page opens in the promotion, and leads back to the list.
    tapCard("Orbit Gardens");
    ASSERT_TRUE(waitFor([&] { return shownGame() == "orbit"; }));
    EXPECT_EQ(inService("document.querySelector('h1').textContent"), "Orbit Gardens");
    EXPECT_EQ(inService("document.getElementById('controls').style.display"), "flex");
    inService("document.getElementById('games_button').click()");
    // Coming back has to satisfy the full condition again: games vouched for, cards present and
    // the dismissal listener in place.
    ASSERT_TRUE(waitUntilShown("charts"));

    // A game sold in the store asks the client for the browser.
    tapCard("Mudslide Rally");
    ASSERT_TRUE(waitFor([&] { return notice() == "Mudslide Rally is open in your browser."; }));
    {
        std::lock_guard lock(openedMutex);
        // The list holds one address, which also proves that the free game opened earlier never
        // went to the browser.
        EXPECT_EQ(opened, std::vector<std::string>{server.baseUrl() + "/games/mudslide/"});
    }
    // Still the list: a page handed to the browser leaves the promotion where it was.
    EXPECT_EQ(shownGame(), "");

    // Without a browser the page opens here after all, and says why.
    browserStarts = false;
    tapCard("Lantern Keep");
    ASSERT_TRUE(waitFor([&] { return shownGame() == "lantern"; }));
    EXPECT_EQ(notice(), "No browser could be opened, so the page is shown here.");
    inService("document.getElementById('dismiss_button').click()");
    ASSERT_TRUE(waitFor([&] { return game->calls().size() == 2; }));
    // Opening three games in between made no calls to the delegate, and the dismissal from a
    // game's page arrives just like one from the list.
    EXPECT_EQ(game->calls(), (std::vector<std::string>{"load", "dismiss"}));
    ExternalURLOpener::setOpener({});
}

TEST_F(MarqueeClientTest, SecondRequestAbortsTheShownServiceAndRunsAfterIt) {
    ASSERT_TRUE(preloadAndWait());
    auto first = make<GameDelegate>(controller->view());
    auto second = make<GameDelegate>(controller->view());
    Marquee::loadChartsWithDelegate(first.get(), nullptr);
    ASSERT_TRUE(waitUntilShown("charts"));
    // Asked for while the charts are still on screen. The first delegate is told of the abort and
    // takes the view out, then the second one's load puts the same view back in.
    Marquee::loadServiceOperation(Marquee::communityService(second.get(), nullptr));
    ASSERT_TRUE(waitUntilShown("community"));
    EXPECT_EQ(first->calls(), (std::vector<std::string>{"load", "fail Service manually aborted."}));
    EXPECT_TRUE(logged("Aborting before service was dismissed, stopping now."));
    EXPECT_EQ(second->calls(), std::vector<std::string>{"load"});
}

TEST_F(MarqueeClientTest, ServiceAskedForDuringTheBootstrapBeginsWhenItEnds) {
    Marquee::preloadWithPublisherToken(kMQPublisherToken, false);
    // There is deliberately no wait between the preload and this request. The host here is the
    // window itself, not the controller's view, which is what makes the view turn.
    auto game = make<GameDelegate>(window.get());
    Marquee::loadChartsWithDelegate(game.get(), nullptr);
    ASSERT_TRUE(waitUntilShown("charts"));
    EXPECT_EQ(game->calls(), std::vector<std::string>{"load"});
    // The game puts the view into its landscape window: turned a quarter, the screen's size.
    auto view = MQOperationController::sharedView();
    EXPECT_EQ(view->superview(), window.get());
    // For a rotation, b is the sine of the angle, so a quarter turn gives 1. The bounds are in the
    // view's own coordinates and are not swapped by the turn, hence 480 wide and 320 high.
    EXPECT_NEAR(view->transform().b, 1.0, 1e-9);
    EXPECT_EQ(view->bounds().size.width, 480);
    EXPECT_EQ(view->bounds().size.height, 320);
}

TEST_F(MarqueeClientTest, FailedServicePageShowsTheErrorScreenUntilDismissed) {
    ASSERT_TRUE(preloadAndWait());
    // Switched on after the preload, so the bootstrap succeeds and only the service page fails.
    server.setFailServices(true);
    auto game = make<GameDelegate>(window.get());
    Marquee::loadChartsWithDelegate(game.get(), nullptr);
    auto view = MQOperationController::sharedView();
    // Reads the view's own document, not the service frame, because the error screen is shown
    // there.
    auto body = [&] { return view->stringByEvaluatingJavaScriptFromString("document.body.innerHTML").value_or(""); };
    // The page reports itself loaded just after it shows its button; the operation then listens for it.
    ASSERT_TRUE(waitFor([&] {
        return body().find("technical difficulties") != std::string::npos &&
               view->dispatcher()->hasListenerForPath("/services/dismiss");
    }));
    // The odd ".;" is right: the reason ends with its own full stop before the log line goes on.
    EXPECT_TRUE(logged("Service failed to load: The service page did not start.; loading error screen."));
    view->stringByEvaluatingJavaScriptFromString("document.getElementById('dismiss_button').click()");
    ASSERT_TRUE(waitFor([&] { return game->calls().size() == 2; }));
    // The delegate hears of an ordinary dismissal, not a failure, because the player closed the
    // error screen.
    EXPECT_EQ(game->calls(), (std::vector<std::string>{"load", "dismiss"}));
}

TEST_F(MarqueeClientTest, ForgedBootstrapHashRunsNoScriptAndServicesFail) {
    server.setForgeBootstrapHash(true);
    Marquee::preloadWithPublisherToken(kMQPublisherToken, false);
    // Waits for the refusal's log line, not for preloadAndWait, whose condition needs one of the
    // bootstrap flags.
    ASSERT_TRUE(waitFor([&] { return logged("Unauthorized bootstrap components detected."); }));
    auto view = MQOperationController::sharedView();
    auto game = make<GameDelegate>(controller->view());
    Marquee::loadChartsWithDelegate(game.get(), nullptr);
    ASSERT_TRUE(waitFor([&] { return game->calls().size() == 2; }));
    EXPECT_EQ(game->calls(), (std::vector<std::string>{"load", "fail Service failed to load."}));
    EXPECT_FALSE(view->data()->bootstrapped());
    // typeof gives the text "undefined" for a missing object, so the bootstrap's script never
    // defined it; the fallback "" would mean that the evaluation itself gave nothing.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("typeof window.marquee").value_or(""), "undefined");
}

TEST_F(MarqueeClientTest, UnreachableServiceFallsBackToTheErrorPage) {
    // Replaces the address from SetUp before the preload uses it.
    MQEndpoint::setApiBaseURL("http://127.0.0.1:" + std::to_string(test::closedLoopbackPort()));
    ASSERT_TRUE(preloadAndWait());
    auto view = MQOperationController::sharedView();
    EXPECT_TRUE(view->data()->errorBootstrapped());
    EXPECT_TRUE(logged("Bootstrap HTML failed to load"));
    auto game = make<GameDelegate>(controller->view());
    Marquee::loadChartsWithDelegate(game.get(), nullptr);
    // The operation shows the error screen once it listens for its dismissal.
    ASSERT_TRUE(waitFor([&] {
        return game->calls().size() == 1 && view->dispatcher()->hasListenerForPath("/services/dismiss");
    }));
    EXPECT_NE(view->stringByEvaluatingJavaScriptFromString("document.body.innerHTML").value_or("").find(
                  "We couldn't reach Marquee."),
              std::string::npos);
    view->stringByEvaluatingJavaScriptFromString("document.getElementById('dismiss_button').click()");
    ASSERT_TRUE(waitFor([&] { return game->calls().size() == 2; }));
    EXPECT_EQ(game->calls(), (std::vector<std::string>{"load", "dismiss"}));
}

TEST_F(MarqueeClientTest, ALaunchPageThatNeverComesFallsBackToTheErrorPageAfterTenSeconds) {
    std::atomic<bool> asked{false}, over{false};
    test::LoopbackServer silent([&](test::ServerConnection& connection) {
        asked = true;
        // Takes the request and never answers, until the test is over.
        std::string scratch;
        // Starting n at -2 gets the first read done. A positive count or -2 keeps the loop going;
        // 0, any other negative result or the end of the test stops it.
        for (int n = -2; !over && (n > 0 || n == -2);) n = connection.readSome(scratch, 20);
    });
    // Declared after the server, so it is destroyed first, even when an assertion leaves the test
    // early. The handler then sees the flag and returns while the server is being torn down.
    struct Over {
        std::atomic<bool>& over;
        ~Over() { over = true; }
    } endsBeforeTheServer{over};
    MQEndpoint::setApiBaseURL("http://127.0.0.1:" + std::to_string(silent.port()));
    Marquee::preloadWithPublisherToken(kMQPublisherToken, false);
    auto view = MQOperationController::sharedView();
    // The clock is moved only once the server has the request, so that the time-out under test is
    // already running.
    ASSERT_TRUE(waitFor([&] { return asked.load(); }));
    // The time-out fires on the main loop's clock, and the bootstrap hears of the failure there.
    loop().advance(9.5);
    // Lets work that is already due run first, so that the missing log line at 9.5 seconds means
    // something.
    loop().runUntilIdle();
    EXPECT_FALSE(logged("Bootstrap HTML failed to load"));
    // 9.5 + 1 = 10.5 seconds, just past the limit of ten.
    loop().advance(1);
    EXPECT_TRUE(logged("Bootstrap HTML failed to load: The request timed out."));
    ASSERT_TRUE(waitFor([&] { return view->data()->errorBootstrapped(); }));
}

TEST_F(MarqueeClientTest, ServerRefusesQueriesWithoutAValidSignature) {
    // The first query lacks everything; the second names its fields but carries a hash that does
    // not match.
    const std::vector<std::string> queries{"", "publisher=" + std::string(kMQPublisherToken) + "&device=d&nonce=n&hash=forged"};
    for (const std::string& query : queries) {
        URLRequest request;
        request.url = server.baseUrl() + "/launch/?" + query;
        Ref<HTTPURLResponse> response;
        // The call succeeds although the answer is 403: a refusal is still a complete HTTP
        // response, so the status is checked separately.
        ASSERT_TRUE(URLConnection::sendSynchronousRequest(request, &response, nullptr));
        EXPECT_EQ(response->statusCode(), 403) << query;
    }
    EXPECT_EQ(server.refusedCount(), 2);
}

// The game's own faults stop it with their message (the log goes to standard error again in there).
using MarqueeClientDeathTest = MarqueeClientTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has this second name.
TEST_F(MarqueeClientDeathTest, AWrongTokenOrAServiceAfterResetStopsTheProgram) {
    // The statement runs in a child process that is expected to die, so the wrong token leaves
    // this process untouched and the valid preload below can follow.
    EXPECT_DEATH(
        {
            setLogSink({});
            Marquee::preloadWithPublisherToken("not-the-token", false);
        },
        "Unexpected publisher token: not-the-token");
    ASSERT_TRUE(preloadAndWait());
    Marquee::reset();
    auto game = make<GameDelegate>(controller->view());
    // The expected text is a regular expression, hence the escaped full stop.
    EXPECT_DEATH(
        {
            setLogSink({});
            Marquee::loadChartsWithDelegate(game.get(), nullptr);
        },
        "Marquee must be preloaded before it can be used\\.");
    EXPECT_TRUE(game->calls().empty());
}

}  // namespace
}  // namespace gw
