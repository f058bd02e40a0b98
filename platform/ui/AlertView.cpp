/*
 * Lays out, shows and dismisses a modal box of texts and buttons, reporting the stages to a
 * delegate. One calculation, computeLayout(), gives both the size of the box and the frames inside
 * it, so the two agree. show() builds the button views, centres the box and hands it to
 * PopupPresenter. A tap goes through pressButton() to dismissWithClickedButtonIndex(), which fades
 * the backdrop and finishes when the fade stops; two flags guard these steps against being entered
 * twice.
 */
#include "platform/ui/AlertView.h"

#include <cmath>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"

namespace gw {

namespace {
constexpr double kAlertPad = 12, kAlertTop = 14, kAlertButtonHeight = 43, kAlertGap = 8, kAlertFade = 0.2, kEmptyRoom = 56;
}

// AlertButton ----------------------------------------------------------------------------------------

AlertButton::AlertButton(bool emphasised, bool destructive, bool dark)
    : emphasised_(emphasised), destructive_(destructive), dark_(dark) {
    titleLabel()->setFont(Font::boldSystem(dark ? 18 : 17));
    setTitleColor(dark ? Color::white(1) : Color::white(1));
    setTitleShadowColor(dark ? Color::clear() : Color::white(0, 0.5));
    titleLabel()->setShadowOffset({0, -1});
}

void AlertButton::draw(GraphicsContext& ctx, const Rect&) {
    // The inset leaves room for the outline, half of which falls outside the path.
    Rect b = bounds().insetBy(1, 1);
    Color fill = destructive_ ? Color::rgb(0.85, 0.15, 0.12)
                 : dark_      ? (emphasised_ ? Color::white(0.18) : Color::white(0.92))
                 : emphasised_ ? Color::rgb(0.30, 0.38, 0.55, 0.9)
                              : Color::rgb(0.45, 0.52, 0.68, 0.9);
    if (isHighlighted()) fill = Color::rgb(0.2, 0.45, 0.95);
    ctx.setFillColor(fill);
    ctx.setStrokeColor(dark_ ? Color::white(0, 0.8) : Color::white(1, 0.6));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.addRoundedRect(b, dark_ ? 8 : 6);
    ctx.fillAndStrokePath();
    // A gloss on the upper half.
    ctx.save();
    // The clip holds until restore(); without the save and restore pair it would also cut whatever
    // is drawn later.
    ctx.beginPath();
    ctx.addRoundedRect(Rect(b.x() + 1, b.y() + 1, b.width() - 2, b.height() / 2), 5);
    ctx.clip();
    ctx.drawLinearGradient({{0, Color::white(1, 0.35)}, {1, Color::white(1, 0.08)}}, {b.x(), b.y()}, {b.x(), b.midY()});
    ctx.restore();
}

// AlertView ------------------------------------------------------------------------------------------

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     const std::string& cancelButtonTitle, const std::vector<std::string>& others)
    : View(Rect(0, 0, kWidth, 100)), title_(std::move(title)), message_(std::move(message)), delegate_(delegate) {
    setOpaque(false);
    // Without a cancel title the cancel index stays -1 and the other buttons start at 0.
    if (!cancelButtonTitle.empty()) {
        titles_.push_back(cancelButtonTitle);
        cancelIndex_ = 0;
    }
    for (const auto& t : others) titles_.push_back(t);
    titleLabel_ = make<Label>();
    titleLabel_->setFont(Font::boldSystem(18));
    messageLabel_ = make<Label>();
    messageLabel_->setFont(Font::system(16));
    for (Label* l : {titleLabel_.get(), messageLabel_.get()}) {
        l->setBackgroundColor(Color::clear());
        l->setTextColor(Color::white(1));
        l->setShadowColor(Color::white(0, 0.5));
        l->setTextAlignment(TextAlignment::Center);
        l->setNumberOfLines(0);
        addSubview(l);
    }
}

