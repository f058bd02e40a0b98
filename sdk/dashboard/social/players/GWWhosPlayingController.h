#pragma once
// The page "WhosPlaying": the local player's friends who play a game, in sections, each opening the
// friend's profile; reloaded when a friend comes online or goes. With nobody playing and networks not
// linked yet, the page invites the player to import friends from them.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWWhosPlayingController : public GWTableSequenceControllerHelper {
public:
    ~GWWhosPlayingController() override;

    const std::string& applicationName() const { return mApplicationName; }
    void setApplicationName(std::string v) { mApplicationName = std::move(v); }
    const std::string& applicationId() const { return mApplicationId; }
    void setApplicationId(std::string v) { mApplicationId = std::move(v); }
    const std::string& applicationIconUrl() const { return mApplicationIconUrl; }
    void setApplicationIconUrl(std::string v) { mApplicationIconUrl = std::move(v); }
    // The player whose friends are listed; empty: the local player.
    const std::string& userId() const { return mUserId; }
    void setUserId(std::string v) { mUserId = std::move(v); }
    bool performSetter(const std::string& selector, const Value& value) override;

    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool usePlainTableSectionHeaders() override { return true; }
    Ref<View> viewForHeaderInSection(TableView& table, int section) override;
    std::string getNoDataFoundMessage() override {
        return "None of your friends have played this game.  Why don't you tell them about it?";
    }
    Ref<ViewController> getNoDataFoundViewController() override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void friendPresenceDidChange();
    std::string className() const override { return "GWWhosPlayingController"; }

private:
    std::string mApplicationName, mApplicationId, mApplicationIconUrl, mUserId;
    Observation mPresenceObserver;
};

// A friend who plays the game ("WhosPlaying"): picture, name, what he plays now or last played, his
// score in this game and his gamerscore.
class GWWhosPlayingCell : public GWTableCellHelper {
public:
    GWWhosPlayingCell();
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
    GWImageView* profilePictureView() const { return mProfilePictureView.get(); }
    Label* nameLabel() const { return mNameLabel.get(); }
    Label* lastPlayedGameLabel() const { return mLastPlayedGameLabel.get(); }
    Label* gamerScoreLabel() const { return mGamerScoreLabel.get(); }
    Label* appGamerScoreLabel() const { return mAppGamerScoreLabel.get(); }
    Label* onlineLabel() const { return mOnlineLabel.get(); }
    std::string className() const override { return "GWWhosPlayingCell"; }

private:
    Ref<GWImageView> mProfilePictureView;
    Ref<Label> mNameLabel, mLastPlayedGameLabel, mGamerScoreLabel, mAppGamerScoreLabel, mOnlineLabel;
};

}  // namespace gw
