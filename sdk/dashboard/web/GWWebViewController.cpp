/*
 * Shows a signed server page in a web view with a spinner above it, and lets the page drive native
 * navigation through "gameweave:" links. A subclass supplies the title and the server path; the
 * first appearance loads the page, and later ones lay it out again without reloading it.
 * Navigations the web view asks about go through webViewShouldStartLoad, which runs commands,
 * hands App Store links to the system and signs redirected pages anew. A failed load ends in an
 * HTML message page, and mShowingErrorPage keeps a failure of that page from starting another.
 */
#include "sdk/dashboard/web/GWWebViewController.h"

#include <cmath>

#include "platform/foundation/ExternalURLOpener.h"
#include "platform/foundation/Log.h"
#include "platform/http/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/dashboard/web/GWWebLinkHosts.h"
#include "sdk/dashboard/web/GWWebPageRequest.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {
namespace {

constexpr double kSpinnerSize = 40;
// The request type a page's request is asked for (the provider only signs it; nothing sends it).
constexpr int32_t kWebPageRequestType = 2;

// Empty pieces are kept, so the result has at least one element: "a&b" gives {"a", "b"}, "a&"
// gives {"a", ""} and an empty text gives {""}. dispatchLink relies on this when it reads
// pieces[0].
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

GWWebViewController::GWWebViewController() = default;

GWWebViewController::~GWWebViewController() { releaseWebView(); }

// The view tree can still hold the web view after mWebView lets go of it. The load is therefore
// stopped and the delegate cleared first, or a late callback could reach a controller that is
// already destroyed.
void GWWebViewController::releaseWebView() {
    if (!mWebView) return;
    mWebView->stopLoading();
    mWebView->setDelegate(nullptr);
    mWebView.reset();
}

// A subclass has to override this: the base has no path to give, and loadWebContent needs one to
// sign.
std::string GWWebViewController::getAction() { gwForgotToOverride(this, "getAction"); }

// Asked for on each appearance, so a subclass may give a different title from one to the next.
std::string GWWebViewController::getTitle() { gwForgotToOverride(this, "getTitle"); }

// The keys are matched exactly, case included, against the part of a link between its colon and
// its "?". Each handler takes the controller as an argument, so the table holds no reference to
// it.
GWWebViewController::DispatchTable GWWebViewController::getDispatchDictionary() {
    return {
        {"push", [](GWWebViewController& p, const auto& args) { return p._webActionPushController(args); }},
        {"pop", [](GWWebViewController& p, const auto& args) { return p._webActionPopController(args); }},
        {"ipurchase", [](GWWebViewController& p, const auto& args) { return p._webActionPushIPurchase(args); }},
    };
}

// Takes exactly one argument, the loader name: "gameweave:push?Name" arrives as {"Name"}. False
// means that nothing was pushed.
bool GWWebViewController::_webActionPushController(const std::optional<std::vector<std::string>>& args) {
    if (!args || args->size() != 1) return false;
    NavigationController* nav = navigationController();
    Ref<ViewController> page = GWControllerLoader::load(args->front(), nullptr);
    if (!nav || !page) return false;
    nav->pushViewController(page, true);
    return true;
}

bool GWWebViewController::_webActionPopController(const std::optional<std::vector<std::string>>&) {
    NavigationController* nav = navigationController();
    if (!nav) return false;
    nav->popViewController(true);
    return true;
}

// The single argument becomes the "resourceId" of the native page, so "gameweave:ipurchase?42"
// opens "ApplicationDescription" with resourceId "42".
bool GWWebViewController::_webActionPushIPurchase(const std::optional<std::vector<std::string>>& args) {
    if (!args || args->size() != 1) return false;
    NavigationController* nav = navigationController();
    Value options = Value::dict({{"resourceId", Value(args->front())}, {"appBannerPlacement", Value("dedicatedClient")}});
    Ref<ViewController> page = GWControllerLoader::loadWithParamsDictionary("ApplicationDescription", options, nullptr);
    if (!nav || !page) return false;
    nav->pushViewController(page, true);
    return true;
}

// Asking for view() runs loadView, which makes the web view, so callers need not wait for the
// first appearance.
WebView* GWWebViewController::webView() {
    if (!mWebView) view();
    return mWebView.get();
}

void GWWebViewController::loadView() {
    auto root = make<View>(Rect());
    root->setBackgroundColor(Color::clear());
    root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->setAutoresizesSubviews(true);
    setView(root);

    // loadView can run again for a new view; the earlier web view is cut off first so that it no
    // longer reports to this controller.
    releaseWebView();
    mWebView = make<WebView>(Rect());
    mWebView->setDelegate(this);
    mWebView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mWebView->setAutoresizesSubviews(true);
    mWebView->setBackgroundColor(Color::clear());
    mWebView->setOpaque(false);
    mWebView->setScalesPageToFit(true);
    mWebView->setDataDetectorTypes(0);
    root->addSubview(mWebView);

    Size screen = Application::screenSize();
    // The screen size is taken as upright, so the sides are swapped in landscape: 320 x 480
    // becomes 480 x 320 and the spinner starts at (220, 140). viewWillAppear centers it again once
    // the real bounds are known.
    if (GWDashboardHost::current().isInLandscapeMode()) std::swap(screen.width, screen.height);
    mLoadingView = make<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    mLoadingView->setFrame(Rect(screen.width / 2 - kSpinnerSize / 2, screen.height / 2 - kSpinnerSize / 2, kSpinnerSize, kSpinnerSize));
    mLoadingView->setHidesWhenStopped(true);
    mLoadingView->stopAnimating();
    root->addSubview(mLoadingView);
}

void GWWebViewController::viewWillAppear(bool animated) {
    GWViewController::viewWillAppear(animated);
    setTitle(getTitle());
    View* root = view();
    root->sizeToFit();

    // Adding the web view again puts it on top of its siblings, which is why the spinner has to be
    // brought to the front further down.
    mWebView->removeFromSuperview();
    root->addSubview(mWebView);
    mWebView->setFrame(root->bounds());
    mWebView->setAlpha(1);
    mWebView->setNeedsLayout();

    Rect bounds = root->bounds();
    Rect spinner = mLoadingView->frame();
    // Rounded to keep the spinner on whole coordinates: a width of 325 gives 162.5 - 20 = 142.5,
    // which becomes 143.
    mLoadingView->setFrame(Rect(std::round(bounds.width() / 2 - spinner.width() / 2),
                                std::round(bounds.height() / 2 - spinner.height() / 2), spinner.width(), spinner.height()));

    GWDashboardHost& host = GWDashboardHost::current();
    if (!host.isLargeScreen()) {
        std::string orientation = host.isInLandscapeMode() ? "landscape" : "portrait";
        // Not before a page has loaded: the script would run in the empty page and only log an error.
        if (!mWebView->request().url.empty())
            mWebView->stringByEvaluatingJavaScriptFromString("setOrientation('" + orientation + "')");
    }
    root->bringSubviewToFront(mLoadingView.get());
    // Loaded on the first appearance only, so coming back from a pushed page keeps the content and
    // its state.
    if (!mDidFirstLoad) loadWebContent();
}

void GWWebViewController::viewWillDisappear(bool animated) { GWViewController::viewWillDisappear(animated); }

std::vector<Ref<URLRequestParameter>> GWWebViewController::orientationParameters() {
    GWDashboardHost& host = GWDashboardHost::current();
    const bool landscape = host.isInLandscapeMode();
    std::string orientation = host.isLargeScreen() ? "ipad" : landscape ? "landscape" : "Portrait";
    return {URLRequestParameter::withValue("landscape", landscape ? "1" : "0"),
            URLRequestParameter::withValue("orientation", orientation)};
}

// Calls view() first because mWebView exists only after loadView. The orientation parameters come
// before those of the subclass.
void GWWebViewController::loadWebContent() {
    view();
    mDidFirstLoad = true;
    std::vector<Ref<URLRequestParameter>> parameters = orientationParameters();
    for (auto& p : getParameters()) parameters.push_back(p);
    std::string action = getAction();
    Ref<GWNotificationData> notice = GWNotificationData::foreGroundDataWithText(notificationString());
    std::optional<URLRequest> request = GWWebPageRequest::signedGet(action, parameters, kWebPageRequestType, notice.get(), true);
    // With no request the page told nothing and stayed blank, its spinner never turning: it says so.
    if (!request) {
        WebError error;
        error.description = "The page could not be requested.";
        showErrorPage(errorPageText(error));
        return;
    }
    // Cleared before the new load, or its failure would be taken for one of the message page and
    // not be shown.
    mShowingErrorPage = false;
    // The allowed hosts are set before the load, since the web view checks its request against
    // them.
    GWWebPageRequest::allowServerHost(*mWebView);
    mWebView->loadRequest(*request);
}

// Traced for "gameweave:ipurchase?42": the specifier is "ipurchase?42", the pieces are
// {"ipurchase", "42"} and the arguments {"42"}. True means that a handler was found and run,
// whatever that handler returned. The caller must have checked that the link has a colon.
bool GWWebViewController::dispatchLink(const std::string& url) {
    std::string specifier = url.substr(url.find(':') + 1);
    std::vector<std::string> pieces = splitAt(specifier, '?');
    if (pieces.size() > 2) return false;
    // Built at the first link and kept, so later changes to what getDispatchDictionary returns
    // have no effect.
    if (!mDispatch) mDispatch = getDispatchDictionary();
    auto action = mDispatch->find(pieces[0]);
    if (action == mDispatch->end() || !action->second) return false;
    // Stays empty for a link without "?", which a handler can tell apart from "push?", whose
    // arguments are one empty string.
    std::optional<std::vector<std::string>> args;
    if (pieces.size() == 2) args = splitAt(pieces[1], '&');
    action->second(*this, args);
    return true;
}

// The result tells the web view whether to go on with the load itself. False therefore stands for
// a link that was dealt with here: a command that ran, an address opened outside, or a redirect
// replaced by a signed request.
bool GWWebViewController::webViewShouldStartLoad(WebView& webView, const URLRequest& request, WebNavigationType) {
    if (GWWebPageRequest::isGameweaveLink(request.url)) return !dispatchLink(request.url);
    std::optional<URL> url = URL::parse(request.url);
    if (!url) return true;
    if (GWWebLinkHosts::sameHost(url->host(), GWWebLinkHosts::appStoreHost())) {
        ExternalURLOpener::openURL(request.url);
        return false;
    }
    if (GWWebLinkHosts::sameHost(url->host(), GWWebLinkHosts::oauthRedirectHost())) {
        std::string path = url->path();
        // signedGet wants a path relative to the server setting, so "/games/list" is passed as
        // "games/list".
        if (!path.empty() && path.front() == '/') path.erase(0, 1);
        Ref<GWNotificationData> notice = GWNotificationData::foreGroundDataWithText("Downloaded");
        if (std::optional<URLRequest> signedRequest =
                GWWebPageRequest::signedGet(path, {}, kWebPageRequestType, notice.get(), true)) {
            mShowingErrorPage = false;
            GWWebPageRequest::allowServerHost(webView);
            webView.loadRequest(*signedRequest);
        }
        return false;
    }
    return true;
}

void GWWebViewController::webViewDidStartLoad(WebView&) { mLoadingView->startAnimating(); }

// Also runs when the message page has loaded; clearing the flag lets the next failure show a
// message again.
void GWWebViewController::webViewDidFinishLoad(WebView&) {
    mShowingErrorPage = false;
    mLoadingView->stopAnimating();
}

// Returns markup, not plain text: errorPageHTML inserts it as it stands, so anything variable has
// to be escaped here.
std::string GWWebViewController::errorPageText(const WebError& error) {
    if (error.domain == WebError::kURLDomain && error.code == WebError::kNotConnectedToInternet)
        return "You must be connected to the Internet.<br /><br /><i style=\"color: gray\">Try again once you're online.</i>";
    return "Oops! An Error Occurred. Press the Back button to return to the previous screen.<br /><br />"
           "<i style=\"color: gray\">" +
           // Escaped: an error's text (a server's reply, an address) put in as markup could run script.
           GWWebPageRequest::escapeHTML(error.description) + "</i>";
}

std::string GWWebViewController::errorPageHTML(const std::string& text) {
    // Handed to the web view as UTF-8 text, which the engine reads as UTF-8 whatever charset the head
    // names: an error's text in any language shows as it was given.
    return "<html>\t<head>\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\t"
           "<meta name=\"viewport\" content=\"width=device-width, user-scalable=no\">\t</head>\t"
           "<body bgcolor=\"#000000\" style=\"width:320px;height:480px;margin:0px;padding:0px; color: white; "
           "font-family: Helvetica\">\t<table width=\"320\" height=\"480\">\t<tr valign=\"middle\">\t"
           "<td align=\"center\">" +
           text + "</td>\t</tr>\t</table>\t</body>\t</html>";
}

void GWWebViewController::webViewDidFailLoad(WebView&, const WebError& error) {
    // These two codes mean that a load was given up, for example because another replaced it or
    // webViewShouldStartLoad refused it. The user needs no message for that.
    if ((error.domain == WebError::kURLDomain && error.code == WebError::kCancelled) ||
        (error.domain == WebError::kWebKitDomain && error.code == WebError::kFrameLoadInterrupted))
        return;
    mLoadingView->stopAnimating();
    // The message page itself failing (an engine that cannot run here) ends it: no page after page.
    if (mShowingErrorPage) {
        mShowingErrorPage = false;
        return;
    }
    showErrorPage(errorPageText(error));
}

// The flag is set before the load starts, so that webViewDidFailLoad already knows whose failure
// it hears of.
void GWWebViewController::showErrorPage(const std::string& text) {
    mShowingErrorPage = true;
    mWebView->loadHTMLString(errorPageHTML(text), "");
}

}  // namespace gw
