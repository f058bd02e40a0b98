#pragma once
// The rows of the achievement list ("AchievementProgressionList" and "AchievementCompareList"), built
// in code:
// - GWAchievementProgressionList: the player's icon, title, description, gamerscore and, between 1 %
//   and 100 % (exclusive), a progress bar with a bubble over its end showing the whole percent. Secret
//   achievements without progress read "Secret".
// - GWAchievementCompareListCell: the same achievement for two players: the compared player's state
//   in the first icon, the player's in the second (one icon when not comparing); the texts take the
//   room left of the gamerscore and the row grows with the description.
// Main thread only.

#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWAchievementCompareListCell : public GWTableCellHelper {
public:
    static constexpr const char* kSecretTitle = "Secret";
    static constexpr const char* kSecretDescription = "You must unlock this achievement to view its description.";

    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    void onResourceChanged(Object* resource) override;
    std::string className() const override { return "GWAchievementCompareListCell"; }

    Label* titleLabel() const { return mTitleLabel.get(); }
    Label* descriptionLabel() const { return mDescriptionLabel.get(); }
    View* firstIconContainer() const { return mFirstIconContainer.get(); }
    View* secondIconContainer() const { return mSecondIconContainer.get(); }
    GWImageView* firstUnlockedIcon() const { return mFirstUnlockedIcon.get(); }
    GWImageView* secondUnlockedIcon() const { return mSecondUnlockedIcon.get(); }
    View* gamerScoreContainer() const { return mGamerScoreContainer.get(); }
    Label* gamerScoreLabel() const { return mGamerScoreLabel.get(); }

private:
    Ref<Label> mTitleLabel, mDescriptionLabel, mGamerScoreLabel;
    Ref<View> mFirstIconContainer, mSecondIconContainer, mGamerScoreContainer;
    Ref<GWImageView> mFirstUnlockedIcon, mSecondUnlockedIcon;
};

class GWAchievementProgressionList : public GWTableCellHelper {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    void onResourceChanged(Object* resource) override;
    void layoutSubviews() override;
    std::string className() const override { return "GWAchievementProgressionList"; }

    Label* titleLabel() const { return mTitleLabel.get(); }
    Label* descriptionLabel() const { return mDescriptionLabel.get(); }
    GWImageView* unlockedIcon() const { return mUnlockedIcon.get(); }
    Label* gamerScoreLabel() const { return mGamerScoreLabel.get(); }
    GWImageView* progressBackground() const { return mProgressBackground.get(); }
    GWImageView* progressBar() const { return mProgressBar.get(); }
    View* progressionBubbleContainer() const { return mProgressionBubbleContainer.get(); }
    Label* progressAmountBubbleLabel() const { return mProgressAmountBubbleLabel.get(); }
    View* gamerScoreContainer() const { return mGamerScoreContainer.get(); }
    bool textNeedsRearrangement() const { return mTextNeedsRearrangement; }

private:
    Ref<Label> mTitleLabel, mDescriptionLabel, mGamerScoreLabel, mProgressAmountBubbleLabel;
    Ref<GWImageView> mUnlockedIcon, mProgressBackground, mProgressBar;
    Ref<View> mProgressionBubbleContainer, mGamerScoreContainer;
    bool mTextNeedsRearrangement = false;
    double mPercentComplete = 0;  // 0 to 100
};

}  // namespace gw
