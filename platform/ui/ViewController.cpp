/*
 * Loads a controller's view on first use, fits it to the interface orientation, and slides modal
 * controllers in and out. Presenting and dismissing both send the "will" messages first and leave
 * the "did" messages to a finish step, run at once or from the did-stop of an animation block. A
 * controller retains its view and the controller it presents; the pointers back are raw and are
 * cleared by hand when the link ends. The bar setters store their value and then have the
 * navigation controller, if any, update its bar.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

namespace gw {

namespace {
constexpr double kModalDuration = 0.3;
}

// The view, its window and the presented controller may outlive this one, so their raw pointers to
// it are cleared here. The window's root is cleared only if it is still this controller.
ViewController::~ViewController() {
    if (view_) {
        if (Window* w = view_->window(); w && w->root_ == this) w->root_ = nullptr;
        view_->controller_ = nullptr;
    }
    if (modal_) modal_->parent_ = nullptr;
}

void ViewController::setTitle(std::string t) {
    title_ = std::move(t);
    if (navigation_) navigation_->updateBar();
}

void ViewController::setRightBarButton(const Ref<Button>& button) {
    rightBarButton_ = button;
    if (navigation_) navigation_->updateBar();
}

void ViewController::setTitleView(const Ref<View>& view) {
    titleView_ = view;
    if (navigation_) navigation_->updateBar();
}

void ViewController::setLeftBarButton(const Ref<Button>& button) {
    leftBarButton_ = button;
    if (navigation_) navigation_->updateBar();
}

void ViewController::setHidesBackButton(bool hides) {
    hidesBackButton_ = hides;
    if (navigation_) navigation_->updateBar();
}

// The fallback names ViewController::loadView() outright, so an override that set no view is not
// called again. viewDidLoad() runs once view_ is set; calling view() from inside it returns the
// view instead of loading a second time.
View* ViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) {
            logLine(className() + ": loadView made no view; using a plain one");
            ViewController::loadView();
        }
        viewDidLoad();
    }
    return view_.get();
}

void ViewController::setView(const Ref<View>& view) {
    if (view_ == view) return;
    // Detached before the assignment below, which may release the last reference to the old view.
    if (view_) view_->controller_ = nullptr;
    view_ = view;
    if (view_) view_->controller_ = this;
}

void ViewController::loadView() {
    Ref<View> v = make<View>(Application::shared().applicationFrame());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setView(v);
}

void ViewController::didReceiveMemoryWarning() {
    // Tests view_ rather than view(), which would load a view only to drop it.
    if (view_ && !view_->window()) {
        setView(nullptr);
        viewDidUnload();
    }
}

Responder* ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

void ViewController::placeForOrientation(View* v, InterfaceOrientation o) const {
    Application& app = Application::shared();
    Size d = Application::screenSize();
    if (isLandscape(o)) d = {d.height, d.width};
    double sb = fullScreen_ ? 0 : app.statusBarHeight();
    // Centre of the free part of the turned screen, mapped into the portrait window.
    AffineTransform turned = AffineTransform::translation(-d.width / 2, -d.height / 2)
                                 .concat(AffineTransform::rotation(rotationAngle(o)))
                                 .concat(AffineTransform::translation(Application::screenSize().width / 2,
                                                                      Application::screenSize().height / 2));
    v->setTransform(AffineTransform::rotation(rotationAngle(o)));
    // Bounds are in the view's own turned axes: on a 320 by 480 screen with a 20 point status bar,
    // landscape gives 480 by 300.
    v->setBounds(Rect(0, 0, d.width, d.height - sb));
    // In that example the centre of the free part is (240, 170), 10 below the centre of the turned
    // screen. The quarter turn makes this 10 to one side, so the view's centre in the window is
    // (150, 240) or (170, 240).
    v->setCenter(turned.apply({d.width / 2, sb + (d.height - sb) / 2}));
}

// Answers true without any callback when already at `o`. The duration is only passed on to the
// callback: no animation block is opened here, so the turn is animated only if the caller has one
// open.
bool ViewController::rotateTo(InterfaceOrientation o, double duration) {
    if (o == orientation_) return true;
    if (!shouldAutorotateToInterfaceOrientation(o)) return false;
    InterfaceOrientation from = orientation_;
    willRotateToInterfaceOrientation(o, duration);
    // Set before view() below, which may load the view: its viewDidLoad() then sees the new
    // orientation.
    orientation_ = o;
    placeForOrientation(view(), o);
    if (modal_ && modal_->isViewLoaded()) {
        modal_->orientation_ = o;
        modal_->placeForOrientation(modal_->view(), o);
    }
    didRotateFromInterfaceOrientation(from);
    return true;
}

void ViewController::presentModalViewController(const Ref<ViewController>& controller, bool animated) {
    if (!controller || modal_ || controller.get() == this) return;
    Window* window = isViewLoaded() ? view_->window() : nullptr;
    modal_ = controller;
    // The parent and orientation are set before view() is called, so a viewDidLoad() run from
    // there can already read them.
    controller->parent_ = this;
    controller->orientation_ = orientation_;
    View* v = controller->view();
    controller->placeForOrientation(v, orientation_);
    viewWillDisappear(animated);
    controller->viewWillAppear(animated);
    if (!window) {
        logLine(className() + ": presenting a controller while not in a window; it is not shown");
    } else {
        window->addSubview(v);
        window->cancelAllTouches(RunLoop::main().now());
    }
    // The closure retains both controllers, so they live until the animation has stopped and the
    // last messages are sent.
    Ref<ViewController> self(this);
    auto finish = [self, controller, animated] {
        self->viewDidDisappear(animated);
        controller->viewDidAppear(animated);
    };
    if (!animated || !window) {
        finish();
        return;
    }
    Point end = v->center();
    // "Down" for the view, expressed in window axes: a height of 460 in portrait gives (0, 460),
    // while a height of 300 in landscape gives 300 to one side.
    Size drop = AffineTransform::rotation(rotationAngle(orientation_)).applyToSize({0, v->bounds().height()});
    bool was = ViewAnimation::isEnabled();
    // The jump to the starting place must not be recorded, or a block the caller has open would
    // animate it. Only the move back to `end` goes into the block below.
    ViewAnimation::setEnabled(false);
    v->setCenter({end.x + drop.width, end.y + drop.height});
    ViewAnimation::setEnabled(was);
    ViewAnimation::begin("presentModal");
    ViewAnimation::setDuration(kModalDuration);
    ViewAnimation::setDidStop([finish](const std::string&, bool, void*) { finish(); });
    v->setCenter(end);
    ViewAnimation::commit();
}

void ViewController::dismissModalViewController(bool animated) {
    // A controller that presents another dismisses that one first: if A presents B and B presents
    // C, a call on B removes C. Only without a modal of its own is the call passed to the
    // presenter.
    if (!modal_) {
        if (parent_ && parent_->modal_.get() == this) parent_->dismissModalViewController(animated);
        return;
    }
    // modal_ stays set until the slide ends, so without this flag a second call would send the
    // messages again.
    if (dismissing_) return;
    dismissing_ = true;
    Ref<ViewController> modal = modal_;
    Ref<ViewController> self(this);
    modal->viewWillDisappear(animated);
    viewWillAppear(animated);
    auto finish = [self, modal, animated] {
        if (modal->isViewLoaded()) modal->view()->removeFromSuperview();
        // Cleared before the "did" messages, so that viewDidAppear() may present another
        // controller. The captured `modal` keeps the dismissed one alive until the closure is
        // gone.
        self->modal_.reset();
        self->dismissing_ = false;
        modal->parent_ = nullptr;
        modal->viewDidDisappear(animated);
        self->viewDidAppear(animated);
    };
    View* v = modal->view();
    if (!animated || !v->window()) {
        finish();
        return;
    }
    Size drop = AffineTransform::rotation(rotationAngle(orientation_)).applyToSize({0, v->bounds().height()});
    ViewAnimation::begin("dismissModal");
    ViewAnimation::setDuration(kModalDuration);
    ViewAnimation::setDidStop([finish](const std::string&, bool, void*) { finish(); });
    v->setCenter({v->center().x + drop.width, v->center().y + drop.height});
    ViewAnimation::commit();
}

}  // namespace gw
