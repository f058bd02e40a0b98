/*
 * Slides a loading panel up from the bottom edge under a darkening veil, and down again when the
 * wait is over. The controller builds or loads the view and starts the slides; the view runs them
 * and keeps their state. A slide's end comes from a delayed run loop call, so a hide asked for
 * during the slide in is queued and played when that call arrives. At the end of the slide out the
 * delegate is told, then the view leaves its superview.
 */
#include "sdk/ui/navigation/GWLoadingController.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/widgets/GWPatternedGradientView.h"

namespace gw {

namespace {

constexpr double kVeilAlpha = 0.75;
// Each duration serves both the animation and the delayed call that ends its state, so the two
// finish together.
constexpr double kAppearDuration = 0.25;
constexpr double kDisappearDuration = 0.5;
constexpr const char* kEdgePattern = "GWLoadingScreenEdge.png";

}  // namespace

// The view ------------------------------------------------------------------------------------------------------------

GWLoadingView::GWLoadingView(const Rect& frame) : View(frame) {}

// The delayed calls capture a bare `this`; one still pending would otherwise run on a destroyed
// view.
GWLoadingView::~GWLoadingView() { RunLoop::main().cancelPerforms(this); }

// The panel's top when its bottom edge meets the view's: 480 high with a 60 high panel gives 420.
double GWLoadingView::restingY() const {
    return bounds().height() - (mContentContainer ? mContentContainer->frame().height() : 0);
}

// Sizes the patterned edges in whole tiles counted outward from the centre piece, so a cut tile
// falls at the outer ends and not beside the centre. With the centre at 100 to 220 in a 320 wide
// panel and a tile of 32, the left edge is 4 tiles (128) from -28 to 100, and the right one runs
// from 220 to 348.
void GWLoadingView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    if (!mLeftView || !mRightView || !mCenterImage) return;
    Ref<Picture> pattern = GWImageLoader::loadImage(kEdgePattern);
    double w = pattern ? pattern->size().width : 0;
    // Without a pattern the edges keep their frames; this also keeps the divisions below from
    // dividing by zero.
    if (w <= 0) return;
    Rect centre = mCenterImage->frame();
    double leftWidth = std::ceil(centre.x() / w) * w;
    mLeftView->setFrame(Rect(centre.x() - leftWidth, 0, leftWidth, frame.height()));
    double rightStart = centre.maxX();
    double containerWidth = mContentContainer ? mContentContainer->bounds().width() : frame.width();
    mRightView->setFrame(Rect(rightStart, 0, std::ceil((containerWidth - rightStart) / w) * w, frame.height()));
}

void GWLoadingView::playAppearTransition(bool animated) {
    if (mAppearing || !mContentContainer) return;
    Rect c = mContentContainer->frame();
    double x = (bounds().width() - c.width()) / 2;
    if (animated) {
        bool was = ViewAnimation::isEnabled();
        // The jump to the starting place below the bottom edge must not be animated itself; the
        // earlier setting is then put back, whatever it was.
        ViewAnimation::setEnabled(false);
        mContentContainer->setFrame(Rect(x, bounds().height(), c.width(), c.height()));
        if (mBackgroundView) mBackgroundView->setAlpha(0);
        ViewAnimation::setEnabled(was);
        mAppearing = true;
        ViewAnimation::begin("loadingAppear");
        ViewAnimation::setDuration(kAppearDuration);
        // The end is heard from the run loop, not from the animation: the animation lives on this
        // view's subviews and would keep the view alive in a cycle if it never ended.
        RunLoop::main().performAfterDelay(kAppearDuration, [this] { appearDidStop(); }, this);
    }
    mContentContainer->setFrame(Rect(x, restingY(), c.width(), c.height()));
    if (mBackgroundView) mBackgroundView->setAlpha(kVeilAlpha);
    if (animated) ViewAnimation::commit();
}

void GWLoadingView::appearDidStop() {
    // Both flags are cleared before the queued slide out is played: with either still set,
    // playDisappearTransition would return without starting it.
    mAppearing = false;
    if (mDisappearQueued) {
        mDisappearQueued = false;
        GWDelegate delegate = mDisappearDelegate;
        mDisappearDelegate = GWDelegate();
        playDisappearTransition(delegate);
    }
}

// The first request wins: a later one, made while a slide out is queued or running, is dropped
// along with its delegate.
void GWLoadingView::playDisappearTransition(const GWDelegate& delegate) {
    if (mDisappearing || mDisappearQueued) return;
    mDisappearDelegate = delegate;
    if (mAppearing) {
        mDisappearQueued = true;
        return;
    }
    mDisappearing = true;
    // With no panel to slide, the end is reached at once, so the delegate is called before this
    // method returns.
    if (!mContentContainer) {
        disappearDidStop();
        return;
    }
    Rect c = mContentContainer->frame();
    double x = (bounds().width() - c.width()) / 2;
    bool was = ViewAnimation::isEnabled();
    ViewAnimation::setEnabled(false);
    // Starts from the resting state even if the slide in was never played or the view has changed
    // size since.
    if (mBackgroundView) mBackgroundView->setAlpha(kVeilAlpha);
    mContentContainer->setFrame(Rect(x, restingY(), c.width(), c.height()));
    ViewAnimation::setEnabled(was);
    ViewAnimation::begin("loadingDisappear");
    ViewAnimation::setDuration(kDisappearDuration);
    RunLoop::main().performAfterDelay(kDisappearDuration, [this] { disappearDidStop(); }, this);
    mContentContainer->setFrame(Rect(x, bounds().height(), c.width(), c.height()));
    if (mBackgroundView) mBackgroundView->setAlpha(0);
    ViewAnimation::commit();
}

