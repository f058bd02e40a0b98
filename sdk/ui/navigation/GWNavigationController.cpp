/*
 * Runs what surrounds a stack of pages. Loading the view builds the bar and page backgrounds and
 * makes the controller its own delegate, and without that last step page changes would not reach
 * it. Each change then arrives twice: before the page shows, a short timer is set to reorder the
 * bar's views, and afterwards the tab bar slides if the new page wants it elsewhere than the last
 * one did. One retained loading controller stands for the overlay; showing fills it and hiding
 * empties it.
 */
#include "sdk/ui/navigation/GWNavigationController.h"

#include "platform/ui/ViewAnimation.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/navigation/GWLoadingController.h"
#include "sdk/ui/tabbar/GWTabBar.h"
#include "sdk/ui/widgets/GWBadgeView.h"
#include "sdk/ui/widgets/GWColors.h"
#include "sdk/ui/widgets/GWPatternedGradientView.h"

namespace gw {
namespace {

GWIntroFlow* sActiveIntroFlow = nullptr;  // not retained

}  // namespace

GWIntroFlow* GWIntroFlow::activeIntroFlow() { return sActiveIntroFlow; }
void GWIntroFlow::setActiveIntroFlow(GWIntroFlow* flow) { sActiveIntroFlow = flow; }

GWNavigationController::GWNavigationController(const Ref<ViewController>& root) : NavigationController(root) {}

GWNavigationController::~GWNavigationController() {
    // The watch and the timer both call back through a bare `this`, so they must end before the
    // object goes. The delegate is cleared only while it is still this object.
    if (mServerWatch) mServerWatch->stop();
    if (mOrderTimer) mOrderTimer->invalidate();
    if (delegate() == this) setDelegate(nullptr);
}

void GWNavigationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    setDelegate(this);
    navigationBar()->setBarStyle(NavigationBar::Style::Black);
    navigationBar()->setTintColor(GWColors::navBarColor());
    // A parent set before the view loaded is kept.
    if (!mLoadingViewParent) mLoadingViewParent = Ref<View>(view());
    Ref<Picture> bar = GWImageLoader::loadImage("GWNavBar.png");
    // When the picture cannot be loaded the bar still gets its background view, only without an
    // image.
    addBackgroundAndOverlayImage(bar ? bar->stretchable(5, 0) : nullptr);
}

// Can be called again: the earlier views leave their superviews before the new ones take their
// place at the back.
void GWNavigationController::addBackgroundAndOverlayImage(const Ref<Picture>& image) {
    NavigationBar* bar = navigationBar();
    if (mNavBarBackgroundView) mNavBarBackgroundView->removeFromSuperview();
    mNavBarBackgroundView = make<ImageView>(Rect(0, 0, bar->bounds().width(), bar->bounds().height()));
    mNavBarBackgroundView->setImage(image);
    mNavBarBackgroundView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mNavBarBackgroundView->setUserInteractionEnabled(false);
    bar->addSubview(mNavBarBackgroundView);
    bar->sendSubviewToBack(mNavBarBackgroundView.get());
    if (mBackgroundView) mBackgroundView->removeFromSuperview();
    mBackgroundView = GWPatternedGradientView::defaultView(view()->frame());
    view()->addSubview(mBackgroundView);
    view()->sendSubviewToBack(mBackgroundView.get());
}

// A page starts the watch afresh and null stops it. The server's answer comes back here as null,
// which also releases the page; the watch has stopped itself by then, so the second stop finds
// nothing to end.
void GWNavigationController::offlinePageLeftOnto(ViewController* page) {
    mOfflinePageLeftOnto = Ref<ViewController>(page);
    if (!page) {
        if (mServerWatch) mServerWatch->stop();
        return;
    }
    if (!mServerWatch) mServerWatch = make<GWServerWatch>();
    mServerWatch->start([this] { offlinePageLeftOnto(nullptr); });
}

