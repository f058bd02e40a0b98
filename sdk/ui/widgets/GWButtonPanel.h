#pragma once
// A fixed number of button slots laid out in a centred grid, empty slots filled with placeholders (the
// empty-slot picture, or blank views), with an optional header centred above them. Slots that do not
// fit are hidden, not removed. Main thread only.

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace gw {

// One filled slot: the button at its own size, and a picture laid over it (null: none).
class GWButtonPanelEntry : public View {
public:
    static Ref<GWButtonPanelEntry> entryWithButton(const Ref<Button>& button);
    Button* button() const { return mButton.get(); }
    ImageView* decoration() const { return mDecoration.get(); }
    void replaceDecoration(const Ref<Picture>& image);

private:
    Ref<Button> mButton;
    Ref<ImageView> mDecoration;
};

class GWButtonPanel : public View {
public:
    GWButtonPanel(const Rect& frame, int maxButtonCount, Size buttonSize, Size buttonSpacing, const Ref<Picture>& emptyImage);
    static Ref<GWButtonPanel> panelWithFrame(const Rect& frame, int maxButtonCount, Size buttonSize, Size buttonSpacing,
                                             const Ref<Picture>& emptyImage);

    void configureMaxButtonCount(int maxButtonCount, Size buttonSize, Size buttonSpacing, const Ref<Picture>& emptyImage);
    // Puts `button` in slot `position` (its old view leaves the panel).
    void setButton(const Ref<Button>& button, size_t position);
    void removeAllButtons();
    // A larger count adds placeholders; a smaller one removes nothing.
    void setMaxButtons(int count);
    // Every entry holding `button` disables it and shows `image` over it.
    void disableButton(Button* button, const Ref<Picture>& image);
    void setHeaderView(const Ref<View>& header);
    const std::vector<Ref<View>>& buttons() const { return mButtons; }

    bool centeredVertically = false;
    int fixedNumColumns = 0;
    bool withNavBar = false;

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;

private:
    void addPlaceholderButtons();

    int mMaxButtonCount = 0;
    Size mButtonSize, mButtonSpacing;
    Ref<Picture> mEmptyButtonSlotImage;
    std::vector<Ref<View>> mButtons;
    Ref<View> mHeaderView;
};

}  // namespace gw
