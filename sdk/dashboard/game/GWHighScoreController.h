#pragma once
// One leaderboard's scores ("HighScore"): everyone's and the friends' for the chosen time scope (tabs
// "All Time", "Today", "This week"), merged with the leaderboard's Game Center scores where Game
// Center is in use; a map button opens the scores near the player ("Mapping"). Offline it lists the
// player's scores from the offline store under one tab "My Scores". The leaderboard list (or the
// facade) sets the leaderboard and the game's profile before pushing it. Main thread only.
//
// A load sends the friends' and the global request together and shows the list once both have
// answered and Game Center's scores of the scope have loaded; a tab change while a load is out starts
// no second one. A failed request ends the load quietly and leaves the list as it was.

#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/scores/GWLeaderboard.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "sdk/ui/widgets/GWUserRelationshipIndicator.h"

namespace gw {

class GWHighScore;
class GWLeaderboard;

class GWHighScoreController : public GWTableSequenceControllerHelper, public GWProfileFrame {
public:
    // The day count sent for each time scope (0: all time).
    static constexpr unsigned kTimeScopeConversion[3] = {1, 7, 0};

    ~GWHighScoreController() override;

    GWLeaderboard* leaderboard() const { return mLeaderboard.get(); }
    void setLeaderboard(const Ref<GWLeaderboard>& board) { mLeaderboard = board; }
    GWGameProfilePageInfo* gameProfileInfo() const { return mGameProfileInfo.get(); }
    void setGameProfileInfo(const Ref<GWGameProfilePageInfo>& info) { mGameProfileInfo = info; }
    unsigned timeScope() const { return mTimeScope; }
    bool loadingInProcess() const { return mLoadingInProcess; }
    // A plain property; nothing in this page reads it.
    bool gameCenterLoadFinished() const { return mGameCenterLoadFinished; }
    void setGameCenterLoadFinished(bool finished) { mGameCenterLoadFinished = finished; }
    // The map button on the navigation bar (null while it is not offered: offline, or location
    // sharing off).
    Button* mapButton() const { return mMapButton.get(); }

    // Tab callbacks.
    void setTimeScopingAll();
    void setTimeScopingDay();
    void setTimeScopingWeek();
    void nullyMethod() {}
    void clickedMap();
    // Sent by a cell's download button.
    void downloadBlobForHighScore(GWHighScore* score);
    void profileUsersChanged(GWUser* user, GWUser* comparedToUser) override;
    // "setLeaderboardId" (the dashboard's launch on a leaderboard): the stored board of that id.
    bool performSetter(const std::string& selector, const Value& value) override;

    bool allowPagination() override { return false; }
    bool usePlainTableSectionHeaders() override { return true; }
    std::optional<std::string> getTableHeaderControllerName() override { return "TabbedPageHeader"; }
    std::string getNoDataFoundMessage() override { return mNoDataFoundMessage; }
    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void onTableHeaderCreated(Object* header) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWHighScoreController"; }

    void onGlobalLoadSuccess(GWPaginatedSeries& series);
    void onFriendsLoadSuccess(GWPaginatedSeries& series);
    void onLoadFailed(Object*);
    // Game Center's scores of some leaderboard have loaded: a load that waited only for them ends.
    void gameCenterScoresLoaded(const Notification& n);
    void onBlobDownloadedForHighScore(Object* score);
    void onBlobFailedDownloading(Object*);

private:
    void setTimeScope(unsigned scope);
    void checkLoadFinished();

    Ref<GWLeaderboard> mLeaderboard;              // retained
    Ref<GWGameProfilePageInfo> mGameProfileInfo;  // retained
    std::string mNoDataFoundMessage;
    Ref<GWPaginatedSeries> mGlobalResources, mFriendsResources;  // the halves of one load
    unsigned mTimeScope = 2;
    bool mLoadingInProcess = false;
    bool mGameCenterLoadFinished = false;
    Ref<Button> mMapButton;
    Observation mGameCenterObserver;
};

// One score's row ("HighScore"): picture, "rank. name", score, distance, whether the player follows the
// scorer, and a download button for a score with attached data. A Game Center score shows its player's alias, loaded when not known.
class GWHighScoreCell : public GWTableCellHelper {
public:
    static constexpr double kMilesToKilometres = 1.6093444978925633;

    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
    // The download button's action.
    void downloadBlobClicked();
    std::string className() const override { return "GWHighScoreCell"; }

    GWImageView* profilePictureView() const { return mProfilePictureView.get(); }
    Label* nameLabel() const { return mNameLabel.get(); }
    Label* distLabel() const { return mDistLabel.get(); }
    Label* scoreLabel() const { return mScoreLabel.get(); }
    ImageView* disclosureIndicator() const { return mDisclosureIndicator.get(); }
    Button* downloadBlobButton() const { return mDownloadBlobButton.get(); }
    GWUserRelationshipIndicator* relationshipIndicator() const { return mRelationshipIndicator.get(); }

private:
    // The score label ends 10 points left of `stop`.
    void setScoreLabelRightEdge(const View& stop);

    Ref<GWImageView> mProfilePictureView;
    Ref<Label> mNameLabel, mDistLabel, mScoreLabel;
    Ref<ImageView> mDisclosureIndicator;
    Ref<Button> mDownloadBlobButton;
    Ref<GWUserRelationshipIndicator> mRelationshipIndicator;
};

}  // namespace gw
