/*
 * Implements the view tree: geometry, ownership, layout, hit testing and conversion between
 * coordinate spaces. Geometry lives in the layer's model state, and its setters hand the old and
 * new values to ViewAnimation before writing. A change of size resizes the subviews at once
 * through their masks, while layoutSubviews() waits for a shared timer or for layoutIfNeeded().
 * Moves between parents run the "will" hooks on the old tree and the "did" hooks on the new one;
 * since hooks may change the tree, the walks that call them use copies of the subview lists.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace gw {

View::View(const Rect& frame) : layer_(make<Layer>()) {
    LayerState& s = layer_->modelForUpdate();
    s.bounds = Rect(0, 0, frame.width(), frame.height());
    s.position = frame.center();
}

View::~View() {
    // Subviews that are retained elsewhere outlive this view and must not keep a pointer to it.
    for (auto& v : subviews_) v->superview_ = nullptr;
}

// Geometry -----------------------------------------------------------------------------------------

Rect View::frame() const { return layer_->model().frame(); }

// Splits the frame into a bounds size and a centre. Under a quarter turn a 100 by 50 frame gives
// bounds of 50 by 100; under a scale of 2 it gives 50 by 25. The bounds' origin is kept, so a
// scrolled view stays where it was scrolled to.
void View::setFrame(const Rect& f) {
    const LayerState& s = layer_->model();
    Size size = f.size;
    if (!s.transform.isIdentity()) {
        // The frame is the turned bounds: undo the turn on the size.
        AffineTransform inv = s.transform.inverted();
        Size turned = inv.applyToSize(f.size);
        Size turned2 = inv.applyToSize({f.size.width, -f.size.height});
        size = {std::max(std::fabs(turned.width), std::fabs(turned2.width)),
                std::max(std::fabs(turned.height), std::fabs(turned2.height))};
    }
    Rect b = s.bounds;
    setBounds(Rect(b.origin, size));
    const LayerState& n = layer_->model();
    // The anchor sits at its share of the frame.
    setCenter({f.x() + n.anchorPoint.x * f.width(), f.y() + n.anchorPoint.y * f.height()});
}

void View::setBounds(const Rect& bounds) {
    LayerState& s = layer_->modelForUpdate();
    Rect old = s.bounds;
    // An unchanged value returns before record(), so no animation is noted for it.
    if (old == bounds) return;
    ViewAnimation::record(*layer_, "bounds", AnimValue::of(old), AnimValue::of(bounds));
    s.bounds = bounds;
    // A new origin alone, as in scrolling, moves no subviews and asks for no layout. The new
    // bounds must be stored by now, because resizeSubviews() reads the new size from them.
    if (old.size != bounds.size) {
        resizeSubviews(old.size);
        setNeedsLayout();
    }
}

void View::setCenter(Point c) {
    LayerState& s = layer_->modelForUpdate();
    if (s.position == c) return;
    ViewAnimation::record(*layer_, "position", AnimValue::of(s.position), AnimValue::of(c));
    s.position = c;
}

void View::setTransform(const AffineTransform& t) {
    LayerState& s = layer_->modelForUpdate();
    if (s.transform == t) return;
    ViewAnimation::record(*layer_, "transform", AnimValue::of(s.transform), AnimValue::of(t));
    s.transform = t;
}

void View::setAlpha(double alpha) {
    // std::clamp would let a NaN through, so values that are not finite become 1 first; 1.5 also
    // ends as 1.
    alpha = std::clamp(std::isfinite(alpha) ? alpha : 1.0, 0.0, 1.0);
    LayerState& s = layer_->modelForUpdate();
    if (s.opacity == alpha) return;
    ViewAnimation::record(*layer_, "opacity", AnimValue::of(s.opacity), AnimValue::of(alpha));
    s.opacity = alpha;
}

// Identity -----------------------------------------------------------------------------------------

View* View::viewWithTag(int tag) const {
    // Tags start at 0, so a search for 0 stops at the first view whose tag was not set, often this
    // one.
    if (tag_ == tag) return const_cast<View*>(this);
    for (const auto& v : subviews_)
        if (View* found = v->viewWithTag(tag)) return found;
    return nullptr;
}

// Hierarchy ----------------------------------------------------------------------------------------

Window* View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    // The root of a tree that is not on screen is a plain View, and the cast then gives null.
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

bool View::isDescendantOf(const View* view) const {
    // The walk starts at the view itself, so a view counts as its own descendant; insertSubview()
    // relies on this walk to refuse an ancestor.
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

void View::notifyWindowChange(Window* from, Window* to) {
    // A move within one window, or between two trees without one, is not reported.
    if (from == to) return;
    didMoveToWindow();
    for (auto& v : std::vector<Ref<View>>(subviews_)) v->notifyWindowChange(from, to);
}

namespace {
void announceWindowChange(View* v, Window* to) {
    // Parents hear before their children, while the old superview links still stand.
    v->willMoveToWindow(to);
    for (auto& s : std::vector<Ref<View>>(v->subviews())) announceWindowChange(s.get(), to);
}
}  // namespace

void View::insertSubview(View* view, size_t index) {
    // Adding an ancestor would close a loop of superviews, and walks such as window() would not
    // end.
    if (!view || view == this || isDescendantOf(view)) {
        logLine("View: refused to add a view to itself or to one of its descendants");
        return;
    }
    // Detaching may drop the old parent's reference, which can be the last one.
    Ref<View> keep(view);
    Window* oldWindow = view->window();
    Window* newWindow = window();
    // A view already in this parent is only reordered: no hooks run and no layout is asked for.
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), keep);
        size_t at = size_t(it - subviews_.begin());
        subviews_.erase(it);
        // The index was counted with the view still in the list. Moving a to index 2 in [a, b, c]
        // erases slot 0, lowers the index to 1 and gives [b, a, c], so a still lands just behind
        // c.
        if (index > at) --index;
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), keep);
        return;
    }
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) announceWindowChange(view, newWindow);
    if (view->superview_) view->superview_->detachSubview(view);
    // The index is limited here, after the hooks, since they may have shortened the list.
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), keep);
    view->superview_ = this;
    view->didMoveToSuperview();
    view->notifyWindowChange(oldWindow, newWindow);
    didAddSubview(view);
    view->setNeedsLayout();
}

void View::addSubview(View* view) { insertSubview(view, subviews_.size()); }

void View::insertSubviewBelow(View* view, View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ref<View>& v) { return v.get() == sibling; });
    // A sibling that is not a subview here puts the new view in front of all the others.
    insertSubview(view, it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()));
}

void View::insertSubviewAbove(View* view, View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ref<View>& v) { return v.get() == sibling; });
    insertSubview(view, it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(View* view) {
    if (view && view->superview_ == this) insertSubview(view, subviews_.size());
}

void View::sendSubviewToBack(View* view) {
    if (view && view->superview_ == this) insertSubview(view, 0);
}

void View::exchangeSubviews(size_t a, size_t b) {
    if (a < subviews_.size() && b < subviews_.size()) std::swap(subviews_[a], subviews_[b]);
}

void View::detachSubview(View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ref<View>& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    // Keeps the view alive until its superview_ has been cleared below.
    Ref<View> keep = *it;
    subviews_.erase(it);
    view->superview_ = nullptr;
}

void View::removeFromSuperview() {
    if (!superview_) return;
    // The parent may hold the last reference, and the hooks after the detach still need the view.
    Ref<View> keep(this);
    View* parent = superview_;
    Window* oldWindow = window();
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    // Runs before the detach, so a view that is editing can still resign while it is in its
    // window.
    if (oldWindow) announceWindowChange(this, nullptr);
    parent->detachSubview(this);
    didMoveToSuperview();
    notifyWindowChange(oldWindow, nullptr);
}

// Layout -------------------------------------------------------------------------------------------

void View::setNeedsLayout() {
    needsLayout_ = true;
    scheduleLayout(this);
}

void View::scheduleLayout(View* view) {
    static Ref<Timer> pending;
    (void)view;
    // One timer serves every view: requests made while it is pending share a single pass over the
    // windows.
    if (pending && pending->isValid()) return;
    pending = RunLoop::main().performAfterDelay(0, [] { Window::layoutAllWindows(); });
}

void View::layoutIfNeeded() {
    Ref<View> keep(this);
    if (needsLayout_) {
        // Cleared first, so a setNeedsLayout() made inside layoutSubviews() stays set for a later
        // pass. The subviews are copied afterwards, so ones added there are laid out in this pass
        // too.
        needsLayout_ = false;
        layoutSubviews();
    }
    for (auto& v : std::vector<Ref<View>>(subviews_)) v->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
    Rect f = frame();
    Size s = sizeThatFits(f.size);
    setFrame(Rect(f.origin, s));
}

void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    Size newSize = bounds().size;
    for (auto& v : std::vector<Ref<View>>(subviews_)) v->autoresize(oldSize, newSize);
}

void View::autoresize(Size oldSuper, Size newSuper) {
    unsigned m = autoresizingMask_;
    if (m == AutoresizingNone) return;
    Rect f = frame();
    // Shares the change of the superview's size among the flexible parts, in proportion to them.
    auto axis = [](double delta, double lead, double size, double trail, bool fl, bool fs, bool ft,
                   double& outLead, double& outSize) {
        outLead = lead;
        outSize = size;
        if (delta == 0 || !(fl || fs || ft)) return;
        // Take a superview that grows from 200 to 300 around a view at 50, 100 wide, which leaves
        // 50 behind it. With both margins flexible the total is 100 and each margin gains 50, so
        // the view moves to 100; with only the width flexible it becomes 200 wide.
        double total = (fl ? lead : 0) + (fs ? size : 0) + (ft ? trail : 0);
        int n = int(fl) + int(fs) + int(ft);
        auto share = [&](bool flexible, double part) {
            if (!flexible) return 0.0;
            // Flexible parts that add up to nothing have no proportions, so they share the change
            // equally.
            return total > 0 ? delta * part / total : delta / n;
        };
        outLead = lead + share(fl, lead);
        outSize = size + share(fs, size);
    };
    double x, w, y, h;
    axis(newSuper.width - oldSuper.width, f.x(), f.width(), oldSuper.width - f.maxX(), m & FlexibleLeftMargin,
         m & FlexibleWidth, m & FlexibleRightMargin, x, w);
    axis(newSuper.height - oldSuper.height, f.y(), f.height(), oldSuper.height - f.maxY(), m & FlexibleTopMargin,
         m & FlexibleHeight, m & FlexibleBottomMargin, y, h);
    // Shrinking can take more than the view has: a flexible width of 60 that loses 80 would be -20
    // and becomes 0.
    setFrame(Rect(x, y, std::max(0.0, w), std::max(0.0, h)));
}

// ViewTouches ------------------------------------------------------------------------------------------

bool View::pointInside(Point p, const ViewTouchEvent*) const { return bounds().contains(p); }

View* View::hitTest(Point p, const ViewTouchEvent* event) {
    if (isHidden() || !userInteraction_ || alpha() < 0.01) return nullptr;
    // Tested before the subviews, so a part of a subview that stands outside this view gets no
    // touches, even when it is not clipped.
    if (!pointInside(p, event)) return nullptr;
    // The last subview is in front, so the search runs backwards and the first hit wins.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* sub = it->get();
        // Uses the model values, so during an animation touches land where the view is going, not
        // where it is shown.
        Point q = sub->layer_->model().toSuperlayer().inverted().apply(p);
        if (View* hit = sub->hitTest(q, event)) return hit;
    }
    return this;
}

Responder* View::nextResponder() const {
    if (controller_) return controller_;
    return superview_;
}

// Coordinates --------------------------------------------------------------------------------------

AffineTransform View::transformToRoot(bool presentation) const {
    AffineTransform m;
    // Stops short of the root, whose own transform is left out: the result is in the root's
    // coordinates, and for the root itself it is the identity. Each step is added after the ones
    // nearer the view, so the order of concat() matters.
    for (const View* v = this; v->superview_; v = v->superview_) {
        LayerState s = presentation ? v->layer_->presentation() : v->layer_->model();
        m = m.concat(s.toSuperlayer());
    }
    return m;
}

Point View::convertPointTo(Point p, const View* other) const {
    // Every conversion goes through the root, so views in different trees would give a meaningless
    // point.
    Point inRoot = transformToRoot().apply(p);
    return other ? other->transformToRoot().inverted().apply(inRoot) : inRoot;
}

Point View::convertPointFrom(Point p, const View* other) const {
    Point inRoot = other ? other->transformToRoot().apply(p) : p;
    return transformToRoot().inverted().apply(inRoot);
}

Rect View::convertRectTo(const Rect& r, const View* other) const {
    AffineTransform m = transformToRoot();
    // The transforms are joined before the rectangle is mapped, because a Rect cannot hold a
    // turned shape halfway.
    if (other) m = m.concat(other->transformToRoot().inverted());
    return m.applyToRect(r);
}

Rect View::convertRectFrom(const Rect& r, const View* other) const {
    AffineTransform m = other ? other->transformToRoot() : AffineTransform();
    m = m.concat(transformToRoot().inverted());
    return m.applyToRect(r);
}

}  // namespace gw
