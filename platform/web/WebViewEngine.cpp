/*
 * Runs a WPE WebKit view on behalf of its WebView and turns the engine's signals into delegate
 * calls. start() builds the back-end and the view and asks for the host filter; a load then passes
 * through the cookie store into the engine and comes back as policy, progress and end signals.
 * Since these steps are asynchronous, flags such as `loadOpen`, `selfLoadPending` and `loadSerial`
 * tell which load an event belongs to. Frames take a separate path: an exported buffer is copied
 * into `frame` and acknowledged later by completeFrame(). Callbacks waiting on cookies, the filter
 * or the run loop check `alive` before touching the engine.
 */
#include "platform/web/WebViewEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebCookieSync.h"
#include "platform/web/WebErrors.h"
#include "platform/web/WebHostFilter.h"

namespace gw {

namespace {

// Frames not shown by the compositor are released after this long, so a page off screen still
// renders, slowly.
constexpr guint kOffscreenFrameMs = 100;

WebNavigationType navigationTypeOf(WebKitNavigationAction* action) {
    switch (webkit_navigation_action_get_navigation_type(action)) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            // A script's click() says "link clicked" too; only a real mouse button makes it one.
            return webkit_navigation_action_get_mouse_button(action) != 0 ? WebNavigationType::LinkClicked
                                                                          : WebNavigationType::Other;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return WebNavigationType::FormSubmitted;
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return WebNavigationType::BackForward;
        case WEBKIT_NAVIGATION_TYPE_RELOAD: return WebNavigationType::Reload;
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return WebNavigationType::FormResubmitted;
        default: return WebNavigationType::Other;
    }
}

// Copies address, method and headers; a body is not carried over, so a delegate shown a form
// submission sees none. Headers are added one by one, so a name that occurs twice is passed on
// twice.
URLRequest requestOf(WebKitURIRequest* request) {
    URLRequest out;
    out.url = webkit_uri_request_get_uri(request);
    const char* method = webkit_uri_request_get_http_method(request);
    out.method = method ? method : "GET";
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request)) {
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, headers);
        const char* name = nullptr;
        const char* value = nullptr;
        while (soup_message_headers_iter_next(&iter, &name, &value)) out.headers.add(name, value);
    }
    return out;
}

// How many of the engine's signal handlers are running now. A view let go inside one of its own
// signals is released once the signal has been delivered: WebKit still works with it when the handler
// returns.
int sSignalDepth = 0;
// Handlers that may call the delegate declare this before their `keep` reference. Locals are
// destroyed in reverse order, so if `keep` drops the last reference, ~Engine still sees a depth of
// at least 1 and puts off the view's release. Swapping the two declarations would bring the depth
// down to 0 first and free the view in the middle of its own signal.
struct InSignal {
    InSignal() { ++sSignalDepth; }
    ~InSignal() { --sSignalDepth; }
    InSignal(const InSignal&) = delete;
    InSignal& operator=(const InSignal&) = delete;
};

}  // namespace

// The order matters: `alive` goes false first, so a callback reached during the teardown turns
// back, and timers and cookie registration go before the objects they would use.
WebView::Engine::~Engine() {
    *alive = false;
    disarmTimeouts();
    if (offscreenTimer) g_source_remove(offscreenTimer);
    cancelPost();
    WebCookieSync::forget(this);
    // The back-end can outlive this engine, above all when the view's release is posted below.
    // With the link cut, exportShmBuffer() still hands buffers back but touches no engine.
    if (link) link->engine = nullptr;
    if (view) {
        // Disconnected before the stop, because stopping a load makes WebKit emit failure and
        // finish signals, which would otherwise run handlers on a half-destroyed engine.
        g_signal_handlers_disconnect_by_data(view, this);
        webkit_web_view_stop_loading(view);
        if (sSignalDepth > 0) {
            WebKitWebView* later = view;
            RunLoop::main().post([later] { g_object_unref(later); });
        } else {
            g_object_unref(view);   // the backend's destroy notify frees the exportable
        }
    }
    if (contents) g_object_unref(contents);
}

