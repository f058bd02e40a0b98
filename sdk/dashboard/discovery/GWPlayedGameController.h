#pragma once
// "PlayedGame": a list of games. Scope 0 (the default): the games the page's player played, or those
// they marked as favourite (two tabs), compared with the local player; scope 1: the games the local
// player's friends play; scope 2: a discovery page of the server by name (featured games, categories,
// news and an image banner shown above the list). On the discovery page "weave_five" a "Shuffle"
// button, and a shake of the device (while shown the page takes the accelerometer's samples every
// 0.1 s), load a new selection; a shake while one loads is ignored, and shaking works again a second
// after it shows. Main thread only.

#include <array>
#include <optional>
#include <string>

#include "platform/ui/Accelerometer.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWUser;

class GWPlayedGameController : public GWTableSequenceControllerHelper, public GWBannerProvider, public GWProfileFrame,
                               public AccelerometerDelegate {
public:
    static constexpr const char* kShufflePageName = "weave_five";
    // The accelerometer's interval while the shuffle page is shown, and the samples kept per axis.
    static constexpr double kShakeUpdateInterval = 0.1;
    static constexpr size_t kShakeSamples = 10;

    ~GWPlayedGameController() override;

    int scope() const { return mScope; }
    void setScope(int scope) { mScope = scope; }
    const std::string& targetDiscoveryPageName() const { return mTargetDiscoveryPageName; }
    // Also sets the scope to 2.
    void setTargetDiscoveryPageName(const std::string& name);
    bool inFavoriteTab() const { return mInFavoriteTab; }
    bool reloadWhenShownNext() const { return mReloadWhenShownNext; }
    Object* headerBannerResource() const { return mHeaderBannerResource.get(); }
    bool isShakeEnabled() const { return mEnableShake; }
    // The loader's parameters: "scope", "targetDiscoveryPageName".
    bool performSetter(const std::string& selector, const Value& value) override;

    // The framed navigation changed its players: the list is loaded again.
    void profileUsersChanged(GWUser* user, GWUser* comparedToUser) override;
    // The tabs of scope 0.
    void onAllGamesSelected();
    void onFavoriteGamesSelected();
    // A sample of the accelerometer: an axis whose last 10 samples went above 1 and below -1 shakes,
    // and a shake shuffles on "weave_five" unless a selection is loading.
    void didAccelerate(Accelerometer& accelerometer, const Acceleration& acceleration) override;
    // The "Shuffle" button.
    void weaveFiveShuffle();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void hideLoadingScreen() override;

    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool usePlainTableSectionHeaders() override { return true; }
    std::optional<std::string> getTableHeaderControllerName() override;
    void onTableHeaderCreated(Object* header) override;
    std::optional<std::string> getLeadingCellControllerNameForSection(GWTableSectionDescription* section) override;
    void onLeadingCellWasLoaded(TableViewCell* cell, GWTableSectionDescription* section) override;
    void onBeforeResourcesProcessed(GWPaginatedSeries* series) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    std::string getNoDataFoundMessage() override;

    bool isBannerAvailableNow() override { return mHeaderBannerResource != nullptr; }
    std::string bannerCellControllerName() override { return "GameDiscoveryImageHyperlink"; }
    Ref<Object> getBannerResource() override { return mHeaderBannerResource; }
    void onBannerClicked() override;

    std::string className() const override { return "GWPlayedGameController"; }

private:
    GWUser* contextUser() const;
    bool isShufflePage() const { return mTargetDiscoveryPageName == kShufflePageName; }
    // Opens what `resource` (the row at `path`; row -1 for the banner) stands for; false when nothing
    // was pushed.
    bool openResource(Object* resource, IndexPath path);

    int mScope = 0;
    std::string mTargetDiscoveryPageName;
    Ref<Object> mHeaderBannerResource;
    bool mInFavoriteTab = false;
    bool mReloadWhenShownNext = false;
    bool mEnableShake = false;
    bool mVisible = false;
    // The last samples of each axis, newest first.
    std::array<float, kShakeSamples> mPreviousX{}, mPreviousY{}, mPreviousZ{};
    // The accelerometer's settings before the shuffle page took it.
    double mDefaultUpdateInterval = 0;
    AccelerometerDelegate* mDefaultDelegate = nullptr;  // not retained
    bool mHoldsAccelerometer = false;
};

}  // namespace gw
