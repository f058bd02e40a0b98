/*
 * Finds views by walking the windows' trees and acts on them with touches sent through the
 * application. Views are gathered from back to front after pending layout, so searches run
 * backwards to meet the front-most match first. An action on a view takes a point in its own
 * coordinates, maps it to window space and then to the display, and ends in tapAtDisplayPoint() or
 * drag(), which map it back to window space for delivery. Typing and the return key call the text
 * field directly.
 */
#include "platform/ui/ViewDriver.h"

#include <cmath>
#include <cstdio>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace gw {
namespace {

// A parent is listed before its subviews, and a hidden or almost transparent view takes its whole
// subtree out of the list.
void collect(View* v, std::vector<View*>& out) {
    if (v->isHidden() || v->alpha() <= 0.001) return;
    out.push_back(v);
    for (auto& s : v->subviews()) collect(s.get(), out);
}

// Window space (portrait) of a point of `view`.
Point toWindowSpace(const View* view, Point p) {
    // This ends in the root view's own coordinates; the root layer's transform below then carries
    // the point into window space.
    Point inRoot = view->convertPointTo(p, nullptr);
    const View* root = view;
    while (root->superview()) root = root->superview();
    return root->layer()->model().toSuperlayer().apply(inRoot);
}

// A display point names a pixel; like the mouse, the driver touches the pixel's centre, so that code
// that truncates touch points (the engine) gets the pixel back.
Point pixelCentre(Point display) { return {display.x + 0.5, display.y + 0.5}; }

}  // namespace

std::vector<View*> ViewDriver::visibleViews() const {
    // Layout runs first so that the views and their places are current. The pointers returned are
    // not retained.
    Window::layoutAllWindows();
    std::vector<View*> out;
    for (Window* w : Application::shared().windows()) collect(w, out);
    return out;
}

View* ViewDriver::findByTag(int tag) const {
    auto views = visibleViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->tag() == tag) return *it;
    return nullptr;
}

View* ViewDriver::findByText(std::string_view text) const {
    auto views = visibleViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->displayText() == text) return *it;
    return nullptr;
}

View* ViewDriver::findByClass(std::string_view name) const {
    auto all = findAllByClass(name);
    return all.empty() ? nullptr : all.back();
}

std::vector<View*> ViewDriver::findAllByClass(std::string_view name) const {
    std::vector<View*> out;
    for (View* v : visibleViews())
        if (v->className() == name) out.push_back(v);
    return out;
}

Rect ViewDriver::frameInWindowSpace(const View* view) {
    Rect b = view->bounds();
    // All four corners are needed once a view is turned. For a 10 by 10 square at 45 degrees, two
    // opposite corners can share the same x and would give a width of 0 instead of about 14.1.
    Point a = toWindowSpace(view, {b.minX(), b.minY()}), c = toWindowSpace(view, {b.maxX(), b.maxY()});
    Point d = toWindowSpace(view, {b.maxX(), b.minY()}), e = toWindowSpace(view, {b.minX(), b.maxY()});
    double x0 = std::min({a.x, c.x, d.x, e.x}), x1 = std::max({a.x, c.x, d.x, e.x});
    double y0 = std::min({a.y, c.y, d.y, e.y}), y1 = std::max({a.y, c.y, d.y, e.y});
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect ViewDriver::frameOnDisplay(const View* view) {
    return Application::shared().windowToDisplay().applyToRect(frameInWindowSpace(view));
}

std::string ViewDriver::textOf(const View* view) { return view ? view->displayText() : std::string(); }
std::string ViewDriver::stateOf(const View* view) { return view ? view->stateDescription() : std::string(); }

bool ViewDriver::isOnScreen(const View* view) {
    if (!view) return false;
    const View* v = view;
    // The walk includes the window, itself a view. Only visibility is tested: a view that is
    // covered or scrolled out of sight still counts.
    for (; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0.001) return false;
    return view->window() != nullptr;
}

View* ViewDriver::tapAtDisplayPoint(Point p) {
    Window::layoutAllWindows();
    Application& app = Application::shared();
    Point w = app.displayToWindow(pixelCentre(p));
    long id = nextTouchId_++;
    double now = RunLoop::main().now();
    View* hit = app.sendTouch(id, TouchPhase::Began, w, now);
    // Holds the view through the second touch, in case handling the first one removed it from its
    // parent.
    Ref<View> keep(hit);
    app.sendTouch(id, TouchPhase::Ended, w, now);
    return hit;
}

View* ViewDriver::viewAt(Point p) {
    auto windows = Application::shared().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window* w = *it;
        if (w->isHidden()) continue;
        // `p` is in window space, so the window's own layer transform is undone before asking it.
        // When hitTest() finds nothing, the next window behind gets its turn.
        Point local = w->layer()->model().toSuperlayer().inverted().apply(p);
        if (!w->pointInside(local, nullptr)) continue;
        if (View* v = w->hitTest(local, nullptr)) return v;
    }
    return nullptr;
}

View* ViewDriver::tap(const View* view) {
    if (!isOnScreen(view)) return nullptr;
    Window::layoutAllWindows();
    Rect b = view->bounds();
    Point w = toWindowSpace(view, b.center());
    // Something over the view (an overlay sliding away): wait a little for it to go.
    RunLoop& loop = RunLoop::main();
    // At most 20 steps of 0.05 s, one second in all. On a real clock the loop is not entered and
    // the tap goes out at once.
    for (int step = 0; step < 20 && loop.isVirtual(); ++step) {
        View* hit = viewAt(w);
        // The view itself, a part of it, or a view that holds it and takes its touches is no cover.
        if (!hit || hit == view || hit->isDescendantOf(view) || view->isDescendantOf(hit)) break;
        loop.advance(0.05);
        if (!isOnScreen(view)) return nullptr;
        Window::layoutAllWindows();
        // The view itself may have moved while time passed, so its centre is worked out again.
        w = toWindowSpace(view, view->bounds().center());
    }
    Point d = Application::shared().windowToDisplay().apply(w);
    // tapAtDisplayPoint() adds half a pixel, so it is taken off here: a centre of (100, 50) is
    // passed as (99.5, 49.5) and touched at (100, 50).
    return tapAtDisplayPoint({d.x - 0.5, d.y - 0.5});  // the centre itself
}

