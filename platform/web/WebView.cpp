#include "platform/web/WebView.h"

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/webkit.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/URL.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ViewTouch.h"
#include "platform/web/GLibLoopBridge.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebErrors.h"
#include "platform/web/WebPostLoader.h"

namespace gw {

namespace {

// Frames not shown by the compositor are released after this long, so a page off screen still
// renders, slowly.
constexpr guint kOffscreenFrameMs = 100;

uint32_t nowMs() { return uint32_t(g_get_monotonic_time() / 1000); }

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

std::string lowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

// The engine's side of one view: the WPE back-end that hands us frames, the engine's web view and
// the state of the load under way.
struct WebView::Engine {
    explicit Engine(WebView* owner) : owner(owner) {}
    ~Engine();
    bool start(std::string* error);

    // Back-end ---------------------------------------------------------------------------------------
    static void exportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer);
    void takeFrame(wl_shm_buffer* shm);
    void completeFrame();
    void resize(int widthPoints, int heightPoints, double scale);

    // Signals ----------------------------------------------------------------------------------------
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static WebKitWebView* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
    static gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest*, gpointer);
    static void onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);

    // Loads ------------------------------------------------------------------------------------------
    void beginLoad(const URLRequest& request);
    void showHTML(const std::string& html, const std::string& baseURL);
    void showBytes(const std::vector<uint8_t>& body, const std::string& mimeType, const std::string& charset,
                   const std::string& url);
    void reportStart();
    void reportFinish();
    void reportFailure(const WebError& error);
    void updateBackground();

    // What the back-end calls back with. The engine's view may keep the back-end (and send it
    // frames) after this engine is gone, so the link lives with the back-end and is cut here first.
    struct BackendLink {
        Engine* engine = nullptr;
        wpe_view_backend_exportable_fdo* exportable = nullptr;
    };

    WebView* owner;   // not retained: the view owns this
    BackendLink* link = nullptr;   // owned by the engine's view backend, freed with it
    wpe_view_backend_exportable_fdo* exportable = nullptr;   // owned by the engine's view backend
    wpe_view_backend* backend = nullptr;
    WebKitWebView* view = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    int widthPoints = 0, heightPoints = 0;
    double scale = 1;
    std::vector<uint8_t> frame;   // the last frame, premultiplied RGBA
    int frameWidth = 0, frameHeight = 0;
    mutable Ref<Picture> picture;   // made from `frame` when first asked for
    bool frameCompletePending = false;
    guint offscreenTimer = 0;
    int transparent = -1;   // whether the page's background is transparent now; -1 before first set

    URLRequest current;          // the request of the page shown or loading
    bool selfLoadPending = false;   // the next main-frame navigation is our own HTML or reply: let it go
    bool suppressNextStart = false; // the start of that navigation was reported already
    bool loadOpen = false;       // a start was reported and its end not yet
    Ref<WebPostLoader> post;     // the body-carrying request under way
};

WebView::Engine::~Engine() {
    *alive = false;
    if (offscreenTimer) g_source_remove(offscreenTimer);
    if (post) post->cancel();
    if (link) link->engine = nullptr;
    if (view) {
        g_signal_handlers_disconnect_by_data(view, this);
        webkit_web_view_stop_loading(view);
        g_object_unref(view);   // the backend's destroy notify frees the exportable
    }
}

bool WebView::Engine::start(std::string* error) {
    WebKitWebContext* context = WebContext::shared(error);
    if (!context) return false;
    static const wpe_view_backend_exportable_fdo_client client = {
        nullptr, nullptr, &Engine::exportShmBuffer, nullptr, nullptr};
    widthPoints = std::max(1, int(std::lround(owner->bounds().size.width)));
    heightPoints = std::max(1, int(std::lround(owner->bounds().size.height)));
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
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", viewBackend, "web-context", context,
                                        "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_ref_sink(view);
    wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible | wpe_view_activity_state_in_window);
    g_signal_connect(view, "decide-policy", G_CALLBACK(&Engine::onDecidePolicy), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(&Engine::onLoadChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(&Engine::onLoadFailed), this);
    g_signal_connect(view, "create", G_CALLBACK(&Engine::onCreate), this);
    g_signal_connect(view, "script-dialog", G_CALLBACK(&Engine::onScriptDialog), this);
    g_signal_connect(view, "permission-request", G_CALLBACK(&Engine::onPermissionRequest), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&Engine::onProcessTerminated), this);
    updateBackground();
    return true;
}

// Frames ---------------------------------------------------------------------------------------------