void GWLoadingView::disappearDidStop() {
    // The delegate or the removal may let go of the last reference, so the view holds itself until
    // the method ends.
    Ref<GWLoadingView> keep(this);
    mDisappearing = false;
    GWDelegate delegate = mDisappearDelegate;
    // Cleared before the call, so that a delegate set during the callback is not wiped afterwards.
    mDisappearDelegate = GWDelegate();
    delegate.invoke();
    removeFromSuperview();
}

// The page --------------------------------------------------------------------------------------------------------------

Ref<GWLoadingController> GWLoadingController::loadingControllerWithText(const std::string& text) {
    Ref<GWLoadingController> loading = dynamicRefCast<GWLoadingController>(GWControllerLoader::load("Loading", nullptr));
    if (!loading) return nullptr;
    loading->setLoadingText(text);
    loading->viewWillAppear(true);
    return loading;
}

// Null until the view is loaded, and also when the loaded view is of another class; asking does
// not itself load it.
GWLoadingView* GWLoadingController::loadingView() const {
    return isViewLoaded() ? dynamic_cast<GWLoadingView*>(const_cast<GWLoadingController*>(this)->view()) : nullptr;
}

void GWLoadingController::showLoadingScreen(bool animated) {
    // Called only to get the view loaded, since loadingView answers null before that.
    view();
    if (GWLoadingView* v = loadingView()) v->playAppearTransition(animated);
}

void GWLoadingController::hide() {
    if (GWLoadingView* v = loadingView()) {
        // Nobody waits for the end: an empty delegate (one aimed at this page would keep it, and
        // through it the view, alive in a cycle if the slide never ended).
        v->playDisappearTransition(GWDelegate());
    } else if (isViewLoaded()) {
        // A view of another class has no slide to play and is taken away at once.
        view()->removeFromSuperview();
    }
}

void GWLoadingController::loadView() {
    // Made by class: the veil over the whole page and, resting on its bottom edge, a panel with the
    // spinner and the text between two patterned edges.
    auto overlay = make<GWLoadingView>(Rect(0, 0, 320, 480));
    overlay->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    overlay->setBackgroundColor(Color::clear());
    overlay->setOpaque(false);
    auto veil = make<View>(overlay->bounds());
    // Black at 0.8, further scaled by the view's own alpha of 0.75 once shown, so the page is
    // darkened by 0.6.
    veil->setBackgroundColor(Color::white(0, 0.8));
    veil->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    overlay->addSubview(veil);
    overlay->setBackgroundView(veil);
    auto panel = make<View>(Rect(0, 420, 320, 60));
    panel->setBackgroundColor(Color::white(0.1, 0.9));
    // Cuts off the parts of the patterned edges that reach past the panel's sides.
    panel->setClipsToBounds(true);
    // Only the width follows the overlay; the transitions set the panel's top themselves.
    panel->setAutoresizingMask(FlexibleWidth);
    overlay->addSubview(panel);
    overlay->setContentContainer(panel);
    auto centre = make<View>(Rect(100, 0, 120, 60));
    centre->setBackgroundColor(Color::white(0.1, 1));
    centre->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    auto spinner = make<ActivityIndicator>(ActivityIndicatorStyle::White);
    spinner->setCenter({20, 30});
    spinner->startAnimating();
    centre->addSubview(spinner);
    auto words = make<Label>(Rect(36, 18, 84, 24));
    words->setTextColor(Color::white(1));
    words->setBackgroundColor(Color::clear());
    words->setFont(Font::boldSystem(14));
    words->setText("Loading");
    centre->addSubview(words);
    panel->addSubview(centre);
    overlay->setCenterImage(centre);
    setView(overlay);
}

void GWLoadingController::viewDidLoad() {
    GWLoadingView* v = loadingView();
    if (!v) return;
    for (bool left : {true, false}) {
        auto edge = make<GWPatternedGradientView>(Rect(), std::nullopt, kEdgePattern);
        edge->setOpaque(false);
        if (v->contentContainer()) v->contentContainer()->addSubview(edge);
        if (left) v->setLeftView(edge); else v->setRightView(edge);
    }
    // Comes after both edges are set, because setFrame leaves their layout out while either is
    // missing.
    v->setFrame(GWDashboardHost::current().dashboardBounds());
}

}  // namespace gw
