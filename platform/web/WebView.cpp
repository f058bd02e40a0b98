/*
 * Puts a web engine behind an ordinary view: loads, scripts, touches and keys go in through the
 * engine's C interface, and its frames come back as pictures that draw() paints. The engine is
 * created on first use by ensureEngine(), and calls that give it work then pump the GLib bridge. A
 * load asks the delegate first and waits for the host filter before anything is shown; a request
 * the engine cannot send goes through WebPostLoader, and its reply is shown as bytes. Callbacks
 * that may come late check a serial or the engine's alive flag before they act.
 */
#include "platform/web/WebView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/URL.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ViewTouch.h"
#include "platform/web/GLibLoopBridge.h"
#include "platform/web/WebHostFilter.h"
#include "platform/web/WebViewEngine.h"

namespace gw {

namespace {

// A touch that moves further than this (points) scrolls rather than clicks.
constexpr double kTouchSlopPoints = 6;

// The monotonic clock counts microseconds; the milliseconds are cut to 32 bits and so wrap after
// about 49.7 days.
uint32_t nowMs() { return uint32_t(g_get_monotonic_time() / 1000); }

}  // namespace

// WebView --------------------------------------------------------------------------------------------

WebView::WebView(const Rect& frame) : View(frame) {}

WebView::~WebView() {
    // The engine lives on the main thread and must end there (the library aborts otherwise); views end
    // there (see View).
    engine_.reset();
    GLibLoopBridge::shared().pump();
}

bool WebView::ensureEngine() {
    if (!RunLoop::isMainThread()) {
        logf("WebView: called from another thread than the main one; ignored");
        return false;
    }
    GLibLoopBridge::shared().pump();
    if (engine_) return true;
    auto engine = std::make_unique<Engine>(this);
    std::string error;
    if (!engine->start(&error)) {
        engineError_ = error.empty() ? "The web engine could not start." : error;
        logf("WebView: %s", engineError_.c_str());
        return false;
    }
    // Stored only after a successful start: a failed engine is destroyed on return, engine_ stays
    // null, and the next call tries again.
    engine_ = std::move(engine);
    return true;
}

void WebView::failWithoutEngine(const std::string& url) {
    if (!RunLoop::isMainThread()) return;
    WebError error;
    error.description = engineError_;
    error.failingURL = url;
    Ref<WebView> self(this);
    // Posted, so the delegate is not called from inside the load call. The delegate is read when
    // the task runs, which respects one cleared or replaced meanwhile.
    RunLoop::main().post([self, error] {
        if (WebViewDelegate* d = self->delegate_) {
            d->webViewDidStartLoad(*self);
            // The first call may have changed the delegate; the failure goes only to the one that
            // heard the start.
            if (self->delegate_ == d) d->webViewDidFailLoad(*self, error);
        }
    });
}

void WebView::setAllowedHosts(std::vector<std::string> hosts) {
    allowedHosts_.clear();
    for (auto& host : hosts) {
        if (WebHostFilter::isValidHost(host)) {
            // Stored in lower case because isAllowedURL() lowers the address's host before
            // comparing: "API.Example.com" is kept as "api.example.com".
            allowedHosts_.push_back(Ascii::lowered(host));
        } else {
            logf("WebView: ignored the allowed host \"%s\" (not a host name)", host.c_str());
        }
    }
    if (engine_) engine_->applyHostFilter();
}

bool WebView::isAllowedURL(const std::string& url) const {
    // Searching backwards from position 0 can match only at the start, so these are prefix tests.
    if (url.rfind("about:", 0) == 0 || url.rfind("data:", 0) == 0 || url.rfind("blob:", 0) == 0) return true;
    auto parsed = URL::parse(url);
    if (!parsed) return false;
    const std::string scheme = Ascii::lowered(parsed->scheme());
    if (scheme != "http" && scheme != "https") return false;
    const std::string host = Ascii::lowered(parsed->host());
    return std::find(allowedHosts_.begin(), allowedHosts_.end(), host) != allowedHosts_.end();
}

void WebView::loadURL(const std::string& url) {
    URLRequest request;
    request.url = url;
    loadRequest(request);
}

void WebView::loadRequest(const URLRequest& request) {
    if (!ensureEngine()) {
        failWithoutEngine(request.url);
        return;
    }
    // The delegate's code may release the view's last outside reference; this one keeps the view
    // and its engine until the method ends.
    Ref<WebView> keep(this);
    // Asked here rather than by the engine, which connects to the host before it asks.
    if (delegate_ && !delegate_->webViewShouldStartLoad(*this, request, WebNavigationType::Other)) return;
    Engine& e = *engine_;
    e.updateBackground();
    e.cancelPost();
    // Checked after the delegate, so that it sees addresses of custom schemes and can decline them
    // before they count as refused.
    if (!isAllowedURL(request.url)) {
        e.refuseHost(request.url);
        return;
    }
    // An empty POST or a HEAD also takes the other branch: only a plain GET without a body goes to
    // the engine directly.
    if (request.body.empty() && request.method == "GET") {
        e.armTimeouts(request);
        // The filter may be ready only later. The load begins only if loadSerial still has the
        // value noted here, so one overtaken by a newer load is dropped.
        const uint64_t serial = e.loadSerial;
        e.whenFiltered([self = &e, request, serial] {
            if (serial == self->loadSerial) self->beginLoad(request, true);
        });
    } else {
        // The engine cannot send a body of ours: send it here (the connection keeps the request's
        // time-outs) and show the reply.
        e.disarmTimeouts();
        e.current = request;
        // The callbacks below hold a bare engine pointer and may run after the engine has gone. An
        // expired or false flag makes them return before they touch it.
        std::weak_ptr<bool> alive = e.alive;
        Engine* self = &e;
        e.post = WebPostLoader::start(request, [self, alive, request](const WebPostLoader::Reply& reply) {
            if (auto a = alive.lock(); !a || !*a) return;
            Ref<WebView> keep(self->owner);
            // Ends the post, so isLoading() no longer counts it. WebPostLoader::finish() holds its
            // own reference, so the loader survives this line.
            self->post = nullptr;
            if (!self->loadOpen) self->reportStart();   // the queued start then stays quiet
            if (!reply.error.description.empty()) {
                self->reportFailure(reply.error);
                return;
            }
            if (!reply.redirect.empty()) {
                // See other: the engine fetches the new address with a GET, asking the delegate first.
                URLRequest next;
                next.url = reply.redirect;
                next.timeoutInterval = request.timeoutInterval;
                next.totalTimeoutInterval = request.totalTimeoutInterval;
                // The start of this load has been reported by now; without the flag the engine's
                // own start for the new address would be a second one.
                self->suppressNextStart = true;
                self->armTimeouts(next);
                const uint64_t serial = self->loadSerial;
                self->whenFiltered([self, next, serial] {
                    if (serial == self->loadSerial) self->beginLoad(next, false);
                });
                return;
            }
            // Only the address changes: request() still answers the method and body that were
            // sent.
            self->current.url = reply.url;
            // The reply is copied into the closure, since the reference is good only during this
            // callback and the filter may come later.
            self->whenFiltered([self, reply] { self->showBytes(reply.body, reply.mimeType, reply.charset, reply.url); });
        });
        // Reports the start from the loop rather than inside loadRequest(). When the reply came
        // first or the post was cancelled, `post` is null and nothing is reported here.
        RunLoop::main().post([self, alive] {
            if (auto a = alive.lock(); a && *a && self->post) {
                Ref<WebView> keep(self->owner);
                self->reportStart();
            }
        });
    }
    GLibLoopBridge::shared().pump();
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    if (!ensureEngine()) {
        failWithoutEngine(baseURL.empty() ? "about:blank" : baseURL);
        return;
    }
    engine_->updateBackground();
    URLRequest request;
    request.url = baseURL.empty() ? "about:blank" : baseURL;
    if (delegate_ && !delegate_->webViewShouldStartLoad(*this, request, WebNavigationType::Other)) return;
    if (!engine_) return;
    engine_->cancelPost();
    engine_->disarmTimeouts();
    engine_->current = request;
    // The text and base are copied because the filter may be ready only after this call has
    // returned.
    engine_->whenFiltered([self = engine_.get(), html, baseURL] { self->showHTML(html, baseURL); });
    GLibLoopBridge::shared().pump();
}

void WebView::stopLoading() {
    if (!engine_) return;
    engine_->disarmTimeouts();
    if (engine_->post) {
        engine_->cancelPost();
        WebError error;
        error.code = WebError::kCancelled;
        error.description = "The load was stopped.";
        error.failingURL = engine_->current.url;
        // A cancelled WebPostLoader makes no callback, so the failure is made here. loadOpen is
        // false while the start is still unreported, and the second argument passes that on.
        engine_->failLater(error, !engine_->loadOpen);
        return;
    }
    webkit_web_view_stop_loading(engine_->view);
    GLibLoopBridge::shared().pump();
}

void WebView::reload() {
    if (!ensureEngine()) return;
    engine_->disarmTimeouts();
    // Waits for the host filter as a load does, because a reload fetches the page's resources
    // again; the history moves below do the same.
    engine_->whenFiltered([view = engine_->view] { webkit_web_view_reload(view); });
    GLibLoopBridge::shared().pump();
}

void WebView::goBack() {
    if (!ensureEngine()) return;
    engine_->disarmTimeouts();
    engine_->whenFiltered([view = engine_->view] { webkit_web_view_go_back(view); });
    GLibLoopBridge::shared().pump();
}

void WebView::goForward() {
    if (!ensureEngine()) return;
    engine_->disarmTimeouts();
    engine_->whenFiltered([view = engine_->view] { webkit_web_view_go_forward(view); });
    GLibLoopBridge::shared().pump();
}

bool WebView::canGoBack() const { return engine_ && webkit_web_view_can_go_back(engine_->view); }
bool WebView::canGoForward() const { return engine_ && webkit_web_view_can_go_forward(engine_->view); }
bool WebView::isLoading() const {
    // The engine knows nothing of a post until its reply is shown, so a post under way is counted
    // separately.
    return engine_ && (engine_->post || webkit_web_view_is_loading(engine_->view));
}

URLRequest WebView::request() const {
    if (!engine_) return {};
    return engine_->current;
}

std::string WebView::title() const {
    if (!engine_) return {};
    const char* t = webkit_web_view_get_title(engine_->view);
    return t ? t : "";
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    if (!ensureEngine()) return {};
    Ref<WebView> keep(this);
    struct Pending {
        bool done = false;
        std::string result;
    };
    // Shared with the callback, which may answer after the wait has timed out and this function
    // has returned; its own reference then keeps the result's memory valid.
    auto pending = std::make_shared<Pending>();
    GCancellable* cancellable = g_cancellable_new();
    webkit_web_view_run_javascript(
        engine_->view, script.c_str(), cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Takes over the heap-allocated pointer passed as `data`, so it is freed on every path
            // out.
            std::unique_ptr<std::shared_ptr<Pending>> box(static_cast<std::shared_ptr<Pending>*>(data));
            Pending& p = **box;
            // Set before the outcome is known: a script that throws also ends the wait at once,
            // with an empty result, instead of running into the time-out.
            p.done = true;
            GError* error = nullptr;
            WebKitJavascriptResult* js = webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (!js) {
                g_clear_error(&error);
                return;
            }
            JSCValue* value = webkit_javascript_result_get_js_value(js);
            if (value && !jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                // The text is allocated for the caller, hence the g_free() below. A script of 40 +
                // 2 answers "42".
                char* text = jsc_value_to_string(value);
                if (text) p.result = text;
                g_free(text);
            }
            webkit_javascript_result_unref(js);
        },
        new std::shared_ptr<Pending>(pending));
    GLibLoopBridge::shared().pump();
    RunLoop::main().runUntil([&] { return pending->done; }, scriptTimeout_);
    if (!pending->done) {
        logf("WebView: no answer from the page's script within %.1f s", scriptTimeout_);
        // Cancelling does not skip the callback; it still runs, with an error, and frees its box.
        g_cancellable_cancel(cancellable);
    }
    g_object_unref(cancellable);
    return pending->result;
}