// Asking can change the answer: once another page is found on top the mark is dropped, so going
// back to the marked page later gives false.
bool GWNavigationController::isOfflinePageLeftOnTop() {
    if (!mOfflinePageLeftOnto) return false;
    if (topViewController() == mOfflinePageLeftOnto.get()) return true;
    // The player went on to another page: a failure there is news to him.
    offlinePageLeftOnto(nullptr);
    return false;
}

void GWNavigationController::hideBackground() {
    if (mBackgroundView) mBackgroundView->removeFromSuperview();
}

void GWNavigationController::addTitleLabelToViewController(ViewController* controller) {
    if (!controller) return;
    auto label = make<Label>();
    label->setFont(Font::boldSystem(18));
    label->setText(controller->title());
    label->setTextColor(GWColors::darkGreen());
    label->setShadowColor(GWColors::brightGreen());
    label->setShadowOffset({-2, 2});
    label->setLineBreakMode(LineBreak::TruncateMiddle);
    label->setBackgroundColor(Color::clear());
    // The label shrinks to its text within 250 by 30 points, on one line.
    label->setFrame(label->textRectForBounds(Rect(0, 0, 250, 30), 1));
    controller->setTitleView(label);
}

void GWNavigationController::setBadgeValue(const std::string& value) {
    if (mOwningTabBarItem) mOwningTabBarItem->setBadgeValue(value);
}

bool GWNavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) {
    return o == GWDashboardHost::current().dashboardOrientation();
}

void GWNavigationController::addCloseButtonToViewController(ViewController* controller, std::function<void()> action,
                                                           bool leftSide, BarButtonSystemItem systemItem) {
    if (!controller) return;
    auto button = make<BarButton>(systemItem);
    button->addTarget(controller, [action = std::move(action)](Control&) { if (action) action(); }, TouchUpInside);
    if (leftSide) {
        controller->setLeftBarButton(button);
    } else {
        controller->setRightBarButton(button);
    }
}

void GWNavigationController::showLoadingIndicator() {
    // An overlay counts as shown only when its view is loaded and lies somewhere under this
    // controller's view.
    if (mLoadingController && mLoadingController->isViewLoaded() &&
        mLoadingController->view()->isDescendantOf(view()))
        return;
    // An overlay shown elsewhere (a loading-view parent outside this view) would stay up for ever
    // once replaced, veiling its page with nobody left to hide it: it slides out first.
    if (mLoadingController) mLoadingController->hide();
    mLoadingController = GWLoadingController::loadingControllerWithText("");
    if (!mLoadingController) return;
    GWIntroFlow* intro = GWIntroFlow::activeIntroFlow();
    // The account flow places the overlay itself when this stack is its own; otherwise it goes
    // into the chosen parent.
    if (intro && intro->navController() == this) {
        intro->displayLoadingView(mLoadingController->view());
    } else {
        View* parent = mLoadingViewParent ? mLoadingViewParent.get() : view();
        mLoadingController->view()->setFrame(view()->bounds());
        parent->addSubview(mLoadingController->view());
        // In the controller's own view the overlay is moved below the navigation bar, so the veil
        // does not cover the bar. Another parent is left with the overlay on top.
        if (parent == view()) parent->insertSubviewBelow(mLoadingController->view(), navigationBar());
    }
    mLoadingController->showLoadingScreen();
}

void GWNavigationController::hideLoadingIndicator() {
    GWIntroFlow* intro = GWIntroFlow::activeIntroFlow();
    // The flow is told even when no overlay is held here. Without a flow or an overlay the call
    // does nothing, so a page may hide what it never showed.
    if (intro && intro->navController() == this) intro->removeLoadingView();
    if (mLoadingController) mLoadingController->hide();
    mLoadingController.reset();
}

