/*
 * Fills the class registry with the names of the game area's pages, headers and cells, and hooks
 * those pages into the areas that open them. The registrations run once, the discovery area's
 * ahead of this one's. The three installs after them run on each call and hand over the same
 * static functions every time, so they carry no state of their own.
 */
#include "sdk/dashboard/game/GWGamePageClasses.h"

#include <mutex>

#include "sdk/dashboard/discovery/GWDiscoveryClasses.h"
#include "sdk/dashboard/game/GWAchievementCells.h"
#include "sdk/dashboard/game/GWAchievementListController.h"
#include "sdk/dashboard/game/GWChallengeCells.h"
#include "sdk/dashboard/game/GWChallengeDetailController.h"
#include "sdk/dashboard/game/GWChallengeListController.h"
#include "sdk/dashboard/game/GWCompletedChallengeHeaderController.h"
#include "sdk/dashboard/game/GWFeaturedGameCell.h"
#include "sdk/dashboard/game/GWGameProfileController.h"
#include "sdk/dashboard/game/GWHighScoreController.h"
#include "sdk/dashboard/game/GWHighScoreMapViewController.h"
#include "sdk/dashboard/game/GWLeaderboardController.h"
#include "sdk/dashboard/game/GWSendChallengeController.h"
#include "sdk/dashboard/game/GWSendChallengeHeaderController.h"
#include "sdk/dashboard/shell/GWDashboardPresentation.h"
#include "sdk/dashboard/shell/GWGameProfileLink.h"
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {

void registerGamePageClasses() {
    static std::once_flag once;
    // A second thread that calls during the first run waits here until it ends, so the names are
    // registered for every caller that returns. If the block throws, the flag stays unset and the
    // next call tries again.
    std::call_once(once, [] {
        // The game's pages open the discovery and social pages (the import-friends message).
        registerDashboardDiscoveryClasses();
        registerDashboardClass<GWAchievementListController>("GWAchievementListController");
        registerDashboardClass<GWAchievementCompareListCell>("GWAchievementCompareListCell");
        // The string is the key that lookups use, and it need not match the C++ type, as here and
        // for "GWMappingController" below. Renaming a class must leave its string alone.
        registerDashboardClass<GWAchievementProgressionList>("GWAchievementProgressionListCell");
        registerDashboardClass<GWChallengeListController>("GWChallengeListController");
        registerDashboardClass<GWFeaturedGameCell>("GWFeaturedGameCell");
        registerDashboardClass<GWGameProfileController>("GWGameProfileController");
        // One class serves two names: showGameProfileWithClientApplicationId loads this one on
        // large screens and the plain one elsewhere.
        registerDashboardClass<GWGameProfileController>("GWGameProfileWithNavBarController");
        registerDashboardClass<GWLeaderboardController>("GWLeaderboardController");
        registerDashboardClass<GWLeaderboardCell>("GWLeaderboardCell");
        registerDashboardClass<GWHighScoreController>("GWHighScoreController");
        registerDashboardClass<GWHighScoreCell>("GWHighScoreCell");
        registerDashboardClass<GWHighScoreMapViewController>("GWMappingController");
        registerDashboardClass<GWChallengeDetailController>("GWChallengeDetailController");
        registerDashboardClass<GWChallengeDetailHeaderController>("GWChallengeDetailHeaderController");
        registerDashboardClass<GWChallengeDetailFrame>("GWChallengeDetailFrame");
        registerDashboardClass<GWChallengeToUserCell>("GWChallengeToUserCell");
        registerDashboardClass<GWChallengeSentCell>("GWChallengeSentCell");
        registerDashboardClass<GWChallengeDetailCell>("GWChallengeDetailCell");
        registerDashboardClass<GWChallengeDefinitionStatsCell>("GWChallengeDefinitionStatsCell");
        registerDashboardClass<GWSendChallengeController>("GWSendChallengeController");
        registerDashboardClass<GWSendChallengeHeaderController>("GWSendChallengeHeaderController");
        registerDashboardClass<GWCompletedChallengeHeaderController>("GWCompletedChallengeHeaderController");
    });
    // The services open the challenge pages through their host.
    GWSendChallengeController::install();
    // The pages a launch pushes on the game's tab learn which game they are about.
    GWDashboardPresentation::installPushControllerData(&GWGameProfileController::setPushControllerData);
    // The pages beneath this area show a game's profile through the shell.
    GWGameProfileLink::install(&GWGameProfileController::showGameProfileWithClientApplicationId);
}

}  // namespace gw
