/*
 * Shows a controller's view in an arrowed frame on a full-screen backdrop given to PopupPresenter,
 * and takes it away again. Presenting builds backdrop, frame and holder, lets place() choose the
 * side and the sizes, and only then fits the content's view into the holder. A list of shown
 * popovers holds a reference from presenting until dismissal. A tap on the backdrop comes back
 * through tappedOutside, which asks the delegate, dismisses and then reports.
 */
#include "platform/ui/PopoverController.h"

#include <algorithm>
#include <array>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"

namespace gw {
namespace {

constexpr double kPopoverBorder = 8;   // the frame around the content
constexpr double kPopoverArrow = 13;   // the arrow's length
constexpr double kPopoverArrowHalfBase = 13;
constexpr double kPopoverCorner = 8;
constexpr double kPopoverMargin = 10;  // kept free at the screen's edges
constexpr double kPopoverFade = 0.2;

// The dark frame with its arrow; it takes the touches its content does not, so that they do not
// reach the backdrop.
class PopoverFrameView : public View {
public:
    unsigned arrow = PopoverArrowUp;
    double arrowAt = 0;  // the tip's position along the arrow's side

    void touchesBegan(const ViewTouches&, const ViewTouchEvent&) override {}
    void touchesMoved(const ViewTouches&, const ViewTouchEvent&) override {}
    void touchesEnded(const ViewTouches&, const ViewTouchEvent&) override {}
    void touchesCancelled(const ViewTouches&, const ViewTouchEvent&) override {}

    void draw(GraphicsContext& ctx, const Rect&) override {
        Rect b = bounds();
        Rect body = b;
        // The body is the bounds less a strip of 13 on the arrow's side: a frame 336 × 509 with
        // the arrow up has its body from y = 13, 496 high.
        if (arrow == PopoverArrowUp) body = Rect(b.x(), b.y() + kPopoverArrow, b.width(), b.height() - kPopoverArrow);
        if (arrow == PopoverArrowDown) body = Rect(b.x(), b.y(), b.width(), b.height() - kPopoverArrow);
        if (arrow == PopoverArrowLeft) body = Rect(b.x() + kPopoverArrow, b.y(), b.width() - kPopoverArrow, b.height());
        if (arrow == PopoverArrowRight) body = Rect(b.x(), b.y(), b.width() - kPopoverArrow, b.height());
        ctx.setFillColor(Color{0.10, 0.12, 0.16, 0.97});
        ctx.beginPath();
        ctx.addRoundedRect(body, kPopoverCorner);
        ctx.fillPath();
        // The triangle is a second path that meets the body only along its base, so the slightly
        // transparent colour is not laid down twice where they join.
        ctx.beginPath();
        const double h = kPopoverArrowHalfBase;
        switch (arrow) {
        case PopoverArrowUp:
            ctx.moveTo(arrowAt - h, body.minY());
            ctx.lineTo(arrowAt, b.minY());
            ctx.lineTo(arrowAt + h, body.minY());
            break;
        case PopoverArrowDown:
            ctx.moveTo(arrowAt - h, body.maxY());
            ctx.lineTo(arrowAt, b.maxY());
            ctx.lineTo(arrowAt + h, body.maxY());
            break;
        case PopoverArrowLeft:
            ctx.moveTo(body.minX(), arrowAt - h);
            ctx.lineTo(b.minX(), arrowAt);
            ctx.lineTo(body.minX(), arrowAt + h);
            break;
        // Right is the only side left here, since place() stores exactly one direction.
        default:
            ctx.moveTo(body.maxX(), arrowAt - h);
            ctx.lineTo(b.maxX(), arrowAt);
            ctx.lineTo(body.maxX(), arrowAt + h);
            break;
        }
        ctx.closePath();
        ctx.fillPath();
    }
};

// Covers the screen under the popover: a tap on it is a tap outside the popover.
class PopoverBackdropView : public View {
public:
    PopoverController* owner = nullptr;  // not retained; cleared when the popover goes

