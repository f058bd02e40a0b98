#pragma once
// A push button: a title, an image and a background picture for each control state.

#include <map>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace gw {

// The phone's numbering. DetailDisclosure: the platform draws it (DetailDisclosureGlyph.h), 29 × 31
// points unless given a frame.
enum class ButtonType { Custom = 0, RoundedRect = 1, DetailDisclosure = 2 };

class Button : public Control {
public:
    explicit Button(const Rect& frame = {}, ButtonType type = ButtonType::Custom);
    static Ref<Button> withType(ButtonType type) { return make<Button>(Rect{}, type); }

    ButtonType buttonType() const { return type_; }

    // Per-state content. A state without its own value shows the normal state's.
    void setTitle(const std::string& title, unsigned state = StateNormal);
    std::string title(unsigned state = StateNormal) const;
    void setTitleColor(Color c, unsigned state = StateNormal);
    Color titleColor(unsigned state = StateNormal) const;
    void setTitleShadowColor(Color c, unsigned state = StateNormal);
    Color titleShadowColor(unsigned state = StateNormal) const;
    void setImage(const Ref<Picture>& image, unsigned state = StateNormal);
    Picture* image(unsigned state = StateNormal) const;
    void setBackgroundImage(const Ref<Picture>& image, unsigned state = StateNormal);
    Picture* backgroundImage(unsigned state = StateNormal) const;

    // What the current state shows.
    std::string currentTitle() const { return title(state()); }
    Color currentTitleColor() const { return titleColor(state()); }
    Picture* currentImage() const { return image(state()); }
    Picture* currentBackgroundImage() const { return backgroundImage(state()); }

    // The label and image view the button places; set fonts and shadows through them.
    Label* titleLabel() const { return titleLabel_.get(); }
    ImageView* imageView() const { return imageView_.get(); }

    EdgeInsets contentEdgeInsets, titleEdgeInsets, imageEdgeInsets;
    // Darkens the image while highlighted (custom buttons without a highlighted image).
    bool adjustsImageWhenHighlighted = true;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string displayText() const override { return currentTitle(); }

protected:
    void stateDidChange() override { setNeedsLayout(); }

private:
    template <typename T>
    static T lookup(const std::map<unsigned, T>& m, unsigned state, T fallback);

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_, shadowColors_;
    std::map<unsigned, Ref<Picture>> images_, backgrounds_;
    Ref<Label> titleLabel_;
    Ref<ImageView> imageView_;
};

}  // namespace gw
