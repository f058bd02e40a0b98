/*
 * Registers the account pages and the picture cell under fixed strings, so that code holding only
 * a class name can have one made.
 */
#include "sdk/accounts/pages/GWAccountPageClasses.h"

#include <mutex>

#include "sdk/accounts/pages/GWProfilePictureCell.h"
#include "sdk/accounts/pages/GWRemoveCredentialController.h"
#include "sdk/accounts/pages/GWRemoveDeviceFromAccountController.h"
#include "sdk/accounts/pages/GWSelectProfilePictureController.h"
#include "sdk/accounts/pages/GWShareLocationController.h"
#include "sdk/dashboard/shell/GWShellClasses.h"
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {

void registerDashboardAccountClasses() {
    static std::once_flag once;
    // A second thread calling at the same moment waits here until the first has finished, so no
    // caller returns to a half-filled registry. Should the body throw, the flag stays unset and
    // the next call runs it again.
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
