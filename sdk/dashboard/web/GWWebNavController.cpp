/*
 * Runs web pages as a native navigation stack whose web levels share a single web view. Loading
 * the view creates that web view, requests the signed first page and pushes the first level. From
 * then on pages steer the stack through special links, which are caught before loading and turned
 * into mapped actions or native pages. A page that starts loading freezes the level on top and
 * pushes a new one; once its content is ready the web view fades in. Popping hands the web view
 * back to the level below.
 */
#include "sdk/dashboard/web/GWWebNavController.h"

#include "platform/foundation/ExternalURLOpener.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/URL.h"
#include "platform/http/URLConnection.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/core/GWSystemVersion.h"
#include "sdk/dashboard/shell/GWRootController.h"
#include "sdk/dashboard/web/GWWebLinkHosts.h"
#include "sdk/dashboard/web/GWWebNavContentController.h"
#include "sdk/dashboard/web/GWWebPageRequest.h"
#include "sdk/gameweave/helpers/GameweaveRootController.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {
namespace {

constexpr double kFixNavBarDelay = 0.05;
constexpr double kBarButtonDelay = 0.1;
// The request type the stack's first page is asked for (the provider only signs it; nothing sends it).
constexpr int32_t kWebNavRequestType = 2;
// 1u << 20 is 1,048,576 bytes, the most that is accepted for a button picture.
constexpr size_t kMaxBarButtonImageBytes = 1u << 20;
constexpr double kBarButtonImageTimeout = 10;

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, as an empty text is found at every position.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// `text` as the body of a single-quoted script string.
std::string scriptString(const std::string& text) {
    // A backslash, a quote or a raw line break would end or break the script literal, so each is
    // escaped: it's becomes it\'s.
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '\'') out += '\\';
        if (c == '\n') { out += "\\n"; continue; }
        if (c == '\r') { out += "\\r"; continue; }
        out += c;
    }
    return out;
}

// No options, a missing key and an empty value all read as an empty text; hasOption tells a key
// that is present from one that is not.
std::string option(const std::optional<GWWebNavController::Options>& options, const char* key) {
    if (!options) return {};
    auto it = options->find(key);
    return it == options->end() ? std::string() : it->second;
}

bool hasOption(const std::optional<GWWebNavController::Options>& options, const char* key) {
    return options && options->count(key);
}

}  // namespace

Ref<GWWebNavController> GWWebNavController::controllerWithTitle(const std::string& title, const std::string& url,
                                                               bool useContentFrame) {
    return make<GWWebNavController>(title, url, useContentFrame);
}

// The base starts without a root page, because the first level needs the web view and picture view
// that viewDidLoad makes.
GWWebNavController::GWWebNavController(const std::string& title, const std::string& url, bool)
    : GWFramedNavigationController(nullptr), mUrl(url) {
    setTitle(title);
    mapAction("startLoading", [](GWWebNavController& c, const auto& o) { c.actionStartLoading(o); });
    mapAction("domLoaded", [](GWWebNavController& c, const auto& o) { c.actionDomLoaded(o); });
    mapAction("navPop", [](GWWebNavController& c, const auto&) { c.actionNavPop(); });
    mapAction("alert", [](GWWebNavController& c, const auto& o) { c.actionAlert(o); });
    mapAction("addBarButton", [](GWWebNavController& c, const auto& o) { c.actionAddBarButton(o); });
    mapAction("dismissNavController", [](GWWebNavController& c, const auto&) { c.actionDismissNavController(); });
}

GWWebNavController::~GWWebNavController() {
    // Delayed blocks capture a bare `this` and are registered under it, so they must be cancelled
    // before the object goes.
    RunLoop::main().cancelPerforms(this);
    if (mWebView) {
        mWebView->stopLoading();
        // The levels hold references to the web view too, so it may outlive this stack and must
        // not call back into it.
        mWebView->setDelegate(nullptr);
    }
}

// The slash makes the key equal to a link's parsed path: host "action" with path "/alert" finds
// the action named "alert".
void GWWebNavController::mapAction(const std::string& name, Action action) { mActionMap["/" + name] = std::move(action); }

