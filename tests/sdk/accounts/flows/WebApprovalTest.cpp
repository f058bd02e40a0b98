// The first run with the server's approval page: loaded out of sight, shown once it has laid out (or
// after 5 s in any case), answered through its links, and replaced by the native page when the server
// sends something else or the page does not come in time. Against the loopback Gameweave server in the
// real web view, on the virtual clock.

#include <sqlite3.h>

#include "platform/foundation/UserDefaults.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/flows/GWIntroPresenter.h"
#include "sdk/accounts/flows/GWNewAccountController.h"
#include "sdk/accounts/flows/GWUserWeaveApprovalController.h"
#include "sdk/accounts/flows/GWWebApprovalController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "server/http/FailureControls.h"
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"

namespace gw::testing {
namespace {

constexpr const char* kPage = "web_views/simple_intro/Brainloaf";

class WebApprovalTest : public AccountFlowTest {
protected:
    // Starts the SDK never asked, with the web approval, and answers the page waiting out of sight.
    GWWebApprovalController* startFirstRun() {
        webApproval = true;
        startSdk(false);
        loop().runUntilIdle();
        GWIntroNavigationController* waiting = GWIntroPresenter::held();
        EXPECT_NE(waiting, nullptr) << "the flow waits for its page";
        if (!waiting) return nullptr;
        return dynamic_cast<GWWebApprovalController*>(waiting->navController()->topViewController());
    }
    // Waits (in real time, the virtual clock standing) until the page has loaded and laid out. (The web
    // view tells that it is loading a moment after the server has the request, so "not loading" alone
    // can come before the load.)
    void waitForLoad(GWWebApprovalController* page) {
        ASSERT_TRUE(runUntil([&] { return page->hasLaidOut(); }));
        EXPECT_EQ(requestsTo(kPage), 1u);
        loop().runUntilIdle();
    }
    std::string storedApproval() const { return UserDefaults::standard().stringForKey("GameweaveUserOptionUserWeaveApproval"); }
    void click(GWWebApprovalController* page, const char* id) {
        page->webView()->stringByEvaluatingJavaScriptFromString(std::string("document.getElementById('") + id + "').click();");
    }
};

TEST_F(WebApprovalTest, ThePageIsShownASecondAfterItLoadedAndApprovingLeadsToTheAccountCheck) {
    Ref<GWWebApprovalController> page(startFirstRun());
    ASSERT_NE(page, nullptr);
    waitForLoad(page.get());
    EXPECT_FALSE(page->isShown()) << "not before it has laid out";
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    EXPECT_EQ(page->webView()->stringByEvaluatingJavaScriptFromString("document.getElementById('title').textContent"),
              "Brainloaf is Gameweave Enabled!");

    loop().advance(GWWebApprovalController::kShowAfterLoadSeconds);
    loop().runUntilIdle();
    ASSERT_TRUE(page->isShown());
    ASSERT_NE(GWIntroPresenter::presented(), nullptr);
    GWIntroNavigationController* shown = GWIntroPresenter::presented();
    EXPECT_EQ(top<GWWebApprovalController>(), page.get());
    page->show();
    EXPECT_EQ(GWIntroPresenter::presented(), shown) << "a second show presents nothing again";
    settle();
    EXPECT_DOUBLE_EQ(page->webView()->alpha(), 1.0);
    EXPECT_EQ(requestsTo("bootstrap.xml"), 0u) << "nothing is sent for the player before approval";

    click(page.get(), "approve");
    settle();  // the account check slides in on the approval's stack, then asks the server
    ASSERT_TRUE(runUntil([this] { return top<GWNewAccountController>() != nullptr; }));
    EXPECT_EQ(storedApproval(), "YES");
    settle(GWWebApprovalController::kShowAnywaySeconds + GWWebApprovalController::kNativeAfterShowSeconds);
    EXPECT_NE(top<GWNewAccountController>(), nullptr) << "no timer of the approval page fires after the answer";
}

TEST_F(WebApprovalTest, DecliningOnThePageStoresTheRefusalAndClosesTheFlow) {
    Ref<GWWebApprovalController> page(startFirstRun());
    ASSERT_NE(page, nullptr);
    waitForLoad(page.get());
    settle(GWWebApprovalController::kShowAfterLoadSeconds);
    ASSERT_TRUE(page->isShown());
    click(page.get(), "decline");
    ASSERT_TRUE(runUntil([this] { return storedApproval() == "NO"; }));
    settle(GWWebApprovalController::kNativeAfterShowSeconds);
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    EXPECT_EQ(GWIntroPresenter::held(), nullptr);
    EXPECT_TRUE(GameweaveSession::areErrorScreensAllowed());
    EXPECT_EQ(requestsTo("bootstrap.xml"), 0u);
}

TEST_F(WebApprovalTest, LaunchingTheDashboardShowsTheWaitingPageAtOnce) {
    server->failures().set(kPage, server::FailureRule::of(server::FailureRule::Kind::Hold));
    Ref<GWWebApprovalController> page(startFirstRun());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([this] { return server->failures().waiting() == 1; }));
    // A game without offline boards (the bundle's configuration gives some, which would open their
    // dashboard instead of asking).
    ASSERT_EQ(sqlite3_exec(GameweaveSession::getOfflineDatabaseHandle(), "DELETE FROM leaderboards", nullptr, nullptr, nullptr),
              SQLITE_OK);
    Gameweave::launchDashboard();
    EXPECT_TRUE(page->isShown());
    EXPECT_EQ(top<GWWebApprovalController>(), page.get()) << "the one flow, not a second approval";
    server->failures().clearAll();
}

TEST_F(WebApprovalTest, ShuttingDownWhileThePageWaitsLeavesNothingInTheGameWindow) {
    Ref<GWWebApprovalController> page(startFirstRun());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->webView()->superview(), window.get()) << "it loads behind the game";
    Gameweave::shutdown();
    EXPECT_EQ(GWIntroPresenter::held(), nullptr);
    page.reset();
    for (const Ref<View>& view : window->subviews()) EXPECT_EQ(dynamic_cast<WebView*>(view.get()), nullptr);
}