// Needs the owner's bounds, opacity and allowed hosts to be readable. On failure `view` stays
// null, so the destructor skips the view's teardown, and `error` is filled in only when the caller
// gave one.
bool WebView::Engine::start(std::string* error) {
    WebKitWebContext* context = WebContext::shared(error);
    if (!context) return false;
    static const wpe_view_backend_exportable_fdo_client client = {
        nullptr, nullptr, &Engine::exportShmBuffer, nullptr, nullptr};
    // Rounded to whole points and kept at 1 or more: a width of 319.5 becomes 320, and an empty
    // view becomes 1 by 1 rather than asking for a zero-sized back-end.
    widthPoints = std::max(1, int(std::lround(owner->bounds().size.width)));
    heightPoints = std::max(1, int(std::lround(owner->bounds().size.height)));
    // The link is made first because the back-end wants its callback data at creation; the
    // exportable is filled in afterwards. Until the view back-end takes it over, a failure has to
    // delete it here.
    auto* newLink = new BackendLink{this, nullptr};
    exportable = wpe_view_backend_exportable_fdo_create(&client, newLink, uint32_t(widthPoints), uint32_t(heightPoints));
    if (!exportable) {
        delete newLink;
        if (error) *error = "The web engine's view could not be made.";
        return false;
    }
    link = newLink;
    link->exportable = exportable;
    backend = wpe_view_backend_exportable_fdo_get_view_backend(exportable);
    // From here on the link and the exportable belong to this back-end object. Its destroy notify
    // may run after the Engine is gone, so it works from the link alone.
    WebKitWebViewBackend* viewBackend = webkit_web_view_backend_new(
        backend,
        [](gpointer data) {
            auto* dying = static_cast<BackendLink*>(data);
            wpe_view_backend_exportable_fdo_destroy(dying->exportable);
            delete dying;
        },
        link);
    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-javascript", TRUE, "enable-developer-extras", FALSE, "enable-write-console-messages-to-stdout", FALSE,
        "allow-file-access-from-file-urls", FALSE, "allow-universal-access-from-file-urls", FALSE,
        "javascript-can-open-windows-automatically", FALSE, "enable-page-cache", FALSE, nullptr);
    contents = webkit_user_content_manager_new();
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", viewBackend, "web-context", context,
                                        "settings", settings, "user-content-manager", contents, nullptr));
    g_object_unref(settings);
    wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible | wpe_view_activity_state_in_window);
    g_signal_connect(view, "decide-policy", G_CALLBACK(&Engine::onDecidePolicy), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(&Engine::onLoadChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(&Engine::onLoadFailed), this);
    g_signal_connect(view, "create", G_CALLBACK(&Engine::onCreate), this);
    g_signal_connect(view, "script-dialog", G_CALLBACK(&Engine::onScriptDialog), this);
    g_signal_connect(view, "permission-request", G_CALLBACK(&Engine::onPermissionRequest), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&Engine::onProcessTerminated), this);
    g_signal_connect(view, "resource-load-started", G_CALLBACK(&Engine::onResourceLoadStarted), this);
    updateBackground();
    applyHostFilter();
    WebCookieSync::watch(context);
    // The list is built anew at each call, so it follows the current page and host list. Allowed
    // hosts carry no scheme, so each one yields two addresses, one for http and one for https. The
    // closure holds a bare `this`, which is why the destructor calls forget().
    WebCookieSync::remember(this, [this] {
        std::vector<std::string> addresses;
        if (!current.url.empty()) addresses.push_back(current.url);
        for (const auto& host : owner->allowedHosts_) {
            addresses.push_back("http://" + host + "/");
            addresses.push_back("https://" + host + "/");
        }
        return addresses;
    });
    return true;
}

