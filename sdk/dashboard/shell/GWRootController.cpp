/*
 * Slides one content page in and out inside a container view while a backdrop fades behind it.
 * showController and hideController start a slide, and its end reaches transitionEnded, which
 * tells the content, then the listener, and may schedule the hub's first modal content. The slides
 * share one animation key, and a serial number makes the end of a replaced slide go unheard. On a
 * large screen modal pages are laid over the content's view by hand, and the container moves for
 * the keyboard; on a phone modal pages go to the platform.
 */
#include "sdk/dashboard/shell/GWRootController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/dashboard/shell/GWTabbedDashboard.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/tabbar/GWTabBarController.h"

namespace gw {

namespace {

// One key for these slides: adding an animation under it replaces the one still running on that
// layer.
constexpr const char* kTransitionKey = "transition";

// Where a page entering from `subtype` starts, as an offset from its place in a view of `size`.
Point moveInStart(const std::string& subtype, Size size) {
    if (subtype == kTransitionFromTop) return Point{0, -size.height};
    if (subtype == kTransitionFromBottom) return Point{0, size.height};
    if (subtype == kTransitionFromLeft) return Point{-size.width, 0};
    // kTransitionFromRight and any unknown direction end here.
    return Point{size.width, 0};
}

bool isLandscapeOrientation(int o) { return o == 3 || o == 4; }

}  // namespace

GWRootController::~GWRootController() {
    // The pending timer would otherwise present the hub's modal content after the dashboard has
    // gone.
    if (mModalContentTimer) mModalContentTimer->invalidate();
    // Drops the delayed hiding that dismissModalViewControllerAnimated registers under this
    // controller.
    RunLoop::main().cancelPerforms(this);
    // A slide cut short by this controller's end tells nobody.
    if (mContainerView) {
        // The callback is cleared first, because removing a running animation ends it and the
        // callback would then run on a controller being destroyed.
        if (Animation* slide = mContainerView->layer()->animationForKey(kTransitionKey)) slide->onStop = nullptr;
        mContainerView->layer()->removeAllAnimations();
    }
    // Released in this order, not in the members' reverse: the pages before the views that hold theirs.
    mContentController.reset();
    mNonFullscreenModalController.reset();
    mContainerView.reset();
    mBgOverlay.reset();
    mBgDropShadow.reset();
    setTransitionIn("");
    setTransitionOut("");
}

// Loading -------------------------------------------------------------------------------------------------------------

bool GWRootController::connectOutlet(const std::string& name, Object* object) {
    if (name == "containerView") return takeOutlet(mContainerView, object);
    if (name == "bgOverlay") return takeOutlet(mBgOverlay, object);
    return false;
}

void GWRootController::loadView() {
    // Made by class (no layout): a dark backdrop under a clear container, both the screen's size.
    Rect b = GWDashboardHost::current().dashboardBounds();
    // Adds the dashboard's offset to its size: bounds of 320 x 460 at y = 20 give a root 320 x
    // 480.
    auto root = make<View>(Rect(0, 0, b.maxX(), b.maxY()));
    root->setBackgroundColor(Color::clear());
    root->setOpaque(false);
    mBgOverlay = make<View>(root->bounds());
    mBgOverlay->setBackgroundColor(Color::white(0, 0.6));
    mBgOverlay->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Stays invisible until showController fades it in.
    mBgOverlay->setAlpha(0);
    root->addSubview(mBgOverlay);
    mContainerView = make<View>(root->bounds());
    mContainerView->setBackgroundColor(Color::clear());
    mContainerView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->addSubview(mContainerView);
    setView(root);
}

void GWRootController::viewDidLoad() {
    if (!GWDashboardHost::current().isLargeScreen() || !mContainerView) return;
    mContainerView->setBackgroundColor(Color::clear());
    Ref<Picture> shadow = GWImageLoader::loadImage("GWDashboardShadow.png");
    mBgDropShadow = make<ImageView>(mContainerView->bounds());
    mBgDropShadow->setImage(shadow ? shadow->stretchable(30, 30) : nullptr);
    Rect b = GWDashboardHost::current().dashboardBounds();
    // Allows the dashboard's margin on both sides: 728 wide at x = 20 gives 768.
    mBgDropShadow->setFrame(Rect(0, 0, b.width() + 2 * b.x(), b.height() + 2 * b.y()));
    // Index 0 puts the shadow behind the page that showController adds later.
    mContainerView->insertSubview(mBgDropShadow.get(), 0);
}

void GWRootController::removeDropShadow() {
    // The member keeps its reference, so bgDropShadow() still answers the view after this.
    if (mBgDropShadow) mBgDropShadow->removeFromSuperview();
}

bool GWRootController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) {
    return o == GWDashboardHost::current().dashboardOrientation();
}