Ref<Picture> WebView::snapshot() const {
    if (!engine_ || engine_->frame.empty()) return nullptr;
    // The picture is built on first demand and kept, so drawing the same frame again does not
    // convert it again.
    if (!engine_->picture) engine_->picture = Picture::withPixels(engine_->frameWidth, engine_->frameHeight, engine_->frame);
    return engine_->picture;
}

bool WebView::waitForFrameAfter(long count, double realTimeout) {
    if (!ensureEngine()) return false;
    Ref<WebView> keep(this);
    // The engine holds its next frame back until the last one counts as shown. A view that is not
    // being drawn has to say so here, or the wait is longer.
    engine_->completeFrame();
    GLibLoopBridge::shared().pump();
    return RunLoop::main().runUntil([&] { return frameCount_ > count; }, realTimeout);
}

void WebView::layoutSubviews() {
    // Uses the scale of the last draw; draw() corrects it if the compositor's has changed.
    if (engine_) engine_->resize(int(std::lround(bounds().size.width)), int(std::lround(bounds().size.height)), scale_);
}

void WebView::draw(GraphicsContext& context, const Rect& rect) {
    (void)rect;
    if (!engine_) return;
    const AffineTransform& ctm = context.ctm();
    // The hypotenuse is the length of the transformed x unit, so rotation does not count as
    // scaling. Quarters keep an animated scale from resizing the page at every step: 1.9 gives
    // 7.6, rounds to 8 and becomes 2.0. A scale of 0.1 rounds to 0, which the next line raises to
    // 0.25.
    double s = std::round(std::hypot(ctm.a, ctm.b) * 4) / 4;   // the compositor's scale, in quarters
    if (s < 0.25) s = 0.25;
    engine_->updateBackground();
    engine_->resize(int(std::lround(bounds().size.width)), int(std::lround(bounds().size.height)), s);
    scale_ = engine_->scale;
    // The frame at hand may still have the former size; drawing it into the bounds stretches it to
    // fit until a new one comes.
    if (Ref<Picture> picture = snapshot()) context.drawImage(*picture, bounds());
    // Comes after the drawing, as it lets the engine go on to its next frame.
    engine_->completeFrame();
}

