/*
 * Shows a panel of buttons that slides up from the bottom edge and reports its progress to a
 * delegate. Titles are gathered first; showInView() turns them into button views, and a button's
 * index in the titles is what the delegate hears. A press goes through pressButton() to
 * dismissWithClickedButtonIndex(), which slides the sheet out and then removes it. The visible_
 * and dismissing_ flags guard these steps against running twice, also when the delegate calls back
 * in.
 */
#include "platform/ui/ActionSheet.h"

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"

namespace gw {

namespace {
constexpr double kSide = 20, kTop = 14, kButtonHeight = 46, kGap = 8, kSlide = 0.3;
}

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, const std::string& cancel,
                         const std::string& destructive, const std::vector<std::string>& others)
    : View(Rect(0, 0, 320, 100)), title_(std::move(title)), delegate_(delegate) {
    // The translucent style paints with an alpha of 0.8, so what lies behind has to be drawn too.
    setOpaque(false);
    // The order of adding fixes the indexes: a destructive button, two others and a cancel button
    // get 0, 1, 2 and 3. An empty title adds no button, so without the destructive one the others
    // start at 0.
    if (!destructive.empty()) destructiveIndex_ = addButtonWithTitle(destructive);
    for (const auto& t : others) addButtonWithTitle(t);
    if (!cancel.empty()) cancelIndex_ = addButtonWithTitle(cancel);
    titleLabel_ = make<Label>();
    titleLabel_->setFont(Font::system(13));
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);
}

int ActionSheet::addButtonWithTitle(const std::string& t) {
    titles_.push_back(t);
    return int(titles_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int i) const {
    return i >= 0 && i < int(titles_.size()) ? titles_[size_t(i)] : std::string();
}

int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < int(titles_.size()); ++i)
        if (i != cancelIndex_ && i != destructiveIndex_) return i;
    return -1;
}

// Serves both measuring (null outputs) and placing, so the height and the frames cannot disagree.
// Untitled at width 320 with one plain and one cancel button: the first sits at y 14, the second
// at 14 + 54 + 6 = 74, and the result is 128 + 14 - 8 = 134.
double ActionSheet::computeLayout(double width, Rect* title, std::vector<Rect>* buttons) const {
    double y = kTop;
    double inner = width - 2 * kSide;
    if (!title_.empty()) {
        Size s = titleLabel_->font().sizeOf(title_, inner);
        if (title) *title = Rect(kSide, y, inner, s.height);
        y += s.height + 10;
    }
    for (size_t i = 0; i < titles_.size(); ++i) {
        if (int(i) == cancelIndex_) y += 6;  // the cancel button stands apart
        if (buttons) buttons->push_back(Rect(kSide, y, inner, kButtonHeight));
        y += kButtonHeight + kGap;
    }
    // The last button's trailing gap is taken back, leaving kTop below it.
    return y + kTop - kGap;
}

Size ActionSheet::sizeThatFits(Size size) const { return {size.width, std::ceil(computeLayout(size.width, nullptr, nullptr))}; }

void ActionSheet::layoutSubviews() {
    Rect title;
    std::vector<Rect> buttons;
    computeLayout(bounds().width(), &title, &buttons);
    titleLabel_->setText(title_);
    titleLabel_->setHidden(title_.empty());
    titleLabel_->setFrame(title);
    // Titles added since the sheet was shown have a frame but no view yet, so the shorter list
    // ends the loop.
    for (size_t i = 0; i < buttonViews_.size() && i < buttons.size(); ++i) buttonViews_[i]->setFrame(buttons[i]);
}

