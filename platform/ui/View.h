#pragma once
// A rectangle on screen: the base of every widget, of the window and of the game's GL view.
//
// Geometry follows the phone: `bounds` is the view's own coordinate space, `center` places it in its
// superview, `transform` turns and scales it about its centre, and `frame` is the bounding box of the
// result in the superview. A view owns (retains) its subviews and its layer; its superview, window and
// controller are not retained (the superview clears them when it lets go of the view).
// Everything here runs on the main thread.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

namespace gw {

class GraphicsContext;
class ViewController;
class Window;

// How a view's size follows its superview's (bit mask; the phone's values).
enum Autoresizing : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1,
    FlexibleWidth = 2,
    FlexibleRightMargin = 4,
    FlexibleTopMargin = 8,
    FlexibleHeight = 16,
    FlexibleBottomMargin = 32,
};

// How a view's content (an image) fills its bounds; the phone's values.
enum class ContentMode { ScaleToFill = 0, ScaleAspectFit = 1, ScaleAspectFill = 2, Redraw = 3, Center = 4, Top = 5, Left = 7, TopLeft = 9 };

class View : public Responder {
public:
    explicit View(const Rect& frame = {});
    ~View() override;

    // Geometry -----------------------------------------------------------------------------------
    Rect frame() const;
    // Sets bounds size and centre so that, under the current transform, the frame is `frame`. Views
    // that insist on a size or place of their own override it.
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->model().bounds; }
    void setBounds(const Rect& bounds);
    Point center() const { return layer_->model().position; }
    virtual void setCenter(Point center);
    AffineTransform transform() const { return layer_->model().transform; }
    void setTransform(const AffineTransform& transform);

    // Look ---------------------------------------------------------------------------------------
    double alpha() const { return layer_->model().opacity; }
    void setAlpha(double alpha);
    bool isHidden() const { return layer_->hidden; }
    // Virtual: a view with parts beside it (an icon laid next to a button) hides them too.
    virtual void setHidden(bool hidden) { layer_->hidden = hidden; }
    bool clipsToBounds() const { return layer_->masksToBounds; }
    void setClipsToBounds(bool clips) { layer_->masksToBounds = clips; }
    Color backgroundColor() const { return layer_->backgroundColor; }
    // Virtual for views that keep the colour for a shape of their own.
    virtual void setBackgroundColor(Color c) { layer_->backgroundColor = c; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m) { contentMode_ = m; }
    Layer* layer() const { return layer_.get(); }

    // Identity -----------------------------------------------------------------------------------
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first of its descendants (depth first, back to front) with `tag`; null if none.
    View* viewWithTag(int tag) const;

    // Hierarchy ----------------------------------------------------------------------------------
    View* superview() const { return superview_; }
    // Back to front.
    const std::vector<Ref<View>>& subviews() const { return subviews_; }
    // Adds `view` in front of the others, taking it from its old superview first. Retains it.
    // Adding a view to itself or to one of its own descendants is refused.
    void addSubview(View* view);
    void addSubview(const Ref<View>& view) { addSubview(view.get()); }
    void insertSubview(View* view, size_t index);
    void insertSubviewBelow(View* view, View* sibling);
    void insertSubviewAbove(View* view, View* sibling);
    void bringSubviewToFront(View* view);
    void sendSubviewToBack(View* view);
    void exchangeSubviews(size_t a, size_t b);
    // Leaves the superview, which drops its reference (the view dies if nothing else holds it).
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    // The window this view is in, or null.
    Window* window() const;

    // Hooks for subclasses; each default does nothing.
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }

    // Layout -------------------------------------------------------------------------------------
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    // Asks for layoutSubviews before the view is next drawn or touched (on the next run-loop turn,
    // or at the next layoutIfNeeded()).
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs pending layout of this view and its descendants now.
    void layoutIfNeeded();
    // Places the subviews; the default does nothing (autoresizing has already run).
    virtual void layoutSubviews() {}
    // The size the view would like within `size`; the default answers its current size.
    virtual Size sizeThatFits(Size size) const;
    // Resizes to sizeThatFits(current size), keeping the origin.
    void sizeToFit();

    // ViewTouches ------------------------------------------------------------------------------------
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool on) { userInteraction_ = on; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool on) { multipleTouch_ = on; }
    // The deepest view under `point` (this view's coordinates) that takes touches: hidden views,
    // views with alpha below 0.01 and views with interaction off answer null, as does a point outside.
    virtual View* hitTest(Point point, const ViewTouchEvent* event);
    virtual bool pointInside(Point point, const ViewTouchEvent* event) const;
    // The view's controller when this is a controller's view, else the superview.
    Responder* nextResponder() const override;

    // Coordinates --------------------------------------------------------------------------------
    // Converts between this view's space and `other`'s (null: the window's). Both views must be in
    // the same tree; each transform on the way is applied.
    Point convertPointTo(Point point, const View* other) const;
    Point convertPointFrom(Point point, const View* other) const;
    Rect convertRectTo(const Rect& rect, const View* other) const;
    Rect convertRectFrom(const Rect& rect, const View* other) const;
    // Maps this view's space to its window's (the root of its tree when not in a window), using the
    // model values, or the values shown now with `presentation`.
    AffineTransform transformToRoot(bool presentation = false) const;

    // Drawing ------------------------------------------------------------------------------------
    // Draws the view's own content over its background colour, in its own coordinates; `rect` is
    // the part to draw (the bounds). Subviews are drawn afterwards by the compositor. The default
    // draws nothing.
    virtual void draw(GraphicsContext& context, const Rect& rect) { (void)context, (void)rect; }
    // Draws over the subviews once they are drawn (a scroll view's indicators); nothing by default.
    virtual void drawOverSubviews(GraphicsContext& context, const Rect& rect) { (void)context, (void)rect; }
    // Whether draw() is clipped to the bounds; a view whose parts stand out (a slider's thumb) says no.
    virtual bool clipsDrawingToBounds() const { return true; }
    // Views backed by the GL surface are not drawn by the compositor: the GL frame lies beneath.
    virtual bool isGLBacked() const { return false; }

    // Description (test driver) -------------------------------------------------------------------
    // The text the view shows, empty when it shows none.
    virtual std::string displayText() const { return {}; }
    // A short state description ("on", "value=0.50", "highlighted"), empty when there is none.
    virtual std::string stateDescription() const { return {}; }

    // The controller whose view this is, or null. Not retained; the controller sets and clears it.
    ViewController* viewController() const { return controller_; }

protected:
    // Notes that the window changed for this view and every descendant.
    void notifyWindowChange(Window* from, Window* to);

private:
    friend class ViewController;
    friend class Window;
    void detachSubview(View* view);
    void resizeSubviews(Size oldSize);
    void autoresize(Size oldSuperSize, Size newSuperSize);
    static void scheduleLayout(View* view);

    Ref<Layer> layer_;
    View* superview_ = nullptr;   // not retained
    ViewController* controller_ = nullptr;  // not retained
    std::vector<Ref<View>> subviews_;
    int tag_ = 0;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = false;
    bool userInteraction_ = true;
    bool multipleTouch_ = false;
    bool opaque_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
};

}  // namespace gw
