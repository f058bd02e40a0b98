/*
 * Keeps one alert-level window whose container is turned to the status bar, and stacks popups in
 * it, each on its own backdrop. container() makes the window when needed and refreshes its
 * geometry at each call, so present() starts from the current orientation. The view tree is the
 * only record of what is shown: backdropOf() and popups() read it, and dismiss() hides the window
 * once the container is empty.
 */
#include "platform/ui/PopupPresenter.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace gw {
namespace {

// Both are made together in container() and dropped together in reset().
struct PopupState {
    Ref<Window> window;
    Ref<View> container;
};

PopupState& popupState() {
    static PopupState s;
    return s;
}

// The turned full-screen geometry for the current status bar orientation.
void placeContainer(View* c) {
    InterfaceOrientation o = Application::shared().statusBarOrientation();
    Size s = Application::screenSize();
    // The bounds are the size before turning: a 320 × 480 screen in landscape gives 480 × 320,
    // which covers the screen exactly once rotated.
    Size d = isLandscape(o) ? Size{s.height, s.width} : s;
    c->setTransform(AffineTransform::rotation(rotationAngle(o)));
    c->setBounds(Rect(0, 0, d.width, d.height));
    // The centre is in the window's unturned space, so it uses the screen's own size and not the
    // swapped one.
    c->setCenter({s.width / 2, s.height / 2});
}

}  // namespace

View* PopupPresenter::container() {
    PopupState& st = popupState();
    if (!st.window) {
        st.window = make<Window>();
        st.window->setWindowLevel(Window::kLevelAlert);
        st.window->setBackgroundColor(Color::clear());
        st.window->setOpaque(false);
        st.container = make<View>();
        st.container->setOpaque(false);
        st.window->addSubview(st.container);
    }
    // The window covers the whole screen, a tablet's too, so that every popup in it takes touches.
    st.window->setFrame(Rect(Point{0, 0}, Application::screenSize()));
    // Done on every call, so a turn of the status bar since the last popup is picked up.
    placeContainer(st.container.get());
    return st.container.get();
}

void PopupPresenter::present(View* popup, Color dim) {
    if (!popup) return;
    View* c = container();
    Ref<View> backdrop = make<View>(c->bounds());
    backdrop->setBackgroundColor(dim);
    backdrop->setOpaque(false);
    backdrop->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    backdrop->addSubview(popup);
    c->addSubview(backdrop);
    Window* w = popupState().window.get();
    // Only a hidden window is ordered in; a further popup joins the window already showing.
    if (w->isHidden()) {
        w->setHidden(false);
        Application::shared().orderWindow(w);
    }
    // Whatever was being touched underneath loses its touches.
    for (Window* other : Application::shared().windows())
        if (other != w) other->cancelAllTouches(RunLoop::main().now());
}

// A view counts as a popup only when its superview sits directly in the container; anything nested
// deeper gives null.
View* PopupPresenter::backdropOf(const View* popup) {
    PopupState& st = popupState();
    if (!popup || !st.container) return nullptr;
    View* sup = popup->superview();
    return sup && sup->superview() == st.container.get() ? sup : nullptr;
}

void PopupPresenter::dismiss(View* popup) {
    View* backdrop = backdropOf(popup);
    if (!backdrop) return;
    // Holds the popup while its backdrop lets go of it, which may be the last other reference.
    Ref<View> keep(popup);
    popup->removeFromSuperview();
    backdrop->removeFromSuperview();
    PopupState& st = popupState();
    if (st.container->subviews().empty()) st.window->setHidden(true);
}

std::vector<View*> PopupPresenter::popups() {
    std::vector<View*> out;
    PopupState& st = popupState();
    if (!st.container) return out;
    for (auto& b : st.container->subviews())
        for (auto& p : b->subviews()) out.push_back(p.get());
    return out;
}

Window* PopupPresenter::window() { return popupState().window.get(); }

void PopupPresenter::reset() {
    PopupState& st = popupState();
    // The loop runs over a copy of the list, because each removal changes the container's own.
    if (st.container)
        for (auto& b : std::vector<Ref<View>>(st.container->subviews())) b->removeFromSuperview();
    st.container.reset();
    st.window.reset();
}

}  // namespace gw
