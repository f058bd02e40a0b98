/*
 * Shows one game's achievements page by page, for the player alone or beside a compared player.
 * The game's data is set first, then postPushAchievementListController picks the row kind and
 * populateResourceMap hands it to the table. The compared player is not stored here but asked for
 * again by each method that needs it, so a reload after profileUsersChanged requests data for the
 * current one.
 */
#include "sdk/dashboard/game/GWAchievementListController.h"

#include "platform/ui/Label.h"
#include "sdk/dashboard/game/GWGamePageLinks.h"
#include "sdk/dashboard/shell/GWDefaultLeadingCell.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWAchievementService.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWGameStats.h"
#include "sdk/services/social/GWPlayedGame.h"

namespace gw {

GWUser* GWAchievementListController::comparisonUser() const { return getPageComparisonUser(); }

void GWAchievementListController::postPushAchievementListController() {
    GWUser* other = comparisonUser();
    const std::string otherId = other ? other->resourceId().value_or("") : "";
    // A compared player without an id counts as none, so such a page gets the progression rows
    // too.
    const bool alone = otherId.empty() || otherId == GameweaveUserOptions::lastLoggedInUserId();
    mCellName = alone ? "AchievementProgressionList" : "AchievementCompareList";
    // The map exists once the page's view has loaded; until then the load fills it.
    if (mResourceMap) populateResourceMap(mResourceMap.get());
}

void GWAchievementListController::populateContextualDataFromPlayedGame(GWPlayedGame* game) {
    // A null game leaves the fields as they were.
    if (!game) return;
    mApplicationName = game->name();
    mApplicationId = game->clientApplicationId();
    mApplicationIconUrl = game->iconUrl();
    // Without a stat for the local player the ownership flag keeps its earlier value, false by
    // default.
    if (Ref<GWUserGameStat> mine = game->getLocalUsersGameStat()) mDoesUserHaveApplication = mine->userHasGame();
}

void GWAchievementListController::populateResourceMap(GWResourceControllerMap* map) {
    // Before the choice is made nothing is registered; postPushAchievementListController then
    // calls this again if the map already exists.
    if (mCellName) map->addResource("GWAchievement", *mCellName);
}

void GWAchievementListController::profileUsersChanged(GWUser*, GWUser*) { reloadDataFromServer(); }

std::optional<std::string> GWAchievementListController::getLeadingCellControllerNameForSection(GWTableSectionDescription*) {
    if (comparisonUser()) return "DefaultLeading";
    return std::nullopt;
}

void GWAchievementListController::onLeadingCellWasLoaded(TableViewCell* cell, GWTableSectionDescription*) {
    // The leading row names the game above the two players' columns.
    auto* leading = dynamic_cast<GWDefaultLeadingCell*>(cell);
    if (!leading) return;
    leading->enableLeftIconViewWithImageUrl(mApplicationIconUrl, "GWDefaultApplicationIcon.png");
    leading->headerLabel()->setText(mApplicationName);
    leading->populateRightIconsAsComparison(comparisonUser());
}

void GWAchievementListController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
}

void GWAchievementListController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    GWUser* other = comparisonUser();
    // With no compared player the id is passed as nullopt.
    GWAchievementService::getAchievementsForApplication(mApplicationId, other ? other->resourceId() : std::nullopt, uint32_t(page),
                                                        success, failure);
}

std::string GWAchievementListController::getNoDataFoundMessage() { return "There are no achievements for " + mApplicationName; }

Object* GWAchievementListController::getService() { return GWAchievementService::sharedInstance(); }

void GWAchievementListController::viewWillAppear(bool animated) {
    // A title set before the page appears is kept.
    if (title().empty()) setTitle("Achievements");
    GWTableSequenceControllerHelper::viewWillAppear(animated);
}

}  // namespace gw
