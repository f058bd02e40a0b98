#pragma once
// "PlayedGame": a list of games. Scope 0 (the default): the games the page's player played, or those
// they marked as favourite (two tabs), compared with the local player; scope 1: the games the local
// player's friends play; scope 2: a discovery page of the server by name (featured games, categories,
// news and an image banner shown above the list). On the discovery page "weave_five" a "Shuffle"
// button, and a shake (on a desktop: the S key while the page has the keyboard), load a new
// selection; a shake while one loads is ignored, and shaking works again a second after it shows.
// Main thread only.

#include <optional>
#include <string>

#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWUser;

class GWPlayedGameController : public GWTableSequenceControllerHelper, public GWBannerProvider, public GWProfileFrame {
public:
    static constexpr const char* kShufflePageName = "weave_five";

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
    // A shake of the device: a new selection on "weave_five" unless one is loading.
    void deviceShaken();
    // The "Shuffle" button.
    void weaveFiveShuffle();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool canBecomeFirstResponder() const override;
    void keyDown(const KeyEvent& event) override;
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
};

}  // namespace gw