void WebView::Engine::exportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer) {
    auto* link = static_cast<BackendLink*>(data);
    Engine* self = link->engine;
    if (self) {
        if (wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer)) self->takeFrame(shm);
    }
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(link->exportable, buffer);
    if (!self) return;
    self->frameCompletePending = true;
    if (!self->offscreenTimer) {
        self->offscreenTimer = g_timeout_add(kOffscreenFrameMs, [](gpointer d) -> gboolean {
            auto* engine = static_cast<Engine*>(d);
            engine->offscreenTimer = 0;
            engine->completeFrame();
            return G_SOURCE_REMOVE;
        }, self);
    }
}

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
        frame.resize(size_t(width) * size_t(height) * 4);
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = pixels + size_t(y) * size_t(stride);   // B, G, R, A in memory
            uint8_t* out = frame.data() + size_t(y) * size_t(width) * 4;
            for (int x = 0; x < width; ++x, in += 4, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = opaque ? 255 : in[3];
            }
        }
        frameWidth = width;
        frameHeight = height;
        picture = nullptr;
        ++owner->frameCount_;
    }
    wl_shm_buffer_end_access(shm);
}

void WebView::Engine::completeFrame() {
    if (offscreenTimer) {
        g_source_remove(offscreenTimer);
        offscreenTimer = 0;
    }
    if (!frameCompletePending) return;
    frameCompletePending = false;
    wpe_view_backend_exportable_fdo_dispatch_frame_complete(exportable);
}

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
    auto* self = static_cast<Engine*>(data);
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
        // Our own HTML string or POST reply: the delegate was asked when it was requested.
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
        logf("WebView: refused %s (host not allowed)", request.url.c_str());
        webkit_policy_decision_ignore(decision);
        if (mainFrame) {
            WebError error;
            error.code = WebError::kHostNotAllowed;
            error.description = "The page's address is not one this view may load.";
            error.failingURL = request.url;
            std::weak_ptr<bool> alive = self->alive;
            // Told from the loop, like every other outcome.
            RunLoop::main().post([self, alive, error] {
                if (auto a = alive.lock(); a && *a) {
                    Ref<WebView> keepOwner(self->owner);
                    self->reportStart();
                    self->reportFailure(error);
                }
            });
        }
        return TRUE;
    }
    if (mainFrame) self->current = request;
    webkit_policy_decision_use(decision);
    return TRUE;
}

void WebView::Engine::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<Engine*>(data);
    Ref<WebView> keep(self->owner);
    if (event == WEBKIT_LOAD_STARTED) {
        if (self->suppressNextStart) {
            self->suppressNextStart = false;
            return;
        }
        self->reportStart();
    } else if (event == WEBKIT_LOAD_FINISHED) {
        self->reportFinish();
    }
}

gboolean WebView::Engine::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto* self = static_cast<Engine*>(data);
    Ref<WebView> keep(self->owner);
    WebError mapped = webErrorFromGError(error, uri ? uri : "");
    self->reportFailure(mapped);
    return TRUE;   // no error page of the engine's own: the delegate decides what to show
}

WebKitWebView* WebView::Engine::onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean WebView::Engine::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
    // Pages get no dialogs: alert() returns at once, confirm() and prompt() answer "cancel".
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
        webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
    return TRUE;
}

gboolean WebView::Engine::onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
}

void WebView::Engine::onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    auto* self = static_cast<Engine*>(data);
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

void WebView::Engine::reportStart() {
    loadOpen = true;
    if (WebViewDelegate* d = owner->delegate_) d->webViewDidStartLoad(*owner);
}

void WebView::Engine::reportFinish() {
    if (!loadOpen) return;   // failed already
    loadOpen = false;
    if (WebViewDelegate* d = owner->delegate_) d->webViewDidFinishLoad(*owner);
}

void WebView::Engine::reportFailure(const WebError& error) {
    loadOpen = false;
    if (WebViewDelegate* d = owner->delegate_) d->webViewDidFailLoad(*owner, error);
}

void WebView::Engine::beginLoad(const URLRequest& request) {
    WebKitURIRequest* uriRequest = webkit_uri_request_new(request.url.c_str());
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uriRequest)) {
        for (const auto& [name, value] : request.headers.fields()) soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    current = request;
    webkit_web_view_load_request(view, uriRequest);
    g_object_unref(uriRequest);
}