// Showing and hiding -----------------------------------------------------------------------------------------------

void GWRootController::showController(const Ref<ViewController>& controller) {
    // Loads the view, so the container and the backdrop exist before they are used below.
    view();
    mContentController = controller;
    if (!controller) return;
    controller->viewWillAppear(true);
    controller->view()->setFrame(GWDashboardHost::current().dashboardBounds());
    // The previous slide out may have left the container hidden.
    mContainerView->setHidden(false);
    mContainerView->addSubview(controller->view());
    if (View* parent = mContainerView->superview()) parent->bringSubviewToFront(mContainerView.get());

    // In a container of 320 x 480 centred at (160, 240), kTransitionFromTop starts the slide at
    // (160, -240). The view's own position is already the end, so nothing needs to be held when
    // the slide finishes.
    Point start = moveInStart(mTransitionIn, mContainerView->bounds().size);
    Point at = mContainerView->center();
    auto slide = Animation::withKeyPath("position");
    slide->fromValue = AnimValue::of(Point{at.x + start.x, at.y + start.y});
    slide->toValue = AnimValue::of(at);
    slide->duration = kTransitionDuration;
    slide->curve = AnimationCurve::EaseInOut;
    // Not retained: the slide lives on this controller's container (the destructor silences it).
    // A slide replaced by the next one (a close while the dashboard still comes in) ends unheard.
    const uint64_t serial = ++mSlideSerial;
    slide->onStop = [this, serial](Animation&, bool finished) {
        if (serial == mSlideSerial) transitionEnded(finished);
    };
    mHiding = false;
    // This may end a slide still running. The serial was raised and mHiding set beforehand, so the
    // old callback finds a different number and changes nothing.
    mContainerView->layer()->addAnimation(slide, kTransitionKey);

    mBgOverlay->setAlpha(0);
    ViewAnimation::begin("showBackdrop");
    ViewAnimation::setDuration(kTransitionDuration);
    mBgOverlay->setAlpha(1);
    ViewAnimation::commit();
}

// The content stays stored and in the container until transitionEnded lets it go, so it remains
// visible during the slide.
void GWRootController::hideController() {
    if (!mContentController) return;
    mContentController->viewWillDisappear(true);
    // The container leaves by the edge opposite to where a page would come from.
    Point start = moveInStart(mTransitionOut, mContainerView->bounds().size);
    Point at = mContainerView->center();
    auto slide = Animation::withKeyPath("position");
    slide->fromValue = AnimValue::of(at);
    // The offset is subtracted, so the direction names the side opposite to the exit:
    // kTransitionFromBottom in a container 480 high moves the centre from 240 to -240, out over
    // the top.
    slide->toValue = AnimValue::of(Point{at.x - start.x, at.y - start.y});
    slide->duration = kTransitionDuration;
    slide->curve = AnimationCurve::EaseInOut;
    // The layer's real position never changes, so without holding the last frame the page would
    // jump back into view before it is hidden.
    slide->fillMode = FillMode::Forwards;
    slide->removedOnCompletion = false;
    const uint64_t serial = ++mSlideSerial;
    slide->onStop = [this, serial](Animation&, bool finished) {
        if (serial != mSlideSerial) return;
        // Hidden before transitionEnded, whose listener may tear this controller down.
        mContainerView->setHidden(true);
        transitionEnded(finished);
    };
    mHiding = true;
    mContainerView->layer()->addAnimation(slide, kTransitionKey);

    ViewAnimation::begin("hideBackdrop");
    ViewAnimation::setDuration(kTransitionDuration);
    mBgOverlay->setAlpha(0);
    ViewAnimation::commit();
}