void GWNavigationController::navigationWillShowViewController(NavigationController&, ViewController&, bool) {
    // A second page change within 0.05 s replaces the waiting timer, so the ordering runs once,
    // after the last change.
    if (mOrderTimer) mOrderTimer->invalidate();
    // Not retained: the controller invalidates the timer when it goes away.
    mOrderTimer = RunLoop::main().performAfterDelay(0.05, [this] { _orderViewDepths(); }, this);
}

void GWNavigationController::_orderViewDepths() {
    mOrderTimer.reset();
    if (mNavBarBackgroundView) navigationBar()->sendSubviewToBack(mNavBarBackgroundView.get());
    // The visible page's title view (a page without one leaves the bar as it is).
    ViewController* top = topViewController();
    if (View* title = top ? top->titleView() : nullptr)
        if (View* parent = title->superview()) parent->bringSubviewToFront(title);
}

void GWNavigationController::navigationDidShowViewController(NavigationController&, ViewController& shown,
                                                             bool animated) {
    mWasTabBarHidden = mIsTabBarHidden;
    // The page's type alone decides: a GWCustomBottomView page sends the tab bar down whatever its
    // getBottomView returns.
    bool wantsDown = dynamic_cast<GWCustomBottomView*>(&shown) != nullptr;
    // Slides are relative moves, so two such pages in a row must not slide the bar twice.
    if (wantsDown != mIsTabBarHidden) {
        slideTabBarInController(&shown, wantsDown, animated);
        mIsTabBarHidden = wantsDown;
    }
}

void GWNavigationController::slideTabBarInController(ViewController* page, bool down, bool animated) {
    View* container = nullptr;
    // The search climbs from this controller's own view, not from `page`, and stops at the nearest
    // container.
    for (View* v = view(); v && !container; v = v->superview()) container = dynamic_cast<GWTabBarContainer*>(v);
    if (!container) return;
    View* bar = nullptr;
    for (const Ref<View>& sub : container->subviews())
        if (dynamic_cast<GWTabBar*>(sub.get())) bar = sub.get();
    if (!bar) return;
    double h = bar->frame().height();
    // The bar travels further than its own height, while its siblings grow only by that height.
    // With a bar 49 high at y 400 and a badge minimum of 20, down moves the bar by 69 to 469 and
    // makes a sibling 400 high 449; up undoes both. A large screen adds 376 to the bar's travel
    // only.
    double step = h + GWBadgeView::minimumSize().height;
    if (GWDashboardHost::current().isLargeScreen()) step += 376;
    // Both early returns lie before this point, so an animation begun here is always committed.
    if (animated) {
        ViewAnimation::begin("tabBarSlide");
        ViewAnimation::setDuration(0.325);
    }
    View* lastOther = nullptr;
    for (const Ref<View>& sub : container->subviews()) {
        Rect f = sub->frame();
        if (sub.get() == bar) {
            sub->setFrame(Rect(f.x(), f.y() + (down ? step : -step), f.width(), f.height()));
        } else {
            sub->setFrame(Rect(f.x(), f.y(), f.width(), f.height() + (down ? h : -h)));
            lastOther = sub.get();
        }
    }
    // The page is fitted to the last sibling, whose height already includes the change made in the
    // loop: 449 less a navigation bar of 44 and a status bar of 20 leaves 385. A hidden navigation
    // bar takes nothing off.
    if (lastOther && page && page->isViewLoaded()) {
        double navOffset = isNavigationBarHidden() ? 0 : navigationBar()->frame().height();
        double statusOffset = 0;
        Rect status = Application::shared().statusBarFrame();
        // In landscape the status bar's thickness is read from its frame's width.
        statusOffset = GWDashboardHost::current().isInLandscapeMode() ? status.width() : status.height();
        Rect pf = page->view()->frame();
        page->view()->setFrame(Rect(pf.x(), pf.y(), pf.width(), lastOther->frame().height() - navOffset - statusOffset));
    }
    if (animated) ViewAnimation::commit();
}

}  // namespace gw