// The query "title=My%20Page&flag&x=" gives title "My Page" and an empty x, while "flag" is
// skipped for want of an equals sign. Only %20 is decoded here, and a repeated key keeps its last
// value. An address that does not parse or has no query gives no options at all, which the actions
// must accept.
std::optional<GWWebNavController::Options> GWWebNavController::optionsForAction(const std::string& url) {
    std::optional<URL> parsed = URL::parse(url);
    if (!parsed || !parsed->query()) return std::nullopt;
    Options options;
    std::string query = replaceAll(*parsed->query(), "%20", " ");
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t equals = piece.find('=');
        // The value is all after the first "=": an address given as a value keeps its own query
        // ("image=http://host/a.png?v=2"), which a split at every "=" would cut short.
        if (equals != std::string::npos) options[piece.substr(0, equals)] = piece.substr(equals + 1);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return options;
}

void GWWebNavController::performAction(const std::string& url) {
    std::optional<URL> parsed = URL::parse(url);
    // An address that does not parse leaves the key empty, which matches nothing, since each
    // registered key starts with a slash.
    std::string key = parsed ? parsed->path() : std::string();
    logf("Performing action: %s", url.c_str());
    auto action = mActionMap.find(key);
    if (action == mActionMap.end()) {
        logf("Unhandled action! %s", url.c_str());
        return;
    }
    Action run = action->second;   // the action may register others
    run(*this, optionsForAction(url));
}

void GWWebNavController::pushControllerURL(const std::string& url) {
    std::optional<URL> parsed = URL::parse(url);
    // Every slash is removed, not just the first: "/Friends" names the page Friends, and "/a/b"
    // would name ab.
    std::string name = parsed ? replaceAll(parsed->path(), "/", "") : std::string();
    pushControllerName(name, optionsForAction(url));
}

void GWWebNavController::pushControllerName(const std::string& name, const std::optional<Options>& options) {
    Value::Dictionary parameters;
    if (options)
        for (const auto& [key, value] : *options) parameters[key] = Value(value);
    Ref<ViewController> page = GWControllerLoader::loadWithParamsDictionary(name, Value(std::move(parameters)), nullptr);
    // A name the loader makes no page of is told in the log and pushes nothing: pushing no page would
    // stop the program.
    if (!page) {
        logf("GWWebNavController: no page named %s", name.c_str());
        return;
    }
    // A page can set a script flag to have its bar button carried over to native pages. Any
    // non-empty answer counts as set, and a new page that brings its own button keeps it.
    std::string globalBarButton = mWebView ? mWebView->stringByEvaluatingJavaScriptFromString("GW.flags.globalBarButton") : "";
    if (!page->rightBarButton() && !globalBarButton.empty() && topViewController())
        page->setRightBarButton(Ref<Button>(topViewController()->rightBarButton()));
    pushViewController(page, true);
}

std::string GWWebNavController::resolveAgainstPage(const std::string& text) const {
    // Without a web view or a page address that parses, the text comes back unchanged. Otherwise
    // it is read relative to the page: on a page at /a/index, "b.png" becomes /a/b.png on the same
    // host.
    std::optional<URL> base = mWebView ? URL::parse(mWebView->request().url) : std::nullopt;
    if (!base) return text;
    return base->resolve(text).absoluteString();
}

void GWWebNavController::pushURLString(const std::string& string) {
    if (!mWebView) return;
    // The navigation itself is left to the page's script. The address is made absolute first, then
    // escaped, because it lands inside a quoted script literal.
    mWebView->stringByEvaluatingJavaScriptFromString("GW.navigateToUrl('" + scriptString(resolveAgainstPage(string)) + "', {})");
}

// Tells the page of the tap, then flips the button between "Edit" and "Done" without waiting for
// an answer. The match is on these exact titles, so a button with any other title stays as it is.
// A button that is not a BarButton changes its title only.
void GWWebNavController::didTapBarButton() {
    if (mWebView) mWebView->stringByEvaluatingJavaScriptFromString("GW.tappedBarButton()");
    ViewController* top = topViewController();
    Button* button = top ? top->rightBarButton() : nullptr;
    if (!button) return;
    auto* styled = dynamic_cast<BarButton*>(button);
    if (button->title() == "Edit") {
        button->setTitle("Done");
        if (styled) styled->setStyle(BarButtonStyle::Done);
    } else if (button->title() == "Done") {
        button->setTitle("Edit");
        if (styled) styled->setStyle(BarButtonStyle::Bordered);
    } else {
        return;
    }
    updateBar();
}