    void touchesBegan(const ViewTouches&, const ViewTouchEvent&) override {}
    void touchesMoved(const ViewTouches&, const ViewTouchEvent&) override {}
    void touchesCancelled(const ViewTouches&, const ViewTouchEvent&) override {}
    void touchesEnded(const ViewTouches&, const ViewTouchEvent&) override {
        // The owner is null once dismissal has begun, so a late tap during the fade does nothing.
        if (owner) owner->tappedOutside();
    }
};

// Ends one showing: the presenter drops the backdrop, and the content's view leaves the holder.
// The view is asked for only when it is loaded, as there is nothing to detach otherwise.
void removePopoverBackdrop(const Ref<View>& backdrop, const Ref<ViewController>& content) {
    PopupPresenter::dismiss(backdrop.get());
    if (content->isViewLoaded()) content->view()->removeFromSuperview();
    if (auto* b = dynamic_cast<PopoverBackdropView*>(backdrop.get())) b->owner = nullptr;
}

// The popovers shown now: each keeps itself alive while shown, as its owner need not.
std::vector<Ref<PopoverController>>& shownPopovers() {
    static std::vector<Ref<PopoverController>> shown;
    return shown;
}

}  // namespace

PopoverController::PopoverController(const Ref<ViewController>& content) : content_(content) {}

PopoverController::~PopoverController() = default;

View* PopoverController::popoverView() const { return visible_ ? frame_.get() : nullptr; }

void PopoverController::setPopoverContentSize(Size size) { contentSize_ = size; }

void PopoverController::presentPopoverFromBarButton(Button* button, unsigned arrowDirections, bool animated) {
    if (!button) return;
    // A button's frame is in its superview's space, so the two go together. A button without a
    // superview passes null, and nothing is shown.
    presentPopoverFromRect(button->frame(), button->superview(), arrowDirections, animated);
}

void PopoverController::presentPopoverFromRect(const Rect& rect, View* view, unsigned arrowDirections, bool animated) {
    if (visible_ || !view || !content_) return;
    Ref<PopoverController> keep(this);
    View* container = PopupPresenter::container();
    // The backdrop gets the container's bounds, so an anchor in the container's space can be
    // compared directly with the backdrop's area in place().
    Rect anchor = container->convertRectFrom(rect, view);
    // Unknown bits are dropped, and a mask with nothing left means any side: 16 becomes 15, while
    // 5 stays up or left.
    arrow_ = arrowDirections & PopoverArrowAny ? arrowDirections & PopoverArrowAny : unsigned(PopoverArrowAny);

    auto backdrop = make<PopoverBackdropView>();
    backdrop->setFrame(container->bounds());
    backdrop->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    backdrop->setBackgroundColor(Color::clear());
    backdrop->setOpaque(false);
    backdrop->owner = this;
    // From here the popover lives without its caller's reference, until dismissPopoverAnimated
    // erases this entry.
    shownPopovers().push_back(keep);
    backdrop_ = backdrop;
    auto frame = make<PopoverFrameView>();
    frame->setBackgroundColor(Color::clear());
    frame->setOpaque(false);
    frame_ = frame;
    // The holder must be the frame's first subview and be added before place() runs, because
    // place() finds it there to set its frame. It clips the content to its rounded corners.
    auto holder = make<View>();
    holder->setClipsToBounds(true);
    holder->layer()->cornerRadius = 4;
    holder->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    frame_->addSubview(holder);
    backdrop_->addSubview(frame_);

    // Has to come before the content's view is added, as that view takes its frame from the
    // holder's bounds, which are set here.
    place(anchor);
    View* contentView = content_->view();
    contentView->setFrame(holder->bounds());
    contentView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    holder->addSubview(contentView);

    content_->viewWillAppear(animated);
    PopupPresenter::present(backdrop_.get(), Color::clear());
    visible_ = true;
    if (!animated) {
        content_->viewDidAppear(false);
        return;
    }
    // Set outside the animation block, so that the fade has 0 as its start and only the change to
    // 1 is animated.
    frame_->setAlpha(0);
    Ref<ViewController> content = content_;
    ViewAnimation::begin("popoverIn");
    ViewAnimation::setDuration(kPopoverFade);
    // Captures the content itself and not the popover, so the call still has a live controller if
    // the popover is gone by the end of the fade.
    ViewAnimation::setDidStop([content](const std::string&, bool, void*) { content->viewDidAppear(true); });
    frame_->setAlpha(1);
    ViewAnimation::commit();
}

// Turns the allowed sides in arrow_ into one chosen side, then sets the frames of the popover and
// its holder. For example, in an area from (10, 10) to (1014, 758), content of 320 × 480 under an
// anchor at (100, 50) sized 40 × 30 gets a frame of 336 × 509 at (10, 80).
void PopoverController::place(const Rect& anchor) {
    Rect area = backdrop_->bounds().insetBy(kPopoverMargin, kPopoverMargin);
    const double chrome = 2 * kPopoverBorder;
    // The room beside the anchor on each side, content only.
    struct Side {
        unsigned direction;
        Size room;
    };
    // The order of this table is the order of preference. Room is what remains after the arrow and
    // both borders: below an anchor ending at 80 in an area ending at 758, it is 758 - 80 - 13 -
    // 16 = 649 high. It can be negative when the anchor lies near the edge.
    const std::array<Side, 4> sides{{
        {PopoverArrowUp, {area.width() - chrome, area.maxY() - anchor.maxY() - kPopoverArrow - chrome}},
        {PopoverArrowDown, {area.width() - chrome, anchor.minY() - area.minY() - kPopoverArrow - chrome}},
        {PopoverArrowLeft, {area.maxX() - anchor.maxX() - kPopoverArrow - chrome, area.height() - chrome}},
        {PopoverArrowRight, {anchor.minX() - area.minX() - kPopoverArrow - chrome, area.height() - chrome}},
    }};
    const Side* chosen = nullptr;
    // Starting below zero lets an allowed side with no visible area still be chosen. As arrow_ has
    // at least one known bit when presenting, chosen is never null after the loop.
    double best = -1;
    for (const Side& side : sides) {
        if (!(arrow_ & side.direction)) continue;
        if (contentSize_.width <= side.room.width && contentSize_.height <= side.room.height) {
            chosen = &side;
            break;
        }
        // Compares the content area that would stay visible: 320 × 480 content in a room of 988 ×
        // 300 counts 320 × 300 = 96000. On a tie the earlier side stays.
        double shown = std::max(0.0, std::min(contentSize_.width, side.room.width)) *
                       std::max(0.0, std::min(contentSize_.height, side.room.height));
        if (shown > best) best = shown, chosen = &side;
    }
    arrow_ = chosen->direction;
    // The inner maximum keeps the upper bound from going below the lower one, which std::clamp
    // does not allow, when the room is negative.
    Size s{std::clamp(contentSize_.width, 0.0, std::max(0.0, chosen->room.width)),
           std::clamp(contentSize_.height, 0.0, std::max(0.0, chosen->room.height))};
    const bool vertical = arrow_ == PopoverArrowUp || arrow_ == PopoverArrowDown;
    Size whole = vertical ? Size{s.width + chrome, s.height + chrome + kPopoverArrow}
                          : Size{s.width + chrome + kPopoverArrow, s.height + chrome};
    // Centres the frame on the anchor, then pushes it inside the area: centre 120 and length 336
    // give -48, moved to 10. A frame longer than the area starts at lo.
    auto along = [](double centre, double length, double lo, double hi) {
        return std::clamp(centre - length / 2, lo, std::max(lo, hi - length));
    };
    Rect f;
    if (vertical) {
        double x = along(anchor.midX(), whole.width, area.minX(), area.maxX());
        // With the arrow up the frame begins at the anchor's bottom edge; with it down the frame
        // ends at the anchor's top edge. The tip touches the anchor either way.
        f = Rect(x, arrow_ == PopoverArrowUp ? anchor.maxY() : anchor.minY() - whole.height, whole.width, whole.height);
    } else {
        double y = along(anchor.midY(), whole.height, area.minY(), area.maxY());
        f = Rect(arrow_ == PopoverArrowLeft ? anchor.maxX() : anchor.minX() - whole.width, y, whole.width, whole.height);
    }
    frame_->setFrame(f);
    auto* frameView = static_cast<PopoverFrameView*>(frame_.get());
    frameView->arrow = arrow_;
    // Corner radius plus half the arrow's base, 21, keeps the base off the rounded corners.
    const double inset = kPopoverCorner + kPopoverArrowHalfBase;
    // The tip follows the anchor even when the frame was pushed aside: an anchor centred at 120
    // with the frame at 10 gives 110. Near a corner it stops at the inset.
    frameView->arrowAt = vertical ? std::clamp(anchor.midX() - f.x(), inset, std::max(inset, f.width() - inset))
                                  : std::clamp(anchor.midY() - f.y(), inset, std::max(inset, f.height() - inset));
    // The content starts inside the border, and moves on by the arrow's length only when the arrow
    // takes up the top or left strip.
    Rect content(kPopoverBorder, kPopoverBorder, s.width, s.height);
    if (arrow_ == PopoverArrowUp) content = content.offsetBy(0, kPopoverArrow);
    if (arrow_ == PopoverArrowLeft) content = content.offsetBy(kPopoverArrow, 0);
    frame_->subviews().front()->setFrame(content);
}

void PopoverController::dismissPopoverAnimated(bool animated) {
    if (!visible_) return;
    // Erasing the list's entry may drop the last other reference, so this one keeps the object
    // alive until the method returns.
    Ref<PopoverController> keep(this);
    visible_ = false;
    auto& shown = shownPopovers();
    shown.erase(std::remove(shown.begin(), shown.end(), keep), shown.end());
    if (auto* b = dynamic_cast<PopoverBackdropView*>(backdrop_.get())) b->owner = nullptr;
    // The members are emptied at once, so these locals carry the views and the content through the
    // rest of the dismissal.
    Ref<View> backdrop = backdrop_, frame = frame_;
    Ref<ViewController> content = content_;
    backdrop_.reset();
    frame_.reset();
    content->viewWillDisappear(animated);
    if (!animated) {
        removePopoverBackdrop(backdrop, content);
        content->viewDidDisappear(false);
        return;
    }
    // The backdrop stops taking touches at once; what shows fades out.
    backdrop->setUserInteractionEnabled(false);
    ViewAnimation::begin("popoverOut");
    ViewAnimation::setDuration(kPopoverFade);
    // The callback's references keep the backdrop, with the frame inside it, and the content alive
    // until the fade ends and they are removed.
    ViewAnimation::setDidStop([backdrop, content](const std::string&, bool, void*) {
        removePopoverBackdrop(backdrop, content);
        content->viewDidDisappear(true);
    });
    frame->setAlpha(0);
    ViewAnimation::commit();
}

// The reference held here lets the delegate release the popover in either call. The delegate is
// tested again after dismissal, because callbacks run in between may have cleared it.
void PopoverController::tappedOutside() {
    if (!visible_) return;
    Ref<PopoverController> keep(this);
    if (delegate_ && !delegate_->popoverControllerShouldDismissPopover(*this)) return;
    dismissPopoverAnimated(true);
    if (delegate_) delegate_->popoverControllerDidDismissPopover(*this);
}

}  // namespace gw
