#pragma once
// The navigation stack of every dashboard page: each tab's stack, the web stack and the wrapper of a
// page shown on its own. Around the platform's navigation it shows three decorations the top page
// decides on — the navigation bar, a banner strip under it and a bottom view — sliding them in and out
// (0.325 s) as pages come and go, and puts every page's view into an inset wrapper inside a bordered
// content frame. It also keeps, per page, the player the page is about, the player it is compared with
// and the game it is about (GWPageContext): a pushed page starts with the local player and the game of
// the page under it.
//
// How a page decides (asked of the top page at every layout):
// - banner: it adopts GWBannerProvider and isBannerAvailableNow; the banner cell is loaded by
//   bannerCellControllerName when the page is pushed (a name that gives no GWBannerCell: no banner);
// - bottom view: it adopts GWCustomBottomView (getBottomView);
// - navigation bar: GWFramedNavigationControllerBehavior::shouldShowNavBar when adopted; else shown when
//   the page has a right bar button, or is not the root page (unless setNavigationBarHidden(true) was
//   asked); hidden for a root page without a right button.
//
// Main thread only; the slides report on the main run loop.

#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "sdk/dashboard/shell/GWBannerFrame.h"
#include "sdk/dashboard/shell/GWFramedContentWrapperView.h"
#include "sdk/ui/widgets/GWContentFrameView.h"
#include "sdk/dashboard/shell/GWFriendPickerDelegate.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/navigation/GWNavigationController.h"

