/*
 * Keeps a bar, a banner strip and a bottom view in step with the page on top of a navigation
 * stack. Each page has an entry in mControllerInfos with its players, game and banner cell; a push
 * adds the entry before the platform's push, and a pop drops entries after it. What the page wants
 * (mVisibilityShould) is decided first, then becomes what is shown (mVisibilityDoes), either at
 * once in positionViewsForController or in two slides, out and then in, with postSlideOut swapping
 * the contents between them. genRects holds the geometry both for the decorations and for the
 * insets of the pages' content.
 */
#include "sdk/dashboard/shell/GWFramedNavigationController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWLoadingController.h"

namespace gw {

namespace {

constexpr double kSlideDuration = 0.325;
// While the banner is shown, the content frame starts this many points above the banner's lower
// edge.
constexpr double kBannerOverlap = 9;

// True when something has to leave. A decoration that is wanted but not yet shown does not count,
// since that is the work of the slide in: shown {bar} and wanted {banner, bar} give false.
bool anyShownButNotWanted(const GWFramedNavigationControllerVisibilityFlags& does,
                          const GWFramedNavigationControllerVisibilityFlags& should) {
    return (does.showBanner && !should.showBanner) || (does.showBottomView && !should.showBottomView) ||
           (does.showNavBar && !should.showNavBar);
}

}  // namespace

// The players and the banner stay null here. The constructor and pushInContext fill in the
// players, loadBannerFromController the banner.
Ref<GWFramedControllerInfo> GWFramedControllerInfo::withController(const Ref<ViewController>& controller,
                                                                   const Ref<GWGameProfilePageInfo>& clientApplicationInfo) {
    auto info = make<GWFramedControllerInfo>();
    info->controller = controller;
    info->clientApplicationInfo = clientApplicationInfo;
    return info;
}

GWFramedNavigationController::GWFramedNavigationController(const Ref<ViewController>& root) : GWNavigationController(root) {
    NavigationController* self = this;
    // The handler holds a plain pointer, so the registration does not keep this stack alive.
    mUserChangedToken = NotificationCenter::defaultCenter().observe(
        GWNSNotificationUserChanged, nullptr,
        [self](const Notification& n) { static_cast<GWFramedNavigationController*>(self)->userChanged(n); });
    mControllerInfos.reserve(16);
    if (root) {
        // The root page enters as a push would (the platform's initialiser pushes it): wrapped, about the
        // local player, with no game yet. Without its entry the root page had no context player (its
        // context operations answered nothing, so a profile tab showed nobody) and lost its banner.
        if (!dynamic_cast<GWFramedContentWrapperView*>(root->view())) {
            // The wrapper retains the page's view before setView replaces it, so the view is held
            // throughout. These first insets are the border's alone; calculateInsetsFor later adds
            // the room for the decorations.
            auto wrapper = make<GWFramedContentWrapperView>(Ref<View>(root->view()));
            root->setView(wrapper);
            wrapper->setContentInsets(GWContentFrameView::getContentInsets());
        }
        auto info = GWFramedControllerInfo::withController(root, nullptr);
        info->user = GameweaveUserOptions::localUser();
        mControllerInfos.push_back(info);
        // Makes the cell and stores it in the entry, no more: the strip it goes into is created in
        // viewDidLoad, which then lays out for the root page.
        loadBannerFromController(info.get());
    }
}

GWFramedNavigationController::~GWFramedNavigationController() {
    mControllerInfos.clear();
    if (mBannerView) mBannerView->removeFromSuperview();
    if (mFrameView) mFrameView->removeFromSuperview();
    // The bottom view may stand in the superview of this stack's view, so it would stay on screen
    // if it were not taken out here.
    if (mCustomBottomView) mCustomBottomView->removeFromSuperview();
}

// Loading ---------------------------------------------------------------------------------------------------------

void GWFramedNavigationController::viewDidLoad() {
    GWNavigationController::viewDidLoad();
    mFrameView = dynamicRefCast<GWContentFrameView>(GWControllerLoader::loadView("ContentFrame", nullptr));
    // The loader may give nothing or a view of another type; both end as null after the cast, and
    // a plain frame is made instead.
    if (!mFrameView) mFrameView = make<GWContentFrameView>(view()->bounds());
    mBannerView = dynamicRefCast<GWBannerFrame>(GWControllerLoader::loadView("BannerFrame", nullptr));
    if (!mBannerView) {
        mBannerView = make<GWBannerFrame>(Rect(0, 0, view()->bounds().width(), 58));
        mBannerView->awakeFromLayout();
    }
    mFrameView->setRoundedCorners(false);
    // The stack's view may be resized after it loads: the decorations follow.
    mFrameView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The fields are banner, bottom view, bar: the stack starts with the bar alone.
    // makeNavBarCoherent then brings the platform's hidden state into line with that, and as it
    // lays out only on a change, repositionViews follows in any case.
    mVisibilityDoes = {false, false, true};
    mVisibilityShould = {};
    makeNavBarCoherent();
    repositionViews();
    view()->setClipsToBounds(true);
    // Over the pages: the frame's border lies in their padding and takes no touches.
    view()->addSubview(mFrameView);
    view()->addSubview(mBannerView);
    // The bar must lie over the banner strip: a hidden banner is moved up behind it, not removed
    // from the view.
    view()->bringSubviewToFront(navigationBar());
    // The root page is shown without a push: it gets its decorations now.
    if (ViewController* top = topViewController()) positionViewsForController(top);
}

void GWFramedNavigationController::viewDidAppear(bool animated) {
    GWNavigationController::viewDidAppear(animated);
    // The cell in the strip follows the stack's own appearance as well. Changes of cell while the
    // stack stays visible are reported where the cells are swapped.
    if (auto* banner = shownBanner()) banner->viewDidAppear();
}

void GWFramedNavigationController::viewDidDisappear(bool animated) {
    GWNavigationController::viewDidDisappear(animated);
    if (auto* banner = shownBanner()) banner->viewDidDisappear();
}

// Pushing and popping ----------------------------------------------------------------------------------------------

void GWFramedNavigationController::pushViewController(const Ref<ViewController>& controller, bool animated) {
    // Both players are read from the page on top now and held, before pushInContext adds the new
    // page's entry. On an empty stack there is no entry, so the local player is used, compared
    // with nobody.
    Ref<GWUser> user(currentUser());
    if (!user) user = GameweaveUserOptions::localUser();
    pushInContext(controller, animated, user, Ref<GWUser>(comparisonUser()));
}

void GWFramedNavigationController::pushViewControllerInContextOfUser(const Ref<ViewController>& controller, bool animated,
                                                                     const Ref<GWUser>& user) {
    pushInContext(controller, animated, user, nullptr);
}

void GWFramedNavigationController::pushViewControllerInContextOfLocalUserComparedTo(const Ref<ViewController>& controller,
                                                                                    bool animated,
                                                                                    const Ref<GWUser>& compared) {
    pushInContext(controller, animated, GameweaveUserOptions::localUser(), compared);
}

void GWFramedNavigationController::pushInContext(const Ref<ViewController>& controller, bool animated,
                                                 const Ref<GWUser>& user, const Ref<GWUser>& compared) {
    // A push is dropped without a word for a null page, during a running transition, or for a page
    // that already has an entry. The last keeps one entry per page, which infoFor counts on.
    if (!controller || isTransitioning() || infoFor(controller.get())) return;
    // Loads this stack's view, so that viewDidLoad has made the strip and the frame before the
    // page arrives.
    view();
    mIsPushingOrPopping = true;
    view()->bringSubviewToFront(navigationBar());
    if (!dynamic_cast<GWFramedContentWrapperView*>(controller->view())) {
        auto wrapper = make<GWFramedContentWrapperView>(Ref<View>(controller->view()));
        controller->setView(wrapper);
        wrapper->setContentInsets(GWContentFrameView::getContentInsets());
    }
    // The game is inherited from the newest entry, before the new one is added; the first page of
    // an empty stack gets none.
    Ref<GWGameProfilePageInfo> game = mControllerInfos.empty() ? nullptr : mControllerInfos.back()->clientApplicationInfo;
    auto info = GWFramedControllerInfo::withController(controller, game);
    // The entry goes in before changeUserTo, which works on the last entry, and before the
    // platform's push, so that the page's context is there if it is asked for during the push. The
    // page is not notified, as these are its first players.
    mControllerInfos.push_back(info);
    changeUserTo(user, compared, false);
    GWNavigationController::pushViewController(controller, animated);
    loadBannerFromController(info.get());
    // The banner cell exists only from the line above, so an unanimated push is laid out here with
    // it. An animated one is left to navigationDidShowViewController, which slides the
    // decorations.
    if (!animated) positionViewsForController(controller.get());
    // The flag covers the calls in this method, not the animation that may still run after it.
    mIsPushingOrPopping = false;
}

Ref<ViewController> GWFramedNavigationController::popViewController(bool animated) {
    mIsPushingOrPopping = true;
    Ref<ViewController> popped = GWNavigationController::popViewController(animated);
    // Entries are compared with the stack the platform leaves, not just taken off the end, so a
    // pop that removes nothing loses no context.
    dropInfosNotOnStack();
    mIsPushingOrPopping = false;
    return popped;
}

std::vector<Ref<ViewController>> GWFramedNavigationController::popToViewController(ViewController* controller, bool animated) {
    mIsPushingOrPopping = true;
    std::vector<Ref<ViewController>> popped = GWNavigationController::popToViewController(controller, animated);
    dropInfosNotOnStack();
    mIsPushingOrPopping = false;
    return popped;
}

void GWFramedNavigationController::popToRootViewController(bool animated) {
    mIsPushingOrPopping = true;
    GWNavigationController::popToRootViewController(animated);
    dropInfosNotOnStack();
    mIsPushingOrPopping = false;
}

// With entries for A, B and C and a stack holding only A, the entry of A remains. The order of
// those kept does not change, so the last entry is still the newest page's.
void GWFramedNavigationController::dropInfosNotOnStack() {
    const auto& stack = viewControllers();
    std::erase_if(mControllerInfos, [&stack](const Ref<GWFramedControllerInfo>& info) {
        return std::find(stack.begin(), stack.end(), info->controller) == stack.end();
    });
}

// Compares by identity. A null page finds nothing, since no entry is made for one.
GWFramedControllerInfo* GWFramedNavigationController::infoFor(ViewController* controller) const {
    for (const auto& info : mControllerInfos)
        if (info->controller.get() == controller) return info.get();
    return nullptr;
}

// Null before the view has loaded, while the strip is empty, or when it holds something other than
// a banner cell.
GWBannerCell* GWFramedNavigationController::shownBanner() const {
    return mBannerView ? dynamic_cast<GWBannerCell*>(mBannerView->bannerSubview()) : nullptr;
}

// Context ----------------------------------------------------------------------------------------------------------

GWFramedControllerInfo* GWFramedNavigationController::contextInfo() const {
    if (GWFramedControllerInfo* info = infoFor(topViewController())) return info;
    return mControllerInfos.empty() ? nullptr : mControllerInfos.back().get();
}

// The answer is a plain pointer retained by the entry. A caller that needs it beyond a change of
// context or a pop must hold it itself, as pushViewController does.
GWUser* GWFramedNavigationController::currentUser() const {
    GWFramedControllerInfo* info = contextInfo();
    return info ? info->user.get() : nullptr;
}
GWUser* GWFramedNavigationController::comparisonUser() const {
    GWFramedControllerInfo* info = contextInfo();
    return info ? info->comparedToUser.get() : nullptr;
}
GWGameProfilePageInfo* GWFramedNavigationController::currentGameContext() const {
    GWFramedControllerInfo* info = contextInfo();
    return info ? info->clientApplicationInfo.get() : nullptr;
}

void GWFramedNavigationController::changeGameContext(const Ref<GWGameProfilePageInfo>& info) {
    // Writes to the newest entry, while currentGameContext reads the top page's; they are the same
    // one as long as the last entry belongs to the top page.
    if (!mControllerInfos.empty()) mControllerInfos.back()->clientApplicationInfo = info;
}

// Works on the newest entry. Players are compared as objects, not by id, so another object for the
// same player counts as a change. The page is told only if `notify` is set, something changed and
// it is a GWProfileFrame.
void GWFramedNavigationController::changeUserTo(const Ref<GWUser>& user, const Ref<GWUser>& compared, bool notify) {
    if (mControllerInfos.empty()) return;
    GWFramedControllerInfo& top = *mControllerInfos.back();
    bool changed = false;
    if (top.user != user) {
        top.user = user;
        changed = true;
    }
    if (top.comparedToUser != compared) {
        top.comparedToUser = compared;
        changed = true;
    }
    if (notify && changed) {
        if (auto* page = dynamic_cast<GWProfileFrame*>(top.controller.get()))
            page->profileUsersChanged(top.user.get(), top.comparedToUser.get());
    }
}

void GWFramedNavigationController::pickerFinishedWithSelectedUser(GWUser* user) {
    // A null `user` ends the comparison: the page is then about the local player alone.
    changeUserTo(GameweaveUserOptions::localUser(), Ref<GWUser>(user), true);
    if (ViewController* top = topViewController()) positionViewsForController(top);
}

void GWFramedNavigationController::userChanged(const Notification& notification) {
    // Without a previous player there is nothing to look for in the entries, so they stay as they
    // are.
    Ref<GWUser> previousUser = GWUser::unarchive(notification.userInfo[GWNSNotificationInfoPreviousUser]);
    if (!previousUser) return;
    const std::string previous = previousUser->userId();
    Ref<GWUser> current = GWUser::unarchive(notification.userInfo[GWNSNotificationInfoCurrentUser]);
    for (const auto& info : mControllerInfos) {
        // Matched by id, since the unarchived player is another object than the one in the entry.
        // With P replaced by C, a page about P compared with X becomes one about C compared with
        // nobody, while a page about X compared with P becomes X compared with C.
        if (info->user && info->user->userId() == previous) {
            info->user = current;
            info->comparedToUser.reset();
        }
        if (info->comparedToUser && info->comparedToUser->userId() == previous) info->comparedToUser = current;
        if (info->banner && info->banner->resource() && dynamic_cast<GWUser*>(info->banner->resource())) {
            info->banner->changeResource(current);
        }
    }
    if (!mControllerInfos.empty() && isViewLoaded()) {
        if (ViewController* top = topViewController()) positionViewsForController(top);
    }
}

// Banner and bottom view -------------------------------------------------------------------------------------------

void GWFramedNavigationController::loadBannerFromController(GWFramedControllerInfo* info) {
    auto* provider = dynamic_cast<GWBannerProvider*>(info->controller.get());
    // Returning here leaves info->banner untouched, which is why refreshBanner clears it before
    // calling.
    if (!provider || !provider->isBannerAvailableNow()) return;
    Ref<TableViewCell> cell = GWControllerLoader::loadCell(provider->bannerCellControllerName(), nullptr);
    auto banner = dynamicRefCast<GWBannerCell>(cell);
    if (!banner) {
        // A missing cell ends here too, named "(nothing)" in the log. The page keeps its place on
        // the stack, without a banner.
        logf("An %s isn't an GWTableViewCell", cell ? cell->className().c_str() : "(nothing)");
        return;
    }
    // The provider is the page itself, retained by the same entry as the banner. It is set before
    // the resource, so the cell already has it when the resource changes.
    banner->setBannerProvider(provider);
    banner->changeResource(provider->getBannerResource());
    info->banner = banner;
}

void GWFramedNavigationController::refreshBanner() {
    ViewController* top = topViewController();
    GWFramedControllerInfo* info = infoFor(top);
    if (!info) return;
    // Cleared first, so that a page that no longer offers a banner loses its old cell. A new cell
    // differs from the one in the strip, and the layout below therefore swaps them.
    info->banner.reset();
    loadBannerFromController(info);
    positionViewsForController(top);
}

void GWFramedNavigationController::refreshProfile() {
    auto* banner = shownBanner();
    auto* shown = banner ? dynamic_cast<GWUser*>(banner->resource()) : nullptr;
    Ref<GWUser> local = GameweaveUserOptions::localUser();
    // Compared by id, so the banner gets the newer object for the same player; a banner showing
    // someone else is left alone.
    if (shown && local && shown->userId() == local->userId()) banner->changeResource(local);
}

void GWFramedNavigationController::refreshBottomView() {
    ViewController* top = topViewController();
    Ref<View> bottom;
    if (auto* page = dynamic_cast<GWCustomBottomView*>(top)) bottom = page->getBottomView();
    // The same view again is not taken out, just placed anew. With no top page, or one without a
    // bottom view, the old view goes and none takes its place.
    if (bottom != mCustomBottomView) {
        if (mCustomBottomView) mCustomBottomView->removeFromSuperview();
        mCustomBottomView = bottom;
    }
    if (mCustomBottomView) {
        Rect f = mCustomBottomView->frame();
        // Starts just under the lower edge, as wide as the stack. Its height is kept because
        // genRects reads it from this frame to divide the space; the layout at the end of the
        // method then places it.
        mCustomBottomView->setFrame(Rect(f.x(), view()->bounds().height(), view()->bounds().width(), f.height()));
        // Beside this stack's view, in its superview (in this view itself when the superview is a
        // window, or when there is none yet).
        View* parent = view()->superview();
        if (!parent || dynamic_cast<Window*>(parent)) parent = view();
        parent->addSubview(mCustomBottomView);
        parent->bringSubviewToFront(mCustomBottomView.get());
    }
    if (top) positionViewsForController(top);
}

void GWFramedNavigationController::adjustForKeyboard(bool shown, double height) {
    // Stored even when no layout runs now: genRects and calculateInsetsFor read both values at the
    // next one.
    mIsKeyboardShown = shown;
    mKeyboardHeight = height;
    if (mIsPushingOrPopping || !isViewLoaded()) return;
    if (ViewController* top = topViewController()) positionViewsForController(top);
}

void GWFramedNavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // Counts only in the last case of visibilityFlagsForController. A root page, a page with a
    // right button and one that adopts the behaviour are not affected by it.
    mViewControllerSpecificallyWantsTheNavBarHidden = hidden;
    ViewController* top = topViewController();
    if (!top || !isViewLoaded()) return;
    if (animated) {
        ViewAnimation::begin("navBarAdjustment");
        ViewAnimation::setDuration(0.22);
    }
    decideViewsForController(top);
    repositionViews();
    if (animated) ViewAnimation::commit();
}

