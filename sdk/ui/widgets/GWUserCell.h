#pragma once
// The general row of a player (cell name "User"): picture, name, what the player plays or last
// played, gamerscore and whether the local player follows him; and its variant with a check box
// ("SelectableUser") for pickers. The friends list, the friend picker, the challenge pages and the
// select-user widget show them. The views are made in code. Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"

namespace gw {

class GWImageView;
class GWUserRelationshipIndicator;

class GWUserCell : public GWTableCellHelper {
public:
    static constexpr double kHeight = 54;
    GWUserCell();

    // Fills the row from a GWUser; another object that names itself (GWNamedUser) shows its name only.
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
    // The score and its icon fade out while the list is edited (the delete control takes their place).
    void setEditing(bool editing, bool animated) override;
    void layoutSubviews() override;

    GWImageView* profilePictureView() const { return mProfilePictureView.get(); }
    Label* nameLabel() const { return mNameLabel.get(); }
    Label* lastPlayedGameLabel() const { return mLastPlayedGameLabel.get(); }
    Label* gamerScoreLabel() const { return mGamerScoreLabel.get(); }
    GWUserRelationshipIndicator* relationshipIndicator() const { return mRelationshipIndicator.get(); }
    ImageView* weaveScoreIconImageView() const { return mWeaveScoreIconImageView.get(); }
    Label* relationshipDescription() const { return mRelationshipDescription.get(); }
    ImageView* presenceIcon() const { return mPresenceIcon.get(); }
    Label* onlineLabel() const { return mOnlineLabel.get(); }
    std::string className() const override { return "GWUserCell"; }

private:
    Ref<GWImageView> mProfilePictureView;
    Ref<Label> mNameLabel, mLastPlayedGameLabel, mGamerScoreLabel, mRelationshipDescription, mOnlineLabel;
    Ref<GWUserRelationshipIndicator> mRelationshipIndicator;
    Ref<ImageView> mWeaveScoreIconImageView, mPresenceIcon;
};

class GWSelectableUserCell : public GWUserCell {
public:
    GWSelectableUserCell();
    bool checked() const { return mChecked; }
    // Stores the state and shows the ticked or empty box.
    void setChecked(bool checked);
    ImageView* checkbox() const { return mCheckbox.get(); }
    void layoutSubviews() override;
    std::string className() const override { return "GWSelectableUserCell"; }

private:
    Ref<ImageView> mCheckbox;
    bool mChecked = false;
};

}  // namespace gw