namespace gw {

class GWGameProfilePageInfo;
class GWUser;

// Which decorations a page wants, or shows.
struct GWFramedNavigationControllerVisibilityFlags {
    bool showBanner = false;
    bool showBottomView = false;
    bool showNavBar = false;
    friend bool operator==(const GWFramedNavigationControllerVisibilityFlags&,
                           const GWFramedNavigationControllerVisibilityFlags&) = default;
};

// One page of the stack and its context. All fields retained.
class GWFramedControllerInfo : public Object {
public:
    static Ref<GWFramedControllerInfo> withController(const Ref<ViewController>& controller,
                                                      const Ref<GWGameProfilePageInfo>& clientApplicationInfo);
    Ref<ViewController> controller;
    Ref<GWBannerCell> banner;
    Ref<GWUser> user;            // the player the page is about
    Ref<GWUser> comparedToUser;  // the player compared with, or null
    Ref<GWGameProfilePageInfo> clientApplicationInfo;  // the game the page is about
};

class GWFramedNavigationController : public GWNavigationController,
                                     public GWPageContext,
                                     public GWFriendPickerDelegate,
                                     public GWFramedContentWrapperViewDelegate {
public:
    explicit GWFramedNavigationController(const Ref<ViewController>& root = nullptr);
    ~GWFramedNavigationController() override;

    // Pushes `controller` about the current player (else the local player), compared with the top
    // page's comparison player.
    void pushViewController(const Ref<ViewController>& controller, bool animated) override;
    // Pushes about `user` with no comparison, or about the local player compared with `compared`.
    void pushViewControllerInContextOfUser(const Ref<ViewController>& controller, bool animated, const Ref<GWUser>& user);
    void pushViewControllerInContextOfLocalUserComparedTo(const Ref<ViewController>& controller, bool animated,
                                                          const Ref<GWUser>& compared);
    Ref<ViewController> popViewController(bool animated) override;
    std::vector<Ref<ViewController>> popToViewController(ViewController* controller, bool animated) override;
    void popToRootViewController(bool animated) override;

    // The top page's context (null with no page); changeGameContext replaces the top page's game.
    GWUser* currentUser() const override;
    GWUser* comparisonUser() const override;
    GWGameProfilePageInfo* currentGameContext() const override;
    void changeGameContext(const Ref<GWGameProfilePageInfo>& info);

    // Reloads the top page's banner and lays out at once.
    void refreshBanner();
    // Gives a player banner showing the local player the current local player again.
    void refreshProfile();
    // Takes the top page's bottom view (or none) and lays out at once.
    void refreshBottomView();
    // The keyboard is up (`shown`) by `height` points: the content frame shrinks by it. During a push
    // or pop only the values are stored.
    void adjustForKeyboard(bool shown, double height);
    // Remembers that the pages want the bar hidden (`hidden`) and lays out; the bar follows at the
    // next layout for a page.
    using GWNavigationController::setNavigationBarHidden;
    void setNavigationBarHidden(bool hidden, bool animated) override;

    // The friend picker's answer: the top page compares the local player with `user`.
    void pickerFinishedWithSelectedUser(GWUser* user) override;
    void compareButtonPressed() {}

    // The loading overlay lies just under the content frame's border.
    void showLoadingIndicator() override;

    bool frameWasSet(GWFramedContentWrapperView& wrapper) override;

    // What the top page wants and what is shown now.
    GWFramedNavigationControllerVisibilityFlags visibilityShould() const { return mVisibilityShould; }
    GWFramedNavigationControllerVisibilityFlags visibilityDoes() const { return mVisibilityDoes; }
    GWContentFrameView* frameView() const { return mFrameView.get(); }
    GWBannerFrame* bannerView() const { return mBannerView.get(); }
    View* customBottomView() const { return mCustomBottomView.get(); }
    const std::vector<Ref<GWFramedControllerInfo>>& controllerInfos() const { return mControllerInfos; }
    bool isKeyboardShown() const { return mIsKeyboardShown; }
    double keyboardHeight() const { return mKeyboardHeight; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void navigationWillShowViewController(NavigationController& nav, ViewController& shown, bool animated) override;
    void navigationDidShowViewController(NavigationController& nav, ViewController& shown, bool animated) override;

    struct Rects {
        Rect banner, frame, navBar, bottom;
    };
    // The decorations' frames for `flags`, from the current frames.
    Rects genRects(const GWFramedNavigationControllerVisibilityFlags& flags) const;
    // The insets of `controller`'s content for what it asks for.
    EdgeInsets calculateInsetsFor(ViewController* controller) const;
    // What `controller` asks to be shown around it: a banner, a bottom view, the navigation bar.
    virtual GWFramedNavigationControllerVisibilityFlags visibilityFlagsForController(ViewController* controller) const;

private:
    // The banner cell the banner frame shows now, or null.
    GWBannerCell* shownBanner() const;
    void pushInContext(const Ref<ViewController>& controller, bool animated, const Ref<GWUser>& user,
                       const Ref<GWUser>& compared);
    void decideViewsForController(ViewController* controller);
    void loadBannerFromController(GWFramedControllerInfo* info);
    GWFramedControllerInfo* infoFor(ViewController* controller) const;
    // The context the pages read: that of the page on top of the stack, so that a page coming back as
    // others pop appears in its own, not in that of a page leaving; the newest when the top has none.
    GWFramedControllerInfo* contextInfo() const;
    void dropInfosNotOnStack();
    void changeUserTo(const Ref<GWUser>& user, const Ref<GWUser>& compared, bool notify);
    void userChanged(const Notification& notification);
    void repositionViews();
    void repositionContent();
    void safeSetContentInsets(ViewController* controller);
    void positionViewsForController(ViewController* controller);
    bool slideStuffOutForVC(ViewController* controller);
    bool slideStuffInForVC(ViewController* controller);
    void postSlideOut(ViewController* controller);
    void makeNavBarCoherent();
    void setBarHiddenOnBase(bool hidden);

    Ref<GWContentFrameView> mFrameView;
    Ref<GWBannerFrame> mBannerView;
    Ref<View> mCustomBottomView;
    GWFramedNavigationControllerVisibilityFlags mVisibilityShould;
    GWFramedNavigationControllerVisibilityFlags mVisibilityDoes;
    bool mViewControllerSpecificallyWantsTheNavBarHidden = false;
    bool mIsKeyboardShown = false;
    double mKeyboardHeight = 0;
    std::vector<Ref<GWFramedControllerInfo>> mControllerInfos;
    bool mIsPushingOrPopping = false;
    Observation mUserChangedToken;
};

}  // namespace gw