void GWFramedNavigationController::showLoadingIndicator() {
    GWNavigationController::showLoadingIndicator();
    GWLoadingController* loading = loadingController();
    if (!loading || !mFrameView || !loading->isViewLoaded()) return;
    View* overlay = loading->view();
    if (overlay->superview() != view()) view()->addSubview(overlay);
    view()->insertSubviewBelow(overlay, mFrameView.get());
}

// setContentInsets places the wrapped view and leaves the wrapper's own frame alone, so this does
// not call itself again. For a wrapper that belongs to no page the answer is false, and the
// wrapper lays out with the insets it has. Checking isViewLoaded first avoids loading the views of
// covered pages.
bool GWFramedNavigationController::frameWasSet(GWFramedContentWrapperView& wrapper) {
    for (const auto& page : viewControllers()) {
        if (page->isViewLoaded() && page->view() == &wrapper) {
            wrapper.setContentInsets(calculateInsetsFor(page.get()));
            return true;
        }
    }
    return false;
}

// Deciding and laying out ---------------------------------------------------------------------------------------------

GWFramedNavigationControllerVisibilityFlags GWFramedNavigationController::visibilityFlagsForController(
    ViewController* controller) const {
    GWFramedNavigationControllerVisibilityFlags flags;
    if (auto* provider = dynamic_cast<GWBannerProvider*>(controller)) flags.showBanner = provider->isBannerAvailableNow();
    flags.showBottomView = dynamic_cast<GWCustomBottomView*>(controller) != nullptr;
    // The first case that applies decides the bar: a page with the behaviour that answers false
    // has no bar even with a right button. Nothing is stored, so pages that are not on top can be
    // asked too.
    if (auto* behavior = dynamic_cast<GWFramedNavigationControllerBehavior*>(controller)) {
        flags.showNavBar = behavior->shouldShowNavBar();
    } else if (controller && controller->rightBarButton()) {
        flags.showNavBar = true;
    } else if (!viewControllers().empty() && viewControllers().front().get() != controller) {
        flags.showNavBar = !mViewControllerSpecificallyWantsTheNavBarHidden;
    }
    return flags;
}

