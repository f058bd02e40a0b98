#pragma once
// The base of dashboard pages whose content is an HTML page of the game server (help, featured games,
// a game's description, a news item, an invitation, the web approval page). A subclass names the
// server path (getAction) and the title (getTitle); the base signs a GET for the path through the
// provider, shows it in a web view with a spinner, lets the page's "gameweave:" links drive the
// dashboard, opens application-store links outside the application, signs links to the sign-in
// redirect host, and shows a fixed message page when loading fails.
//
// Links of the page: "gameweave:<action>" or "gameweave:<action>?<arg>&<arg>..." run the action of that
// name from getDispatchDictionary with the arguments (none without "?"), and the link is refused. An
// action that is not in the table, or a link with more than one "?", is left to the web view.
//
// The first appearance loads the page once; later appearances refresh the title, the layout and the
// page's orientation ("setOrientation('landscape'|'portrait')", on a small screen). Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ActivityIndicator.h"
#include "platform/web/WebView.h"
#include "sdk/kernel/URLRequestParameter.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWWebViewController : public GWViewController, public WebViewDelegate {
public:
    // A link action: receives the arguments (nothing when the link had no "?") and answers whether it
    // acted.
    using WebAction = std::function<bool(GWWebViewController& page, const std::optional<std::vector<std::string>>& args)>;
    using DispatchTable = std::map<std::string, WebAction>;

    GWWebViewController();
    ~GWWebViewController() override;
    std::string className() const override { return "GWWebViewController"; }

    // Hooks ---------------------------------------------------------------------------------------
    // The server path of the page; every page class supplies it.
    virtual std::string getAction();
    // The page's title; every page class supplies it.
    virtual std::string getTitle();
    // Request parameters after "landscape" and "orientation"; none by default.
    virtual std::vector<Ref<URLRequestParameter>> getParameters() { return {}; }
    // The text of the notice the page's request is asked with; the provider only signs the request
    // (the web view loads it), so the notice is never shown.
    virtual std::string notificationString() { return "Downloading."; }
    // The link actions, read once (on the first "gameweave:" link) and kept. The base's: "push" (one
    // loader name: that page is pushed), "pop" (the page's navigation controller pops), "ipurchase"
    // (one application id: its description page is pushed). Subclasses add to or replace them.
    virtual DispatchTable getDispatchDictionary();

    // The actions of the base; each answers whether it acted (a wrong number of arguments, or a page
    // that cannot be made, does nothing).
    bool _webActionPushController(const std::optional<std::vector<std::string>>& args);
    bool _webActionPopController(const std::optional<std::vector<std::string>>& args);
    bool _webActionPushIPurchase(const std::optional<std::vector<std::string>>& args);

    // Builds and loads the signed request of the page (the view is made first).
    void loadWebContent();
    // The page's web view, made with the view when there is none yet.
    WebView* webView();
    ActivityIndicator* loadingView() const { return mLoadingView.get(); }
    bool didFirstLoad() const { return mDidFirstLoad; }

    // The query "landscape" and "orientation" take for the dashboard now: "1"/"0", and "ipad",
    // "landscape" or "Portrait".
    static std::vector<Ref<URLRequestParameter>> orientationParameters();
    // The page shown for a failed load: `text` (HTML) in the fixed message template.
    static std::string errorPageHTML(const std::string& text);
    // The message of the failure page for `error` (HTML; the error's own text escaped).
    static std::string errorPageText(const WebError& error);

    // ViewController.
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override {}

    // WebViewDelegate.
    bool webViewShouldStartLoad(WebView& webView, const URLRequest& request, WebNavigationType type) override;
    void webViewDidStartLoad(WebView& webView) override;
    void webViewDidFinishLoad(WebView& webView) override;
    void webViewDidFailLoad(WebView& webView, const WebError& error) override;

private:
    // Runs a "gameweave:" link; false when the web view should load it after all.
    bool dispatchLink(const std::string& url);
    void releaseWebView();
    // Shows the failure message page with `text`.
    void showErrorPage(const std::string& text);

    Ref<WebView> mWebView;               // owned; this page is its delegate
    Ref<ActivityIndicator> mLoadingView; // owned
    std::optional<DispatchTable> mDispatch;
    bool mDidFirstLoad = false;
    bool mShowingErrorPage = false;  // the message page is loading
};

}  // namespace gw