TEST_F(WebApprovalTest, AnErrorPageIsReplacedByTheNativePageAtOnce) {
    server->failures().set(kPage, server::FailureRule::withStatus(500, "<html><body>Something went wrong</body></html>"));
    Ref<GWWebApprovalController> page(startFirstRun());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([this] { return top<GWUserWeaveApprovalController>() != nullptr; }))
        << "shown with the native page, no time passing";
    EXPECT_FALSE(ViewDriver::isOnScreen(page->webView()));

    // The native page answers with the same delegates: approving goes on to the account check.
    settle();
    ASSERT_TRUE(driver.pressButton("Use Gameweave"));
    settle();
    ASSERT_TRUE(runUntil([this] { return top<GWNewAccountController>() != nullptr; }));
    EXPECT_EQ(storedApproval(), "YES");
}

TEST_F(WebApprovalTest, APageThatNeverLoadsIsShownAfterFiveSecondsAndReplacedFourSecondsLater) {
    server->failures().set(kPage, server::FailureRule::of(server::FailureRule::Kind::Hold));
    Ref<GWWebApprovalController> page(startFirstRun());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([this] { return server->failures().waiting() == 1; }));
    loop().advance(GWWebApprovalController::kShowAnywaySeconds - 0.1);
    EXPECT_FALSE(page->isShown());
    loop().advance(0.1);
    loop().runUntilIdle();
    ASSERT_TRUE(page->isShown());
    EXPECT_EQ(top<GWWebApprovalController>(), page.get());
    EXPECT_DOUBLE_EQ(page->webView()->alpha(), 0.0) << "the page that has not loaded stays transparent";

    loop().advance(GWWebApprovalController::kNativeAfterShowSeconds);
    loop().runUntilIdle();
    EXPECT_NE(top<GWUserWeaveApprovalController>(), nullptr);
    server->failures().clearAll();
}

}  // namespace
}  // namespace gw::testing
