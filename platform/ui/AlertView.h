#pragma once
// A modal alert: a title, a message and buttons in a box over the screen, in the status bar's
// orientation. While shown the alert is retained by the screen; the caller may drop its own
// reference right after show().
//
// Button indices follow the order of creation: the cancel button (when given) is 0, the other buttons
// follow, then buttons added later. A tap on a button tells the delegate alertViewClickedButtonAtIndex,
// then alertViewWillDismiss…, then (once the alert has faded out) alertViewDidDismiss….

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace gw {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, int index) { (void)alert, (void)index; }
    virtual void willPresentAlertView(AlertView& alert) { (void)alert; }
    virtual void didPresentAlertView(AlertView& alert) { (void)alert; }
    virtual void alertViewWillDismissWithButtonIndex(AlertView& alert, int index) { (void)alert, (void)index; }
    virtual void alertViewDidDismissWithButtonIndex(AlertView& alert, int index) { (void)alert, (void)index; }
};

// The buttons of alerts and sheets; a class of their own so that layouts can find them.
class AlertButton : public Button {
public:
    explicit AlertButton(bool emphasised = false, bool destructive = false, bool dark = false);
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    bool emphasised_, destructive_, dark_;
};

class AlertView : public View {
public:
    // `delegate` is not retained: a delegate that goes away first clears it with setDelegate(null).
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate, const std::string& cancelButtonTitle,
              const std::vector<std::string>& otherButtonTitles);
    AlertView() : AlertView({}, {}, nullptr, {}, {}) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string t);
    const std::string& message() const { return message_; }
    void setMessage(std::string m);
    AlertViewDelegate* delegate() const { return delegate_; }
    void setDelegate(AlertViewDelegate* d) { delegate_ = d; }

    // Appends a button; answers its index.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(titles_.size()); }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    // -1 when there are no other buttons.
    int firstOtherButtonIndex() const;
    // The button views (index order), made by show().
    const std::vector<Ref<AlertButton>>& buttons() const { return buttonViews_; }
    Label* titleLabel() const { return titleLabel_.get(); }
    Label* messageLabel() const { return messageLabel_.get(); }

    // Shows the alert centred on the screen. Nothing when already shown.
    void show();
    bool isVisible() const { return visible_; }
    // Takes the alert away as if `index` had been chosen, without alertViewClickedButtonAtIndex. Nothing
    // when not shown.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // A tap on the button of `index`: what a finger on it does.
    void pressButton(int index);

    // The size the alert takes for its texts and buttons.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string displayText() const override { return title_; }

protected:
    static constexpr double kWidth = 284;

private:
    // Where the texts and buttons go in an alert `width` wide, and the height that makes.
    struct Layout {
        Rect title, message;
        std::vector<Rect> buttons;
        double height = 0;
    };
    Layout computeLayout(double width) const;
    void buildButtons();

    std::string title_, message_;
    AlertViewDelegate* delegate_;  // not retained
    std::vector<std::string> titles_;
    int cancelIndex_ = -1;
    Ref<Label> titleLabel_, messageLabel_;
    std::vector<Ref<AlertButton>> buttonViews_;
    bool visible_ = false;
    bool dismissing_ = false;
};

}  // namespace gw
