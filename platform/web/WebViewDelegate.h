#pragma once
// What a web view tells the object that drives it: whether a navigation may go ahead, and how each
// load starts, finishes or fails. Every call arrives on the main thread, from inside the run loop
// (never from inside the call that started the load).

#include <string>

#include "platform/http/URLRequest.h"

namespace gw {

class WebView;

// Why a navigation happens; the phone's values.
enum class WebNavigationType {
    LinkClicked = 0,      // the player clicked a link with the mouse (a scripted click is Other)
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5,            // loads asked for by native code, redirects, scripts, frames
};

// A load that did not complete. `domain` is one of the two below; `code` the phone's value in it.
struct WebError {
    static constexpr const char* kURLDomain = "URLErrorDomain";
    static constexpr const char* kWebKitDomain = "WebKitErrorDomain";

    // kURLDomain codes.
    static constexpr int kUnknown = -1;
    static constexpr int kCancelled = -999;
    static constexpr int kBadURL = -1000;
    static constexpr int kTimedOut = -1001;
    static constexpr int kUnsupportedURL = -1002;
    static constexpr int kCannotFindHost = -1003;
    static constexpr int kCannotConnectToHost = -1004;
    static constexpr int kNetworkConnectionLost = -1005;
    static constexpr int kNotConnectedToInternet = -1009;
    static constexpr int kBadServerResponse = -1011;
    static constexpr int kHostNotAllowed = -1022;   // the view's allowed-hosts policy refused the address
    static constexpr int kFileDoesNotExist = -1100;
    static constexpr int kSecureConnectionFailed = -1200;
    // kWebKitDomain codes.
    static constexpr int kCannotShowMIMEType = 100;
    static constexpr int kCannotShowURL = 101;
    static constexpr int kFrameLoadInterrupted = 102;   // a navigation replaced or refused the load
    static constexpr int kWebProcessCrashed = 300;      // the engine's page process ended

    std::string domain = kURLDomain;
    int code = kUnknown;
    std::string description;   // one sentence for people
    std::string failingURL;    // the address that failed, when known
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    // Asked before every navigation of the page or its frames, the loads native code asks for
    // included (those come as Other). Answering false cancels it: nothing is fetched. Links of
    // custom schemes ("gameweave:…") reach native code only this way.
    virtual bool webViewShouldStartLoad(WebView& webView, const URLRequest& request, WebNavigationType type) {
        (void)webView, (void)request, (void)type;
        return true;
    }
    // A page load began (its first bytes are on the way).
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    // The page and its resources have loaded; scripts of the page have run up to their load event.
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    // The load failed, was stopped (kCancelled) or was replaced by another (kFrameLoadInterrupted).
    // Each started load ends in exactly one of finish and fail.
    virtual void webViewDidFailLoad(WebView& webView, const WebError& error) { (void)webView, (void)error; }
};

}  // namespace gw
