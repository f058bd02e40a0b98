/*
 * Shows the top of a stack of controllers under a bar and slides views when the stack changes.
 * Pushes and pops first alter stack_, then hand the outgoing and incoming controllers to
 * transition, which refreshes the bar, moves the views and tells the controllers and the delegate.
 * Before the view is loaded only the stack and flags change; loadView later builds the screen from
 * them. busy_ refuses pushes and pops during an animated slide, and barSlide_ tells a finished bar
 * slide whether a newer change has overtaken it.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ViewAnimation.h"

namespace gw {

namespace {
constexpr double kPushSlide = 0.3;
constexpr double kBarSlide = 0.2;
}

// NavigationBar -----------------------------------------------------------------------------------

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
    setAutoresizingMask(FlexibleWidth | FlexibleBottomMargin);
    title_ = make<Label>();
    title_->setBackgroundColor(Color::clear());
    title_->setFont(Font::boldSystem(20));
    title_->setTextColor(Color::white(1));
    title_->setShadowColor(Color::white(0, 0.5));
    title_->setTextAlignment(TextAlignment::Center);
    back_ = make<BackButton>();
    back_->setTint(tint_);
    addSubview(title_);
    addSubview(back_);
}

namespace {
// The bar's colour in each style until a tint is set.
Color navigationBarTintOf(NavigationBar::Style style) {
    return style == NavigationBar::Style::Black ? Color::white(0.12) : Color::rgb(0.43, 0.52, 0.64);
}
}  // namespace

void NavigationBar::setTintColor(Color c) {
    tint_ = c;
    back_->setTint(c);
    // Among the side buttons only a BarButton takes the tint; the cast gives null for other kinds
    // and for an empty side, which are skipped.
    for (Button* side : {left_.get(), right_.get()})
        if (auto* standard = dynamic_cast<BarButton*>(side)) standard->setTint(c);
}

void NavigationBar::setBarStyle(Style style) {
    style_ = style;
    setTintColor(navigationBarTintOf(style));
}

void NavigationBar::setTitles(const std::string& title, const std::string& backTitle) {
    title_->setText(title);
    back_->setTitle(backTitle);
    back_->setHidden(backTitle.empty());
    setNeedsLayout();
}

void NavigationBar::setSideButtons(const Ref<Button>& left, const Ref<Button>& right) {
    if (left_ != left) {
        if (left_) left_->removeFromSuperview();
        left_ = left;
        if (left_) addSubview(left_);
    }
    if (right_ != right) {
        if (right_) right_->removeFromSuperview();
        right_ = right;
        if (right_) addSubview(right_);
    }
    for (Button* side : {left_.get(), right_.get()})
        if (auto* standard = dynamic_cast<BarButton*>(side)) standard->setTint(tint_);
    setNeedsLayout();
}

void NavigationBar::setTitleView(const Ref<View>& view) {
    if (titleView_ == view) return;
    if (titleView_) titleView_->removeFromSuperview();
    titleView_ = view;
    if (titleView_) addSubview(titleView_);
    title_->setHidden(bool(titleView_));
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    Rect b = bounds();
    // A titled button takes its title's width; a button that shows only an image, the image's; a bar
    // item with a width of its own (a custom view, the Compose pencil) that width.
    auto widthOf = [](Button* button) {
        if (auto* item = dynamic_cast<BarButton*>(button); item && item->fixedWidth() > 0)
            return std::min(160.0, item->fixedWidth());
        if (button->title().empty())
            if (Picture* image = button->image()) return std::min(120.0, image->size().width + 10);
        // A title 50 wide gives a button of 74; one of 110 would give 134 and is capped at 120.
        return std::min(120.0, button->titleLabel()->font().widthOf(button->title()) + 24);
    };
    // Layout only hides the back button; setTitles shows it again when there is a back title.
    if (left_) back_->setHidden(true);
    double backWidth = back_->isHidden() ? 0 : widthOf(back_.get());
    back_->setFrame(Rect(5, 7, backWidth, 30));
    if (left_) {
        backWidth = widthOf(left_.get());
        left_->setFrame(Rect(5, 7, backWidth, 30));
    }
    double rightWidth = right_ ? widthOf(right_.get()) : 0;
    if (right_) right_->setFrame(Rect(b.width() - rightWidth - 5, 7, rightWidth, 30));
    // The same margin on both sides keeps the title centred on the bar. In a bar 320 wide with a
    // back button of 80 and no right button, side is 90 and the title gets 140.
    double side = std::max({backWidth + 10, rightWidth + 10, 60.0});
    Rect titleFrame(side, 0, std::max(0.0, b.width() - 2 * side), b.height());
    // A title too long for the centred space takes the room beside the buttons rather than being cut
    // short (a long page title beside a long back title, with no right button).
    const double needed = title_->font().widthOf(title_->text());
    if (needed > titleFrame.width()) {
        // With the same bar and a title that needs 200, left is 90, right 10 and room 220, so the
        // width stays 200. Centring would give x = 60, which the clamp moves to 90, clear of the
        // back button.
        const double left = std::max(backWidth, 0.0) + 10, right = rightWidth + 10;
        const double room = std::max(0.0, b.width() - left - right);
        const double width = std::min(needed, room);
        // Centred on the bar where it can be, else pushed to the side with room.
        const double x = std::clamp((b.width() - width) / 2, left, b.width() - right - width);
        titleFrame = Rect(x, 0, width, b.height());
    }
    title_->setFrame(titleFrame);
    if (titleView_) {
        Size size = titleView_->frame().size;
        size.width = std::min(size.width, std::max(0.0, b.width() - 2 * side));
        size.height = std::min(size.height, b.height());
        titleView_->setFrame(Rect((b.width() - size.width) / 2, (b.height() - size.height) / 2, size.width, size.height));
    }
}

void NavigationBar::draw(GraphicsContext& ctx, const Rect& r) {
    // Each channel gains 0.25, up to at most 1, so the default tint (0.43, 0.52, 0.64) starts at
    // (0.68, 0.77, 0.89) and darkens downwards to the tint itself.
    Color top{std::min(1.0, tint_.r + 0.25), std::min(1.0, tint_.g + 0.25), std::min(1.0, tint_.b + 0.25), 1};
    ctx.drawLinearGradient({{0, top}, {1, tint_}}, {r.x(), r.y()}, {r.x(), r.maxY()});
}

// NavigationController ----------------------------------------------------------------------------

NavigationController::NavigationController(const Ref<ViewController>& root) {
    if (root) {
        stack_.push_back(root);
        root->navigation_ = this;
    }
}

NavigationController::~NavigationController() {
    for (auto& c : stack_) c->navigation_ = nullptr;
}

void NavigationController::loadView() {
    ViewController::loadView();
    View* v = view();
    bar_ = make<NavigationBar>(Rect(0, 0, v->bounds().width(), NavigationBar::kHeight));
    bar_->setHidden(barHidden_);
    NavigationController* self = this;
    // The handler holds a plain pointer: a Ref would let the controller, through its own bar and
    // button, keep itself alive.
    bar_->backButton()->addTarget(this, [self](Control&) { self->popViewController(true); }, TouchUpInside);
    content_ = make<View>(contentFrame());
    content_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    v->addSubview(content_);
    v->addSubview(bar_);
    if (ViewController* top = topViewController()) {
        View* tv = top->view();
        tv->setFrame(content_->bounds());
        tv->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        content_->addSubview(tv);
    }
    updateBar();
}

Rect NavigationController::contentFrame() {
    Rect b = view()->bounds();
    // A view of 320 by 480 gives (0, 44, 320, 436) with the bar and the full area without it.
    double top = barHidden_ ? 0 : NavigationBar::kHeight;
    return Rect(0, top, b.width(), std::max(0.0, b.height() - top));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // Counted even when nothing changes or the change is immediate, so that a slide still under
    // way finds it has been overtaken.
    const long slide = ++barSlide_;
    const bool changes = hidden != barHidden_;
    barHidden_ = hidden;
    if (!bar_) return;
    if (!animated || !changes || !view()->window()) {
        bar_->setHidden(hidden);
        content_->setFrame(contentFrame());
        return;
    }
    const Rect placed(0, 0, view()->bounds().width(), NavigationBar::kHeight);
    const Rect above = placed.offsetBy(0, -NavigationBar::kHeight);
    bool was = ViewAnimation::isEnabled();
    // Puts the bar at its starting place with no animation, even when the caller is inside an
    // animation block; the old setting comes back afterwards.
    ViewAnimation::setEnabled(false);
    bar_->setHidden(false);
    bar_->setFrame(hidden ? placed : above);
    ViewAnimation::setEnabled(was);
    Ref<NavigationController> self(this);
    ViewAnimation::begin("navigationBarSlide");
    ViewAnimation::setDuration(kBarSlide);
    ViewAnimation::setDidStop([self, slide, placed](const std::string&, bool, void*) {
        // Only the latest change may finish the job, and only if it was a hide; after a show the
        // bar is already as it should stay.
        if (self->barSlide_ != slide || !self->barHidden_) return;
        bool enabled = ViewAnimation::isEnabled();
        ViewAnimation::setEnabled(false);
        self->bar_->setHidden(true);
        // Back in place while out of sight, because showing the bar without animation only unhides
        // it and does not set its frame.
        self->bar_->setFrame(placed);
        ViewAnimation::setEnabled(enabled);
    });
    bar_->setFrame(hidden ? above : placed);
    content_->setFrame(contentFrame());
    ViewAnimation::commit();
}

void NavigationController::updateBar() {
    if (!bar_) return;
    std::string back = stack_.size() >= 2 ? stack_[stack_.size() - 2]->title() : std::string();
    // An untitled controller beneath the top still needs a name here, since setTitles takes an
    // empty one to mean no back button.
    if (stack_.size() >= 2 && back.empty()) back = "Back";
    ViewController* top = topViewController();
    if (top && top->hidesBackButton()) back.clear();
    bar_->setTitles(top ? top->title() : std::string(), back);
    bar_->setSideButtons(top ? Ref<Button>(top->leftBarButton()) : nullptr, top ? Ref<Button>(top->rightBarButton()) : nullptr);
    bar_->setTitleView(top ? Ref<View>(top->titleView()) : nullptr);
}

void NavigationController::viewWillAppear(bool a) { if (auto* t = topViewController()) t->viewWillAppear(a); }
void NavigationController::viewDidAppear(bool a) { if (auto* t = topViewController()) t->viewDidAppear(a); }
void NavigationController::viewWillDisappear(bool a) { if (auto* t = topViewController()) t->viewWillDisappear(a); }
void NavigationController::viewDidDisappear(bool a) { if (auto* t = topViewController()) t->viewDidDisappear(a); }

void NavigationController::pushViewController(const Ref<ViewController>& c, bool animated) {
    if (!c || busy_) return;
    // A controller has one view and one navigation_, so it cannot be on the stack twice.
    for (auto& s : stack_)
        if (s == c) return;
    ViewController* from = topViewController();
    stack_.push_back(c);
    c->navigation_ = this;
    if (!isViewLoaded()) return;  // shown when the view is made
    transition(from, c.get(), +1, animated, {});
}

Ref<ViewController> NavigationController::popViewController(bool animated) {
    if (stack_.size() < 2 || busy_) return nullptr;
    Ref<ViewController> top = stack_.back();
    stack_.pop_back();
    if (isViewLoaded()) transition(top.get(), topViewController(), -1, animated, {top});
    else top->navigation_ = nullptr;
    return top;
}

// From A, B, C, D, popping to B takes off C and D and slides D away; C gets no appearance calls.
// The answer is empty when the controller is not on the stack or already on top, or while a slide
// is under way.
std::vector<Ref<ViewController>> NavigationController::popToViewController(ViewController* controller, bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [controller](const Ref<ViewController>& c) { return c.get() == controller; });
    if (it == stack_.end() || it + 1 == stack_.end() || busy_) return {};
    Ref<ViewController> top = stack_.back();
    std::vector<Ref<ViewController>> leaving(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    if (isViewLoaded()) {
        transition(top.get(), topViewController(), -1, animated, leaving);
    } else {
        for (auto& c : leaving) c->navigation_ = nullptr;
    }
    return leaving;
}

void NavigationController::popToRootViewController(bool animated) {
    if (stack_.size() < 2 || busy_) return;
    Ref<ViewController> top = stack_.back();
    std::vector<Ref<ViewController>> leaving(stack_.begin() + 1, stack_.end());
    stack_.resize(1);
    if (isViewLoaded()) {
        transition(top.get(), topViewController(), -1, animated, leaving);
    } else {
        for (auto& c : leaving) c->navigation_ = nullptr;
    }
}

// The caller has changed stack_ already, and updateBar reads it; `to` must not be null. `leaving`
// holds the popped controllers, so they live at least until the slide ends.
void NavigationController::transition(ViewController* from, ViewController* to, int direction, bool animated,
                                      std::vector<Ref<ViewController>> leaving) {
    Ref<NavigationController> self(this);
    Ref<ViewController> fromRef(from), toRef(to);
    bool onScreen = view()->window() != nullptr;
    animated = animated && onScreen;
    View* tv = to->view();
    Rect area = content_->bounds();
    tv->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    if (delegate_) delegate_->navigationWillShowViewController(*this, *to, animated);
    if (onScreen) {
        if (from) from->viewWillDisappear(animated);
        to->viewWillAppear(animated);
    }
    updateBar();
    auto finish = [self, fromRef, toRef, animated, onScreen, leaving] {
        if (fromRef && fromRef->isViewLoaded() && fromRef != toRef) fromRef->view()->removeFromSuperview();
        // Cleared only now, so that a leaving controller can still reach the stack while its view
        // slides away.
        for (auto& c : leaving) c->navigation_ = nullptr;
        // Cleared before the callbacks below, so that they may push or pop again.
        self->busy_ = false;
        if (onScreen) {
            if (fromRef) fromRef->viewDidDisappear(animated);
            toRef->viewDidAppear(animated);
        }
        if (self->delegate_) self->delegate_->navigationDidShowViewController(*self, *toRef, animated);
    };
    bool was = ViewAnimation::isEnabled();
    ViewAnimation::setEnabled(false);
    // In an area 320 wide, a push starts the new view at 320 and sends the old one to -320; a pop
    // starts it at -320 and sends the old one to 320. Without animation the offset is 0, which
    // also brings back a view that an earlier slide left aside.
    tv->setFrame(area.offsetBy(animated ? direction * area.width() : 0, 0));
    ViewAnimation::setEnabled(was);
    // A pushed view goes on top, and one uncovered by a pop goes underneath.
    if (direction > 0) content_->addSubview(tv);
    else content_->insertSubview(tv, 0);
    if (!animated) {
        finish();
        return;
    }
    busy_ = true;
    ViewAnimation::begin("navigation");
    ViewAnimation::setDuration(kPushSlide);
    ViewAnimation::setDidStop([finish](const std::string&, bool, void*) { finish(); });
    tv->setFrame(area);
    if (from && from->isViewLoaded()) from->view()->setFrame(area.offsetBy(-direction * area.width(), 0));
    ViewAnimation::commit();
}

}  // namespace gw
