/*
 * Runs a list of games whose source is chosen by mScope: 1 for the friends' games, 2 for a named
 * discovery page, and otherwise the played or favourite games of contextUser(). Tabs, profile
 * changes, a shuffle and the return from finding friends all end in reloadDataFromServer(), and
 * the request is built from the scope, tab and user at that moment. Results pass through
 * onBeforeResourcesProcessed(), which takes the banner out of the rows; rows and banner both open
 * through openResource(). On the shuffle page the controller borrows the shared accelerometer
 * between viewDidAppear() and viewDidDisappear().
 */
#include "sdk/dashboard/discovery/GWPlayedGameController.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceControllerMap.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/dashboard/discovery/GWDiscoveryPageLinks.h"
#include "sdk/dashboard/shell/GWGameProfileLink.h"
#include "sdk/dashboard/discovery/GWGameDiscoveryCells.h"
#include "sdk/dashboard/discovery/GWGameDiscoveryWebPages.h"
#include "sdk/dashboard/shell/GWDefaultLeadingCell.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWClientApplicationService.h"
#include "sdk/services/social/GWGameDiscovery.h"
#include "sdk/services/social/GWGameDiscoveryService.h"
#include "sdk/services/social/GWPlayedGame.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/tabbar/GWSegmentedView.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {
namespace {

constexpr int kGamesPerPage = 10;
constexpr double kShakeRestDelay = 1.0;
constexpr const char* kBannerSection = "banner_frame_content";
constexpr const char* kFindFriendsAction = "what_are_my_friends_playing_find_friends";

// Whether an axis shook: over its samples, the largest value (from 0) above 1 and the smallest (from
// 0) below -1.
bool playedGameAxisShook(const std::array<float, GWPlayedGameController::kShakeSamples>& samples) {
    // Both limits must be passed on the same axis: samples 1.4, 0.2 and -1.3 count as a shake,
    // while 1.4, 0.9 and -0.8 do not. Exactly 1 or -1 is not enough.
    float largest = 0, smallest = 0;
    for (float v : samples) {
        largest = std::max(largest, v);
        smallest = std::min(smallest, v);
    }
    return largest > 1 && smallest < -1;
}

// The newest sample goes first; the oldest drops out.
void playedGameAddSample(std::array<float, GWPlayedGameController::kShakeSamples>& samples, double value) {
    // The ranges overlap and move towards the end, so the copy has to run from the back; a forward
    // copy would spread the first value over the array. With three samples, adding 4 to {3, 2, 1}
    // gives {4, 3, 2}.
    std::copy_backward(samples.begin(), samples.end() - 1, samples.end());
    samples[0] = float(value);
}

}  // namespace

GWPlayedGameController::~GWPlayedGameController() {
    // The delayed block of hideLoadingScreen() captures this, so it must not outlive the page.
    RunLoop::main().cancelPerforms(this);
    // The delegate is put back only while it is still this page, so that one set by somebody else
    // since is left in place.
    if (Accelerometer::shared().delegate() == this) Accelerometer::shared().setDelegate(mDefaultDelegate);
}

void GWPlayedGameController::setTargetDiscoveryPageName(const std::string& name) {
    mTargetDiscoveryPageName = name;
    // Naming a page also switches the source to discovery; a setScope that comes after it would
    // override this.
    mScope = 2;
}

bool GWPlayedGameController::performSetter(const std::string& selector, const Value& value) {
    if (selector == "setScope") {
        setScope(int(value.asInt()));
        return true;
    }
    if (selector == "setTargetDiscoveryPageName") {
        setTargetDiscoveryPageName(value.asString());
        return true;
    }
    // Names not handled here go on to the base class, which also decides the result.
    return GWTableSequenceControllerHelper::performSetter(selector, value);
}

GWUser* GWPlayedGameController::contextUser() const {
    // The user the stack is about comes first, then the local player. The result can be null, so
    // callers test it.
    if (GWUser* user = getPageContextUser()) return user;
    return GameweaveUserOptions::localUser().get();
}

Object* GWPlayedGameController::getService() { return GWClientApplicationService::sharedInstance(); }

void GWPlayedGameController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
}

