#include "sdk/accounts/flows/GWWebApprovalController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/flows/GWIntroPresenter.h"
#include "sdk/accounts/flows/GWUserWeaveApprovalController.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/kernel/URLRequestParameter.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {
namespace {

const Color kGrey = Color::white(0.5);

bool isApprovalLayout(const std::string& bodyClass) {
    return bodyClass == "ipad" || bodyClass == "landscape" || bodyClass == "portrait";
}

}  // namespace

GWWebApprovalController::~GWWebApprovalController() {
    stopTimers();
    leaveGameWindow();
}

void GWWebApprovalController::leaveGameWindow() {
    if (Ref<WebView> waiting = std::move(mWaitingWebView)) {
        if (!isViewLoaded() || waiting->superview() != view()) waiting->removeFromSuperview();
    }
}

void GWWebApprovalController::stopTimers() {
    if (mLoadingTimeoutTimer) mLoadingTimeoutTimer->invalidate();
    mLoadingTimeoutTimer.reset();
    RunLoop::main().cancelPerforms(this);
}

void GWWebApprovalController::setApprovedDelegate(const GWDelegate& approved, const GWDelegate& denied) {
    mApprovedDelegate = approved;
    mDeniedDelegate = denied;
}

std::string GWWebApprovalController::getAction() {
    return "web_views/simple_intro/" +
           URLRequestParameter::stringByAddingURIPercentEscapesUsingEncoding(GameweaveSession::applicationDisplayName());
}

GWWebViewController::DispatchTable GWWebApprovalController::getDispatchDictionary() {
    DispatchTable table = GWWebViewController::getDispatchDictionary();
    table["approve"] = [](GWWebViewController& page, const auto&) {
        static_cast<GWWebApprovalController&>(page)._webActionApprove();
        return true;
    };
    table["decline"] = [](GWWebViewController& page, const auto&) {
        static_cast<GWWebApprovalController&>(page)._webActionDecline();
        return true;
    };
    return table;
}

void GWWebApprovalController::loadWebContentOutOfSight() {
    loadWebContent();
    view()->setBackgroundColor(kGrey);
    WebView* web = webView();
    web->setBackgroundColor(kGrey);
    web->setAlpha(0);
    Rect bounds = GWDashboardHost::current().dashboardBounds();
    web->setFrame(Rect(0, 0, bounds.width(), bounds.height()));
    // Laid out in the game's window, behind the game, until the flow is shown.
    if (View* window = GameweaveDashboardLaunch::getTopApplicationWindow()) {
        window->addSubview(web);
        window->sendSubviewToBack(web);
        mWaitingWebView = Ref<WebView>(web);
    }
    mLoadingTimeoutTimer = RunLoop::main().performAfterDelay(kShowAnywaySeconds, [this] { show(); }, this);
}

void GWWebApprovalController::webViewDidFinishLoad(WebView& web) {
    if (mFinished || mIsLoaded) return;
    std::string bodyClass = web.stringByEvaluatingJavaScriptFromString("document.body.className");
    if (!isApprovalLayout(bodyClass)) {
        WebError error;
        error.domain = "ServerError";
        error.code = 0;
        error.description = "The approval page did not come (body class \"" + bodyClass + "\").";
        webViewDidFailLoad(web, error);
        return;
    }
    mLaidOut = true;
    Ref<WebView> keep(&web);
    RunLoop::main().performAfterDelay(kShowAfterLoadSeconds, [this, keep] { webViewDidFinishDelayedLoad(*keep); }, this);
}

void GWWebApprovalController::webViewDidFinishDelayedLoad(WebView& web) {
    if (mFinished) return;
    GWWebViewController::webViewDidFinishLoad(web);
    mIsLoaded = true;
    ViewAnimation::begin("webApprovalFadeIn");
    web.setAlpha(1);
    ViewAnimation::commit();
    show();
}

