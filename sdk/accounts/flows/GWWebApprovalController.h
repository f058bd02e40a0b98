#pragma once
// The approval question as a page of the game server ("web_views/simple_intro/<game>"), in place of
// the native page when the game's own layout or class makes it what "UserWeaveApproval" loads (the
// SDK's own names give the native page). The page loads out of sight, behind the game; the flow is
// shown 1 s after the page has loaded and laid out (its body's class is "ipad", "landscape" or
// "portrait"), or 5 s after loading began in any case, or at once when the dashboard is launched. A
// page that has still not loaded 4 s after being shown, fails to load, or is not the approval page (an
// error page of the server, an empty page) is replaced by the native page with the same delegates;
// the player sees no error. The page's links "gameweave:approve" and "gameweave:decline" answer as
// the native page's buttons do. Main thread only.

#include "platform/foundation/RunLoop.h"
#include "sdk/dashboard/web/GWWebViewController.h"
#include "sdk/kernel/GWDelegate.h"

namespace gw {

class GWWebApprovalController : public GWWebViewController {
public:
    static constexpr double kShowAfterLoadSeconds = 1.0;
    static constexpr double kShowAnywaySeconds = 5.0;
    static constexpr double kNativeAfterShowSeconds = 4.0;

    ~GWWebApprovalController() override;

    // Copies both delegates.
    void setApprovedDelegate(const GWDelegate& approved, const GWDelegate& denied);
    // Shows the flow (the active intro container) once; later calls do nothing.
    void show();
    bool isShown() const { return mIsShown; }
    bool isLoaded() const { return mIsLoaded; }
    // The approval page has loaded and laid out; it shows kShowAfterLoadSeconds later.
    bool hasLaidOut() const { return mLaidOut; }

    std::string getTitle() override { return "Approve GW"; }
    // "web_views/simple_intro/<the game's display name, percent-escaped>".
    std::string getAction() override;
    // The base's actions and "approve", "decline".
    DispatchTable getDispatchDictionary() override;
    void _webActionApprove();
    void _webActionDecline();

    // Timer and delayed-call targets.
    void switchToNativeIfNotYetLoaded();
    void webViewDidFinishDelayedLoad(WebView& webView);

    // Loads the page out of sight and starts the 5-s timer.
    void loadWebContentOutOfSight();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void webViewDidFinishLoad(WebView& webView) override;
    void webViewDidFailLoad(WebView& webView, const WebError& error) override;
    std::string className() const override { return "GWWebApprovalController"; }

private:
    // The page could not serve: the native page takes its place (and the flow is shown).
    void switchToNative(const WebError& error);
    void stopTimers();
    // The web view waiting in the game's window (while the flow is not shown) leaves it.
    void leaveGameWindow();

    GWDelegate mApprovedDelegate, mDeniedDelegate;
    Ref<Timer> mLoadingTimeoutTimer;  // the 5-s timer, then the 4-s one
    Ref<WebView> mWaitingWebView;     // the web view while it waits in the game's window
    bool mIsShown = false;
    bool mIsLoaded = false;
    bool mLaidOut = false;
    bool mStopping = false;   // the 4-s timer stopped the load: its cancellation is the failure
    bool mFinished = false;   // answered, or replaced by the native page: later loads mean nothing
};

}  // namespace gw
