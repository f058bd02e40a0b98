/*
 * Keeps the content for each control state in maps and shows it through one label and one image
 * view. The setters only store a value and ask for layout; layoutSubviews then looks up the
 * current state's content, hands it to the two subviews and places them. Background pictures and
 * the shapes of the built-in types are painted by draw instead, beneath the subviews. Everything
 * is read through lookup, so the fallback between states is the same throughout.
 */
#include "platform/ui/Button.h"

#include <cmath>

#include "platform/ui/DetailDisclosureGlyph.h"
#include "platform/ui/GraphicsContext.h"

namespace gw {

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {
    setOpaque(false);
    // Both sides must be zero for the standard size to apply; a frame with just one zero side is
    // kept.
    if (type == ButtonType::DetailDisclosure && frame.size.width == 0 && frame.size.height == 0)
        setFrame(Rect(frame.origin.x, frame.origin.y, DetailDisclosureGlyph::kButtonSize.width, DetailDisclosureGlyph::kButtonSize.height));
    titleLabel_ = make<Label>();
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setFont(Font::boldSystem(type == ButtonType::RoundedRect ? 15 : 18));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    imageView_ = make<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    addSubview(imageView_);
    addSubview(titleLabel_);
    if (type == ButtonType::RoundedRect) {
        titleColors_[StateNormal] = Color::rgb(0.196, 0.310, 0.522);
        titleColors_[StateHighlighted] = Color::white(1);
    } else {
        titleColors_[StateNormal] = Color::white(1);
    }
    setNeedsLayout();
}

template <typename T>
T Button::lookup(const std::map<unsigned, T>& m, unsigned state, T fallback) {
    // An entry counts even when its value is empty: a null image set for the highlighted state
    // hides the normal one. With highlighted and selected both on and only a selected entry
    // stored, the exact key and the highlighted part miss, and the selected entry is found before
    // the normal one.
    if (auto it = m.find(state); it != m.end()) return it->second;
    // A combined state falls back to its highlighted, then disabled, then selected part.
    for (unsigned part : {unsigned(StateHighlighted), unsigned(StateDisabled), unsigned(StateSelected)})
        if (state & part)
            if (auto it = m.find(part); it != m.end()) return it->second;
    if (auto it = m.find(StateNormal); it != m.end()) return it->second;
    return fallback;
}

void Button::setTitle(const std::string& t, unsigned s) { titles_[s] = t; setNeedsLayout(); }
std::string Button::title(unsigned s) const { return lookup<std::string>(titles_, s, {}); }
void Button::setTitleColor(Color c, unsigned s) { titleColors_[s] = c; setNeedsLayout(); }
Color Button::titleColor(unsigned s) const { return lookup(titleColors_, s, Color::white(1)); }
void Button::setTitleShadowColor(Color c, unsigned s) { shadowColors_[s] = c; setNeedsLayout(); }
Color Button::titleShadowColor(unsigned s) const { return lookup(shadowColors_, s, Color::clear()); }
void Button::setImage(const Ref<Picture>& i, unsigned s) { images_[s] = i; setNeedsLayout(); }
// The Ref returned by lookup ends here, but the map still holds the picture, so the pointer lasts
// until that state's entry is replaced or the button dies.
Picture* Button::image(unsigned s) const { return lookup<Ref<Picture>>(images_, s, nullptr).get(); }
void Button::setBackgroundImage(const Ref<Picture>& i, unsigned s) { backgrounds_[s] = i; setNeedsLayout(); }
Picture* Button::backgroundImage(unsigned s) const { return lookup<Ref<Picture>>(backgrounds_, s, nullptr).get(); }

void Button::layoutSubviews() {
    unsigned s = state();
    titleLabel_->setText(title(s));
    titleLabel_->setTextColor(titleColor(s));
    titleLabel_->setShadowColor(titleShadowColor(s));
    Picture* img = image(s);
    imageView_->setImage(Ref<Picture>(img));
    // Equal pointers mean that the highlighted state has no picture of its own, so dimming is what
    // shows the press.
    imageView_->setAlpha(img && isHighlighted() && adjustsImageWhenHighlighted && image(StateHighlighted) == image(StateNormal) ? 0.6 : 1);

    Rect content = bounds();
    content = Rect(content.x() + contentEdgeInsets.left, content.y() + contentEdgeInsets.top,
                   content.width() - contentEdgeInsets.left - contentEdgeInsets.right,
                   content.height() - contentEdgeInsets.top - contentEdgeInsets.bottom);
    Size imageSize = img ? img->size() : Size{0, 0};
    Size titleSize = titleLabel_->text().empty() ? Size{0, 0} : titleLabel_->sizeThatFits(content.size);
    // The picture keeps its full size and the title gives way: in a content width of 100, a
    // 30-wide picture leaves a 90-wide title 70. The max stops the width from going negative when
    // the picture alone is too wide.
    titleSize.width = std::min(titleSize.width, std::max(0.0, content.width() - imageSize.width));
    // Picture then title, centred together.
    double total = imageSize.width + titleSize.width;
    // Rounded down to a whole point: a total of 45 in a width of 100 starts at 27, not 27.5.
    double x = content.x() + std::floor((content.width() - total) / 2);
    // These insets move the picture by the full difference of opposite sides and never resize it:
    // left 10 and right 0 shift it 10 points right, while equal values cancel out.
    imageView_->setFrame(Rect(x + imageEdgeInsets.left - imageEdgeInsets.right,
                              content.y() + std::floor((content.height() - imageSize.height) / 2) + imageEdgeInsets.top -
                                  imageEdgeInsets.bottom,
                              imageSize.width, imageSize.height));
    titleLabel_->setFrame(Rect(x + imageSize.width + titleEdgeInsets.left - titleEdgeInsets.right,
                               content.y() + std::floor((content.height() - titleSize.height) / 2) + titleEdgeInsets.top -
                                   titleEdgeInsets.bottom,
                               titleSize.width, titleSize.height));
    imageView_->setHidden(!img);
    titleLabel_->setHidden(titleLabel_->text().empty());
}

Size Button::sizeThatFits(Size) const {
    if (type_ == ButtonType::DetailDisclosure) return DetailDisclosureGlyph::kButtonSize;
    unsigned s = state();
    Size t = title(s).empty() ? Size{0, 0} : titleLabel_->font().sizeOf(title(s), 0);
    Size i = image(s) ? image(s)->size() : Size{0, 0};
    Size b = backgroundImage(s) ? backgroundImage(s)->size() : Size{0, 0};
    // The background sets a minimum size: a 60 × 18 title beside a 20 × 20 picture needs 80 × 20
    // without insets, but a 100 × 44 background raises that to 100 × 44. Title and image insets
    // are not counted, as they only shift.
    Size fit{t.width + i.width + contentEdgeInsets.left + contentEdgeInsets.right,
             std::max(t.height, i.height) + contentEdgeInsets.top + contentEdgeInsets.bottom};
    return {std::max(fit.width, b.width), std::max(fit.height, b.height)};
}

void Button::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    // A background picture replaces the type's own shape, so a rounded or disclosure button with
    // one draws neither box nor glyph.
    if (Picture* bg = currentBackgroundImage()) {
        ctx.drawImage(*bg, b);
    } else if (type_ == ButtonType::RoundedRect) {
        ctx.setFillColor(isHighlighted() ? Color::rgb(0.0, 0.4, 0.9) : Color::white(1));
        ctx.setStrokeColor(Color::white(0.55));
        ctx.setLineWidth(1);
        ctx.beginPath();
        ctx.addRoundedRect(b.insetBy(0.5, 0.5), 9);
        ctx.fillAndStrokePath();
    } else if (type_ == ButtonType::DetailDisclosure) {
        DetailDisclosureGlyph::draw(ctx, b, isHighlighted());
    }
    if (isHighlighted() && type_ == ButtonType::Custom && !currentBackgroundImage() && !currentImage()) {
        // A custom button without pictures still shows that it is pressed.
        ctx.setFillColor(Color::white(1, 0.25));
        ctx.fillRect(b);
    }
}

}  // namespace gw