View* ViewDriver::drag(Point from, Point to, int steps) {
    Window::layoutAllWindows();
    Application& app = Application::shared();
    long id = nextTouchId_++;
    // Every touch of the drag carries this one time, as no time passes between the steps.
    double now = RunLoop::main().now();
    View* hit = app.sendTouch(id, TouchPhase::Began, app.displayToWindow(pixelCentre(from)), now);
    Ref<View> keep(hit);
    // Zero or fewer steps would send no move at all; at least one is sent, and the last one lands
    // on `to`.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // From x 10 to x 50 in 4 steps the moves go to 20, 30, 40 and 50. The product is a double
        // before the division, so no fraction is lost.
        Point p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        app.sendTouch(id, TouchPhase::Moved, app.displayToWindow(pixelCentre(p)), now);
    }
    app.sendTouch(id, TouchPhase::Ended, app.displayToWindow(pixelCentre(to)), now);
    return hit;
}

bool ViewDriver::moveSlider(Slider* slider, float value) {
    if (!isOnScreen(slider)) return false;
    Window::layoutAllWindows();
    Rect thumb = slider->thumbRect();
    Point start = toWindowSpace(slider, thumb.center());
    // The finger ends where the thumb's centre belongs for the clamped value, at the same height
    // in the slider's own axes, so a turned slider is dragged along its track. drag() shifts both
    // ends by the same half pixel, which leaves the distance unchanged.
    Point end = toWindowSpace(slider, {slider->thumbCenterX(std::clamp(value, slider->minimumValue(), slider->maximumValue())), thumb.midY()});
    AffineTransform toDisplay = Application::shared().windowToDisplay();
    drag(toDisplay.apply(start), toDisplay.apply(end));
    return true;
}

bool ViewDriver::flipSwitch(Switch* sw) { return tap(sw) != nullptr; }

bool ViewDriver::pressButton(std::string_view title) {
    auto popups = PopupPresenter::popups();
    // Goes from the front-most popup backwards, passing over popups without subviews. Only direct
    // subviews are looked at.
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        for (auto& sub : (*it)->subviews()) {
            auto* b = dynamic_cast<AlertButton*>(sub.get());
            if (b && b->currentTitle() == title && isOnScreen(b)) return tap(b) != nullptr;
        }
        // Only the front-most popup takes touches.
        if (!(*it)->subviews().empty()) break;
    }
    // Reached when no popup is up, and also when the front-most one has no button with this title.
    auto views = visibleViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (auto* b = dynamic_cast<Button*>(*it); b && b->currentTitle() == title) return tap(b) != nullptr;
    return false;
}

bool ViewDriver::typeText(TextField* field, std::string_view text) {
    if (!field || !isOnScreen(field)) return false;
    if (!field->isEditing()) tap(field);
    // Asked again because the tap may have gone to something else, or the field may have declined
    // to edit.
    if (!field->isEditing()) return false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        // Moves `pos` past one whole character, so a character of several bytes is inserted in one
        // piece: with a two-byte character first, `pos` goes from 0 to 2.
        nextCodepoint(text, pos);
        field->insertText(std::string(text.substr(start, pos - start)));
    }
    return true;
}

bool ViewDriver::pressReturn() {
    // With no first responder the cast gives null, so this answers false just as it does for a
    // responder of another kind.
    auto* field = dynamic_cast<TextField*>(Responder::firstResponder());
    if (!field) return false;
    field->returnKey();
    return true;
}

bool ViewDriver::tapTableRow(TableView* table, IndexPath path) {
    if (!table || path.row < 0 || path.row >= table->numberOfRowsInSection(path.section)) return false;
    // Scrolled without animation, so the row is in place for the tap without time having to pass.
    // The cell is asked for only afterwards.
    table->scrollToRowAtIndexPath(path, TableView::ScrollPosition::None, false);
    TableViewCell* cell = table->cellForRowAtIndexPath(path);
    if (!cell) return false;
    return tap(cell) != nullptr;
}

std::string ViewDriver::describe() const {
    std::string out;
    std::vector<View*> views = visibleViews();
    for (View* v : views) {
        int depth = 0;
        for (View* p = v->superview(); p; p = p->superview()) ++depth;
        Rect f = frameOnDisplay(v);
        char buf[160];
        // The empty string padded to depth * 2 makes the indent. snprintf cuts this part at 159
        // characters; text and state are appended outside the buffer and stay whole. Frames are
        // rounded to tenths, so 33.333 prints as 33.3 and 12.0 as 12.
        std::snprintf(buf, sizeof buf, "%*s%s tag=%d frame=(%g,%g,%g,%g)", depth * 2, "", v->className().c_str(), v->tag(),
                      std::round(f.x() * 10) / 10, std::round(f.y() * 10) / 10, std::round(f.width() * 10) / 10,
                      std::round(f.height() * 10) / 10);
        out += buf;
        if (std::string t = v->displayText(); !t.empty()) out += " text=\"" + t + "\"";
        if (std::string s = v->stateDescription(); !s.empty()) out += " [" + s + "]";
        out += '\n';
    }
    return out;
}

}  // namespace gw