// Nothing is started if the engine goes away during the wait. A load that can be superseded
// meanwhile has to check that itself, as beginLoad() does with its serial.
void WebView::Engine::withCookies(const std::string& url, std::function<void()> load) {
    std::weak_ptr<bool> weak = alive;
    WebCookieSync::pushToEngine(WebContext::shared(nullptr), url, [this, weak, load = std::move(load)] {
        if (auto a = weak.lock(); !a || !*a) return;
        // The load may end in code that lets go of the view; this reference keeps the owner until
        // it returns.
        Ref<WebView> keep(owner);
        load();
    });
}

// May be called again whenever the hosts change. If calls 4 and 5 are both under way, the answer
// to 4 no longer matches `filterGeneration` and is dropped, and the queued loads go on waiting for
// 5. The flags are cleared before the request, so even an answer given at once is not overwritten.
void WebView::Engine::applyHostFilter() {
    const int generation = ++filterGeneration;
    filterReady = false;
    filterFailed = false;
    std::weak_ptr<bool> weak = alive;
    WebHostFilter::forHosts(owner->allowedHosts_, [this, weak, generation](WebKitUserContentFilter* filter) {
        if (auto a = weak.lock(); !a || !*a || generation != filterGeneration) return;
        // Filters add up in the content manager, so the former one is removed first; otherwise the
        // rules of an old host list would still apply beside the new ones.
        webkit_user_content_manager_remove_all_filters(contents);
        if (filter) webkit_user_content_manager_add_filter(contents, filter);
        filterReady = filter != nullptr;
        filterFailed = filter == nullptr;
        // The queue is moved out before it is run: a load may come back to whenFiltered() and
        // append to `waitingForFilter`, which would invalidate the loop's iterators. clear() gives
        // the moved-from vector a definite empty state.
        auto loads = std::move(waitingForFilter);
        waitingForFilter.clear();
        Ref<WebView> keep(owner);
        for (auto& load : loads) load();
    });
}

void WebView::Engine::whenFiltered(std::function<void()> load) {
    if (filterReady) {
        load();
    } else if (filterFailed) {
        WebError error;
        error.description = "The web view's address filter could not be set up.";
        error.failingURL = current.url;
        failLater(error, true);
    } else {
        waitingForFilter.push_back(std::move(load));
    }
}

// Frames ---------------------------------------------------------------------------------------------

void WebView::Engine::exportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer) {
    // `data` is the link and not the engine, since a frame can arrive after the engine's end. The
    // pixels are copied out before the buffer is released, because the engine may draw into it
    // again afterwards.
    auto* link = static_cast<BackendLink*>(data);
    Engine* self = link->engine;
    if (self) {
        if (wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer)) self->takeFrame(shm);
    }
    // Released in both cases, engine or no engine; a buffer kept back would be lost to the
    // renderer.
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(link->exportable, buffer);
    if (!self) return;
    // Release and completion are separate: the buffer goes back at once, but the next frame is
    // held until completeFrame(). If nobody calls that, the timer does after 100 ms, which limits
    // an unseen page to about ten frames a second.
    self->frameCompletePending = true;
    if (!self->offscreenTimer) {
        self->offscreenTimer = g_timeout_add(kOffscreenFrameMs, [](gpointer d) -> gboolean {
            auto* engine = static_cast<Engine*>(d);
            // Zeroed before completeFrame(), which would otherwise remove the source that is now
            // running; returning G_SOURCE_REMOVE already ends it.
            engine->offscreenTimer = 0;
            engine->completeFrame();
            return G_SOURCE_REMOVE;
        }, self);
    }
}

