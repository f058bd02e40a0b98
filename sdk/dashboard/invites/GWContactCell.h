#pragma once
// The row of an address-book contact chosen for an invitation ("Contact"): the person's picture (or
// the other-player default), name, and the number or address the invitation goes to with a phone or
// mail mark; and its variant with a check box for the contact picker ("SelectableContact"). Views are
// made in code. Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWContactCell : public GWTableCellHelper {
public:
    static constexpr double kHeight = 54;
    GWContactCell();
    bool hasConstantHeight() const override { return true; }
    void onResourceChanged(Object* resource) override;
    void layoutSubviews() override;

    GWImageView* profilePictureView() const { return mProfilePictureView.get(); }
    Label* nameLabel() const { return mNameLabel.get(); }
    Label* numberOrEmail() const { return mNumberOrEmail.get(); }
    ImageView* phoneOrEmailIcon() const { return mPhoneOrEmailIcon.get(); }
    std::string className() const override { return "GWContactCell"; }

private:
    Ref<GWImageView> mProfilePictureView;
    Ref<Label> mNameLabel, mNumberOrEmail;
    Ref<ImageView> mPhoneOrEmailIcon;
};

class GWSelectableContactCell : public GWContactCell {
public:
    GWSelectableContactCell();
    bool checked() const { return mChecked; }
    // Stores the state and shows the ticked or empty box.
    void setChecked(bool checked);
    ImageView* checkbox() const { return mCheckbox.get(); }
    void layoutSubviews() override;
    std::string className() const override { return "GWSelectableContactCell"; }

private:
    Ref<ImageView> mCheckbox;
    bool mChecked = false;
};

}  // namespace gw