void ActionSheet::showInView(View* view) {
    if (visible_) return;
    if (!view || !view->window()) {
        logLine("ActionSheet: shown from a view that is not on screen; not shown");
        return;
    }
    Ref<ActionSheet> keep(this);
    // Set before the delegate is told, so a nested showInView() returns early. Buttons are built
    // after that call and include titles the delegate adds in it.
    visible_ = true;
    dismissing_ = false;
    if (delegate_) delegate_->willPresentActionSheet(*this);
    bool dark = style_ == ActionSheetStyle::BlackOpaque || style_ == ActionSheetStyle::BlackTranslucent;
    titleLabel_->setTextColor(dark ? Color::white(1) : Color::white(0.25));
    // Views from an earlier showing are dropped, since titles may have been added since.
    for (auto& b : buttonViews_) b->removeFromSuperview();
    buttonViews_.clear();
    for (int i = 0; i < int(titles_.size()); ++i) {
        auto b = make<AlertButton>(i == cancelIndex_, i == destructiveIndex_, true);
        if (!(i == destructiveIndex_) && !(i == cancelIndex_)) b->setTitleColor(Color::white(0.1));
        b->setTitle(titles_[size_t(i)]);
        b->setTag(i + 1);
        ActionSheet* self = this;
        b->addTarget(this, [self, i](Control&) { self->pressButton(i); }, TouchUpInside);
        buttonViews_.push_back(b);
        addSubview(b);
    }
    View* c = PopupPresenter::container();
    // The sheet is placed in the presenter's container; `view` serves just to check that something
    // is on screen.
    Rect area = c->bounds();
    Size s = sizeThatFits(area.size);
    setAlpha(1);
    setFrame(Rect(0, area.maxY() - s.height, area.width(), s.height));
    PopupPresenter::present(this, Color::white(0, 0.25));
    layoutIfNeeded();
    // Slide up from below the screen.
    Point end = center();
    bool was = ViewAnimation::isEnabled();
    // The jump to the starting place must not animate itself. It lies one sheet height lower,
    // which puts the sheet's top at the container's bottom edge; the caller's setting is then
    // restored for the slide.
    ViewAnimation::setEnabled(false);
    setCenter({end.x, end.y + s.height});
    ViewAnimation::setEnabled(was);
    ViewAnimation::begin("showActionSheet");
    ViewAnimation::setDuration(kSlide);
    setCenter(end);
    ViewAnimation::commit();
    if (delegate_) delegate_->didPresentActionSheet(*this);
}

void ActionSheet::pressButton(int index) {
    if (!visible_ || dismissing_) return;
    Ref<ActionSheet> keep(this);
    // The delegate may dismiss the sheet itself here; the call below then finds the flags changed
    // and returns, so the first index given stands. `keep` holds the sheet alive throughout.
    if (delegate_) delegate_->actionSheetClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!visible_ || dismissing_) return;
    Ref<ActionSheet> self(this);
    dismissing_ = true;
    if (delegate_) delegate_->actionSheetWillDismissWithButtonIndex(*this, index);
    // Holds a reference, so the sheet lives until the slide has ended. The flags are cleared
    // before the last delegate call, which lets the delegate show the same sheet again from inside
    // it.
    auto finish = [self, index] {
        PopupPresenter::dismiss(self.get());
        self->visible_ = false;
        self->dismissing_ = false;
        if (self->delegate_) self->delegate_->actionSheetDidDismissWithButtonIndex(*self, index);
    };
    View* backdrop = PopupPresenter::backdropOf(this);
    // Without a slide the delegate hears both the will and the did call before this returns.
    if (!animated || !backdrop) {
        finish();
        return;
    }
    backdrop->setUserInteractionEnabled(false);
    ViewAnimation::begin("dismissActionSheet");
    ViewAnimation::setDuration(kSlide);
    ViewAnimation::setDidStop([finish](const std::string&, bool, void*) { finish(); });
    setCenter({center().x, center().y + bounds().height()});
    ViewAnimation::commit();
}

void ActionSheet::draw(GraphicsContext& ctx, const Rect& r) {
    bool dark = style_ == ActionSheetStyle::BlackOpaque || style_ == ActionSheetStyle::BlackTranslucent;
    // The alpha applies to the dark gradient alone; the other styles are painted solid.
    double a = style_ == ActionSheetStyle::BlackTranslucent ? 0.8 : 1.0;
    if (dark) {
        ctx.drawLinearGradient({{0, Color::white(0.25, a)}, {0.08, Color::white(0.1, a)}, {1, Color::white(0.02, a)}},
                               {r.x(), r.y()}, {r.x(), r.maxY()});
    } else {
        ctx.drawLinearGradient({{0, Color::rgb(0.62, 0.67, 0.76)}, {1, Color::rgb(0.42, 0.48, 0.6)}}, {r.x(), r.y()},
                               {r.x(), r.maxY()});
    }
    ctx.setFillColor(Color::white(0, 0.6));
    ctx.fillRect(Rect(r.x(), r.y(), r.width(), 1));
}

}  // namespace gw