// Input ----------------------------------------------------------------------------------------------

Point WebView::pagePoint(const ViewTouches& touches) const {
    // Needs an engine and at least one touch, which the callers check. At scale 2 a touch at (10,
    // 20) points is page pixel (20, 40).
    Point p = touches.front()->locationInView(this);
    return Point{p.x * engine_->scale, p.y * engine_->scale};
}

void WebView::sendPointerMotion(Point page, bool pressed) {
    wpe_input_pointer_event motion = {wpe_input_pointer_event_type_motion, nowMs(), int(std::lround(page.x)),
                                      int(std::lround(page.y)), 0, 0,
                                      pressed ? uint32_t(wpe_input_pointer_modifier_button1) : 0u};
    wpe_view_backend_dispatch_pointer_event(engine_->backend, &motion);
}

void WebView::sendPointerButton(Point page, bool pressed) {
    // The 1 is the button's number and the value after it its state, 1 for down and 0 for up.
    wpe_input_pointer_event button = {wpe_input_pointer_event_type_button, nowMs(), int(std::lround(page.x)),
                                      int(std::lround(page.y)), 1, pressed ? 1u : 0u,
                                      pressed ? uint32_t(wpe_input_pointer_modifier_button1) : 0u};
    wpe_view_backend_dispatch_pointer_event(engine_->backend, &button);
}