GWWebNavContentController* GWWebNavController::topContent() const {
    return dynamic_cast<GWWebNavContentController*>(topViewController());
}

// The picture of the old content is taken before the shared web view is hidden, and before the new
// level's viewDidLoad moves it out of this one. With a native page on top there is nothing to
// freeze, but a level is pushed all the same.
void GWWebNavController::actionStartLoading(const std::optional<Options>& options) {
    if (GWWebNavContentController* top = topContent()) {
        showLoadingIndicator();
        top->freeze();
        mWebView->setAlpha(0);
    }
    Ref<GWWebNavContentController> level = GWWebNavContentController::controllerWithWebView(mWebView, mTransitionImage, false);
    level->setTitle(option(options, "title"));
    pushViewController(level, true);
}

void GWWebNavController::actionDomLoaded(const std::optional<Options>& options) {
    hideLoadingIndicator();
    // Set to 0 outside the animation, so the fade runs from 0 to 1 even when the web view was
    // already visible.
    mWebView->setAlpha(0);
    ViewAnimation::begin("fadeIn");
    mWebView->setAlpha(1);
    ViewAnimation::commit();

    ViewController* top = topViewController();
    if (!top) return;
    // Whatever the top page already has wins: button, title and title view are each filled in only
    // when missing. A title picture given as the text "null" counts as none.
    if (!top->rightBarButton() && (hasOption(options, "barButton") || hasOption(options, "barButtonImage")))
        actionAddBarButton(options);
    if (top->title().empty() && !option(options, "title").empty()) top->setTitle(option(options, "title"));
    if (!top->titleView() && hasOption(options, "titleImage") && option(options, "titleImage") != "null")
        addTitleImage(top, resolveAgainstPage(option(options, "titleImage")));
    // A 2.x system's web view keeps no fresh picture of the new content: freezing and thawing the
    // level takes one now.
    if (is2PointOhSystemVersion()) {
        if (GWWebNavContentController* content = topContent()) {
            content->freeze();
            content->thaw();
        }
    }
}

void GWWebNavController::addTitleImage(ViewController* page, const std::string& address) {
    Rect bar = navigationBar()->bounds();
    // The picture gets half the bar's width and its full height: 160 points on a 320-point bar.
    auto image = make<GWImageView>(Rect(0, 0, bar.width() / 2, bar.height()));
    image->setOpaque(false);
    image->setUseSharpCorners(true);
    image->setImageUrl(address, true);
    page->setTitleView(image);
}

void GWWebNavController::actionNavPop() { popViewController(true); }

void GWWebNavController::actionAlert(const std::optional<Options>& options) {
    auto alert = make<AlertView>(option(options, "title"), option(options, "message"), nullptr, "OK",
                                 std::vector<std::string>{});
    alert->show();
}

// A picture takes precedence over a title. The choice depends on which option is present, not on
// whether the picture loads, so a failed picture does not fall back to the title.
void GWWebNavController::actionAddBarButton(const std::optional<Options>& options) {
    Ref<Button> button;
    if (hasOption(options, "barButtonImage")) {
        // Fetched on the main thread, so bounded: a slow or endless reply would otherwise hang the
        // whole game.
        // An address relative to the page is taken as the page's links are: fetched as it stands it
        // would name no host and never load.
        URLRequest request;
        request.url = resolveAgainstPage(option(options, "barButtonImage"));
        request.timeoutInterval = kBarButtonImageTimeout;
        request.totalTimeoutInterval = kBarButtonImageTimeout;
        Ref<HTTPURLResponse> response;
        URLError error;
        std::optional<std::vector<uint8_t>> bytes =
            URLConnection::sendSynchronousRequest(request, &response, &error, kMaxBarButtonImageBytes);
        Ref<Picture> image = bytes ? Picture::decode(*bytes) : nullptr;
        if (image) {
            button = make<Button>(Rect(0, 0, image->width(), image->height()));
            button->setImage(image);
        } else {
            // No picture: the bar shows no button, as a plain button without a picture would show
            // nothing; the log says why.
            logf("GWWebNavController: no bar button image at %s", request.url.c_str());
        }
    } else if (hasOption(options, "barButton")) {
        button = make<BarButton>(option(options, "barButton"), BarButtonStyle::Bordered);
    }
    if (button)
        button->addTarget(this, [this](Control&) { didTapBarButton(); }, TouchUpInside);
    // The top page is looked up when the block runs, not now, so the button goes to the page on
    // top 0.1 seconds later. The block keeps the button alive until then, and a null button is
    // handed on as well.
    RunLoop::main().performAfterDelay(kBarButtonDelay, [this, button] {
        if (ViewController* top = topViewController()) top->setRightBarButton(button);
    }, this);
}