void GWRootController::transitionEnded(bool finished) {
    // The listener may release the last other reference, and members are still read after it
    // returns.
    Ref<GWRootController> keep(this);
    if (mHiding) {
        mHiding = false;
        // Moved out first, so contentController() is already null when the content and the
        // listener hear of the end. It also means no hub is found below after a slide out.
        if (Ref<ViewController> content = std::move(mContentController)) {
            content->viewDidDisappear(true);
            // Asking for the view of a controller that has not loaded one would load it just to
            // remove it.
            if (content->isViewLoaded()) content->view()->removeFromSuperview();
            content->setView(nullptr);
        }
    } else if (mContentController) {
        // Called for a slide that was cut short as well; `finished` goes to the listener alone.
        mContentController->viewDidAppear(true);
    }
    // The listener may tear this controller down and replace the listener: call a copy.
    if (std::function<void(bool)> listener = mTransitionDidStop) listener(finished);
    // The server's first words for the player come once the hub is in; a single page leaves them for
    // the next time the hub is shown.
    if (!GameweaveUserOptions::initialDashboardModalContentURL().empty()) {
        if (auto* hub = dynamic_cast<GWTabbedDashboard*>(mContentController.get())) {
            Ref<ViewController> content = mContentController;
            // The closure holds `content` so that the bare `hub` pointer stays valid through the
            // half second.
            mModalContentTimer = RunLoop::main().performAfterDelay(0.5, [hub, content] { hub->presentModalContentController(); });
            // Cleared when the timer is set, so the end of a later slide does not schedule the
            // same content again.
            GameweaveUserOptions::setInitialDashboardModalContentURL("");
        }
    }
}

void GWRootController::cleanupSubviews() {
    // Avoids loading a view only to empty it.
    if (!isViewLoaded()) return;
    while (!view()->subviews().empty()) view()->subviews().front()->removeFromSuperview();
}

// Modal pages ----------------------------------------------------------------------------------------------------------

void GWRootController::presentModalViewController(const Ref<ViewController>& controller, bool animated) {
    if (!GWDashboardHost::current().isLargeScreen()) {
        // The platform places the page for this controller's turn, which is the dashboard's; like the
        // dashboard, it covers the status bar's strip too.
        if (controller) controller->setWantsFullScreenLayout(true);
        ViewController::presentModalViewController(controller, animated);
        return;
    }
    // On a large screen the page lies over the content's view, so without content there is nowhere
    // to put it.
    if (!controller || !mContentController) return;
    mNonFullscreenModalController = controller;
    View* content = mContentController->view();
    View* modal = controller->view();
    // A page dismissed earlier was left hidden and may be presented again.
    modal->setHidden(false);
    modal->setFrame(content->bounds());
    content->addSubview(modal);
    if (animated) {
        auto slide = Animation::withKeyPath("position");
        Point at = modal->center();
        // Comes down from above by the content's height. With no end value set, the slide runs to
        // the layer's own position.
        slide->fromValue = AnimValue::of(Point{at.x, at.y - content->bounds().height()});
        slide->duration = kTransitionDuration;
        slide->curve = AnimationCurve::EaseInOut;
        modal->layer()->addAnimation(slide, kTransitionKey);
    }
}

void GWRootController::dismissModalViewControllerAnimated(bool animated) {
    if (!GWDashboardHost::current().isLargeScreen()) {
        ViewController::dismissModalViewController(animated);
        return;
    }
    if (!mNonFullscreenModalController) return;
    View* modal = mNonFullscreenModalController->view();
    if (animated) {
        auto slide = Animation::withKeyPath("position");
        Point at = modal->center();
        // Leaves upwards by its own height, the way it came.
        slide->toValue = AnimValue::of(Point{at.x, at.y - modal->bounds().height()});
        slide->duration = kTransitionDuration;
        slide->curve = AnimationCurve::EaseInOut;
        slide->fillMode = FillMode::Forwards;
        slide->removedOnCompletion = false;
        modal->layer()->addAnimation(slide, kTransitionKey);
        Ref<ViewController> page = mNonFullscreenModalController;
        // The closure holds the page, since another one may take its place in the member
        // meanwhile. Passing `this` lets the destructor cancel the call. Until it runs,
        // modalViewController() still answers the page, because it is not yet hidden.
        RunLoop::main().performAfterDelay(kTransitionDuration, [page] {
            // Hidden before the animation is removed, or the page would show at its old place for
            // a moment.
            page->view()->setHidden(true);
            page->view()->layer()->removeAnimation(kTransitionKey);
        }, this);
    } else {
        modal->setHidden(true);
    }
}