void GWFramedNavigationController::decideViewsForController(ViewController* controller) {
    mVisibilityShould = visibilityFlagsForController(controller);
}

// Each rectangle starts from the lower edge of the one above, so hiding one moves the rest up. In
// a 320 by 480 view with a bar of height H and a 58 point banner, both shown, the banner starts at
// H and the frame at H + 58 - 9 = H + 49, with height 431 - H. With the banner hidden it lies at H
// - 58, behind the bar, and the frame starts at H.
GWFramedNavigationController::Rects GWFramedNavigationController::genRects(
    const GWFramedNavigationControllerVisibilityFlags& flags) const {
    auto* self = const_cast<GWFramedNavigationController*>(this);
    Rects r;
    Rect bounds = self->view()->bounds();
    double barHeight = NavigationBar::kHeight;
    r.navBar = Rect(0, flags.showNavBar ? 0 : -barHeight, bounds.width(), barHeight);
    Size bannerSize = GWDashboardHost::current().isLargeScreen()       ? Size{640, 78}
                      : GWDashboardHost::current().isInLandscapeMode() ? Size{480, 58}
                                                                       : Size{320, 58};
    double bannerY = r.navBar.maxY() - (flags.showBanner ? 0 : bannerSize.height);
    r.banner = Rect(0, bannerY, bannerSize.width, bannerSize.height);
    double frameY = r.banner.maxY() - (flags.showBanner ? kBannerOverlap : 0);
    double frameHeight = bounds.height() - frameY;
    if (mIsKeyboardShown) frameHeight -= mKeyboardHeight;
    if (GWDashboardHost::current().isLargeScreen()) frameHeight += 7;
    r.frame = Rect(0, frameY, bounds.width(), frameHeight);
    // The bottom view takes its height from the lower end of the frame: a frame ending at 480 and
    // a view 40 high put the view at 440, where the frame now ends. The keyboard has been
    // subtracted before, so the view stands on top of it.
    if (flags.showBottomView && mCustomBottomView) {
        double h = mCustomBottomView->frame().height();
        r.bottom = Rect(mCustomBottomView->frame().x(), r.frame.maxY() - h, bounds.width(), h);
        r.frame.size.height -= h;
    }
    return r;
}