// The stack does not remove itself: the root controller that presents it is asked to dismiss its
// modal page. Without a root nothing happens.
void GWWebNavController::actionDismissNavController() {
    ViewController* root = GameweaveRootController::get();
    if (auto* dashboardRoot = dynamic_cast<GWRootController*>(root)) dashboardRoot->dismissModalViewControllerAnimated(true);
    else if (root) root->dismissModalViewController(true);
}

// The caller's choice is ignored: the base is told to animate whatever was passed.
void GWWebNavController::pushViewController(const Ref<ViewController>& controller, bool) {
    GWFramedNavigationController::pushViewController(controller, true);
}

// What happens depends on the top two pages. Web over web: the top is frozen before thawing moves
// the web view to the level below, then the web view is hidden and the script told to go back; it
// stays hidden until a domLoaded action fades it in. Native over web: the level below is thawed
// and stays visible, as its page never navigated. Web over native: the top is only frozen. With
// fewer than two pages the base handles the call alone.
Ref<ViewController> GWWebNavController::popViewController(bool animated) {
    const auto& stack = viewControllers();
    if (stack.size() >= 2) {
        auto* top = dynamic_cast<GWWebNavContentController*>(stack.back().get());
        auto* previous = dynamic_cast<GWWebNavContentController*>(stack[stack.size() - 2].get());
        if (top) top->freeze();
        if (previous) {
            previous->thaw();
            if (top) {
                mWebView->setAlpha(0);
                mWebView->stringByEvaluatingJavaScriptFromString("GW.goBack()");
            }
        }
    }
    return GWFramedNavigationController::popViewController(animated);
}

void GWWebNavController::popToRootViewController(bool) {
    // A stack with this flag is dismissed as a whole instead of showing its root again.
    if (mDismissOnPopToRoot) {
        actionDismissNavController();
        return;
    }
    GWFramedNavigationController::popToRootViewController(true);
}

GWFramedNavigationControllerVisibilityFlags GWWebNavController::visibilityFlagsForController(
    ViewController* controller) const {
    GWFramedNavigationControllerVisibilityFlags flags = GWFramedNavigationController::visibilityFlagsForController(controller);
    // Web levels ask for the bar themselves; this also forces it for native pages pushed onto the
    // stack.
    flags.showNavBar = true;
    return flags;
}

void GWWebNavController::loadView() {
    GWFramedNavigationController::loadView();
    // viewDidLoad reads this frame again to size the web view and the picture view.
    view()->setFrame(GWDashboardHost::current().dashboardBounds());
}

void GWWebNavController::viewDidLoad() {
    GWFramedNavigationController::viewDidLoad();
    View* root = view();
    root->setClipsToBounds(true);
    root->setBackgroundColor(Color::white(0.8));
    root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);

    // Moves the bar to the origin 0.05 seconds later, keeping its size. Registering the block
    // under `this` lets the destructor cancel it.
    RunLoop::main().performAfterDelay(kFixNavBarDelay, [this] {
        NavigationBar* bar = navigationBar();
        Rect frame = bar->frame();
        bar->setFrame(Rect(0, 0, frame.width(), frame.height()));
    }, this);

    GWDashboardHost& host = GWDashboardHost::current();
    Rect frame = root->frame();
    Rect content(frame.x(), frame.y(), frame.width(), frame.height());
    // Swapped only while the frame still stands upright: on a large screen the dashboard counts as in
    // landscape whatever its frame, and an already wide frame swapped again came out tall and narrow.
    if (host.isInLandscapeMode() && content.width() < content.height())
        content = Rect(frame.x(), frame.y(), frame.height(), frame.width());
    // In landscape a 320 by 480 frame has become 480 by 320 by now, while 1024 by 768 stays as it
    // was. The bar's height comes off after the swap, so that it shortens the final height.
    content = Rect(content.x(), content.y(), content.width(), content.height() - NavigationBar::kHeight);

    mTransitionImage = make<ImageView>(content);
    mTransitionImage->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mTransitionImage->setContentMode(ContentMode::TopLeft);

    mWebView = make<WebView>(content);
    mWebView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mWebView->setDelegate(this);
    // Hidden until the domLoaded action fades it in, so the page is not seen while it is still
    // being built.
    mWebView->setAlpha(0);
    mWebView->setDataDetectorTypes(0);

    // A first page that cannot even be requested fails as a failed load: else the loading indicator
    // stayed up for good over an empty stack, with nothing to tell the player.
    if (!loadFirstPage()) {
        WebError error;
        error.description = "The page could not be requested.";
        // Deferred to a later turn of the run loop, so the failure arrives after the indicator is
        // shown and the first level pushed. Handled right here, its hiding of the indicator would
        // be undone just below.
        RunLoop::main().performAfterDelay(0, [this, error] { webViewDidFailLoad(*mWebView, error); }, this);
    }
    showLoadingIndicator();
    pushViewController(GWWebNavContentController::controllerWithWebView(mWebView, mTransitionImage, false), false);
}

