/*
 * Builds the shared pieces of the account pages. A page takes its size from pageBounds, makes its
 * root with background, then adds labels, fields and buttons, each attached to the given parent
 * before it is returned. Nothing is kept here between calls.
 */
#include "sdk/accounts/flows/GWAccountViews.h"

#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/widgets/GWSmallControls.h"

namespace gw::GWAccountViews {

Rect pageBounds() {
    GWDashboardHost& host = GWDashboardHost::current();
    Rect b = host.dashboardBounds();
    // The part of the page above the content frame's bottom edge when the frame is not full screen.
    double padding = host.isLargeScreen() ? 55 : host.isInLandscapeMode() ? 40 : 50;
    // A 480 by 320 landscape dashboard that is not a large screen gives 468 by 268, the height
    // being 320 - 12 - 40. The large-screen test comes first, so such a screen uses 55 in either
    // orientation.
    return Rect(0, 0, b.width() - 12, b.height() - 12 - padding);
}

Ref<View> background(const Rect& bounds) {
    auto view = make<GWUnframedIntroPatternedGradientView>();
    view->setFrame(bounds);
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    return view;
}

Ref<Label> label(View* parent, const Rect& frame, const std::string& text, double size, bool bold,
                 TextAlignment alignment) {
    auto l = make<Label>(frame);
    l->setText(text);
    l->setFont(bold ? Font::boldSystem(size) : Font::system(size));
    l->setTextColor(Color::rgb(0.12, 0.2, 0.16));
    l->setBackgroundColor(Color::clear());
    l->setTextAlignment(alignment);
    l->setNumberOfLines(0);
    l->setAutoresizingMask(FlexibleWidth);
    parent->addSubview(l);
    return l;
}

Ref<TextField> field(View* parent, const Rect& frame, int tag, const std::string& placeholder, bool secure) {
    auto f = make<TextField>(frame);
    // The forms reach their input through this tag, so it must be unique within a page.
    f->setTag(tag);
    f->setPlaceholder(placeholder);
    f->setSecureTextEntry(secure);
    f->setBorderStyle(TextField::BorderStyle::RoundedRect);
    f->setFont(Font::system(15));
    f->setAutoresizingMask(FlexibleWidth);
    parent->addSubview(f);
    return f;
}

Ref<GWDefaultButton> button(View* parent, const Rect& frame, const std::string& title, const void* target,
                            std::function<void()> action, bool red) {
    Ref<GWDefaultButton> b = red ? GWDefaultButton::redBorderedButton(frame) : GWDefaultButton::greenBoderedButton(frame);
    b->setTitle(title);
    // The closure takes over `action`, so whatever that captures must still exist when the button
    // is tapped. An empty `action` would throw at the tap.
    b->addTarget(target, [action = std::move(action)](Control&) { action(); }, TouchUpInside);
    parent->addSubview(b);
    return b;
}

}  // namespace gw::GWAccountViews