// Uses what the page asks for, not what is shown, so its content can be placed before the
// decorations have moved.
EdgeInsets GWFramedNavigationController::calculateInsetsFor(ViewController* controller) const {
    GWFramedNavigationControllerVisibilityFlags flags = visibilityFlagsForController(controller);
    Rects r = genRects(flags);
    EdgeInsets insets = GWContentFrameView::getContentInsets();
    insets.top += r.frame.y();
    // The frame's y counts from the top of the stack, but with the platform's bar visible the page
    // is taken to start below it, so the bar must not count twice. With bar and banner shown, y is
    // H + 49 and 49 is added to the border's top inset.
    if (!isNavigationBarHidden()) insets.top -= NavigationBar::kHeight;
    if (mIsKeyboardShown) insets.bottom += mKeyboardHeight;
    if (flags.showBottomView && mCustomBottomView) insets.bottom += mCustomBottomView->frame().height();
    return insets;
}

// Lays out by mVisibilityDoes, so callers change those flags first. Inside an animation block, the
// change of frames made here is the slide.
void GWFramedNavigationController::repositionViews() {
    Rects r = genRects(mVisibilityDoes);
    navigationBar()->setFrame(r.navBar);
    if (mFrameView) mFrameView->setFrame(r.frame);
    if (mBannerView) mBannerView->setFrame(r.banner);
    if (mCustomBottomView) {
        // The rectangles are in this view's space; the bottom view stands in its superview.
        View* parent = mCustomBottomView->superview();
        mCustomBottomView->setFrame(parent && parent != view() ? view()->convertRectTo(r.bottom, parent) : r.bottom);
    }
}

