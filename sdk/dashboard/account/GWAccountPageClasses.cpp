/*
 * Registers the account area's controllers and its picture cell in the dashboard's class registry,
 * after the shell's classes, and does so once however often it is called.
 */
#include "sdk/dashboard/account/GWAccountPageClasses.h"

#include <mutex>

#include "sdk/dashboard/account/GWProfilePictureCell.h"
#include "sdk/dashboard/account/GWRemoveCredentialController.h"
#include "sdk/dashboard/account/GWRemoveDeviceFromAccountController.h"
#include "sdk/dashboard/account/GWSelectProfilePictureController.h"
#include "sdk/dashboard/account/GWShareLocationController.h"
#include "sdk/dashboard/shell/GWShellClasses.h"
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {

void registerDashboardAccountClasses() {
    static std::once_flag once;
    // Later calls return without registering again, and a call that arrives during the first waits
    // for it to end. If the lambda throws, the flag stays unset and the next call starts over from
    // the first line.
    std::call_once(once, [] {
        registerDashboardShellClasses();
        registerDashboardClass<GWRemoveCredentialController>("GWRemoveCredentialController");
        registerDashboardClass<GWRemoveDeviceFromAccountController>("GWRemoveDeviceFromAccountController");
        registerDashboardClass<GWShareLocationController>("GWShareLocationController");
        registerDashboardClass<GWSelectProfilePictureController>("GWSelectProfilePictureController");
        registerDashboardClass<GWProfilePictureCell>("GWProfilePictureCell");
    });
}

}  // namespace gw
