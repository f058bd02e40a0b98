/*
 * Pairs the shell's page, cell and view classes with the strings they are looked up by. One call
 * does all the work under a once flag: the framework's registration runs first, then the shell's
 * own list. The template argument decides which class is registered and the string decides how it
 * is found; the compiler does not check one against the other, so a renamed class needs its string
 * looked at too.
 */
#include "sdk/dashboard/shell/GWShellClasses.h"

#include <mutex>

#include "sdk/dashboard/shell/GWBannerFrame.h"
#include "sdk/dashboard/shell/GWDashboardHomeController.h"
#include "sdk/dashboard/shell/GWDefaultLeadingCell.h"
#include "sdk/dashboard/shell/GWFanClubCell.h"
#include "sdk/dashboard/shell/GWFriendPickerController.h"
#include "sdk/dashboard/shell/GWMustBeOnlineErrorController.h"
#include "sdk/dashboard/shell/GWPlainTableHeaderController.h"
#include "sdk/dashboard/shell/GWPlayerBannerCell.h"
#include "sdk/dashboard/shell/GWProfileComparisonUser.h"
#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"
#include "sdk/dashboard/shell/GWTrailingCells.h"
#include "sdk/dashboard/shell/GWRootController.h"
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {

void registerDashboardShellClasses() {
    static std::once_flag once;
    // A second thread that arrives while the list is being worked through waits here until it is
    // complete, so it does not go on with a half-filled registry.
    std::call_once(once, [] {
        registerDashboardClasses();
        registerDashboardClass<GWRootController>("GWRootController");
        registerDashboardClass<GWBannerFrame>("GWBannerFrame");
        registerDashboardClass<GWDashboardHomeController>("GWDashboardHomeController");
        registerDashboardClass<GWMustBeOnlineErrorController>("GWMustBeOnlineErrorController");
        registerDashboardClass<GWShowMessageAndReturnController>("GWShowMessageAndReturnController");
        registerDashboardClass<GWPlayerBannerCell>("GWPlayerBannerCell");
        registerDashboardClass<GWFriendPickerController>("GWFriendPickerController");
        registerDashboardClass<GWDefaultLeadingCell>("GWDefaultLeadingCell");
        registerDashboardClass<GWFanClubCell>("GWFanClubCell");
        // The constructor's short name "PlainMessageTrailing" becomes this key once "GW" and
        // "Cell" are put around it, so the two strings have to change together.
        registerDashboardClass<GWPlainMessageTrailingCell>("GWPlainMessageTrailingCell");
        registerDashboardClass<GWTrailingViewAllCell>("GWTrailingViewAllCell");
        registerDashboardClass<GWPlainTableHeaderController>("GWPlainTableHeaderController");
        registerDashboardClass<GWProfileComparisonUser>("GWProfileComparisonUser");
    });
}

}  // namespace gw
