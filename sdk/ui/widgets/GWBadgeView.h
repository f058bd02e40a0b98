#pragma once
// The small pill that shows a count over a tab or a button: a left cap, a stretched centre and a right
// cap from three bundle images, with the number in white bold text. It hides while the number is 0
// and grows sideways, staying centred, to fit longer numbers; it is never smaller than 29 × 29.

#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace gw {

class GWBadgeView : public View {
public:
    static Size minimumSize() { return {29, 29}; }
    static Ref<GWBadgeView> redBadge();
    static Ref<GWBadgeView> greenBadge();

    // A badge of zero size (raised to the minimum) from three bundle image names; hidden.
    GWBadgeView(const std::string& leftImage, const std::string& rightImage, const std::string& centerImage);

    // Shows the number's decimal text.
    void setValue(int value);
    // The integer value of the text shown.
    int value() const;
    // Widens or narrows the badge about its centre by the text's width beyond the label's; hidden
    // exactly when the text is "0".
    void setValueText(const std::string& text);
    Label* label() const { return mValueLabel.get(); }

    // Never smaller than the minimum in either direction, nor, while a count shows, too narrow for it.
    void setFrame(const Rect& frame) override;

private:
    // The frame raised to the minimum.
    void applyFrame(const Rect& frame);
    Ref<ImageView> mLeftCap, mRightCap, mCenter;
    Ref<Label> mValueLabel;
};

}  // namespace gw
