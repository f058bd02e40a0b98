#pragma once
// A sheet of choices that slides up from the bottom of the screen, in the status bar's orientation.
// While shown it is retained by the screen; the caller may drop its reference after showInView().
//
// Button indices follow the phone: the destructive button (when given) is 0, the other buttons
// follow, and the cancel button (when given) comes last. A tap tells the delegate
// actionSheetClickedButtonAtIndex, then actionSheetWillDismiss…, then (once the sheet has slid away)
// actionSheetDidDismiss….

#include <string>
#include <vector>

#include "platform/ui/AlertView.h"

namespace gw {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) { (void)sheet, (void)index; }
    virtual void willPresentActionSheet(ActionSheet& sheet) { (void)sheet; }
    virtual void didPresentActionSheet(ActionSheet& sheet) { (void)sheet; }
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& sheet, int index) { (void)sheet, (void)index; }
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) { (void)sheet, (void)index; }
};

// The phone's numbering.
enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackOpaque = 1, BlackTranslucent = 2 };

class ActionSheet : public View {
public:
    // `delegate` is not retained. Empty titles mean no such button.
    ActionSheet(std::string title, ActionSheetDelegate* delegate, const std::string& cancelButtonTitle,
                const std::string& destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles);

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    ActionSheetDelegate* delegate() const { return delegate_; }
    void setDelegate(ActionSheetDelegate* d) { delegate_ = d; }
    ActionSheetStyle style() const { return style_; }
    void setStyle(ActionSheetStyle s) { style_ = s; }

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int i) { cancelIndex_ = i; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int i) { destructiveIndex_ = i; }
    int firstOtherButtonIndex() const;
    const std::vector<Ref<AlertButton>>& buttons() const { return buttonViews_; }

    // Slides the sheet up. `view` is the view it is shown from (it must be in a window; otherwise the
    // sheet is not shown). Nothing when already shown.
    void showInView(View* view);
    bool isVisible() const { return visible_; }
    void dismissWithClickedButtonIndex(int index, bool animated);
    void pressButton(int index);

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string displayText() const override { return title_; }

private:
    // The height of a sheet `width` wide; fills the title's and the buttons' frames when asked.
    double computeLayout(double width, Rect* title, std::vector<Rect>* buttons) const;

    std::string title_;
    ActionSheetDelegate* delegate_;  // not retained
    ActionSheetStyle style_ = ActionSheetStyle::Automatic;
    std::vector<std::string> titles_;
    int cancelIndex_ = -1, destructiveIndex_ = -1;
    Ref<Label> titleLabel_;
    std::vector<Ref<AlertButton>> buttonViews_;
    bool visible_ = false, dismissing_ = false;
};

}  // namespace gw
