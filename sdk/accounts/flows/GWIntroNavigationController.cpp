/*
 * Hosts a navigation controller beneath a content frame and registers itself as the active intro
 * flow when it is built. Construction loads the view, which puts the navigation view in first and
 * the content frame on top. Later the disappearance calls are passed on to the navigation
 * controller, and setFullscreenFrame() sizes the content frame and the loading view from the
 * dashboard's bounds and the full-screen flag. A loading view goes between the two, so the frame
 * stays in front of it.
 */
#include "sdk/accounts/flows/GWIntroNavigationController.h"

#include "platform/ui/ViewAnimation.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

GWIntroNavigationController::GWIntroNavigationController(const Ref<GWNavigationController>& navController)
    : mNavController(navController) {
    // Asking for the view runs loadView() and viewDidLoad() inside the constructor, so
    // mNavController must be set by then, as the initializer list ensures.
    view();
    GWIntroFlow::setActiveIntroFlow(this);
}

GWIntroNavigationController::~GWIntroNavigationController() {
    // A newer container may be the active one by now, and tearing this one down must not clear
    // that registration.
    if (GWIntroFlow::activeIntroFlow() == this) GWIntroFlow::setActiveIntroFlow(nullptr);
}

GWIntroNavigationController* GWIntroNavigationController::activeIntroNavigationController() {
    // The cast also gives null when the active flow is of another type.
    return dynamic_cast<GWIntroNavigationController*>(GWIntroFlow::activeIntroFlow());
}

void GWIntroNavigationController::loadView() { setView(make<View>(GWDashboardHost::current().dashboardBounds())); }

void GWIntroNavigationController::viewDidLoad() {
    GWViewController::viewDidLoad();
    View* root = view();
    root->setClipsToBounds(true);
    Rect bounds = root->bounds();
    if (mNavController) {
        View* navView = mNavController->view();
        navView->setFrame(Rect(bounds.x() + 6, bounds.y() + 6, bounds.width() - 12, bounds.height() - 12));
        navView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        mNavController->setLoadingViewParent(Ref<View>(root));
        // The two appearance calls bracket addSubview(), so the pages hear them in the usual order
        // around their view's arrival.
        mNavController->viewWillAppear(false);
        root->addSubview(navView);
        mNavController->viewDidAppear(false);
    }
    mContentFrameView = make<GWContentFrameView>(bounds);
    root->addSubview(mContentFrameView);
    setFullscreenFrame(mFullscreenFrame, false);
    if (!GWDashboardHost::current().isLargeScreen()) root->setBackgroundColor(Color::white(0.93, 1.0));
}

void GWIntroNavigationController::viewWillAppear(bool animated) {
    GWViewController::viewWillAppear(animated);
    // On a small screen the frame fills the whole view from here, without the bottom padding,
    // until setFullscreenFrame() fits it again.
    if (!GWDashboardHost::current().isLargeScreen() && mContentFrameView) mContentFrameView->setFrame(view()->bounds());
}

void GWIntroNavigationController::viewDidAppear(bool animated) {
    if (GWDashboardHost::current().isLargeScreen() && mNavController) mNavController->view()->setFrame(Rect(6, 6, 628, 468));
    GWViewController::viewDidAppear(animated);
}

// The navigation controller heard it appear when the container's view was made; it hears it go as
// well. Otherwise its pages would never be told they left the screen: a form would keep its
// keyboard observers and the actions that hold it, living on (and reacting to the keyboard) after
// the flow is gone.
void GWIntroNavigationController::viewWillDisappear(bool animated) {
    GWViewController::viewWillDisappear(animated);
    if (mNavController) mNavController->viewWillDisappear(animated);
}

void GWIntroNavigationController::viewDidDisappear(bool animated) {
    GWViewController::viewDidDisappear(animated);
    if (mNavController) mNavController->viewDidDisappear(animated);
}

double GWIntroNavigationController::bottomPadding() const {
    if (mFullscreenFrame) return 0;
    GWDashboardHost& host = GWDashboardHost::current();
    if (host.isLargeScreen()) return 55;
    if (host.isInLandscapeMode()) return 40;
    return 50;
}

Rect GWIntroNavigationController::loadingFrame() const {
    Rect f = mContentFrameView ? mContentFrameView->frame() : Rect();
    if (GWDashboardHost::current().isLargeScreen()) f = Rect(f.x(), f.y(), f.width(), f.height() - 10);
    return f;
}

void GWIntroNavigationController::setFullscreenFrame(bool fullscreen, bool animated) {
    // The flag is stored first because bottomPadding() reads it below. On a large screen with
    // bounds of 640 by 480, the frame is 425 high with the flag off and 480 with it on.
    mFullscreenFrame = fullscreen;
    Rect bounds = GWDashboardHost::current().dashboardBounds();
    if (animated) {
        ViewAnimation::begin("introFrame");
        ViewAnimation::setBeginsFromCurrentState(true);
    }
    if (mContentFrameView) mContentFrameView->setFrame(Rect(0, 0, bounds.width(), bounds.height() - bottomPadding()));
    // This must follow the content frame's new size, since loadingFrame() is worked out from it.
    if (mLoadingView) mLoadingView->setFrame(loadingFrame());
    if (animated) ViewAnimation::commit();
}

void GWIntroNavigationController::displayLoadingView(View* loading) {
    removeLoadingView();
    if (!loading) return;
    mLoadingView = Ref<View>(loading);
    loading->setClipsToBounds(true);
    loading->setFrame(loadingFrame());
    // Inserting below the frame needs the frame to be a child of this view; otherwise the loading
    // view simply goes on top.
    if (mContentFrameView && mContentFrameView->superview() == view()) {
        view()->insertSubviewBelow(loading, mContentFrameView.get());
    } else {
        view()->addSubview(loading);
    }
}

void GWIntroNavigationController::removeLoadingView() { mLoadingView.reset(); }

}  // namespace gw
