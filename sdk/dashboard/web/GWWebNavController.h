#pragma once
// A stack of server pages shown inside the dashboard with native navigation around them. One web view
// serves every level; each level is a GWWebNavContentController showing the live page or a picture of
// it, so the push and pop slides move pictures while the page's script changes the content.
//
// The page drives the stack with "gameweave:" links:
// - "gameweave://action/<name>?key=value&..." runs an action ("%20" in the query reads as a blank;
//   pieces without "=" are skipped):
//     startLoading (title)       freezes the level on top and pushes a new level titled "title";
//     domLoaded (barButton, barButtonImage, title, titleImage)
//                                the new content is ready: it fades in, the level takes the bar button,
//                                the title and the title picture when it has none (on a 2.x system
//                                the level is also frozen and thawed, taking a fresh picture);
//     navPop                     pops one level;
//     alert (title, message)     an alert with one button "OK";
//     addBarButton (barButtonImage or barButton)
//                                the level's right bar button (0.1 s later), tapping it calls the page;
//     dismissNavController       the dashboard's root controller dismisses its modal page;
//   an action of another name is logged ("Unhandled action! ...").
// - "gameweave://controller/<Name>?key=value&..." pushes the native page of that loader name, each
//   option given to it through its setter.
// The controller calls the page's script object GW: GW.goBack() when a level is popped,
// GW.tappedBarButton() when the bar button is tapped, GW.navigateToUrl(url, {}) for pushURLString, and
// reads GW.flags.globalBarButton (a bar button every native page keeps).
//
// The first request is a signed GET of the path of `url`, with "landscape" and "orientation" (the
// dashboard's orientation number). A load that fails shows the alert "Failed to load"; with
// dismissOnPopToRoot a failure of the first page, or going back to the root, dismisses the stack.
// Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/web/WebView.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWWebNavContentController;

class GWWebNavController : public GWFramedNavigationController, public WebViewDelegate, public GWCallbackable {
public:
    using Options = std::map<std::string, std::string>;
    // A registered action; receives the link's options (nothing when it had no query).
    using Action = std::function<void(GWWebNavController& controller, const std::optional<Options>& options)>;

    // A stack titled `title` whose first page is the path of `url` on the game server. `useContentFrame`
    // is not kept (the stack lays its pages edge to edge in the framed navigation's own frame).
    static Ref<GWWebNavController> controllerWithTitle(const std::string& title, const std::string& url,
                                                       bool useContentFrame);
    GWWebNavController(const std::string& title, const std::string& url, bool useContentFrame);
    ~GWWebNavController() override;
    std::string className() const override { return "GWWebNavController"; }

    const std::string& url() const { return mUrl; }
    bool dismissOnPopToRoot() const { return mDismissOnPopToRoot; }
    void setDismissOnPopToRoot(bool on) { mDismissOnPopToRoot = on; }
    // The shared web view and picture view; made when the view loads.
    WebView* webView() const { return mWebView.get(); }
    ImageView* transitionImage() const { return mTransitionImage.get(); }

    // The registered actions by key ("/" + name).
    const std::map<std::string, Action>& actionMap() const { return mActionMap; }
    // Registers `action` under "/" + `name` (replacing one of the same name).
    void mapAction(const std::string& name, Action action);
    // Runs the action the path of `url` names, with its options; logs an unknown one.
    void performAction(const std::string& url);
    // The query of `url` as options: nothing without a query.
    static std::optional<Options> optionsForAction(const std::string& url);
    // Pushes the native page named by the path of `url` (every "/" removed) with the query as options.
    void pushControllerURL(const std::string& url);
    void pushControllerName(const std::string& name, const std::optional<Options>& options);
    // Has the page navigate to `string` (resolved against the page shown now).
    void pushURLString(const std::string& string);
    // The right bar button was tapped: the page hears it, and an "Edit"/"Done" button toggles.
    void didTapBarButton();

    // The actions.
    void actionStartLoading(const std::optional<Options>& options);
    void actionDomLoaded(const std::optional<Options>& options);
    void actionNavPop();
    void actionAlert(const std::optional<Options>& options);
    void actionAddBarButton(const std::optional<Options>& options);
    void actionDismissNavController();

    // Navigation: pushes are always animated; a pop freezes the level leaving and thaws the one below
    // (the page goes back with it); going back to the root dismisses the stack with dismissOnPopToRoot.
    void pushViewController(const Ref<ViewController>& controller, bool animated) override;
    Ref<ViewController> popViewController(bool animated) override;
    void popToRootViewController(bool animated) override;
    // What the framed navigation shows around a page, the navigation bar always among it: every level
    // and every native page of the stack keeps its way back.
    GWFramedNavigationControllerVisibilityFlags visibilityFlagsForController(ViewController* controller) const override;
    bool canReceiveCallbacksNow() const override { return true; }

    // The stack's view is made the size of the dashboard at once, so that its frame and bars are laid
    // out for it from the start.
    void loadView() override;
    void viewDidLoad() override;

    // WebViewDelegate.
    bool webViewShouldStartLoad(WebView& webView, const URLRequest& request, WebNavigationType type) override;
    void webViewDidFailLoad(WebView& webView, const WebError& error) override;

private:
    // The top level when it is a content level, else null.
    GWWebNavContentController* topContent() const;
    // Loads the first page; false when no request could be made.
    bool loadFirstPage();
    // The address `text` resolved against the page shown now.
    std::string resolveAgainstPage(const std::string& text) const;
    // Gives `page` the image at `address` as its navigation bar's title, half the bar wide, fading in
    // once it has arrived.
    void addTitleImage(ViewController* page, const std::string& address);

    std::string mUrl;
    std::map<std::string, Action> mActionMap;
    bool mDismissOnPopToRoot = false;
    Ref<WebView> mWebView;           // retained; this controller is its delegate
    Ref<ImageView> mTransitionImage;  // retained
};

}  // namespace gw