void GWFramedNavigationController::safeSetContentInsets(ViewController* controller) {
    if (!controller || !controller->isViewLoaded()) return;
    if (auto* wrapper = dynamic_cast<GWFramedContentWrapperView*>(controller->view()))
        wrapper->setContentInsets(calculateInsetsFor(controller));
}

void GWFramedNavigationController::repositionContent() { safeSetContentInsets(topViewController()); }

// The immediate layout. postSlideOut comes before the two placements because it can fetch or drop
// the bottom view, whose height genRects uses, and change the bar's hidden state, which the insets
// depend on.
void GWFramedNavigationController::positionViewsForController(ViewController* controller) {
    if (!isViewLoaded()) return;
    decideViewsForController(controller);
    mVisibilityDoes = mVisibilityShould;
    postSlideOut(controller);
    repositionViews();
    repositionContent();
}

void GWFramedNavigationController::setBarHiddenOnBase(bool hidden) {
    // Calls the base directly: this class's own override would record the change as the page's
    // wish and affect later decisions.
    GWNavigationController::setNavigationBarHidden(hidden, false);
}

// A slide moves the bar's frame but leaves the platform's hidden state as it was; here the state
// catches up. As calculateInsetsFor reads that state, a change needs both the decorations and the
// content placed again.
void GWFramedNavigationController::makeNavBarCoherent() {
    bool changed = false;
    if (mVisibilityDoes.showNavBar && isNavigationBarHidden()) {
        setBarHiddenOnBase(false);
        changed = true;
    } else if (!mVisibilityDoes.showNavBar && !isNavigationBarHidden()) {
        setBarHiddenOnBase(true);
        changed = true;
    }
    if (changed) {
        repositionViews();
        repositionContent();
    }
}

