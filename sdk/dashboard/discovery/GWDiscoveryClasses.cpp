#include "sdk/dashboard/discovery/GWDiscoveryClasses.h"

#include <mutex>

#include "sdk/dashboard/discovery/GWInvitationsController.h"
#include "sdk/dashboard/discovery/GWInviteCell.h"
#include "sdk/dashboard/discovery/GWNewsLetterController.h"
#include "sdk/dashboard/discovery/GWPlayedGameCell.h"
#include "sdk/dashboard/discovery/GWPlayedGameController.h"
#include "sdk/dashboard/discovery/GWUserSettingCells.h"
#include "sdk/dashboard/discovery/GWUserSettingController.h"
#include "sdk/dashboard/shell/GWShellClasses.h"
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {

void registerDashboardDiscoveryClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerDashboardShellClasses();
        registerDashboardClass<GWInvitationsController>("GWInvitationsController");
        registerDashboardClass<GWInviteCell>("GWInviteCell");
        registerDashboardClass<GWNewsLetterController>("GWNewsLetterController");
        registerDashboardClass<GWPlayedGameController>("GWPlayedGameController");
        registerDashboardClass<GWPlayedGameCell>("GWPlayedGameCell");
        registerDashboardClass<GWUserSettingController>("GWUserSettingController");
        registerDashboardClass<GWUserSettingCell>("GWUserSettingCell");
        registerDashboardClass<GWUserSettingActionCell>("GWUserSettingActionCell");
    });
}

}  // namespace gw
