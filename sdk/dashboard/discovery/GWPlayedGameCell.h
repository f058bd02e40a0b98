#pragma once
// A game in a list of games ("PlayedGame"): icon, name, how many of the player's friends have it,
// and the gamer score the player earned in it; listed for another player, both scores side by side
// with the higher one marked, or, when the player lacks the game, a cart that opens its description.
// 56 points high. Main thread only.

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWPlayedGame;

class GWPlayedGameCell : public GWTableCellHelper {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    bool hasConstantHeight() const override { return true; }
    void onResourceChanged(Object* resource) override;

    // The cart's action: the game's description page on the owner's stack.
    void showIPurchasePage();
    // The game's store page, opened by the platform.
    void showAppStorePage();

    Label* nameLabel() const { return mNameLabel.get(); }
    Label* friendsWithAppLabel() const { return mFriendsWithAppLabel.get(); }
    GWImageView* iconView() const { return mIconView.get(); }
    View* firstStatView() const { return mFirstStatView.get(); }
    View* secondStatView() const { return mSecondStatView.get(); }
    Label* firstGamerScoreLabel() const { return mFirstGamerScoreLabel.get(); }
    Label* secondGamerScoreLabel() const { return mSecondGamerScoreLabel.get(); }
    GWImageView* firstGamerScoreIcon() const { return mFirstGamerScoreIcon.get(); }
    GWImageView* secondGamerScoreIcon() const { return mSecondGamerScoreIcon.get(); }
    GWImageView* firstFavoritedIcon() const { return mFirstFavoritedIcon.get(); }
    GWImageView* secondFavoritedIcon() const { return mSecondFavoritedIcon.get(); }
    GWImageView* comparisonDividerIcon() const { return mComparisonDividerIcon.get(); }
    Button* shoppingCartButton() const { return mShoppingCartButton.get(); }
    const std::string& clientApplicationId() const { return mClientApplicationId; }
    std::string className() const override { return "GWPlayedGameCell"; }

private:
    GWPlayedGame* game() const;

    Ref<Label> mNameLabel, mFriendsWithAppLabel, mFirstGamerScoreLabel, mSecondGamerScoreLabel;
    Ref<GWImageView> mIconView, mFirstGamerScoreIcon, mSecondGamerScoreIcon, mFirstFavoritedIcon, mSecondFavoritedIcon,
        mComparisonDividerIcon, mMiniScreenshotOneView, mMiniScreenshotTwoView;
    Ref<View> mFirstStatView, mSecondStatView;
    Ref<Button> mShoppingCartButton;
    std::string mClientApplicationId;
};

}  // namespace gw
