#include "sdk/dashboard/discovery/GWDiscoveryClasses.h"

#include <mutex>

#include "platform/foundation/ClassRegistry.h"
#include "sdk/dashboard/discovery/GWInvitationsController.h"
#include "sdk/dashboard/discovery/GWInviteCell.h"
#include "sdk/dashboard/discovery/GWNewsLetterController.h"
#include "sdk/dashboard/discovery/GWPlayedGameCell.h"
#include "sdk/dashboard/discovery/GWPlayedGameController.h"
#include "sdk/dashboard/discovery/GWUserSettingCells.h"
#include "sdk/dashboard/discovery/GWUserSettingController.h"
#include "sdk/dashboard/shell/GWShellClasses.h"

namespace gw {
namespace {

template <typename T>
void add(const char* name) {
    ClassRegistry::registerClass(name, [] { return Ref<Object>(make<T>()); });
}

}  // namespace

void registerDashboardDiscoveryClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerDashboardShellClasses();
        add<GWInvitationsController>("GWInvitationsController");
        add<GWInviteCell>("GWInviteCell");
        add<GWNewsLetterController>("GWNewsLetterController");
        add<GWPlayedGameController>("GWPlayedGameController");
        add<GWPlayedGameCell>("GWPlayedGameCell");
        add<GWUserSettingController>("GWUserSettingController");
        add<GWUserSettingCell>("GWUserSettingCell");
        add<GWUserSettingActionCell>("GWUserSettingActionCell");
    });
}

}  // namespace gw
