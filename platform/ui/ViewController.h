#pragma once
// Manages one screenful of views: makes its view when first asked, hears when it appears and
// disappears, answers rotation questions and presents other controllers modally.

#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace gw {

class NavigationController;

class ViewController : public Responder {
public:
    ViewController() = default;
    ~ViewController() override;

    // The controller's view, made by loadView() then viewDidLoad() on first use. Retained.
    View* view();
    bool isViewLoaded() const { return bool(view_); }
    // Replaces the view (null drops it; the next view() makes a new one).
    void setView(const Ref<View>& view);

    // Makes the view; the default is a plain view of the application frame. Must call setView().
    virtual void loadView();
    virtual void viewDidLoad() {}
    // After a memory warning dropped a view that was not on screen.
    virtual void viewDidUnload() {}
    // The default drops the view when it is not in a window, then calls viewDidUnload().
    virtual void didReceiveMemoryWarning();

    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }

    // Rotation: the default accepts portrait only.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) { return o == InterfaceOrientation::Portrait; }
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation to, double duration) { (void)to, (void)duration; }
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from) { (void)from; }
    InterfaceOrientation interfaceOrientation() const { return orientation_; }

    // Modal presentation: `controller`'s view covers the screen (sliding up over 0.3 s when
    // animated) in this controller's orientation; this controller's view disappears. Retains the
    // presented controller until it is dismissed. Presenting while a controller is already
    // presented does nothing.
    void presentModalViewController(const Ref<ViewController>& controller, bool animated);
    // Dismisses the controller this one presents (or, called on the presented one, itself).
    void dismissModalViewController(bool animated);
    ViewController* modalViewController() const { return modal_.get(); }
    // The controller that presented this one, or null. Not retained.
    ViewController* parentViewController() const { return parent_; }

    const std::string& title() const { return title_; }
    // Also the title its navigation bar shows.
    void setTitle(std::string t);
    // The navigation controller whose stack holds this controller, or null. Not retained.
    NavigationController* navigationController() const { return navigation_; }
    // The button at the right (or left) end of the navigation bar while this controller is on top
    // (null: none), and whether the bar hides its back button then. Retained.
    Button* rightBarButton() const { return rightBarButton_.get(); }
    void setRightBarButton(const Ref<Button>& button);
    Button* leftBarButton() const { return leftBarButton_.get(); }
    void setLeftBarButton(const Ref<Button>& button);
    // A view shown in the middle of the navigation bar in place of the title while this controller is
    // on top (null: the title). Retained.
    View* titleView() const { return titleView_.get(); }
    void setTitleView(const Ref<View>& view);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);
    bool wantsFullScreenLayout() const { return fullScreen_; }
    void setWantsFullScreenLayout(bool on) { fullScreen_ = on; }

    // The view's superview: touches the view does not take go on there.
    Responder* nextResponder() const override;

    // Turns the view to `o` inside its window, asking first; answers whether it turned. Called by the
    // window for its root controller.
    bool rotateTo(InterfaceOrientation o, double duration);

private:
    // Gives `v` the geometry of a full-screen view turned to `o` within the portrait window.
    void placeForOrientation(View* v, InterfaceOrientation o) const;

    Ref<View> view_;
    Ref<ViewController> modal_;
    friend class NavigationController;
    ViewController* parent_ = nullptr;  // not retained
    NavigationController* navigation_ = nullptr;  // not retained
    std::string title_;
    Ref<Button> rightBarButton_, leftBarButton_;
    Ref<View> titleView_;
    bool hidesBackButton_ = false;
    bool fullScreen_ = false;
    bool dismissing_ = false;  // an animated dismissal is under way
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
};

}  // namespace gw