// Turns a shared-memory buffer into tightly packed RGBA. A buffer with an unexpected format, size
// or stride is passed over, leaving the previous frame, picture and count as they were. The pixels
// may be read only between begin and end access.
void WebView::Engine::takeFrame(wl_shm_buffer* shm) {
    wl_shm_buffer_begin_access(shm);
    const int width = wl_shm_buffer_get_width(shm);
    const int height = wl_shm_buffer_get_height(shm);
    const int stride = wl_shm_buffer_get_stride(shm);
    const uint32_t format = wl_shm_buffer_get_format(shm);
    const auto* pixels = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
    if (width > 0 && height > 0 && pixels &&
        (format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XRGB8888) && stride >= width * 4) {
        const bool opaque = format == WL_SHM_FORMAT_XRGB8888;
        // Rows lose their padding here. With a width of 100 and a stride of 448, row 2 is read at
        // byte 896 and written at byte 800.
        frame.resize(size_t(width) * size_t(height) * 4);
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = pixels + size_t(y) * size_t(stride);   // B, G, R, A in memory
            uint8_t* out = frame.data() + size_t(y) * size_t(width) * 4;
            for (int x = 0; x < width; ++x, in += 4, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                // XRGB leaves its fourth byte undefined, so it is replaced by full opacity instead
                // of being copied.
                out[3] = opaque ? 255 : in[3];
            }
        }
        frameWidth = width;
        frameHeight = height;
        // Drops the picture made from the old pixels, so that the next request for one builds it
        // from this frame.
        picture = nullptr;
        ++owner->frameCount_;
    }
    wl_shm_buffer_end_access(shm);
}

// Acknowledges an exported frame once: the pending flag makes a second call harmless until another
// frame comes. Removing the timer first keeps it from acknowledging a later frame too early.
void WebView::Engine::completeFrame() {
    if (offscreenTimer) {
        g_source_remove(offscreenTimer);
        offscreenTimer = 0;
    }
    if (!frameCompletePending) return;
    frameCompletePending = false;
    wpe_view_backend_exportable_fdo_dispatch_frame_complete(exportable);
}

// Needs a started engine, as it talks to the back-end directly. Only values that changed are sent,
// so it can be called repeatedly at no cost. The size is in points with the scale sent apart;
// takeFrame() reads pixel sizes from each buffer and does not rely on these.
void WebView::Engine::resize(int w, int h, double s) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (s != scale) {
        scale = s;
        wpe_view_backend_dispatch_set_device_scale_factor(backend, float(s));
    }
    if (w != widthPoints || h != heightPoints) {
        widthPoints = w;
        heightPoints = h;
        wpe_view_backend_dispatch_set_size(backend, uint32_t(w), uint32_t(h));
    }
}

// The page turns transparent only when the view is not opaque and its colour has alpha 0; a
// half-transparent colour still gives solid white. `transparent` starts at -1, which equals
// neither 0 nor 1, so the first call always reaches WebKit.
void WebView::Engine::updateBackground() {
    const int clear = (!owner->isOpaque() && owner->backgroundColor().a == 0) ? 1 : 0;
    if (clear == transparent) return;
    transparent = clear;
    WebKitColor color = {1, 1, 1, clear ? 0.0 : 1.0};
    webkit_web_view_set_background_color(view, &color);
}

// Navigation -----------------------------------------------------------------------------------------

gboolean WebView::Engine::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, gpointer data) {
    // Decides in a fixed order: replies by their type, then a native load already agreed, then the
    // delegate, then new windows, then the host list. The delegate therefore hears of new-window
    // links and of forbidden hosts before they are refused. Returning TRUE tells WebKit that the
    // decision was made here.
    auto* self = static_cast<Engine*>(data);
    InSignal inSignal;  // outlives `keep`
    Ref<WebView> keep(self->owner);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // Pages only: nothing that would be saved as a download.
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    URLRequest request = requestOf(webkit_navigation_action_get_request(action));
    const bool mainFrame = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                           webkit_navigation_policy_decision_get_frame_name(navigation) == nullptr;

    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && mainFrame && self->selfLoadPending) {
        // A load native code asked for: the delegate was asked then, and the policy checked.
        self->selfLoadPending = false;
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    WebViewDelegate* delegate = self->owner->delegate_;
    if (delegate && !delegate->webViewShouldStartLoad(*self->owner, request, navigationTypeOf(action))) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (!*self->alive) return TRUE;   // the decision object outlives us; ignoring is its default
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);   // no other windows
        return TRUE;
    }
    if (!self->owner->isAllowedURL(request.url)) {
        webkit_policy_decision_ignore(decision);
        // A frame with a forbidden address is simply left out while the page goes on loading; only
        // a refused main page is reported as a failed load.
        if (mainFrame) self->refuseHost(request.url);
        return TRUE;
    }
    // Set only once the navigation is accepted, so a refused link does not replace the address
    // that time-outs, crashes and the cookie list refer to.
    if (mainFrame) self->current = request;
    webkit_policy_decision_use(decision);
    return TRUE;
}