void GWPlayedGameController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    if (mScope == 1) {
        GWClientApplicationService::getPlayedGamesForLocalUsersFriends(page, success, failure);
    } else if (mScope == 2) {
        GWGameDiscoveryService::getDiscoveryPageNamed(mTargetDiscoveryPageName, page, success, failure);
    } else {
        GWUser* user = contextUser();
        // Without a user or a user id the request goes out with an empty id.
        const std::string userId = user ? user->resourceId().value_or("") : "";
        // The page size goes with the two lists of one user; the friends' and discovery requests
        // are given just the page number.
        if (mInFavoriteTab)
            GWClientApplicationService::getFavoriteGamesForUser(userId, page, kGamesPerPage, success, failure);
        else
            GWClientApplicationService::getPlayedGamesForUser(userId, page, kGamesPerPage, success, failure);
    }
}

void GWPlayedGameController::populateResourceMap(GWResourceControllerMap* map) {
    // openResource() has a branch for each of these four types. A type added here without a branch
    // there gives rows that are merely deselected when touched.
    map->addResource("GWPlayedGame", "PlayedGame");
    map->addResource("GWGameDiscoveryImageHyperlink", "GameDiscoveryImageHyperlink");
    map->addResource("GWGameDiscoveryCategory", "GameDiscoveryCategory");
    map->addResource("GWGameDiscoveryNewsItem", "GameDiscoveryNewsItem");
}

std::optional<std::string> GWPlayedGameController::getTableHeaderControllerName() {
    // The tabs choose between a user's played and favourite games, a choice that the friends' and
    // discovery lists do not have.
    if (mScope == 0) return "TabbedPageHeader";
    return std::nullopt;
}

void GWPlayedGameController::onTableHeaderCreated(Object*) {
    auto* tabs = tableHeader<GWTabbedPageHeaderController>();
    if (!tabs) return;
    tabs->setCallbackTarget(this);
    tabs->addTab("All Games", &GWPlayedGameController::onAllGamesSelected);
    tabs->addTab("Favorite Games", &GWPlayedGameController::onFavoriteGamesSelected);
    // A header made again while the favourites are listed (the page's view loaded anew) lights their
    // tab: it would otherwise light "All Games" over the favourite games.
    tabs->showTab(mInFavoriteTab ? "Favorite Games" : "All Games");
}

// The users passed in are not needed, as the request looks up contextUser() itself.
void GWPlayedGameController::profileUsersChanged(GWUser*, GWUser*) { reloadDataFromServer(); }

void GWPlayedGameController::onAllGamesSelected() {
    // The flag must change before the reload, since the request reads it to choose the list.
    mInFavoriteTab = false;
    reloadDataFromServer();
}

void GWPlayedGameController::onFavoriteGamesSelected() {
    mInFavoriteTab = true;
    reloadDataFromServer();
}

std::optional<std::string> GWPlayedGameController::getLeadingCellControllerNameForSection(GWTableSectionDescription*) {
    if (mScope == 2) return std::nullopt;
    return "DefaultLeading";
}

void GWPlayedGameController::onLeadingCellWasLoaded(TableViewCell* cell, GWTableSectionDescription*) {
    auto* leading = dynamic_cast<GWDefaultLeadingCell*>(cell);
    if (!leading || mScope == 2) return;
    GWUser* user = contextUser();
    // The pictures set here stand above the score columns of GWPlayedGameCell, so both have to
    // keep the same order of players.
    leading->populateRightIconsAsComparison(user);
    if (mScope == 1) {
        leading->headerLabel()->setText("Friends' Games");
    } else if (!user || user->resourceId().value_or("") == GameweaveUserOptions::lastLoggedInUserId()) {
        leading->headerLabel()->setText("Weave Games");
    } else {
        leading->headerLabel()->setText(user->name() + "'s Games");
    }
}

void GWPlayedGameController::onBeforeResourcesProcessed(GWPaginatedSeries* series) {
    // The old banner goes first, so a result without one does not keep the banner of an earlier
    // load.
    mHeaderBannerResource.reset();
    if (!series) return;
    GWPaginatedSeries::ObjectList kept;
    bool found = false;
    for (const Ref<Object>& object : series->objects()) {
        auto* section = dynamic_cast<GWTableSectionDescription*>(object.get());
        // Only the first section with the banner's identifier is taken out. From banner, A and B,
        // the rows keep A and B in order, and the banner's first object becomes the header
        // resource. An empty banner section is removed too but gives no banner.
        if (!found && section && section->identifier() == kBannerSection) {
            found = true;
            if (section->page() && section->page()->count() > 0) mHeaderBannerResource = section->page()->objectAtIndex(0);
            continue;
        }
        kept.push_back(object);
    }
    if (found) {
        // The header is held across setObjects() and put back, so exchanging the objects cannot
        // lose it.
        Ref<GWPaginatedSeriesHeader> header = series->header();
        series->setObjects(std::move(kept));
        series->setHeader(header);
    }
    // Comes last, when the banner resource is settled, and runs whether or not a banner was found,
    // so that an old one can go away.
    if (auto* framed = dynamic_cast<GWFramedNavigationController*>(navigationController())) framed->refreshBanner();
}

