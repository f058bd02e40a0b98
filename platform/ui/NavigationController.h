#pragma once
// A stack of view controllers under a navigation bar: the top controller's view fills the space below
// the bar; pushing slides a new one in from the right, popping slides it back out, and the bar's back
// button pops. Controllers on the stack are retained.

#include <string>
#include <vector>

#include "platform/ui/BackButton.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace gw {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationWillShowViewController(NavigationController& nav, ViewController& shown, bool animated) {
        (void)nav, (void)shown, (void)animated;
    }
    virtual void navigationDidShowViewController(NavigationController& nav, ViewController& shown, bool animated) {
        (void)nav, (void)shown, (void)animated;
    }
};

// The bar: the top controller's title in the middle and a back button naming the one beneath.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    explicit NavigationBar(const Rect& frame = {});

    Label* titleLabel() const { return title_.get(); }
    Button* backButton() const { return back_.get(); }
    Color tintColor() const { return tint_; }
    // Also the colour the back button and the standard side buttons darken.
    void setTintColor(Color c);
    // The phone's bar styles: the default, and black (dark and opaque; a tint set later wins).
    enum class Style { Default = 0, Black = 1 };
    Style barStyle() const { return style_; }
    void setBarStyle(Style style);
    void setTitles(const std::string& title, const std::string& backTitle);
    // The buttons at the bar's ends (null: none; a left button stands in for the back button).
    void setSideButtons(const Ref<Button>& left, const Ref<Button>& right);
    Button* rightButton() const { return right_.get(); }
    Button* leftButton() const { return left_.get(); }
    // Shown in the title's place, centred in the space between the side buttons (null: the title).
    void setTitleView(const Ref<View>& view);
    View* titleView() const { return titleView_.get(); }

    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    Ref<Label> title_;
    Ref<BackButton> back_;
    Ref<Button> left_, right_;
    Ref<View> titleView_;
    Color tint_ = Color::rgb(0.43, 0.52, 0.64);
    Style style_ = Style::Default;
};

class NavigationController : public ViewController {
public:
    explicit NavigationController(const Ref<ViewController>& root);
    ~NavigationController() override;

    // Puts `controller` on top; nothing when it is null or already on the stack, or while a slide is
    // under way.
    virtual void pushViewController(const Ref<ViewController>& controller, bool animated);
    // Takes the top controller off (never the root); answers it, or null when only the root is left.
    virtual Ref<ViewController> popViewController(bool animated);
    // Takes every controller above `controller` off; answers them (none when it is not on the stack).
    virtual std::vector<Ref<ViewController>> popToViewController(ViewController* controller, bool animated);
    // Takes every controller above the root off.
    virtual void popToRootViewController(bool animated);
    // Whether a slide is under way (pushes and pops are refused then).
    bool isTransitioning() const { return busy_; }

    const std::vector<Ref<ViewController>>& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    NavigationBar* navigationBar() { view(); return bar_.get(); }
    bool isNavigationBarHidden() const { return barHidden_; }
    // Hides or shows the bar, and the top controller's view takes or gives back its room. Animated
    // (and on screen), the bar slides up out of sight or down into place over 0.2 s while the view
    // follows; it is hidden when the slide ends, unless it was asked back meanwhile.
    virtual void setNavigationBarHidden(bool hidden, bool animated);
    void setNavigationBarHidden(bool hidden) { setNavigationBarHidden(hidden, false); }
    NavigationControllerDelegate* delegate() const { return delegate_; }
    // Not retained.
    void setDelegate(NavigationControllerDelegate* d) { delegate_ = d; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Shows the top controller's title and the back button; called when titles change.
    void updateBar();

private:
    Rect contentFrame();
    // Replaces `from`'s view with `to`'s, sliding by `direction` (+1: in from the right).
    void transition(ViewController* from, ViewController* to, int direction, bool animated,
                    std::vector<Ref<ViewController>> leaving);

    std::vector<Ref<ViewController>> stack_;
    Ref<NavigationBar> bar_;
    Ref<View> content_;
    bool barHidden_ = false;
    long barSlide_ = 0;  // the latest bar change; a slide that ends after a newer one leaves the bar be
    bool busy_ = false;  // a slide is under way
    NavigationControllerDelegate* delegate_ = nullptr;  // not retained
};

}  // namespace gw