ViewController* GWRootController::modalViewController() const {
    // A dismissed page stays stored (hidden) until the next one replaces it, but it is no longer up:
    // answering it would leave the ticker waiting for it for good, and make the next close "dismiss"
    // the hidden page instead of closing the dashboard.
    if (mNonFullscreenModalController && !mNonFullscreenModalController->view()->isHidden()) {
        return mNonFullscreenModalController.get();
    }
    return ViewController::modalViewController();
}

// Keyboard and rotation on a large screen ----------------------------------------------------------------------

void GWRootController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // A filled list means the observers are already registered; a second set would call every
    // handler twice.
    if (!GWDashboardHost::current().isLargeScreen() || !mObservers.empty()) return;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    mObservers.push_back(center.observe(Keyboard::kWillShowNotification, nullptr,
                                        [this](const Notification&) { keyboardWillShow(); }));
    mObservers.push_back(center.observe(Keyboard::kWillHideNotification, nullptr,
                                        [this](const Notification&) { keyboardWillHide(); }));
    mObservers.push_back(center.observe(GWNSNotificationDashboardOrientationChanged, nullptr,
                                        [this](const Notification& n) { dashboardWillRotate(n); }));
}

void GWRootController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // An empty list also lets the next viewWillAppear register again.
    mObservers.clear();
}

void GWRootController::keyboardWillShow() {
    if (mKeyboardShowing) return;
    // Set before the call, because adjustForKeyboard reads it. keyboardWillHide keeps the same
    // order.
    mKeyboardShowing = true;
    adjustForKeyboard(static_cast<int>(GWDashboardHost::current().dashboardOrientation()));
}

void GWRootController::keyboardWillHide() {
    if (!mKeyboardShowing) return;
    mKeyboardShowing = false;
    adjustForKeyboard(static_cast<int>(GWDashboardHost::current().dashboardOrientation()));
}

void GWRootController::dashboardWillRotate(const Notification& notification) {
    // Without the keyboard there is no allowance to move.
    if (!mKeyboardShowing) return;
    const Value& now = notification.userInfo[GWNSNotificationInfoNewOrientation];
    const Value& before = notification.userInfo[GWNSNotificationInfoOldOrientation];
    if (!now.isNumber() || !before.isNumber()) return;
    int to = static_cast<int>(now.asInt());
    // A turn between the two landscape orientations, 3 to 4, changes nothing; from 1 to 3 the
    // allowance is worked out again. The new orientation comes from the notification, not from the
    // host.
    if (isLandscapeOrientation(to) != isLandscapeOrientation(static_cast<int>(before.asInt()))) adjustForKeyboard(to);
}

void GWRootController::adjustForKeyboard(int orientation) {
    if (!mContainerView) return;
    bool landscape = isLandscapeOrientation(orientation);
    Point c = mContainerView->center();
    if (mKeyboardShowing && landscape) {
        c.y = mContainerView->bounds().midY() + 30;
    } else {
        // The centre is set to a fixed value, not shifted, so repeated calls do not add up.
        // Portrait gets the same centre with or without the keyboard.
        c.y = landscape ? 373 : 491;
    }
    mContainerView->setCenter(c);
    adjustControllerToCompensateForKeyboard(mContentController.get(), mKeyboardShowing && landscape);
}

// Walks down to the framed stacks: a tab bar passes the call on to the controller of each tab, and
// a stack asks its top page how much room it wants. Any other controller, or null, matches neither
// cast and is left alone.
void GWRootController::adjustControllerToCompensateForKeyboard(ViewController* controller, bool compensate) {
    if (auto* tabs = dynamic_cast<GWTabBarController*>(controller)) {
        for (const auto& item : tabs->tabBarItems()) adjustControllerToCompensateForKeyboard(item->viewController(), compensate);
    } else if (auto* framed = dynamic_cast<GWFramedNavigationController*>(controller)) {
        double amount = 0;
        if (auto* page = dynamic_cast<GWKeyboardAdjustment*>(framed->topViewController())) amount = page->keyboardAdjustment();
        // A page that does not implement GWKeyboardAdjustment counts as 0, which turns the
        // adjustment off. With 80 and `compensate` set, the stack gets (true, 80).
        framed->adjustForKeyboard(compensate && amount > 0, amount);
    }
}

}  // namespace gw
