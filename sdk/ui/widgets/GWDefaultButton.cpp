/*
 * Styles push buttons with stretched background pictures and a standard title look, and keeps an
 * optional icon beside the title. A button made in code is styled by its constructor from the
 * picture names given, while one from a layout is styled in awakeFromLayout through the virtual
 * setupButton. The icon is a sibling in the same superview, so the button moves and hides it
 * itself, and widens its left content inset to make room for it.
 */
#include "sdk/ui/widgets/GWDefaultButton.h"

#include <cmath>

#include "sdk/core/ButtonGameweave.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

// The title colours a layout leaves at a default: black, white level 0, and the system's blue.
bool isDefaultTitleColor(Color c) {
    // The tolerance is below one step of an 8-bit channel (1/255 is about 0.0039), so it absorbs
    // rounding without matching a neighbouring colour. Opacity counts too: half transparent black
    // is not a default.
    auto same = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 1e-3 && std::abs(a.g - b.g) < 1e-3 && std::abs(a.b - b.b) < 1e-3 && std::abs(a.a - b.a) < 1e-3;
    };
    return same(c, Color::black()) || same(c, Color::rgb(50 / 255.0, 79 / 255.0, 133 / 255.0));
}

}  // namespace

GWDefaultButton::GWDefaultButton(const Rect& frame) : Button(frame) {}

GWDefaultButton::GWDefaultButton(const Rect& frame, const std::string& normalImage, const std::string& hitImage)
    : Button(frame) {
    // setupButton is not called on this path, so a subclass built with picture names gets those
    // pictures and not its own.
    setupBackgroundImage(normalImage, hitImage);
    setupStandardButtonAttributes();
}

// Empty names make setupBackgroundImage return at once, so the button gets no background and keeps
// the given height.
Ref<GWDefaultButton> GWDefaultButton::textButton(const Rect& frame) { return make<GWDefaultButton>(frame, "", ""); }

Ref<GWDefaultButton> GWDefaultButton::greenButton(const Rect& frame) {
    return make<GWDefaultButton>(frame, "GWButtonSmallGreen.png", "GWButtonSmallGreenHit.png");
}

Ref<GWDefaultButton> GWDefaultButton::greenBoderedButton(const Rect& frame) {
    return make<GWDefaultButton>(frame, buttonImageName("Green"), "GWButtonGreenHit.png");
}

Ref<GWDefaultButton> GWDefaultButton::redBorderedButton(const Rect& frame) {
    return make<GWDefaultButton>(frame, "GWButtonRed.png", "GWButtonRedHit.png");
}

std::string GWDefaultButton::buttonImageName(const std::string& stem) {
    return "GWButton" + stem + (GWDashboardHost::current().isLargeScreen() ? "IPad" : "") + ".png";
}

void GWDefaultButton::stretchedBackgrounds(const std::string& normal, const std::string& hit, int leftCap, int topCap,
                                           bool hitState) {
    Ref<Picture> n = GWImageLoader::loadImage(normal);
    Ref<Picture> h = hit.empty() ? nullptr : GWImageLoader::loadImage(hit);
    // A negative left cap stands for half of each picture's own width, so a picture 40 wide gets
    // 20. The two pictures are measured separately and may differ in size.
    if (n) n = n->stretchable(leftCap < 0 ? n->width() / 2 : leftCap, topCap);
    if (h) h = h->stretchable(leftCap < 0 ? h->width() / 2 : leftCap, topCap);
    setBackgroundImage(n, StateNormal);
    // Without a hit picture the pressed state shows the normal one. With hitState false the
    // highlighted background is left as it was.
    if (hitState) setBackgroundImage(h ? h : n, StateHighlighted);
}

void GWDefaultButton::setupBackgroundImage(const std::string& normal, const std::string& hit) {
    if (normal.empty()) return;
    stretchedBackgrounds(normal, hit, -1, 0, true);
    // The button takes the picture's height, so the picture stretches only sideways: a 100 × 30
    // frame with a picture 44 high becomes 100 × 44. If the picture did not load, the frame stays.
    if (Picture* image = backgroundImage(StateNormal)) {
        Rect f = frame();
        Button::setFrame(Rect(f.x(), f.y(), f.width(), image->size().height));
    }
}

void GWDefaultButton::setupStandardButtonAttributes() {
    ButtonGameweave::setTitleShadowOffsetSafe(*this, {0, -1});
    // A colour chosen in the layout is kept, together with its shadow colour; the shadow offset
    // above applies either way.
    if (isDefaultTitleColor(titleColor(StateNormal))) {
        ButtonGameweave::setTitleColorForAllStates(*this, Color::white(1));
        ButtonGameweave::setTitleShadowColorForAllStates(*this, Color::white(0.25));
    }
}

