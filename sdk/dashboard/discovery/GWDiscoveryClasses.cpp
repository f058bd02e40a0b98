/*
 * Fills the dashboard's class registry with the discovery area's controllers and cells, each under
 * a string name. The shell and social areas are registered first, because pages here open theirs.
 * A once flag guards the whole sequence, so repeated calls do nothing more.
 */
#include "sdk/dashboard/discovery/GWDiscoveryClasses.h"

#include <mutex>

#include "sdk/dashboard/discovery/GWFanClubController.h"
#include "sdk/dashboard/discovery/GWFavoriteThisGameController.h"
#include "sdk/dashboard/discovery/GWGameDiscoveryCells.h"
#include "sdk/dashboard/discovery/GWGameDiscoveryController.h"
#include "sdk/dashboard/discovery/GWGameDiscoveryWebPages.h"
#include "sdk/dashboard/discovery/GWNewsLetterController.h"
#include "sdk/dashboard/discovery/GWPlayedGameCell.h"
#include "sdk/dashboard/discovery/GWPlayedGameController.h"
#include "sdk/dashboard/discovery/GWUserSettingCells.h"
#include "sdk/dashboard/discovery/GWUserSettingController.h"
#include "sdk/dashboard/shell/GWShellClasses.h"
#include "sdk/dashboard/social/GWSocialClasses.h"
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {

void registerDashboardDiscoveryClasses() {
    static std::once_flag once;
    // Nothing called from this lambda may call registerDashboardDiscoveryClasses again: entering
    // call_once on the same flag while its callable is still running would deadlock.
    std::call_once(once, [] {
        // The account area's registration makes this call as well, so the shell's function has to
        // stand being called more than once.
        registerDashboardShellClasses();
        // The fan club and the discovery pages open announcements, forums and game descriptions.
        registerDashboardSocialClasses();
        // Game discovery, the fan club and the favourite form.
        registerDashboardClass<GWGameDiscoveryController>("GWGameDiscoveryController");
        // The compiler does not compare the string with the template argument. A misspelt name
        // still builds and shows up only when the class is looked up by name.
        registerDashboardClass<GWGameDiscoveryCategoryCell>("GWGameDiscoveryCategoryCell");
        registerDashboardClass<GWGameDiscoveryNewsItemCell>("GWGameDiscoveryNewsItemCell");
        registerDashboardClass<GWGameDiscoveryImageHyperlinkCell>("GWGameDiscoveryImageHyperlinkCell");
        registerDashboardClass<GWGameDiscoveryNewsItemController>("GWGameDiscoveryNewsItemController");
        registerDashboardClass<GWFeaturedGamesController>("GWFeaturedGamesController");
        registerDashboardClass<GWHelpController>("GWHelpController");
        registerDashboardClass<GWFanClubController>("GWFanClubController");
        registerDashboardClass<GWFavoriteThisGameController>("GWFavoriteThisGameController");
        registerDashboardClass<GWNewsLetterController>("GWNewsLetterController");
        // The fan club's "More Games" row loads "PlayedGame" and casts the result to this class;
        // if the cast gives null, the tap opens nothing.
        registerDashboardClass<GWPlayedGameController>("GWPlayedGameController");
        registerDashboardClass<GWPlayedGameCell>("GWPlayedGameCell");
        registerDashboardClass<GWUserSettingController>("GWUserSettingController");
        registerDashboardClass<GWUserSettingCell>("GWUserSettingCell");
        registerDashboardClass<GWUserSettingActionCell>("GWUserSettingActionCell");
    });
}

}  // namespace gw