void WebView::Engine::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<Engine*>(data);
    InSignal inSignal;  // outlives `keep`
    Ref<WebView> keep(self->owner);
    if (self->endingTimedOutLoad) {
        // The load that timed out, going on in the engine until it hears of the stop: its start can
        // come after the time-out on a busy machine, and its end before the start of the next load.
        // Its end closes it; nothing of it is reported.
        if (event == WEBKIT_LOAD_FINISHED) self->endingTimedOutLoad = false;
        return;
    }
    if (event == WEBKIT_LOAD_STARTED) {
        // showBytes() sets this for a load whose start the delegate has already heard; passing on
        // the engine's own start would report it twice.
        if (self->suppressNextStart) {
            self->suppressNextStart = false;
            return;
        }
        self->reportStart();
    } else if (event == WEBKIT_LOAD_REDIRECTED || event == WEBKIT_LOAD_COMMITTED) {
        self->noteProgress();
    } else if (event == WEBKIT_LOAD_FINISHED) {
        // WebKit sends this event after a failure as well; reportFinish() then finds `loadOpen`
        // false and says nothing.
        self->reportFinish();
    }
}

gboolean WebView::Engine::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto* self = static_cast<Engine*>(data);
    InSignal inSignal;  // outlives `keep`
    Ref<WebView> keep(self->owner);
    if (self->endingTimedOutLoad) {
        // The engine's end of a load that timed out: its failure was reported then.
        self->endingTimedOutLoad = false;
        return TRUE;
    }
    WebError mapped = webErrorFromGError(error, uri ? uri : "");
    self->reportFailure(mapped);
    return TRUE;   // no error page of the engine's own: the delegate decides what to show
}

// Returning null refuses the new view, so a script that asks for a window gets none.
WebKitWebView* WebView::Engine::onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean WebView::Engine::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
    // Pages get no dialogs: alert() returns at once, confirm() and prompt() answer "cancel".
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
        webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
    return TRUE;
}

// Denied at once, whatever is asked for; TRUE marks the request as handled.
gboolean WebView::Engine::onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
}

// Keeps starts and ends paired: a page that was idle when its process ended gets a start and then
// the failure, a load under way just its failure.
void WebView::Engine::onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    auto* self = static_cast<Engine*>(data);
    InSignal inSignal;  // outlives `keep`
    Ref<WebView> keep(self->owner);
    logf("WebView: the page's process ended");
    if (!self->loadOpen) self->reportStart();
    WebError error;
    error.domain = WebError::kWebKitDomain;
    error.code = WebError::kWebProcessCrashed;
    error.description = "The page stopped working.";
    error.failingURL = self->current.url;
    self->reportFailure(error);
}

// Followed only while time-outs count, and only for the page's own reply; images or scripts that
// keep arriving do not extend the wait.
void WebView::Engine::onResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*,
                                            gpointer data) {
    auto* self = static_cast<Engine*>(data);
    if (self->loadTimer && resource == webkit_web_view_get_main_resource(view)) self->watchMainResource(resource);
}

void WebView::Engine::onMainResourceData(WebKitWebResource*, guint64, gpointer data) {
    static_cast<Engine*>(data)->noteProgress();
}