void GWDefaultButton::setupButton() {
    setupBackgroundImage(buttonImageName("Green"), buttonImageName("GreenHit"));
    setupStandardButtonAttributes();
}

// Leaves the background and the height as the layout set them.
void GWTextButton::setupButton() { setupStandardButtonAttributes(); }

void GWGreyButton::setupButton() {
    setupBackgroundImage("GWButtonSmallGrey.png", "GWButtonSmallGreyHit.png");
    setupStandardButtonAttributes();
}

void GWGreenButton::setupButton() {
    setupBackgroundImage("GWButtonSmallGreen.png", "GWButtonSmallGreenHit.png");
    setupStandardButtonAttributes();
}

void GWGreenBorderedButton::setupButton() { GWDefaultButton::setupButton(); }

void GWRedBorderedButton::setupButton() {
    setupBackgroundImage(buttonImageName("Red"), buttonImageName("RedHit"));
    setupStandardButtonAttributes();
}

void GWGreyBorderedButton::setupButton() {
    // Both states use the same picture, so a press does not change the background.
    setupBackgroundImage("GWButtonGrey.png", "GWButtonGrey.png");
    setupStandardButtonAttributes();
}

void GWBevelButton::setupButton() {
    // Calls stretchedBackgrounds directly, so the height from the layout is kept, unlike with
    // setupBackgroundImage.
    stretchedBackgrounds("GWButtonBevel.png", "GWButtonBevelHit.png", 0, 1, true);
    ButtonGameweave::setTitleShadowOffsetSafe(*this, {0, -1});
    if (isDefaultTitleColor(titleColor(StateNormal))) {
        ButtonGameweave::setTitleColorForAllStates(*this, Color::white(1));
        ButtonGameweave::setTitleShadowColorForAllStates(*this, Color::white(0, 0.5));
    }
}

// Caps of 20 keep the picture's left and top edges unstretched. The title look, the height and the
// highlighted background stay as the layout left them.
void GWShadowedGreenButton::setupButton() { stretchedBackgrounds("GWButtonShadowGreen.png", "", 20, 20, false); }

void GWShadowedGreyButton::setupButton() { stretchedBackgrounds("GWButtonShadowGrey.png", "", 20, 20, false); }

void GWDefaultButton::awakeFromLayout() {
    setupButton();
    // adjustTitleForIcon does nothing while the icon has no picture, so this second call catches a
    // picture set after the outlet was connected.
    adjustTitleForIcon();
    setNeedsLayout();
}

bool GWDefaultButton::connectOutlet(const std::string& name, Object* object) {
    auto* icon = dynamic_cast<ImageView*>(object);
    // Returning false for another name or for an object that is not an image view tells the caller
    // that nothing was connected.
    if (name != "iconImageView" || !icon) return false;
    setIconImageView(Ref<ImageView>(icon));
    return true;
}

void GWDefaultButton::setIconImageView(const Ref<ImageView>& icon) {
    mIconImageView = icon;
    adjustTitleForIcon();
    setNeedsLayout();
}

void GWDefaultButton::adjustTitleForIcon() {
    if (!mIconImageView || !mIconImageView->image()) return;
    // The inset is assigned, not added to, so repeated calls do not push the title further: a
    // picture 16 wide always gives 20.
    contentEdgeInsets.left = mIconImageView->image()->size().width + 4;
}

void GWDefaultButton::setFrame(const Rect& frame) {
    Button::setFrame(frame);
    // The icon does not move with the button's frame by itself; the layout asked for here places
    // it again.
    setNeedsLayout();
}

void GWDefaultButton::setHidden(bool hidden) {
    Button::setHidden(hidden);
    // Hiding the button does not reach a sibling view, so the icon would otherwise stay on screen
    // alone.
    if (mIconImageView) mIconImageView->setHidden(hidden);
}

void GWDefaultButton::layoutSubviews() {
    Button::layoutSubviews();
    if (!mIconImageView || !mIconImageView->image()) return;
    Rect f = frame();
    double w = mIconImageView->image()->size().width;
    // The centre is in the superview's space, hence the button's origin is added. For a 120 × 40
    // button at (50, 100) and an icon 16 wide it is (68, 120), which puts the picture's left edge
    // 10 inside the button.
    mIconImageView->setCenter({f.x() + 10 + std::floor(w / 2), f.y() + std::floor(f.height() / 2)});
}

}  // namespace gw
