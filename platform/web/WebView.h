#pragma once
// A view that shows web pages: server pages whose scripts run against a real DOM, that native code
// scripts and reads synchronously, and that call native code by navigating to addresses of custom
// schemes, which the delegate sees first and refuses. Built on WPE WebKit; the page is rendered by the
// engine's own processes and its frames are drawn by the compositor like any other view's content,
// under the view's alpha, transform and animations.
//
// Safety: the engine gets no security updates from the distribution, so a view loads pages and their
// resources only over http and https from the hosts of allowedHosts() (our own servers); every other
// address is refused, new windows never open, and downloads never start.
//
// Everything is asynchronous inside and runs on the main thread's run loop: a load returns at once and
// its outcome reaches the delegate later. The one exception is stringByEvaluatingJavaScriptFromString,
// which runs the main loop until the page answers.
//
// Cookies are shared with the platform's HTTP cookie store in both directions: the store's cookies go
// to the page with every load, and cookies the page's server or scripts set land in the store.
//
// Pixels: the page is laid out at the view's size in points and rendered at the scale the compositor
// draws it with. When the view is not opaque and its background colour is clear, the page's own
// background is transparent (what lies below shows where the page paints nothing); otherwise it is
// white. The engine draws its next frame once the last one has been shown (or after a tenth of a
// second when the view is off screen).
//
// Input: the window's touches act as a finger does on the phone: a touch that stays in place clicks
// (mouse button 1, pressed and released where it ends) and one that moves scrolls the page's document
// with the finger. A touch makes the view the first responder, which then receives the window's
// keyboard.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/URLRequest.h"
#include "platform/media/KeyEvent.h"
#include "platform/ui/Picture.h"
#include "platform/ui/View.h"
#include "platform/web/WebViewDelegate.h"

namespace gw {

class WebView : public View {
public:
    // The hosts every new view allows until told otherwise: empty, so a view loads nothing from the
    // network until its owner names its servers.
    explicit WebView(const Rect& frame = {});
    ~WebView() override;

    // The delegate; not retained (its owner clears it, or outlives the view). Null: every navigation
    // allowed by the policy goes ahead and nobody hears of loads.
    WebViewDelegate* delegate() const { return delegate_; }
    void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }

    // Policy ------------------------------------------------------------------------------------------
    // Host names (compared without case; "127.0.0.1", "api.example.com") whose http and https
    // addresses, on any port, the page and its resources may load from. Takes effect with the next load.
    void setAllowedHosts(std::vector<std::string> hosts);
    const std::vector<std::string>& allowedHosts() const { return allowedHosts_; }
    // Whether the policy lets this view load `url` (also true for about:, data: and blob: addresses).
    bool isAllowedURL(const std::string& url) const;

    // Loading ----------------------------------------------------------------------------------------
    // Loads `request`: its URL, method, header fields and body. The delegate is asked first (as Other).
    // A request with a body (a POST) is sent byte for byte through the platform's URL connection and
    // its reply shown as the page at the reply's address; a reload or going back to it asks again
    // without the body. The request's time-outs hold for the page's own reply, counted on the main run
    // loop's clock as the URL connection counts them: a reply that makes no progress for
    // `timeoutInterval` seconds, or has not fully arrived after `totalTimeoutInterval`, stops the load,
    // which fails with kTimedOut.
    void loadRequest(const URLRequest& request);
    // A GET of `url`.
    void loadURL(const std::string& url);
    // Shows `html` (UTF-8) as if it came from `baseURL`, which resolves its relative addresses and is
    // what the delegate is asked about; an empty base is "about:blank". The policy still governs what
    // the page then loads.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // Stops the current load; the delegate hears a failure with kCancelled when one was under way.
    void stopLoading();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;
    // The request of the page shown or being loaded (its URL; the method and body of a POST), or an
    // empty URL before the first load.
    URLRequest request() const;
    // The page's title, empty when it has none.
    std::string title() const;

    // Scripts ----------------------------------------------------------------------------------------
    // Runs `script` in the page's main frame and answers its value as text: a string as it is, a number
    // or a boolean as JavaScript prints it, an object through its toString(); an empty string for
    // undefined, null, a thrown exception, or no answer within scriptTimeout() seconds. Runs the main
    // run loop (timers, sources and posted tasks included) until the answer arrives; main thread only.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    // Real seconds the call above waits; 5 by default.
    double scriptTimeout() const { return scriptTimeout_; }
    void setScriptTimeout(double seconds) { scriptTimeout_ = seconds; }

    // The phone's display settings, kept for the pages that set them. Pages are laid out with their own
    // viewport either way, and nothing in them is turned into links.
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
    unsigned dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(unsigned types) { dataDetectorTypes_ = types; }

    // Pixels -----------------------------------------------------------------------------------------
    // The last frame the engine rendered (premultiplied RGBA at the rendering scale), or null before the
    // first one.
    Ref<Picture> snapshot() const;
    // Frames received from the engine so far.
    long frameCount() const { return frameCount_; }
    // Runs the main loop until frameCount() exceeds `count`, at most `realTimeout` real seconds;
    // answers whether it did. Note the count before changing the page, then wait for a frame after it.
    bool waitForFrameAfter(long count, double realTimeout = 5.0);
    // Pixels rendered per point; follows the compositor's scale when the view is drawn (1 at first).
    double renderingScale() const { return scale_; }

    // Input ------------------------------------------------------------------------------------------
    // Keys of the window's keyboard while the view is the first responder; `text` is what the key types.
    void keyDown(const KeyEvent& event) override;
    void keyUp(const KeyEvent& event) override;
    bool canBecomeFirstResponder() const override { return true; }
    void touchesBegan(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesMoved(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesCancelled(const ViewTouches& touches, const ViewTouchEvent& event) override;

    // View -------------------------------------------------------------------------------------------
    void draw(GraphicsContext& context, const Rect& rect) override;
    // The page is laid out again at the view's new size.
    void layoutSubviews() override;
    std::string displayText() const override { return title(); }

    // Internal: the engine's side of the view.
    struct Engine;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    friend struct Engine;
    // Starts the engine's view on first use; false (logged) when the engine cannot run here or the
    // call came from another thread than the main one.
    bool ensureEngine();
    // Tells the delegate, from the loop, that the load of `url` failed because the engine could not run.
    void failWithoutEngine(const std::string& url);
    // The page's pixel under the first of `touches`.
    Point pagePoint(const ViewTouches& touches) const;
    void sendPointerMotion(Point page, bool pressed);
    void sendPointerButton(Point page, bool pressed);
    // Scrolls the page's document as a finger moving by (dx, dy) page pixels does.
    void scrollPage(double dx, double dy);

    WebViewDelegate* delegate_ = nullptr;   // not retained
    std::vector<std::string> allowedHosts_;
    double scriptTimeout_ = 5.0;
    bool scalesPageToFit_ = false;
    unsigned dataDetectorTypes_ = 0;
    double scale_ = 1.0;
    long frameCount_ = 0;
    // The touch under way: where it began and last was (page pixels), and whether it became a scroll.
    Point touchStart_, touchLast_;
    bool touchScrolls_ = false;
    std::unique_ptr<Engine> engine_;   // null until first used
    std::string engineError_;          // why the engine could not start, empty while it could
};

}  // namespace gw