// Settles the contents once unwanted decorations are gone: releases or fetches the bottom view,
// aligns the bar and puts the page's cell in the strip. The strip may still be hidden then;
// slideStuffInForVC brings it in with the cell already inside.
void GWFramedNavigationController::postSlideOut(ViewController* controller) {
    if (!mVisibilityDoes.showBottomView && mCustomBottomView) {
        mCustomBottomView->removeFromSuperview();
        mCustomBottomView.reset();
    }
    // Compared with whether a bottom view exists, not with the wanted flags: an immediate layout copies
    // the wanted flags into the shown ones first, so a page laid out at once (an unanimated push, the
    // chat and conversation pages, which never fetch their box themselves) would stay without its box
    // and the player could not write.
    if (mVisibilityDoes.showBottomView != (mCustomBottomView != nullptr)) {
        refreshBottomView();
        repositionContent();
    }
    makeNavBarCoherent();
    // Read after the steps above, because refreshBottomView lays out the top page and may have
    // changed the cell in the strip.
    auto* shown = shownBanner();
    GWFramedControllerInfo* info = infoFor(controller);
    if (!mVisibilityShould.showBanner || !info || !info->banner) {
        if (shown) {
            shown->viewDidDisappear();
            mBannerView->setBannerSubview(nullptr);
        }
    }
    if (!mVisibilityShould.showBanner) return;
    if (!info || !info->banner) {
        // The page offered a banner that could not be made: no strip for it.
        mVisibilityShould.showBanner = false;
        if (mVisibilityDoes.showBanner) {
            mVisibilityDoes.showBanner = false;
            repositionViews();
            repositionContent();
        }
        return;
    }
    // A repeated layout with the same cell stops here, so the cell does not get a second
    // viewDidAppear.
    if (shown == info->banner.get()) return;
    if (shown) shown->viewDidDisappear();
    mBannerView->setBannerSubview(info->banner);
    info->banner->viewDidAppear();
}

