/*
 * Keeps the process-wide UI state and converts between portrait window space, in which windows and
 * touches are measured, and the turned display the player sees. The frames and the display mapping
 * all go through orientedToWindow, so they agree on the turn. A touch enters at sendTouch, finds
 * its window when it begins and stays tied to it through touchWindows_. That search relies on
 * orderWindow keeping windows_ sorted by level. The lists hold plain pointers, so a window must
 * pass through removeWindow before it dies.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace gw {

namespace {
Size gScreenSize = Application::kPhoneScreen;
}  // namespace

Size Application::screenSize() { return gScreenSize; }
void Application::setScreenSize(Size size) { gScreenSize = size; }

double rotationAngle(InterfaceOrientation o) {
    switch (o) {
        case InterfaceOrientation::Portrait: return 0;
        case InterfaceOrientation::PortraitUpsideDown: return M_PI;
        case InterfaceOrientation::LandscapeRight: return M_PI / 2;
        case InterfaceOrientation::LandscapeLeft: return -M_PI / 2;
    }
    return 0;
}

Application& Application::shared() {
    static Application app;
    return app;
}

namespace {

// Maps the space of a full-screen view turned to `o` into portrait window space.
AffineTransform orientedToWindow(InterfaceOrientation o) {
    Size s = Application::screenSize();
    bool land = isLandscape(o);
    double w = land ? s.height : s.width, h = land ? s.width : s.height;
    // Centre the turned view on the origin, turn it, then move it to the screen's centre; a turn
    // about the corner would throw it off the screen. In LandscapeRight on 320 × 480, display
    // point (0, 0) becomes (-240, -160), then (160, -240), then window point (320, 0).
    return AffineTransform::translation(-w / 2, -h / 2)
        .concat(AffineTransform::rotation(rotationAngle(o)))
        .concat(AffineTransform::translation(s.width / 2, s.height / 2));
}

}  // namespace

Rect Application::applicationFrame() const {
    Size d = displaySize();
    double sb = statusBarHeight();
    // With the bar shown in LandscapeRight on a phone, display rect (0, 20, 480, 300) becomes
    // window rect (0, 0, 300, 480).
    return orientedToWindow(orientation_).applyToRect(Rect(0, sb, d.width, d.height - sb));
}

Rect Application::statusBarFrame() const {
    if (statusBarHidden_) return {};
    Size d = displaySize();
    return orientedToWindow(orientation_).applyToRect(Rect(0, 0, d.width, statusBarHeight()));
}

Size Application::displaySize() const {
    Size s = screenSize();
    return isLandscape(orientation_) ? Size{s.height, s.width} : s;
}

AffineTransform Application::windowToDisplay() const { return orientedToWindow(orientation_).inverted(); }

void Application::setStatusBarOrientation(InterfaceOrientation o) {
    if (o == orientation_) return;
    InterfaceOrientation from = orientation_;
    // Set before anyone is told, so that controllers and observers already read the new geometry.
    orientation_ = o;
    // Alerts and sheets turn with the status bar.
    if (PopupPresenter::window()) PopupPresenter::container();
    // A copy, because a controller that shows or reorders a window while turning would change
    // windows_ under the loop.
    auto windows = windows_;
    for (Window* w : windows)
        if (ViewController* root = w->rootViewController()) root->rotateTo(o, StatusBar::kRotationDuration);
    NotificationCenter::defaultCenter().post(StatusBar::kDidChangeOrientationNotification, this,
                                             Value::dict({{"from", Value(static_cast<int>(from))}}));
}

void Application::addWindow(Window* w) { windows_.push_back(w); orderWindow(w); }

void Application::removeWindow(Window* w) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
    if (keyWindow_ == w) keyWindow_ = nullptr;
    // Later phases of a touch that began in this window then find no owner, and sendTouch answers
    // null.
    touchWindows_.erase(std::remove_if(touchWindows_.begin(), touchWindows_.end(),
                                       [&](const auto& p) { return p.second == w; }),
                        touchWindows_.end());
}

void Application::orderWindow(Window* w) {
    // The window goes in front of the others of its level.
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
    // The list is sorted by level, so the first higher window marks the place: among levels 0, 0,
    // 1 a new window of level 0 goes third. A window whose level changes needs another call to
    // move.
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](Window* o) { return o->windowLevel() > w->windowLevel(); });
    windows_.insert(it, w);
}

View* Application::sendTouch(long id, TouchPhase phase, Point p, double ts) {
    auto owner = std::find_if(touchWindows_.begin(), touchWindows_.end(), [&](const auto& e) { return e.first == id; });
    if (phase != TouchPhase::Began) {
        if (owner == touchWindows_.end()) return nullptr;
        Window* w = owner->second;
        // Dropped before the window handles the touch, since the handler may change touchWindows_
        // and leave owner invalid.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touchWindows_.erase(owner);
        return w->handleTouch(id, phase, w->layer()->model().toSuperlayer().inverted().apply(p), ts);
    }
    // An id that begins again without having ended gives up its old window.
    if (owner != touchWindows_.end()) touchWindows_.erase(owner);
    auto windows = windows_;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window* w = *it;
        if (w->isHidden()) continue;
        Point local = w->layer()->model().toSuperlayer().inverted().apply(p);
        if (!w->pointInside(local, nullptr)) continue;
        View* v = w->handleTouch(id, phase, local, ts);
        // A window that answers null lets the touch fall through to the one behind it.
        if (v) {
            touchWindows_.emplace_back(id, w);
            return v;
        }
    }
    return nullptr;
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
    // The token is looked at when the block runs, so one set right after this call still counts.
    // Passing this as the last argument lets reset cancel a pending answer.
    RunLoop::main().performAfterDelay(0, [this, types] {
        NotificationCenter& center = NotificationCenter::defaultCenter();
        if (!pushToken_) {
            center.post(Notification(kApplicationDidFailToRegisterForRemoteNotificationsNotification, this,
                                     Value::dict({{"error", Value("remote notifications are not supported on this system")}})));
            return;
        }
        remoteTypes_ = types;
        center.post(Notification(kApplicationDidRegisterForRemoteNotificationsNotification, this,
                                 Value::dict({{"deviceToken", Value::data(pushToken_->data(), pushToken_->size())}})));
    }, this);
}

void Application::reset() {
    RunLoop::main().cancelPerforms(this);
    remoteTypes_ = 0;
    pushToken_.reset();
    orientation_ = InterfaceOrientation::Portrait;
    statusBarHidden_ = false;
    statusBarAnimation_ = StatusBarAnimation::None;
    statusBarStyle_ = StatusBarStyle::Default;
    idleTimerDisabled_ = false;
    badgeNumber_ = 0;
    keyWindow_ = nullptr;
    touchWindows_.clear();
    Keyboard::reset();
}

namespace {
void collectScrollsToTop(View* view, std::vector<ScrollView*>& found) {
    // A hidden or nearly clear view takes its whole subtree out of the count. The descent goes on
    // inside scroll views, so two nested ones that both scroll to top count as two and nothing
    // moves.
    if (view->isHidden() || view->alpha() < 0.01) return;
    if (auto* scroll = dynamic_cast<ScrollView*>(view); scroll && scroll->scrollsToTop()) found.push_back(scroll);
    for (const Ref<View>& sub : view->subviews()) collectScrollsToTop(sub.get(), found);
}
}  // namespace

void Application::statusBarTapped() {
    if (!keyWindow_) return;
    std::vector<ScrollView*> found;
    collectScrollsToTop(keyWindow_, found);
    if (found.size() != 1) return;
    found.front()->setContentOffset({found.front()->contentOffset().x, 0}, true);
}

}  // namespace gw