bool GWPlayedGameController::openResource(Object* resource, IndexPath path) {
    // The banner is passed as row -1, which counts as row 0 in the placement name.
    const int row = std::max(path.row, 0);
    NavigationController* nav = navigationController();
    if (!nav) return false;
    char placement[256];
    // Row 3 gives "playedGameController_", the page name and "_3"; a name too long for the 256
    // bytes is cut off, not overrun.
    std::snprintf(placement, sizeof placement, "playedGameController_%s_%d", mTargetDiscoveryPageName.c_str(), row);
    if (auto* game = dynamic_cast<GWPlayedGame*>(resource)) {
        // A game the player has: its profile, compared with the player whose list this is.
        if (game->isOwnedByCurrentUser()) return GWGameProfileLink::showGameProfile(game->clientApplicationId(), contextUser());
        Ref<ViewController> page;
        // A game the player lacks needs both an icon address and an id to have a description page.
        // Otherwise false tells the caller that nothing opened.
        if (!game->iconUrl().empty() && !game->clientApplicationId().empty())
            page = GWDiscoveryPageLinks::applicationDescription(game->clientApplicationId(), placement);
        if (!page) return false;
        nav->pushViewController(page, true);
        return true;
    }
    if (auto* category = dynamic_cast<GWGameDiscoveryCategory*>(resource)) {
        const std::string& action = category->targetDiscoveryActionName();
        Ref<ViewController> page;
        if (action == kFindFriendsAction) {
            page = GWControllerLoader::load("ImportFriends", nullptr);
            // Friends found on that page can change this list, so it is loaded again on the next
            // appearance. A page that failed to load leaves the flag alone.
            if (page) mReloadWhenShownNext = true;
        } else if (!action.empty()) {
            if (auto list = dynamicRefCast<GWPlayedGameController>(GWControllerLoader::load("PlayedGame", nullptr))) {
                // The name is set before the push, so the new list asks for the right page from
                // its first request.
                list->setTargetDiscoveryPageName(action);
                list->setTitle(category->targetDiscoveryPageTitle());
                page = list;
            }
        }
        if (!page) return false;
        nav->pushViewController(page, true);
        return true;
    }
    if (auto* item = dynamic_cast<GWGameDiscoveryNewsItem*>(resource)) {
        auto news = make<GWGameDiscoveryNewsItemController>();
        news->setNewsItem(Ref<GWGameDiscoveryNewsItem>(item));
        nav->pushViewController(news, true);
        return true;
    }
    if (dynamic_cast<GWGameDiscoveryImageHyperlink*>(resource)) {
        // An image link's cell opens its target itself, the banner's as a row's.
        auto* cell = path.row >= 0 && tableView() ? dynamic_cast<GWGameDiscoveryImageHyperlinkCell*>(tableView()->cellForRowAtIndexPath(path))
                                                  : nullptr;
        if (!cell || !cell->resource()) return false;
        cell->onCellWasClicked(nav);
        return true;
    }
    return false;
}

void GWPlayedGameController::onCellWasClicked(Object* resource, IndexPath path) {
    // Cleared on every touch, so that just the one that opens the friends page leaves a reload
    // pending.
    mReloadWhenShownNext = false;
    // With no page opened the row would stay highlighted, so it is deselected here.
    if (!openResource(resource, path)) tableView()->deselectRowAtIndexPath(path, false);
}

// Without a banner the resource is null, every cast in openResource() fails and nothing opens. The
// result is ignored because there is no row to deselect.
void GWPlayedGameController::onBannerClicked() { openResource(mHeaderBannerResource.get(), {0, -1}); }