void WebView::scrollPage(double dx, double dy) {
    // The page's document scrolls under the finger: moving it up by a point shows a point more below.
    char script[96];
    // The distances are in page pixels, while scrollBy() takes the page's own units. A finger
    // moving up 30 pixels at scale 2 gives dy = -30 and scrolls by 15.00.
    std::snprintf(script, sizeof script, "window.scrollBy(%.2f, %.2f)", -dx / engine_->scale, -dy / engine_->scale);
    // No callback is given, so the scroll is not waited for and touches are not held up by the
    // page.
    webkit_web_view_run_javascript(engine_->view, script, nullptr, nullptr, nullptr);
}

void WebView::touchesBegan(const ViewTouches& touches, const ViewTouchEvent&) {
    if (!engine_ || touches.empty()) return;
    becomeFirstResponder();
    touchStart_ = touchLast_ = pagePoint(touches);
    touchScrolls_ = false;
    // Only moves the pointer there. The button stays up until touchesEnded(), when it is known
    // that the touch did not scroll.
    sendPointerMotion(touchStart_, false);
    GLibLoopBridge::shared().pump();
}

void WebView::touchesMoved(const ViewTouches& touches, const ViewTouchEvent&) {
    if (!engine_ || touches.empty()) return;
    Point p = pagePoint(touches);
    // Touch positions are in page pixels, so the limit is scaled too: 6 points are 12 pixels at
    // scale 2.
    const double slop = kTouchSlopPoints * engine_->scale;
    // Tested only until scrolling starts; after that small moves count too, even back near the
    // starting point.
    if (!touchScrolls_ && std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) < slop) return;
    touchScrolls_ = true;
    // At the first scroll touchLast_ is still the starting point, so the distance held back by the
    // slop is made up: from y 100 to 113 the first step is 13 pixels.
    scrollPage(p.x - touchLast_.x, p.y - touchLast_.y);
    touchLast_ = p;
    GLibLoopBridge::shared().pump();
}

