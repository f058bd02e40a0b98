#pragma once
// The dashboard's push buttons: a stretchable background image per state (half the image's width as
// the left cap) and white titles with a dark shadow where the layout left the title colour at a
// default; optionally an icon left of the title. Each subclass styles itself its own way when made
// from a layout (setupButton). Main thread only.

#include <string>

#include "platform/ui/Button.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

class GWDefaultButton : public Button, public GWLayoutDecodable, public GWLayoutOwner {
public:
    explicit GWDefaultButton(const Rect& frame = {});
    // The background images by bundle name (empty: none; no hit image: the normal one for both) and
    // the standard title look.
    GWDefaultButton(const Rect& frame, const std::string& normalImage, const std::string& hitImage);

    static Ref<GWDefaultButton> textButton(const Rect& frame);
    static Ref<GWDefaultButton> greenButton(const Rect& frame);
    static Ref<GWDefaultButton> greenBoderedButton(const Rect& frame);
    static Ref<GWDefaultButton> redBorderedButton(const Rect& frame);
    // "GWButton<stem>IPad.png" on a large screen, else "GWButton<stem>.png".
    static std::string buttonImageName(const std::string& stem);

    // The icon beside the title (a sibling of the button; null when none). Retained.
    ImageView* iconImageView() const { return mIconImageView.get(); }
    void setIconImageView(const Ref<ImageView>& icon);

    // Styles a button made from a layout; the base styles it as a green bordered button.
    virtual void setupButton();
    void awakeFromLayout() override;
    bool connectOutlet(const std::string& name, Object* object) override;

    void setFrame(const Rect& frame) override;
    // Hides or shows the icon with the button.
    void setHidden(bool hidden) override;
    void layoutSubviews() override;

protected:
    void setupBackgroundImage(const std::string& normal, const std::string& hit);
    // Shadow offset (0, -1); default title colours become white over a dark grey shadow.
    void setupStandardButtonAttributes();
    void stretchedBackgrounds(const std::string& normal, const std::string& hit, int leftCap, int topCap, bool hitState);

private:
    void adjustTitleForIcon();
    Ref<ImageView> mIconImageView;
};

#define GW_BUTTON_CLASS(Name)                                          \
    class Name : public GWDefaultButton {                              \
    public:                                                            \
        using GWDefaultButton::GWDefaultButton;                        \
        void setupButton() override;                                   \
    };
GW_BUTTON_CLASS(GWTextButton)
GW_BUTTON_CLASS(GWGreyButton)
GW_BUTTON_CLASS(GWGreenButton)
GW_BUTTON_CLASS(GWGreenBorderedButton)
GW_BUTTON_CLASS(GWRedBorderedButton)
GW_BUTTON_CLASS(GWGreyBorderedButton)
GW_BUTTON_CLASS(GWBevelButton)
GW_BUTTON_CLASS(GWShadowedGreenButton)
GW_BUTTON_CLASS(GWShadowedGreyButton)
#undef GW_BUTTON_CLASS

}  // namespace gw