// This also disconnects the handler now running and drops our reference to the resource. GObject
// holds the instance while a signal is emitted, so both may happen here. The load itself stays
// open until the finish event.
void WebView::Engine::onMainResourceFinished(WebKitWebResource*, gpointer data) {
    // The reply's last byte is in: the request's time-outs are met. What the page loads besides is the
    // engine's.
    static_cast<Engine*>(data)->disarmTimeouts();
}

void WebView::Engine::refuseHost(const std::string& url) {
    logf("WebView: refused %s (host not allowed)", url.c_str());
    WebError error;
    error.code = WebError::kHostNotAllowed;
    error.description = "The page's address is not one this view may load.";
    error.failingURL = url;
    failLater(error, true);
}

// For failures found inside a call or a signal, where the delegate must not be told yet. The error
// is captured by value, and `keep` holds the owner between the two reports, since the delegate may
// let go of the view on the first.
void WebView::Engine::failLater(const WebError& error, bool startFirst) {
    std::weak_ptr<bool> weak = alive;
    RunLoop::main().post([this, weak, error, startFirst] {
        if (auto a = weak.lock(); !a || !*a) return;
        Ref<WebView> keep(owner);
        if (startFirst) reportStart();
        reportFailure(error);
    });
}

void WebView::Engine::cancelPost() {
    if (!post) return;
    post->cancel();
    post = nullptr;
}

void WebView::Engine::reportStart() {
    loadOpen = true;
    if (WebViewDelegate* d = owner->delegate_) d->webViewDidStartLoad(*owner);
}

void WebView::Engine::reportFinish() {
    if (!loadOpen) return;   // failed already
    loadOpen = false;
    disarmTimeouts();
    if (WebViewDelegate* d = owner->delegate_) d->webViewDidFinishLoad(*owner);
}

// The state is closed and the time-outs are disarmed before the delegate is called, because it may
// start another load from inside the call; disarming afterwards would strip that new load of its
// timer. reportFinish() keeps the same order.
void WebView::Engine::reportFailure(const WebError& error) {
    loadOpen = false;
    disarmTimeouts();
    if (WebViewDelegate* d = owner->delegate_) d->webViewDidFailLoad(*owner, error);
}

// Hands over the address and headers only. `current` changes at once, before the cookies are in,
// so a time-out during the wait names the right address.
void WebView::Engine::beginLoad(const URLRequest& request, bool delegateAsked) {
    WebKitURIRequest* uriRequest = webkit_uri_request_new(request.url.c_str());
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uriRequest)) {
        for (const auto& [name, value] : request.headers.fields()) soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    current = request;
    // Shared ownership makes the closure copyable, as std::function requires, and frees the
    // request even if the load is dropped before it starts.
    std::shared_ptr<WebKitURIRequest> owned(uriRequest, g_object_unref);
    // If the load was armed as serial 7 and times out while waiting, timeOut() makes it 8; the
    // callback then sees that 7 is not 8 and starts nothing.
    const uint64_t serial = loadSerial;
    withCookies(request.url, [this, owned, delegateAsked, serial] {
        if (serial != loadSerial) return;   // it timed out, or another load took its place, meanwhile
        // Set only now, right before the engine is called: set earlier, the flag could be used up
        // by a navigation of the old page during the cookie wait.
        selfLoadPending = delegateAsked;
        timedLoadIssued = true;
        webkit_web_view_load_request(view, owned.get());
    });
}

