#pragma once
// The engine's side of one web view (private to platform/web): the WPE back-end that hands over the
// rendered frames, the engine's own web view with its signals, and the state of the load under way.
// Owned by its WebView; everything runs on the main thread.

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/webkit.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/web/WebPostLoader.h"
#include "platform/web/WebView.h"

namespace gw {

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
    static void onResourceLoadStarted(WebKitWebView*, WebKitWebResource*, WebKitURIRequest*, gpointer);
    static void onMainResourceData(WebKitWebResource*, guint64, gpointer);
    static void onMainResourceFinished(WebKitWebResource*, gpointer);

    // Loads ------------------------------------------------------------------------------------------
    // Hands a GET to the engine; when `delegateAsked`, the engine does not ask the delegate again.
    void beginLoad(const URLRequest& request, bool delegateAsked);
    void showHTML(const std::string& html, const std::string& baseURL);
    void showBytes(const std::vector<uint8_t>& body, const std::string& mimeType, const std::string& charset,
                   const std::string& url);
    void reportStart();
    // Drops the body-carrying request under way, if any; nothing is reported.
    void cancelPost();
    // Reports, from the loop, a load refused because of its host.
    void refuseHost(const std::string& url);
    // Reports `error` from the loop (after a start, when `startFirst`), unless the engine is gone by then.
    void failLater(const WebError& error, bool startFirst);
    void reportFinish();
    void reportFailure(const WebError& error);
    void updateBackground();
    // Time-outs of a load native code asked for, counted on the main run loop's clock as the platform's
    // URL connection counts them for its request, the page's own address: `timeoutInterval` the
    // longest wait for progress (from the start, or from a redirect or the last bytes of the reply),
    // `totalTimeoutInterval` the longest until the reply's last byte. A load that runs out of either
    // is stopped and fails with kTimedOut.
    void armTimeouts(const URLRequest& request);
    void disarmTimeouts();
    void noteProgress();
    void timeOut();
    // Follows the bytes of the page's own reply (null: none) for the time-outs.
    void watchMainResource(WebKitWebResource* resource);
    // Installs the filter of the owner's allowed hosts; loads wait for it.
    void applyHostFilter();
    // Runs `load` once the host filter is in place (at once when it is), or fails it when the filter
    // could not be made: without it the page could load from anywhere.
    void whenFiltered(std::function<void()> load);
    // Runs `load` once the engine has the store's cookies for `url`.
    void withCookies(const std::string& url, std::function<void()> load);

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
    bool selfLoadPending = false;   // the next main-frame navigation is a native load the delegate allowed
    bool suppressNextStart = false; // the start of that navigation was reported already
    bool loadOpen = false;       // a start was reported and its end not yet
    Ref<WebPostLoader> post;     // the body-carrying request under way
    Ref<Timer> loadTimer;        // the time-outs of the native load under way; null when none counts
    WebKitWebResource* mainResource = nullptr;   // its reply, followed while they count (a reference)
    double loadIdle = 0, loadTotal = 0;            // its two time-outs, seconds
    double loadStartedAt = 0, loadProgressAt = 0;  // on the main loop's clock
    uint64_t loadSerial = 0;     // bumped by each native load and time-out, to drop a superseded start
    bool endingTimedOutLoad = false;   // the engine goes on with a load that timed out, until its end
    bool timedLoadIssued = false;      // the load the time-outs count for was handed to the engine

    WebKitUserContentManager* contents = nullptr;   // owned
    int filterGeneration = 0;    // bumped by each applyHostFilter(), to drop late answers
    bool filterReady = false;
    bool filterFailed = false;
    std::vector<std::function<void()>> waitingForFilter;
};

}  // namespace gw
