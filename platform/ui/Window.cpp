/*
 * Turns raw touch positions into touch events for views, and keeps the window's place in the
 * application's list, its key status and its root controller. A touch is hit-tested once, when it
 * begins; later phases look it up by id and go to the same view until it ends or is cancelled.
 * Root controllers are adopted through the subview hooks, whichever way their view was added.
 */
#include "platform/ui/Window.h"

#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

namespace gw {

Window::Window(const Rect& frame) : View(frame) {
    setHidden(true);
    Application::shared().addWindow(this);
}

Window::~Window() {
    touches_.clear();
    Application::shared().removeWindow(this);
}

void Window::makeKey() {
    Application& app = Application::shared();
    Window* old = app.keyWindow();
    if (old == this) return;
    Ref<Window> keep(this);
    // The key window changes before either notification is posted, so observers that ask already
    // see the new one.
    app.setKeyWindow(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (old) center.post(kWindowDidResignKeyNotification, old);
    center.post(kWindowDidBecomeKeyNotification, this);
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    makeKey();
    Application::shared().orderWindow(this);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::setWindowLevel(double level) {
    level_ = level;
    Application::shared().orderWindow(this);
}

void Window::setRootViewController(const Ref<ViewController>& controller) {
    if (root_ && root_->isViewLoaded() && root_->view()->superview() == this) root_->view()->removeFromSuperview();
    // didAddSubview() adopts a controller only while root_ is null, so the old one must be cleared
    // before the new view is added.
    root_ = nullptr;
    ownedRoot_ = controller;
    if (controller) addSubview(controller->view());
}

void Window::didAddSubview(View* subview) {
    ViewController* c = subview->viewController();
    if (!c || root_) return;
    root_ = c;
    c->rotateTo(Application::shared().statusBarOrientation(), 0);
    c->viewWillAppear(false);
    c->viewDidAppear(false);
}

void Window::willRemoveSubview(View* subview) {
    if (root_ && subview->viewController() == root_) {
        root_ = nullptr;
        ownedRoot_.reset();
    }
}

View* Window::handleTouch(long id, TouchPhase phase, Point p, double ts) {
    Ref<Window> keep(this);
    ViewTouchEvent event;
    event.timestamp = ts;
    Ref<ViewTouch> touch;
    if (phase == TouchPhase::Began) {
        // An id that is still down loses its old touch first, so its view hears a cancel before
        // the new touch begins.
        if (touches_.count(id)) handleTouch(id, TouchPhase::Cancelled, p, ts);
        layoutIfNeeded();
        View* hit = hitTest(p, nullptr);
        if (!hit) return nullptr;
        // The time runs from the end of the last tap: one ended at 10.0 s and a touch begun at
        // 10.3 s, 10 points away, gives a tap count of 2.
        bool repeat = lastTapTime_ >= 0 && ts - lastTapTime_ <= 0.35 &&
                      std::hypot(p.x - lastTapPoint_.x, p.y - lastTapPoint_.y) <= 20;
        touch = make<ViewTouch>(id, this, hit, p, ts, repeat ? lastTapCount_ + 1 : 1);
        touches_[id] = touch;
    } else {
        auto it = touches_.find(id);
        if (it == touches_.end()) return nullptr;
        touch = it->second;
        touch->previous_ = touch->location_;
        touch->location_ = p;
        touch->timestamp_ = ts;
        touch->phase_ = phase;
    }
    // Gathered before the erase below, so the event still lists a touch that is ending.
    for (auto& [_, t] : touches_) event.allTouches.push_back(t.get());
    Ref<View> target(touch->view());
    ViewTouches one{touch.get()};
    switch (phase) {
        case TouchPhase::Began: target->touchesBegan(one, event); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: target->touchesMoved(one, event); break;
        case TouchPhase::Ended:
            touches_.erase(id);
            lastTapPoint_ = p;
            lastTapTime_ = ts;
            lastTapCount_ = touch->tapCount();
            target->touchesEnded(one, event);
            break;
        case TouchPhase::Cancelled:
            touches_.erase(id);
            target->touchesCancelled(one, event);
            break;
    }
    return target.get();
}

void Window::cancelAllTouches(double ts) {
    // handleTouch() erases from touches_, so the loop walks a copy; an id that a callback has
    // already ended is then simply ignored.
    auto copy = touches_;
    for (auto& [id, t] : copy) handleTouch(id, TouchPhase::Cancelled, t->locationInWindow(), ts);
}

void Window::layoutAllWindows() {
    auto windows = Application::shared().windows();
    for (Window* w : windows) {
        Ref<Window> keep(w);
        w->layoutIfNeeded();
    }
}

}  // namespace gw
