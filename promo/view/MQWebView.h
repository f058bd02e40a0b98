#pragma once
// The promotion client's one view: a full-screen overlay that the game adds to its window when a
// service starts and removes when it ends. It holds the web view (an MQWebPage: the platform's web view
// behind the small interface the overlay uses) that runs the promotion service's core script, a gray dimming overlay with a dark rounded box that covers the screen until
// content is ready, the command dispatcher that turns the page's navigations into commands, and a
// serial queue for its animations.
//
// Operations call it from queue threads: every page load, script evaluation and touch of the view
// tree is carried to the main thread and waited for. The view tree itself (adding it to a window,
// the view hooks) belongs to the main thread.

#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"
#include "promo/ops/MQOperationData.h"
#include "promo/view/MQWebPage.h"
#include "promo/view/MQWebViewDelegateWrapper.h"

namespace gw {

class MQRoundedRectView;
class MQWebViewCommandDispatcher;

class MQWebView : public View, private MQWebPageClient, private MQWebViewDelegate {
public:
    // Builds the overlay on the main thread, with the page the product makes (MQWebPage::create).
    MQWebView();
    ~MQWebView() override;

    // The preload's identity; null until the first setData.
    Ref<MQOperationData> data() const;
    // Replaces the identity unless `data` equals it, and then drops the dispatcher: the next use
    // makes a fresh one, with a new client secret and its counter at 0.
    void setData(const Ref<MQOperationData>& data);
    // The command dispatcher of the current data, made on first use (with the background-colour
    // command of the view registered).
    Ref<MQWebViewCommandDispatcher> dispatcher();

    // The page's delegate stack; the view itself is its bottom delegate.
    void pushDelegate(MQWebViewDelegate* delegate, Object* owner);
    void popDelegate();

    // Page loads and scripts, on the main thread (waited for from other threads).
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void loadRequest(const URLRequest& request);
    // The script's result as text; nullopt when the page cannot evaluate it.
    std::optional<std::string> stringByEvaluatingJavaScriptFromString(const std::string& script);
    std::optional<std::string> stringByRequestingBundleToken();
    std::optional<std::string> stringByRequestingBootstrapScript();
    std::optional<std::string> stringByRequestingBootstrapCommands();
    std::optional<std::string> stringByRequestingBootstrapHash();
    void runClientBootstrapJavaScript(const std::string& script);
    // Has the page's core ask for its next instructions: "marquee.core.notify()".
    void notifyMarqueeCore();
    // Calls the page's `callback` with the chain hash and the JSON of `result` ("null" for none):
    // "<callback>.call(null, <hash>, <result>)".
    void runDispatchCallback(const std::string& callback, const std::string& hash, const std::optional<Value>& result);

    // Fades the page in and the dimming out (0.5 s each, behind any slide still queued), then makes
    // the view gray and opaque; runs the main loop for 0.8 s so the fade plays before the caller
    // goes on. From other threads it is carried to the main thread and waited for.
    void showWebView();
    void endShowingWebView();
    // Sets up the dimmed loading state and queues the overlay's 0.5 s slide.
    void prepareToBeShown();
    // Turns the view upright for the status bar's orientation within `superview`, sizes it to the
    // screen less the status bar and centres it on the application frame.
    void rotateAndResizeToUpright(View* superview);
    // The page's background-colour command: accepted, and nothing changes.
    std::optional<Value> setWebviewBackgroundColor(const Value& query);

    void willMoveToSuperview(View* newSuperview) override;
    void didMoveToSuperview() override;

    // The parts, for the game's window and for tests.
    MQWebPage* webView() const { return webView_.get(); }
    View* overlayView() const { return overlayView_.get(); }
    MQRoundedRectView* spinnerView() const { return spinnerView_.get(); }
    OperationQueue* animationQueue() const { return animationQueue_.get(); }
    // The delegate stack's depth, the view itself included; for tests.
    size_t delegateCount() const { return delegates_.size(); }

private:
    // The page's client: every call goes to the delegate stack.
    bool pageShouldStartLoad(const std::string& url) override;
    void pageDidStartLoad() override;
    void pageDidFinishLoad() override;
    void pageDidFailLoad(const std::string& error) override;
    // The view as bottom delegate: command URLs go to the dispatcher and stay off the page.
    bool handles(Call call) const override { return call == Call::ShouldStartLoad; }
    bool webViewShouldStartLoad(MQWebView& view, const std::string& url) override;

    Ref<MQWebPage> webView_;
    Ref<View> overlayView_;
    Ref<MQRoundedRectView> spinnerView_;
    Ref<OperationQueue> animationQueue_;
    MQWebViewDelegateWrapper delegates_;

    mutable std::mutex mutex_;  // guards data_ and dispatcher_
    Ref<MQOperationData> data_;
    Ref<MQWebViewCommandDispatcher> dispatcher_;
};

}  // namespace gw
