#pragma once
// A window: the root of a view tree in the phone's portrait 320 × 480 space. The application keeps
// windows in order of level; touches enter at the front-most window that has a view under them.
//
// A view controller whose view is added to a window (or set as its root controller) becomes the
// window's root view controller: it is turned with the status bar's orientation when it agrees to.

#include <map>

#include "platform/ui/ViewTouch.h"
#include "platform/ui/View.h"

namespace gw {

class ViewController;

// Posted to the default notification center with the window as sender.
inline constexpr const char* kWindowDidBecomeKeyNotification = "UIWindowDidBecomeKeyNotification";
inline constexpr const char* kWindowDidResignKeyNotification = "UIWindowDidResignKeyNotification";

class Window : public View {
public:
    static constexpr double kLevelNormal = 0;
    static constexpr double kLevelStatusBar = 1000;
    static constexpr double kLevelAlert = 2000;

    // A window of the screen's size unless told otherwise. Joins the application's window list
    // hidden; makeKeyAndVisible() shows it.
    explicit Window(const Rect& frame = Rect(0, 0, 320, 480));
    ~Window() override;

    // Makes this the key window; the old key window hears it resigned, then this one that it became
    // key (notifications above). Nothing when it already is.
    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;
    double windowLevel() const { return level_; }
    void setWindowLevel(double level);

    // The root view controller, or null. When set here it is retained; when adopted through
    // addSubview() of its view it is not (its owner keeps it).
    ViewController* rootViewController() const { return root_; }
    void setRootViewController(const Ref<ViewController>& controller);

    // ViewTouch entry in this window's coordinates (the application routes display touches here).
    // Answers the view that received the touch, or null.
    View* handleTouch(long id, TouchPhase phase, Point location, double timestamp);
    // ViewTouches down now.
    size_t activeTouchCount() const { return touches_.size(); }
    // Cancels every touch that is down (a modal alert appearing, a controller going away).
    void cancelAllTouches(double timestamp);

    void didAddSubview(View* subview) override;
    void willRemoveSubview(View* subview) override;

    // Runs pending layout in every window of the application.
    static void layoutAllWindows();

private:
    friend class ViewController;
    double level_ = kLevelNormal;
    ViewController* root_ = nullptr;  // see rootViewController()
    Ref<ViewController> ownedRoot_;
    std::map<long, Ref<ViewTouch>> touches_;
    Point lastTapPoint_;
    double lastTapTime_ = -1;
    int lastTapCount_ = 0;
};

}  // namespace gw