void WebView::touchesEnded(const ViewTouches& touches, const ViewTouchEvent&) {
    if (!engine_ || touches.empty() || touchScrolls_) return;
    Point p = pagePoint(touches);
    // The pointer goes to the place of the click first, then the button is pressed and released
    // there, so the page sees an ordinary mouse click.
    sendPointerMotion(p, false);
    sendPointerButton(p, true);
    sendPointerButton(p, false);
    GLibLoopBridge::shared().pump();
}

void WebView::touchesCancelled(const ViewTouches&, const ViewTouchEvent&) { touchScrolls_ = false; }

void WebView::keyDown(const KeyEvent& event) {
    if (!engine_) return;
    uint32_t modifiers = 0;
    if (event.modifiers & KeyEvent::kShift) modifiers |= wpe_input_keyboard_modifier_shift;
    if (event.modifiers & KeyEvent::kControl) modifiers |= wpe_input_keyboard_modifier_control;
    if (event.modifiers & KeyEvent::kAlt) modifiers |= wpe_input_keyboard_modifier_alt;
    // The engine gets the key symbol and the modifiers; the hardware key code is left at 0.
    wpe_input_keyboard_event key = {nowMs(), event.keysym, 0, true, modifiers};
    wpe_view_backend_dispatch_keyboard_event(engine_->backend, &key);
    GLibLoopBridge::shared().pump();
}

void WebView::keyUp(const KeyEvent& event) {
    if (!engine_) return;
    wpe_input_keyboard_event key = {nowMs(), event.keysym, 0, false, 0};
    wpe_view_backend_dispatch_keyboard_event(engine_->backend, &key);
    GLibLoopBridge::shared().pump();
}

void WebView::didBecomeFirstResponder() {
    // Passes the view's first-responder state on as the engine's focus. Without an engine there is
    // nothing to tell, and the call does not create one.
    if (engine_) wpe_view_backend_add_activity_state(engine_->backend, wpe_view_activity_state_focused);
}

void WebView::didResignFirstResponder() {
    if (engine_) wpe_view_backend_remove_activity_state(engine_->backend, wpe_view_activity_state_focused);
}

}  // namespace gw