// Only the path is used of an address that parses, without its leading slash: "/pages/news" is
// requested as "pages/news". A text that does not parse is taken whole as the path. The result is
// false, with the web view untouched, when no signed request can be made.
bool GWWebNavController::loadFirstPage() {
    GWDashboardHost& host = GWDashboardHost::current();
    std::vector<Ref<URLRequestParameter>> parameters = {
        URLRequestParameter::withValue("landscape", host.isInLandscapeMode() ? "1" : "0"),
        URLRequestParameter::withValue("orientation", std::to_string(static_cast<unsigned>(host.dashboardOrientation()))),
    };
    std::optional<URL> parsed = URL::parse(mUrl);
    std::string path = parsed ? parsed->path() : mUrl;
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    std::optional<URLRequest> request = GWWebPageRequest::signedGet(path, parameters, kWebNavRequestType, nullptr, true);
    if (!request) return false;
    // The stack's web view loads only from the game server: the engine gets no security updates here,
    // and a page from any other host could exploit it or drive the dashboard through "gameweave:"
    // links (push native pages, dismiss it, show alerts). Such a link fails as a load.
    GWWebPageRequest::allowServerHost(*mWebView);
    mWebView->loadRequest(*request);
    return true;
}

// False means the web view must not load the address, because it was dealt with here. A Gameweave
// link is never loaded, even when its host is neither "action" nor "controller" and nothing is
// done with it. Links to the two store hosts open outside the application; the rest are left to
// the web view.
bool GWWebNavController::webViewShouldStartLoad(WebView&, const URLRequest& request, WebNavigationType) {
    if (GWWebPageRequest::isGameweaveLink(request.url)) {
        std::optional<URL> url = URL::parse(request.url);
        std::string host = url ? url->host() : std::string();
        if (host == "action") performAction(request.url);
        else if (host == "controller") pushControllerURL(request.url);
        return false;
    }
    std::optional<URL> url = URL::parse(request.url);
    if (url && (GWWebLinkHosts::sameHost(url->host(), GWWebLinkHosts::appStoreHost()) ||
                GWWebLinkHosts::sameHost(url->host(), GWWebLinkHosts::affiliateLinkHost()))) {
        ExternalURLOpener::openURL(request.url);
        return false;
    }
    return true;
}

void GWWebNavController::webViewDidFailLoad(WebView&, const WebError& error) {
    // A load replaced by the next one (the page navigating again, going back) is no failure.
    if ((error.domain == WebError::kURLDomain && error.code == WebError::kCancelled) ||
        (error.domain == WebError::kWebKitDomain && error.code == WebError::kFrameLoadInterrupted))
        return;
    auto alert = make<AlertView>("Failed to load", "Sorry, but we had a problem displaying this screen.  Please try again soon.",
                                 nullptr, "OK", std::vector<std::string>{});
    alert->show();
    logf("GWWebNavController load error: %s (%s %d)", error.description.c_str(), error.domain.c_str(), error.code);
    hideLoadingIndicator();
    // With fewer than two pages there is nothing to go back to, so a stack that is dismissed as a
    // whole leaves together with the failure. A deeper stack stays, and the player can still go
    // back.
    if (viewControllers().size() < 2 && mDismissOnPopToRoot) actionDismissNavController();
}

}  // namespace gw