void GWWebApprovalController::show() {
    if (mIsShown) return;
    mIsShown = true;
    if (mLoadingTimeoutTimer) mLoadingTimeoutTimer->invalidate();
    mLoadingTimeoutTimer.reset();
    Ref<GWWebApprovalController> self(this);
    // As the root's modal content, or over an open dashboard hub as its modal page: presented as the
    // root's modal content there, the flow would wait behind the hub until the player closed it, and
    // the approval the dashboard asked for would never appear.
    if (GWIntroNavigationController* container = GWIntroNavigationController::activeIntroNavigationController())
        GWIntroPresenter::presentApproval(Ref<GWIntroNavigationController>(container));
    if (!mIsLoaded)
        mLoadingTimeoutTimer =
            RunLoop::main().performAfterDelay(kNativeAfterShowSeconds, [this] { switchToNativeIfNotYetLoaded(); }, this);
}

void GWWebApprovalController::switchToNativeIfNotYetLoaded() {
    if (mIsLoaded || mFinished) return;
    mStopping = true;
    webView()->stopLoading();
    // The engine reports the stopped load as cancelled (see webViewDidFailLoad); when nothing was
    // loading any more it reports nothing, and the page is replaced here.
    if (!mFinished) {
        WebError error;
        error.domain = WebError::kURLDomain;
        error.code = WebError::kTimedOut;
        error.description = "The approval page did not load in time.";
        switchToNative(error);
    }
}

void GWWebApprovalController::webViewDidFailLoad(WebView& web, const WebError& error) {
    if (mFinished) return;
    // A load replaced by the next one, or a link this page acted on, is no failure; the 4-s timer's own
    // stop is.
    bool interrupted = (error.domain == WebError::kURLDomain && error.code == WebError::kCancelled) ||
                       (error.domain == WebError::kWebKitDomain && error.code == WebError::kFrameLoadInterrupted);
    if (interrupted && !mStopping) return;
    (void)web;
    switchToNative(error);
}

void GWWebApprovalController::switchToNative(const WebError& error) {
    logf("Error Loading Webview: %s %d %s", error.domain.c_str(), error.code, error.description.c_str());
    mFinished = true;
    stopTimers();
    Ref<GWWebApprovalController> keep(this);
    Ref<GWUserWeaveApprovalController> native =
        dynamicRefCast<GWUserWeaveApprovalController>(GWControllerLoader::load("UserWeaveApproval", nullptr));
    // When this page is what the game's layouts give for "UserWeaveApproval", the name brings back
    // another web page, which nobody loads: the player would be left without the question. The
    // native page's own class stands in then.
    if (!native) native = make<GWUserWeaveApprovalController>();
    native->setApprovedDelegate(mApprovedDelegate, mDeniedDelegate);
    if (GWIntroNavigationController* container = GWIntroNavigationController::activeIntroNavigationController())
        container->setFullscreenFrame(false, false);
    leaveGameWindow();
    if (NavigationController* nav = navigationController()) {
        nav->popViewController(false);
        nav->pushViewController(native, false);
    }
    mIsLoaded = true;
    show();
}

void GWWebApprovalController::viewWillAppear(bool animated) {
    mWaitingWebView.reset();  // the base puts it into this page's view
    GWWebViewController::viewWillAppear(animated);
    webView()->setAlpha(mIsLoaded ? 1 : 0);
    view()->sizeToFit();
}

void GWWebApprovalController::viewDidAppear(bool animated) {
    GWWebViewController::viewDidAppear(animated);
    webView()->setAlpha(mIsLoaded ? 1 : 0);
}

void GWWebApprovalController::_webActionApprove() {
    Ref<GWWebApprovalController> keep(this);
    mFinished = true;
    stopTimers();
    GameweaveLogin::userDidApproveWeave(true, mApprovedDelegate);
    if (GWIntroNavigationController* container = GWIntroNavigationController::activeIntroNavigationController())
        container->setFullscreenFrame(false, true);
}

void GWWebApprovalController::_webActionDecline() {
    Ref<GWWebApprovalController> keep(this);
    mFinished = true;
    stopTimers();
    GameweaveLogin::userDidApproveWeave(false);
    GameweaveSession::allowErrorScreens(true);
    GameweaveLogin::dismissRootControllerOrItsModal();
    mDeniedDelegate.invoke();
}

}  // namespace gw