std::string GWPlayedGameController::getNoDataFoundMessage() {
    if (mScope == 1) return "You have not added any Gameweave friends yet. Find friends on the friends tab.";
    // Every player has played the game he is in, so an empty list of played games means the list
    // did not come.
    if (!mInFavoriteTab) return "Failed to download games list";
    GWUser* user = contextUser();
    if (!user || user->resourceId().value_or("") == GameweaveUserOptions::lastLoggedInUserId())
        return "You don't have any favorite games. To favorite this game go to the game tab and press the Fan Club button.";
    return user->name() + " has not added any favorite games yet.";
}

// The shuffle page --------------------------------------------------------------------------------------

void GWPlayedGameController::viewWillAppear(bool animated) {
    // Samples from an earlier appearance must not combine with new ones into a shake.
    mPreviousX.fill(0);
    mPreviousY.fill(0);
    mPreviousZ.fill(0);
    GWTableSequenceControllerHelper::viewWillAppear(animated);
    if (mReloadWhenShownNext) {
        // Cleared before the reload, so one visit to the friends page causes one reload.
        mReloadWhenShownNext = false;
        reloadDataFromServer();
    }
}

void GWPlayedGameController::viewDidAppear(bool animated) {
    GWTableSequenceControllerHelper::viewDidAppear(animated);
    mVisible = true;
    if (!isShufflePage()) return;
    Ref<GWDefaultButton> shuffle = GWDefaultButton::textButton(Rect(0, 0, 64, 30));
    shuffle->setTitle("Shuffle", StateNormal);
    shuffle->addTarget(this, [this](Control&) { weaveFiveShuffle(); }, TouchUpInside);
    setRightBarButton(shuffle);
    Accelerometer& accelerometer = Accelerometer::shared();
    // The settings are saved once per hold. A second appearance without a disappearance between
    // would otherwise save this page and its own interval as the defaults to restore.
    if (!mHoldsAccelerometer) {
        mDefaultUpdateInterval = accelerometer.updateInterval();
        mDefaultDelegate = accelerometer.delegate();
        mHoldsAccelerometer = true;
    }
    accelerometer.setUpdateInterval(kShakeUpdateInterval);
    accelerometer.setDelegate(this);
    mEnableShake = true;
}

void GWPlayedGameController::viewDidDisappear(bool animated) {
    // A delayed block still waiting from hideLoadingScreen() copies this value, so it cannot turn
    // shaking on for a page that has gone.
    mVisible = false;
    mEnableShake = false;
    if (mHoldsAccelerometer) {
        Accelerometer::shared().setUpdateInterval(mDefaultUpdateInterval);
        Accelerometer::shared().setDelegate(mDefaultDelegate);
        mHoldsAccelerometer = false;
    }
    GWTableSequenceControllerHelper::viewDidDisappear(animated);
}

void GWPlayedGameController::didAccelerate(Accelerometer&, const Acceleration& acceleration) {
    // While a new selection is loading or resting, samples are dropped and not stored.
    if (!mEnableShake) return;
    playedGameAddSample(mPreviousX, acceleration.x);
    playedGameAddSample(mPreviousY, acceleration.y);
    playedGameAddSample(mPreviousZ, acceleration.z);
    if (!playedGameAxisShook(mPreviousX) && !playedGameAxisShook(mPreviousY) && !playedGameAxisShook(mPreviousZ)) return;
    // Turned off before the reload, as the rest of the same movement would otherwise start
    // another. hideLoadingScreen() arranges for it to come back.
    mEnableShake = false;
    weaveFiveShuffle();
}

void GWPlayedGameController::weaveFiveShuffle() {
    // Serves the button as well as a shake; emptying the samples makes the next shake need fresh
    // movement in both directions.
    mPreviousX.fill(0);
    mPreviousY.fill(0);
    mPreviousZ.fill(0);
    reloadDataFromServer();
}

void GWPlayedGameController::hideLoadingScreen() {
    GWTableSequenceControllerHelper::hideLoadingScreen();
    // After a shuffle by the button shaking was never turned off, so there is nothing to restore.
    if (!isShufflePage() || mEnableShake) return;
    // Shaking works again once the new selection has been on screen for a moment.
    RunLoop::main().cancelPerforms(this);
    // mVisible is read when the block runs, one second later, not when it is scheduled. Passing
    // this as the owner lets the cancel above and the destructor find the block.
    RunLoop::main().performAfterDelay(
        kShakeRestDelay, [this] { mEnableShake = mVisible; }, this);
}

}  // namespace gw