// Answers whether a slide was started. If so, its end runs the remaining steps; if not, the caller
// must run them. Two pages that both want a banner cause no slide for it, and postSlideOut just
// changes the cell.
bool GWFramedNavigationController::slideStuffOutForVC(ViewController* controller) {
    decideViewsForController(controller);
    if (!anyShownButNotWanted(mVisibilityDoes, mVisibilityShould)) return false;
    // Both references keep the stack and the page alive until the animation reports its end.
    Ref<GWFramedNavigationController> self(this);
    Ref<ViewController> page(controller);
    ViewAnimation::begin("slidingOut");
    ViewAnimation::setDuration(kSlideDuration);
    ViewAnimation::setDidStop([self, page](const std::string&, bool, void*) {
        // If another page came to the top during the slide, this one must no longer change the
        // decorations.
        if (self->topViewController() != page.get()) return;
        self->postSlideOut(page.get());
        if (!self->slideStuffInForVC(page.get())) { /* nothing slid in: nothing more to do */ }
    });
    // Flags are only turned off here; what is newly wanted waits for the slide in. Shown {banner,
    // bar} and wanted {bottom view, bar} leave {bar} after this step.
    if (!mVisibilityShould.showBanner) mVisibilityDoes.showBanner = false;
    if (!mVisibilityShould.showBottomView) mVisibilityDoes.showBottomView = false;
    if (!mVisibilityShould.showNavBar) mVisibilityDoes.showNavBar = false;
    repositionViews();
    ViewAnimation::commit();
    return true;
}

