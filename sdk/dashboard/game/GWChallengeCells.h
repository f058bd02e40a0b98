#pragma once
// The rows of the challenge pages. Each cell builds its views in code and finds them by tag:
// - "ChallengeToUser" (a GWChallengeToUser of the pending and history lists): 1 the "sent" mark,
//   2 the challenge's title, 3 the message (or the description), 4 the other player's picture,
//   5 the status icon (new, won, lost, tied), 8 "From <challenger>" or "To <recipient>". Showing a
//   new received challenge of the running game lowers the unviewed-challenge count once.
// - "ChallengeSent" (a GWChallenge the player sent): 1 the icon, 2 the title, 3 the description.
// - "ChallengeDetail" (a recipient of the detail page): 1 the picture, 2 the name, 4 the result icon,
//   5 the result, 7 the attempts ("1 try", "2 tries") of a multi-attempt challenge.
// - "ChallengeDefinitionStats" (a challenge type): wins, losses and ties, or the two players' wins
//   with a mark beside the leader.
// Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWChallengeToUserCell : public GWTableCellHelper {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
    std::string className() const override { return "GWChallengeToUserCell"; }
};

class GWChallengeSentCell : public GWTableCellHelper {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
    std::string className() const override { return "GWChallengeSentCell"; }
};

class GWChallengeDetailCell : public GWTableCellHelper {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
    std::string className() const override { return "GWChallengeDetailCell"; }
};

class GWChallengeDefinitionStatsCell : public GWTableCellHelper {
public:
    // The colour of the leader's number.
    static Color winnerColor() { return Color::rgb(6 / 255.0, 37 / 255.0, 11 / 255.0); }

    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
    std::string className() const override { return "GWChallengeDefinitionStatsCell"; }

    Label* titleLabel() const { return mTitleLabel.get(); }
    GWImageView* challengeIcon() const { return mChallengeIcon.get(); }
    Label* winsLabel() const { return mWinsLabel.get(); }
    Label* winsHeader() const { return mWinsHeader.get(); }
    Label* lossesOrComparisonLabel() const { return mLossesOrComparisonLabel.get(); }
    Label* lossesOrComparisonHeader() const { return mLossesOrComparisonHeader.get(); }
    Label* tiesLabel() const { return mTiesLabel.get(); }
    Label* tiesHeader() const { return mTiesHeader.get(); }
    ImageView* winnerIcon() const { return mWinnerIcon.get(); }

private:
    Ref<Label> mTitleLabel, mWinsLabel, mWinsHeader, mLossesOrComparisonLabel, mLossesOrComparisonHeader, mTiesLabel, mTiesHeader;
    Ref<GWImageView> mChallengeIcon;
    Ref<ImageView> mWinnerIcon;
    Rect mWinsHeaderFrame, mSecondHeaderFrame;  // the headers' frames before a leader moves one
};

}  // namespace gw
