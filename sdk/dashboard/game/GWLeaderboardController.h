#pragma once
// A game's leaderboards ("Leaderboard"), fetched in comparison form while the framed navigation
// compares two players; a tap opens the leaderboard's scores ("HighScore"). The game profile page
// hands it the game's profile. Main thread only.

#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWLeaderboardController : public GWTableSequenceControllerHelper, public GWProfileFrame {
public:
    GWGameProfilePageInfo* gameProfileInfo() const { return mGameProfileInfo.get(); }
    void setGameProfileInfo(const Ref<GWGameProfilePageInfo>& info) { mGameProfileInfo = info; }
    bool isComparison() const { return mIsComparison; }

    void profileUsersChanged(GWUser* user, GWUser* comparedToUser) override;
    bool supportsComparison() const { return false; }

    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    std::string getNoDataFoundMessage() override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    // The bar names the page, as the game's hub names its button.
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWLeaderboardController"; }

private:
    Ref<GWGameProfilePageInfo> mGameProfileInfo;  // retained
    bool mIsComparison = false;
};

// One leaderboard's row: its name.
class GWLeaderboardCell : public GWTableCellHelper {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    bool hasConstantHeight() const override { return true; }
    void onResourceChanged(Object* resource) override;
    // The title starts where the icon would be when there is no picture in it, and reaches the row's right.
    void layoutSubviews() override;
    Label* titleLabel() const { return mTitleLabel.get(); }
    ImageView* leaderboardIcon() const { return mLeaderboardIcon.get(); }
    std::string className() const override { return "GWLeaderboardCell"; }

private:
    Ref<Label> mTitleLabel;
    Ref<ImageView> mLeaderboardIcon;
};

}  // namespace gw