bool GWFramedNavigationController::slideStuffInForVC(ViewController* controller) {
    decideViewsForController(controller);
    // A banner the page offered but that could not be made is not slid in.
    GWFramedControllerInfo* info = infoFor(controller);
    if (mVisibilityShould.showBanner && (!info || !info->banner)) mVisibilityShould.showBanner = false;
    // References, not copies: refreshBottomView below decides again, and the lines after it must
    // read the new flags.
    const auto& should = mVisibilityShould;
    const auto& does = mVisibilityDoes;
    bool wanted = (should.showBanner && !does.showBanner) || (should.showBottomView && !does.showBottomView) ||
                  (should.showNavBar && !does.showNavBar);
    if (!wanted) return false;
    if (should.showNavBar && isNavigationBarHidden()) {
        // The platform's bar is made visible first, then placed by the flags still in force, which
        // put it above the upper edge. From there the animation can bring it down.
        setBarHiddenOnBase(false);
        repositionViews();
        repositionContent();
    }
    if (should.showBanner && info && info->banner) {
        GWBannerCell* shown = shownBanner();
        if (shown != info->banner.get()) {
            if (shown) shown->viewDidDisappear();
            // The cell is in place before the animation starts, so the strip does not slide in
            // empty or with the former page's banner.
            mBannerView->setBannerSubview(info->banner);
            info->banner->viewDidAppear();
        }
    }
    // Fetched here too, for the same reason as after the slide out: else a page that slides its box in
    // would slide in an empty place and the player could not write.
    if (should.showBottomView && !mCustomBottomView) refreshBottomView();
    ViewAnimation::begin("slidingIn");
    ViewAnimation::setDuration(kSlideDuration);
    // Flags are only turned on here, so this slide hides nothing.
    mVisibilityDoes.showBanner = mVisibilityDoes.showBanner || should.showBanner;
    mVisibilityDoes.showBottomView = mVisibilityDoes.showBottomView || should.showBottomView;
    mVisibilityDoes.showNavBar = mVisibilityDoes.showNavBar || should.showNavBar;
    repositionViews();
    ViewAnimation::commit();
    repositionContent();
    return true;
}

// The platform's navigation ----------------------------------------------------------------------------------------------

void GWFramedNavigationController::navigationWillShowViewController(NavigationController& nav, ViewController& shown,
                                                                    bool animated) {
    // The insets are set before the page comes into view, so its content does not move once it is
    // visible.
    safeSetContentInsets(&shown);
    GWNavigationController::navigationWillShowViewController(nav, shown, animated);
}

void GWFramedNavigationController::navigationDidShowViewController(NavigationController& nav, ViewController& shown,
                                                                   bool animated) {
    GWNavigationController::navigationDidShowViewController(nav, shown, animated);
    if (!animated) {
        positionViewsForController(&shown);
        return;
    }
    // After a started slide out, the end of the animation runs the two steps below itself; running
    // them here as well would bring in the new decorations while the old ones are still leaving.
    if (slideStuffOutForVC(&shown)) return;
    postSlideOut(&shown);
    slideStuffInForVC(&shown);
}

}  // namespace gw
