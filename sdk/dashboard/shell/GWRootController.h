#pragma once
// The one controller that holds the dashboard while it is on screen ("Root"). The dashboard's
// presentation loads it, puts its view over the game, hands it the page to show (the tabbed dashboard
// or a single page) and the directions to slide in from and out to, and destroys it once the slide
// out has ended. It owns those slides (0.5 s, ease-in-ease-out), the backdrop that fades in and out
// with them, and on a large screen the drop shadow, the keyboard allowance and the modal pages shown
// inside the dashboard.
//
// Its layout connects `containerView` (where the page goes; the slides move it) and `bgOverlay` (the
// backdrop behind it). Made by class it builds both itself. Main thread only.

#include <functional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

// The directions of the slides: where the page comes from, or (sliding out) the edge it leaves by.
inline constexpr const char* kTransitionFromTop = "fromTop";
inline constexpr const char* kTransitionFromBottom = "fromBottom";
inline constexpr const char* kTransitionFromLeft = "fromLeft";
inline constexpr const char* kTransitionFromRight = "fromRight";

class GWRootController : public ViewController, public GWLayoutOwner {
public:
    static constexpr double kTransitionDuration = 0.5;

    GWRootController() = default;
    ~GWRootController() override;

    // Makes `controller` (retained) the content and slides it in from `transitionIn`; the backdrop
    // fades from 0 to 1 meanwhile.
    void showController(const Ref<ViewController>& controller);
    // Slides the content out towards `transitionOut` and fades the backdrop; nothing without content.
    void hideController();
    // Removes the subviews of the root view, first to last.
    void cleanupSubviews();

    // Told once each slide has ended (finished: it ran to its end), after the content heard
    // viewDidAppear or viewDidDisappear. The presentation finishes showing or tears the dashboard
    // down there.
    void setTransitionDidStop(std::function<void(bool finished)> callback) { mTransitionDidStop = std::move(callback); }

    const std::string& transitionIn() const { return mTransitionIn; }
    void setTransitionIn(const std::string& subtype) { mTransitionIn = subtype; }
    const std::string& transitionOut() const { return mTransitionOut; }
    void setTransitionOut(const std::string& subtype) { mTransitionOut = subtype; }

    View* containerView() const { return mContainerView.get(); }
    View* bgOverlay() const { return mBgOverlay.get(); }
    // The large screen's shadow behind the dashboard; null on a phone. Retained.
    ImageView* bgDropShadow() const { return mBgDropShadow.get(); }
    void removeDropShadow();
    ViewController* contentController() const { return mContentController.get(); }
    ViewController* nonFullscreenModalController() const { return mNonFullscreenModalController.get(); }
    bool keyboardShowing() const { return mKeyboardShowing; }

    // On a large screen the page is shown inside the dashboard (over the content); on a phone the
    // platform presents it over the whole screen, turned as the dashboard is (the presentation turns
    // this controller with its view). Call these through this class: the platform's calls of the same
    // names know nothing of the large screen's way.
    void presentModalViewController(const Ref<ViewController>& controller, bool animated);
    void dismissModalViewControllerAnimated(bool animated);
    // The page presented inside the dashboard while it is up (a dismissed one stays stored, hidden,
    // but no longer counts), else the platform's modal page.
    ViewController* modalViewController() const;

    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override;
    bool connectOutlet(const std::string& name, Object* object) override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Large screen: the keyboard came or went, or the dashboard turns (moves the dashboard up for the
    // keyboard in landscape).
    void adjustForKeyboard(int orientation);
    void adjustControllerToCompensateForKeyboard(ViewController* controller, bool compensate);

private:
    void transitionEnded(bool finished);
    void keyboardWillShow();
    void keyboardWillHide();
    void dashboardWillRotate(const Notification& notification);

    Ref<View> mContainerView;
    Ref<View> mBgOverlay;
    Ref<ImageView> mBgDropShadow;
    Ref<ViewController> mContentController;
    Ref<ViewController> mNonFullscreenModalController;
    std::string mTransitionIn = kTransitionFromTop;
    std::string mTransitionOut = kTransitionFromBottom;
    bool mKeyboardShowing = false;
    bool mHiding = false;  // the slide out runs
    uint64_t mSlideSerial = 0;  // the slide whose end counts
    std::function<void(bool)> mTransitionDidStop;
    std::vector<Observation> mObservers;
    Ref<Timer> mModalContentTimer;
};

}  // namespace gw
