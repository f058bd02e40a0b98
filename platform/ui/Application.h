#pragma once
// The application-wide state of the phone's UI: the status bar, the windows and their order, the
// screen, and the entry of touches from the display.
//
// The phone's screen is a portrait 320 × 480 window space. The player sees it turned to the status
// bar's orientation: in orientation 3 (landscape, home button on the right) the display is 480 × 320
// and window point (x, y) appears at display point (y, 320 − x).

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ViewTouch.h"

namespace gw {

class Window;

// The phone's numbering.
enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
inline bool isLandscape(InterfaceOrientation o) {
    return o == InterfaceOrientation::LandscapeRight || o == InterfaceOrientation::LandscapeLeft;
}
// The turn that shows a view upright in `o`, applied to portrait window space (positive: clockwise).
double rotationAngle(InterfaceOrientation o);

// The answers to Application::registerForRemoteNotificationTypes, posted by the application on the
// main run loop: the device token (data under "deviceToken"), or the failure (a text under "error").
inline constexpr const char* kApplicationDidRegisterForRemoteNotificationsNotification =
    "UIApplicationDidRegisterForRemoteNotificationsNotification";
inline constexpr const char* kApplicationDidFailToRegisterForRemoteNotificationsNotification =
    "UIApplicationDidFailToRegisterForRemoteNotificationsNotification";
// The remote notification types, as a mask.
inline constexpr unsigned kRemoteNotificationTypeBadge = 1, kRemoteNotificationTypeSound = 2,
                          kRemoteNotificationTypeAlert = 4;

class Application {
public:
    static Application& shared();

    // The screen in window points, and the part the status bar leaves free. A phone's 320 × 480
    // unless a tablet's is set (768 × 1024; tests set it and put the phone's back).
    static Size screenSize();
    static void setScreenSize(Size size);
    static constexpr Size kPhoneScreen{320, 480};
    Rect applicationFrame() const;

    InterfaceOrientation statusBarOrientation() const { return orientation_; }
    // Turns the display; each window's root view controller is asked whether it follows, and turned
    // when it does.
    void setStatusBarOrientation(InterfaceOrientation o);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    // The window draws no status bar: a request to hide or show it is recorded, with the animation
    // asked for, and answered by isStatusBarHidden, statusBarAnimation and the bar's height and frame.
    void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None) {
        statusBarHidden_ = hidden;
        statusBarAnimation_ = animation;
    }
    // The animation of the last request to hide or show the status bar.
    StatusBarAnimation statusBarAnimation() const { return statusBarAnimation_; }
    // The style asked for, recorded like the hidden state (the window draws no status bar).
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false) {
        (void)animated;
        statusBarStyle_ = style;
    }
    // 20 points when shown, else 0 (in the status bar's own direction).
    double statusBarHeight() const { return statusBarHidden_ ? 0 : 20; }
    // Where the status bar lies in window space (portrait): along the top edge of the turned screen,
    // so 20 wide and 480 high in landscape. Empty when hidden.
    Rect statusBarFrame() const;
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool on) { idleTimerDisabled_ = on; }
    // The number on the application's icon (0: none). The desktop shows no icon badge; the number is
    // kept for whoever reads it.
    int64_t applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(int64_t n) { badgeNumber_ = n < 0 ? 0 : n; }

    // Asks the push service for a device token for the remote notification `types`; the answer is
    // posted later on the main run loop (one of the two notifications above). Linux has no push
    // service: as a phone without one, it answers with the failure, unless a test gave the service a
    // token (setPushServiceDeviceToken), which it then answers with.
    void registerForRemoteNotificationTypes(unsigned types);
    // The types of the last registration that was answered with a token; 0 when none was.
    unsigned enabledRemoteNotificationTypes() const { return remoteTypes_; }
    // The token the stand-in push service hands out (none: the service is off).
    void setPushServiceDeviceToken(std::optional<std::vector<uint8_t>> token) { pushToken_ = std::move(token); }

    // Windows, back to front by level then by order of showing. Not retained: a window leaves the
    // list when it dies.
    const std::vector<Window*>& windows() const { return windows_; }
    Window* keyWindow() const { return keyWindow_; }

    // The display the player sees: its size and the mapping from window space to it.
    Size displaySize() const;
    AffineTransform windowToDisplay() const;
    Point displayToWindow(Point displayPoint) const { return windowToDisplay().inverted().apply(displayPoint); }

    // A touch at `windowPoint` (window space). A touch begins in the front-most visible window that
    // has a view under it and stays with that window. Answers the view that received it (null when
    // the touch went nowhere).
    View* sendTouch(long id, TouchPhase phase, Point windowPoint, double timestamp);

    // A tap on the status bar: the one scroll view shown in the key window that scrolls to top
    // (ScrollView::scrollsToTop) goes to its top; with none or several, nothing moves.
    void statusBarTapped();

    // Forgets windows and touches and restores the start state; for tests.
    void reset();

private:
    friend class Window;
    friend class PopupPresenter;
    void addWindow(Window* w);
    void removeWindow(Window* w);
    void orderWindow(Window* w);
    void setKeyWindow(Window* w) { keyWindow_ = w; }

    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    bool statusBarHidden_ = false;
    StatusBarAnimation statusBarAnimation_ = StatusBarAnimation::None;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool idleTimerDisabled_ = false;
    int64_t badgeNumber_ = 0;
    unsigned remoteTypes_ = 0;
    std::optional<std::vector<uint8_t>> pushToken_;
    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
    std::vector<std::pair<long, Window*>> touchWindows_;
};

}  // namespace gw