// The start is not suppressed, so the delegate hears it from onLoadChanged(). An empty base
// address is passed as null, which WebKit takes as about:blank.
void WebView::Engine::showHTML(const std::string& html, const std::string& baseURL) {
    withCookies(baseURL, [this, html, baseURL] {
        selfLoadPending = true;
        webkit_web_view_load_html(view, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
    });
}

void WebView::Engine::showBytes(const std::vector<uint8_t>& body, const std::string& mimeType,
                                const std::string& charset, const std::string& url) {
    // g_bytes_new copies the body, so the caller's vector may go away during the cookie wait.
    std::shared_ptr<GBytes> bytes(g_bytes_new(body.data(), body.size()), g_bytes_unref);
    withCookies(url, [this, bytes, mimeType, charset, url] {
        selfLoadPending = true;
        suppressNextStart = true;
        webkit_web_view_load_bytes(view, bytes.get(), mimeType.empty() ? "text/html" : mimeType.c_str(),
                                   charset.empty() ? nullptr : charset.c_str(), url.c_str());
    });
}

// Time-outs ------------------------------------------------------------------------------------------

void WebView::Engine::armTimeouts(const URLRequest& request) {
    // One timer serves both limits. Progress merely notes the time, and the timer works out the
    // real deadline when it fires. With 60 s idle and 300 s total it first fires at 60; if bytes
    // last came at 50, the deadline is min(110, 300), so it is set to 110 and times out then
    // unless more has arrived.
    disarmTimeouts();
    // Arm before beginLoad(), which captures this serial: arming afterwards would discard the very
    // load still waiting for its cookies.
    ++loadSerial;
    timedLoadIssued = false;
    const URLRequest defaults;
    // Zero or negative intervals fall back to those of a default-constructed request.
    loadIdle = request.timeoutInterval > 0 ? request.timeoutInterval : defaults.timeoutInterval;
    loadTotal = request.totalTimeoutInterval > 0 ? request.totalTimeoutInterval : defaults.totalTimeoutInterval;
    RunLoop& loop = RunLoop::main();
    loadStartedAt = loadProgressAt = loop.now();
    std::weak_ptr<bool> weak = alive;
    loadTimer = loop.scheduleTimer(std::min(loadIdle, loadTotal), true, [this, weak](Timer& timer) {
        if (auto a = weak.lock(); !a || !*a) {
            timer.invalidate();
            return;
        }
        const double due = std::min(loadProgressAt + loadIdle, loadStartedAt + loadTotal);
        if (RunLoop::main().now() < due) {
            timer.setFireDate(due);
            return;
        }
        Ref<WebView> keep(owner);
        timeOut();
    });
}

void WebView::Engine::disarmTimeouts() {
    // Comes before the timer check, so the watch is dropped even when no timer is left. Calling
    // this repeatedly does nothing more.
    watchMainResource(nullptr);
    if (!loadTimer) return;
    loadTimer->invalidate();
    loadTimer = nullptr;
}

void WebView::Engine::watchMainResource(WebKitWebResource* resource) {
    // Connecting the same resource twice would run its handlers twice. A new one replaces the old,
    // whose handlers go before the reference that keeps it alive.
    if (mainResource == resource) return;
    if (mainResource) {
        g_signal_handlers_disconnect_by_data(mainResource, this);
        g_object_unref(mainResource);
    }
    mainResource = resource;
    if (!resource) return;
    g_object_ref(resource);
    g_signal_connect(resource, "received-data", G_CALLBACK(&Engine::onMainResourceData), this);
    g_signal_connect(resource, "finished", G_CALLBACK(&Engine::onMainResourceFinished), this);
}

// Extends the idle limit only; the total still counts from `loadStartedAt`, so a slow trickle of
// bytes cannot keep a load going for ever.
void WebView::Engine::noteProgress() {
    if (loadTimer) loadProgressAt = RunLoop::main().now();
}

void WebView::Engine::timeOut() {
    disarmTimeouts();
    ++loadSerial;   // a load still waiting for its cookies does not start
    // The engine reports the end of a load it was handed once the stop reaches it, before the start
    // of another; until then its events are not reported.
    endingTimedOutLoad = timedLoadIssued;
    webkit_web_view_stop_loading(view);
    WebError error;
    error.code = WebError::kTimedOut;
    error.description = "The request timed out.";
    error.failingURL = current.url;
    // A load can run out before the engine has announced its start; the delegate then gets the
    // start first, so that the failure has something to end.
    if (!loadOpen) reportStart();
    reportFailure(error);
}

}  // namespace gw