// Only the stored string changes here; layoutSubviews() copies it to the label, so a layout has to
// be requested.
void AlertView::setTitle(std::string t) { title_ = std::move(t); setNeedsLayout(); }
void AlertView::setMessage(std::string m) { message_ = std::move(m); setNeedsLayout(); }

int AlertView::addButtonWithTitle(const std::string& title) {
    titles_.push_back(title);
    // Before the alert is shown the title alone is enough, since show() builds the views from the
    // list.
    if (visible_) buildButtons();
    return int(titles_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int i) const {
    return i >= 0 && i < int(titles_.size()) ? titles_[size_t(i)] : std::string();
}

int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < int(titles_.size()); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

void AlertView::buildButtons() {
    // The old views go first, so that building again on a visible alert does not leave two sets of
    // buttons.
    for (auto& b : buttonViews_) b->removeFromSuperview();
    buttonViews_.clear();
    for (int i = 0; i < int(titles_.size()); ++i) {
        // With two buttons the cancel button is the plain one; otherwise the cancel button stands out.
        auto b = make<AlertButton>(i == cancelIndex_ && titles_.size() != 2, false, false);
        b->setTitle(titles_[size_t(i)]);
        b->setTag(i + 1);
        // The handler holds a plain pointer. A Ref would close a cycle, because the alert keeps
        // the button and the button keeps its handler.
        AlertView* self = this;
        b->addTarget(this, [self, i](Control&) { self->pressButton(i); }, TouchUpInside);
        buttonViews_.push_back(b);
        addSubview(b);
    }
    setNeedsLayout();
}

AlertView::Layout AlertView::computeLayout(double width) const {
    Layout out;
    double inner = width - 2 * kAlertPad;
    double y = kAlertTop;
    // Places a text at y and moves y below it; an empty text gets an empty frame and takes no
    // room, not even the gap.
    auto place = [&](const Label& l, const std::string& text) {
        if (text.empty()) return Rect();
        Size s = l.font().sizeOf(text, inner);
        Rect r(kAlertPad, y, inner, s.height);
        y += s.height + 6;
        return r;
    };
    out.title = place(*titleLabel_, title_);
    out.message = place(*messageLabel_, message_);
    size_t n = titles_.size();
    if (n == 0) {
        // Without buttons the alert keeps room below its texts, where owners put a spinner.
        out.height = y + kEmptyRoom + kAlertTop;
        return out;
    }
    y += 6;
    if (n == 2) {
        // Two buttons stand side by side.
        double bw = (inner - kAlertGap) / 2;
        for (size_t i = 0; i < 2; ++i) out.buttons.push_back(Rect(kAlertPad + i * (bw + kAlertGap), y, bw, kAlertButtonHeight));
        out.height = y + kAlertButtonHeight + kAlertTop;
        return out;
    }
    for (size_t i = 0; i < n; ++i) {
        // Otherwise they stack, the cancel button last.
        size_t slot = cancelIndex_ < 0 ? i : (int(i) == cancelIndex_ ? n - 1 : (int(i) < cancelIndex_ ? i : i - 1));
        out.buttons.push_back(Rect(kAlertPad, y + slot * (kAlertButtonHeight + kAlertGap), inner, kAlertButtonHeight));
    }
    out.height = y + n * kAlertButtonHeight + (n - 1) * kAlertGap + kAlertTop;
    return out;
}

Size AlertView::sizeThatFits(Size) const { return {kWidth, std::ceil(computeLayout(kWidth).height)}; }

void AlertView::layoutSubviews() {
    Layout l = computeLayout(bounds().width());
    titleLabel_->setText(title_);
    messageLabel_->setText(message_);
    titleLabel_->setHidden(title_.empty());
    messageLabel_->setHidden(message_.empty());
    titleLabel_->setFrame(l.title);
    messageLabel_->setFrame(l.message);
    // Stops at the shorter list, because titles can be stored before show() has made views for
    // them.
    for (size_t i = 0; i < buttonViews_.size() && i < l.buttons.size(); ++i) buttonViews_[i]->setFrame(l.buttons[i]);
}

void AlertView::show() {
    if (visible_) return;
    // Keeps the alert alive if a delegate call drops the caller's last reference.
    Ref<AlertView> keep(this);
    // Set before the delegate is told, so a show() from inside that call returns at once.
    visible_ = true;
    dismissing_ = false;
    if (delegate_) delegate_->willPresentAlertView(*this);
    // Comes after willPresentAlertView and before the measuring, so buttons the delegate adds
    // there get views and count in the size.
    buildButtons();
    View* c = PopupPresenter::container();
    Size s = sizeThatFits({});
    Rect area = c->bounds();
    setAlpha(1);
    // Rounding down puts the origin on whole points, which keeps edges and text sharp.
    setFrame(Rect(std::floor(area.midX() - s.width / 2), std::floor(area.midY() - s.height / 2), s.width, s.height));
    PopupPresenter::present(this, Color::white(0, 0.4));
    // Lays out at once, so the delegate finds the final frames in didPresentAlertView.
    layoutIfNeeded();
    if (delegate_) delegate_->didPresentAlertView(*this);
}

void AlertView::pressButton(int index) {
    if (!visible_ || dismissing_) return;
    Ref<AlertView> keep(this);
    // If the delegate dismisses the alert itself in this call, the flags turn the dismissal below
    // into a no-op.
    if (delegate_) delegate_->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!visible_ || dismissing_) return;
    Ref<AlertView> self(this);
    // Set before the delegate call, so a second dismissal made from it, or during the fade, is
    // ignored.
    dismissing_ = true;
    if (delegate_) delegate_->alertViewWillDismissWithButtonIndex(*this, index);
    // The captured Ref keeps the alert alive through the fade. Both flags are cleared before the
    // last delegate call, so that the delegate can show the same alert again from there.
    auto finish = [self, index] {
        PopupPresenter::dismiss(self.get());
        self->visible_ = false;
        self->dismissing_ = false;
        if (self->delegate_) self->delegate_->alertViewDidDismissWithButtonIndex(*self, index);
    };
    View* backdrop = PopupPresenter::backdropOf(this);
    // With nothing to fade, the alert finishes here and the delegate hears of both stages before
    // this method returns.
    if (!animated || !backdrop) {
        finish();
        return;
    }
    // The backdrop stops taking touches at once, while it fades.
    backdrop->setUserInteractionEnabled(false);
    ViewAnimation::begin("dismissAlert");
    ViewAnimation::setDuration(kAlertFade);
    ViewAnimation::setDidStop([finish](const std::string&, bool, void*) { finish(); });
    // The change must stand between begin() and commit() to be animated; finish() then runs when
    // the animation stops, whether or not it was completed.
    backdrop->setAlpha(0);
    ViewAnimation::commit();
}

void AlertView::draw(GraphicsContext& ctx, const Rect& r) {
    Rect box = r.insetBy(2, 2);
    ctx.setFillColor(Color::rgb(0.04, 0.09, 0.28, 0.88));
    ctx.setStrokeColor(Color::white(1, 0.85));
    ctx.setLineWidth(2);
    ctx.beginPath();
    ctx.addRoundedRect(box, 8);
    ctx.fillAndStrokePath();
    ctx.save();
    ctx.beginPath();
    ctx.addRoundedRect(r.insetBy(3, 3), 8);
    ctx.clip();
    ctx.beginPath();
    // The second clip narrows the first, leaving a gloss with a curved lower edge. For a width of
    // 284 the ellipse spans y from -113.6 to 28.4, so the gloss reaches deepest at the middle.
    ctx.addEllipseInRect(Rect(-r.width() * 0.5, -r.width() * 0.4, r.width() * 2, r.width() * 0.5));
    ctx.clip();
    ctx.drawLinearGradient({{0, Color::white(1, 0.35)}, {1, Color::white(1, 0.06)}}, {r.x(), r.y()}, {r.x(), r.height() / 5});
    ctx.restore();
}

}  // namespace gw