void WebView::Engine::showHTML(const std::string& html, const std::string& baseURL) {
    selfLoadPending = true;
    webkit_web_view_load_html(view, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
}

void WebView::Engine::showBytes(const std::vector<uint8_t>& body, const std::string& mimeType,
                                const std::string& charset, const std::string& url) {
    selfLoadPending = true;
    suppressNextStart = true;
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    webkit_web_view_load_bytes(view, bytes, mimeType.empty() ? "text/html" : mimeType.c_str(),
                               charset.empty() ? nullptr : charset.c_str(), url.c_str());
    g_bytes_unref(bytes);
}

// WebView --------------------------------------------------------------------------------------------

WebView::WebView(const Rect& frame) : View(frame) {}

WebView::~WebView() {
    engine_.reset();
    GLibLoopBridge::shared().pump();
}

bool WebView::ensureEngine() {
    GLibLoopBridge::shared().attach();
    if (engine_) return true;
    auto engine = std::make_unique<Engine>(this);
    std::string error;
    if (!engine->start(&error)) {
        logf("WebView: %s", error.c_str());
        return false;
    }
    engine_ = std::move(engine);
    return true;
}

void WebView::setAllowedHosts(std::vector<std::string> hosts) {
    for (auto& host : hosts) host = lowerCase(host);
    allowedHosts_ = std::move(hosts);
}

bool WebView::isAllowedURL(const std::string& url) const {
    if (url == "about:blank" || url.rfind("data:", 0) == 0) return true;
    auto parsed = URL::parse(url);
    if (!parsed) return false;
    const std::string scheme = lowerCase(parsed->scheme());
    if (scheme != "http" && scheme != "https") return false;
    const std::string host = lowerCase(parsed->host());
    return std::find(allowedHosts_.begin(), allowedHosts_.end(), host) != allowedHosts_.end();
}

void WebView::loadURL(const std::string& url) {
    URLRequest request;
    request.url = url;
    loadRequest(request);
}

void WebView::loadRequest(const URLRequest& request) {
    if (!ensureEngine()) return;
    Engine& e = *engine_;
    e.updateBackground();
    if (e.post) {
        e.post->cancel();
        e.post = nullptr;
    }
    if (request.body.empty() && request.method == "GET") {
        e.beginLoad(request);
    } else {
        // The engine cannot send a body of ours: send it here and show the reply.
        if (delegate_ && !delegate_->webViewShouldStartLoad(*this, request, WebNavigationType::Other)) return;
        if (!engine_) return;
        e.current = request;
        std::weak_ptr<bool> alive = e.alive;
        Engine* self = &e;
        e.post = WebPostLoader::start(request, isAllowedURL(request.url), [self, alive](const WebPostLoader::Reply& reply) {
            if (auto a = alive.lock(); !a || !*a) return;
            Ref<WebView> keep(self->owner);
            self->post = nullptr;
            if (!reply.error.description.empty()) {
                self->reportFailure(reply.error);
                return;
            }
            if (!reply.redirect.empty()) {
                // See other: the engine fetches the new address with a GET, asking the delegate first.
                URLRequest next;
                next.url = reply.redirect;
                self->suppressNextStart = true;
                self->beginLoad(next);
                return;
            }
            self->current.url = reply.url;
            self->showBytes(reply.body, reply.mimeType, reply.charset, reply.url);
        });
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
    if (!ensureEngine()) return;
    engine_->updateBackground();
    URLRequest request;
    request.url = baseURL.empty() ? "about:blank" : baseURL;
    if (delegate_ && !delegate_->webViewShouldStartLoad(*this, request, WebNavigationType::Other)) return;
    if (!engine_) return;
    engine_->current = request;
    engine_->showHTML(html, baseURL);
    GLibLoopBridge::shared().pump();
}

void WebView::stopLoading() {
    if (!engine_) return;
    if (engine_->post) {
        engine_->post->cancel();
        engine_->post = nullptr;
        WebError error;
        error.code = WebError::kCancelled;
        error.description = "The load was stopped.";
        error.failingURL = engine_->current.url;
        std::weak_ptr<bool> alive = engine_->alive;
        Engine* self = engine_.get();
        RunLoop::main().post([self, alive, error] {
            if (auto a = alive.lock(); a && *a) {
                Ref<WebView> keep(self->owner);
                self->reportFailure(error);
            }
        });
        return;
    }
    webkit_web_view_stop_loading(engine_->view);
    GLibLoopBridge::shared().pump();
}

void WebView::reload() {
    if (!ensureEngine()) return;
    webkit_web_view_reload(engine_->view);
    GLibLoopBridge::shared().pump();
}

void WebView::goBack() {
    if (!ensureEngine()) return;
    webkit_web_view_go_back(engine_->view);
    GLibLoopBridge::shared().pump();
}

void WebView::goForward() {
    if (!ensureEngine()) return;
    webkit_web_view_go_forward(engine_->view);
    GLibLoopBridge::shared().pump();
}

bool WebView::canGoBack() const { return engine_ && webkit_web_view_can_go_back(engine_->view); }
bool WebView::canGoForward() const { return engine_ && webkit_web_view_can_go_forward(engine_->view); }
bool WebView::isLoading() const {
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
    auto pending = std::make_shared<Pending>();
    GCancellable* cancellable = g_cancellable_new();
    webkit_web_view_run_javascript(
        engine_->view, script.c_str(), cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<Pending>> box(static_cast<std::shared_ptr<Pending>*>(data));
            Pending& p = **box;
            p.done = true;
            GError* error = nullptr;
            WebKitJavascriptResult* js = webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (!js) {
                g_clear_error(&error);
                return;
            }
            JSCValue* value = webkit_javascript_result_get_js_value(js);
            if (value && !jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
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
        g_cancellable_cancel(cancellable);
    }
    g_object_unref(cancellable);
    return pending->result;
}

Ref<Picture> WebView::snapshot() const {
    if (!engine_ || engine_->frame.empty()) return nullptr;
    if (!engine_->picture) engine_->picture = Picture::withPixels(engine_->frameWidth, engine_->frameHeight, engine_->frame);
    return engine_->picture;
}

bool WebView::waitForNextFrame(double realTimeout) {
    if (!ensureEngine()) return false;
    Ref<WebView> keep(this);
    const long before = frameCount_;
    engine_->completeFrame();
    GLibLoopBridge::shared().pump();
    return RunLoop::main().runUntil([&] { return frameCount_ > before; }, realTimeout);
}

void WebView::draw(GraphicsContext& context, const Rect& rect) {
    (void)rect;
    if (!engine_) return;
    const AffineTransform& ctm = context.ctm();
    double s = std::round(std::hypot(ctm.a, ctm.b) * 4) / 4;   // the compositor's scale, in quarters
    if (s < 0.25) s = 0.25;
    engine_->updateBackground();
    engine_->resize(int(std::lround(bounds().size.width)), int(std::lround(bounds().size.height)), s);
    scale_ = engine_->scale;
    if (Ref<Picture> picture = snapshot()) context.drawImage(*picture, bounds());
    engine_->completeFrame();
}

// Input ----------------------------------------------------------------------------------------------

void WebView::sendPointer(const ViewTouches& touches, int state, bool motionOnly) {
    if (!engine_ || touches.empty()) return;
    Point p = touches.front()->locationInView(this);
    const int x = int(std::lround(p.x * engine_->scale));
    const int y = int(std::lround(p.y * engine_->scale));
    wpe_input_pointer_event motion = {wpe_input_pointer_event_type_motion, nowMs(), x, y, 0, 0,
                                      state ? uint32_t(wpe_input_pointer_modifier_button1) : 0u};
    wpe_view_backend_dispatch_pointer_event(engine_->backend, &motion);
    if (!motionOnly) {
        wpe_input_pointer_event button = {wpe_input_pointer_event_type_button, nowMs(), x, y, 1, uint32_t(state),
                                          state ? uint32_t(wpe_input_pointer_modifier_button1) : 0u};
        wpe_view_backend_dispatch_pointer_event(engine_->backend, &button);
    }
    GLibLoopBridge::shared().pump();
}

void WebView::touchesBegan(const ViewTouches& touches, const ViewTouchEvent&) {
    if (!engine_) return;
    becomeFirstResponder();
    sendPointer(touches, 1, false);
}

void WebView::touchesMoved(const ViewTouches& touches, const ViewTouchEvent&) { sendPointer(touches, 1, true); }
void WebView::touchesEnded(const ViewTouches& touches, const ViewTouchEvent&) { sendPointer(touches, 0, false); }
void WebView::touchesCancelled(const ViewTouches& touches, const ViewTouchEvent&) { sendPointer(touches, 0, false); }

void WebView::keyDown(const KeyEvent& event) {
    if (!engine_) return;
    uint32_t modifiers = 0;
    if (event.modifiers & KeyEvent::kShift) modifiers |= wpe_input_keyboard_modifier_shift;
    if (event.modifiers & KeyEvent::kControl) modifiers |= wpe_input_keyboard_modifier_control;
    if (event.modifiers & KeyEvent::kAlt) modifiers |= wpe_input_keyboard_modifier_alt;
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
    if (engine_) wpe_view_backend_add_activity_state(engine_->backend, wpe_view_activity_state_focused);
}

void WebView::didResignFirstResponder() {
    if (engine_) wpe_view_backend_remove_activity_state(engine_->backend, wpe_view_activity_state_focused);
}

}  // namespace gw
