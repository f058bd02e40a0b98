/*
 * Registers the invitation area's controllers and cells by class name, once per process, after the
 * discovery area's classes.
 */
#include "sdk/dashboard/invites/GWInviteClasses.h"

#include <mutex>

#include "sdk/dashboard/discovery/GWDiscoveryClasses.h"
#include "sdk/dashboard/invites/GWContactCell.h"
#include "sdk/dashboard/invites/GWInvitationsController.h"
#include "sdk/dashboard/invites/GWInviteCell.h"
#include "sdk/dashboard/invites/GWInviteCompleteController.h"
#include "sdk/dashboard/invites/GWInviteFriendsController.h"
#include "sdk/dashboard/invites/GWInviteNotificationController.h"
#include "sdk/dashboard/invites/GWSelectContactsToInviteController.h"
#include "sdk/dashboard/invites/GWSelectFriendsToInviteController.h"
#include "sdk/dashboard/invites/GWSelectInviteTypeCell.h"
#include "sdk/dashboard/invites/GWSelectInviteTypeController.h"
#include "sdk/dashboard/invites/GWSelectInviteTypeHeaderController.h"
#include "sdk/dashboard/invites/GWViewInviteController.h"
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {

void registerDashboardInviteClasses() {
    // Shared by all callers: the first one runs the registration and concurrent ones wait until it
    // has finished. If it throws, the flag stays unset and the next call starts again from the
    // top.
    static std::once_flag once;
    std::call_once(once, [] {
        registerDashboardDiscoveryClasses();
        // The type and its name are given separately, and the compiler does not check that they
        // agree, so renaming a class means changing both here. A new page or cell of this area
        // needs its own line.
        registerDashboardClass<GWInvitationsController>("GWInvitationsController");
        registerDashboardClass<GWInviteCell>("GWInviteCell");
        registerDashboardClass<GWViewInviteController>("GWViewInviteController");
        registerDashboardClass<GWInviteNotificationController>("GWInviteNotificationController");
        registerDashboardClass<GWSelectInviteTypeController>("GWSelectInviteTypeController");
        registerDashboardClass<GWSelectInviteTypeHeaderController>("GWSelectInviteTypeHeaderController");
        registerDashboardClass<GWSelectInviteTypeCell>("GWSelectInviteTypeCell");
        registerDashboardClass<GWInviteFriendsController>("GWInviteFriendsController");
        // Table headers are registered as well as their pages, since a page names its header by a
        // string too: getTableHeaderControllerName gives "InviteFriendsHeader" for this one.
        registerDashboardClass<GWInviteFriendsHeaderController>("GWInviteFriendsHeaderController");
        registerDashboardClass<GWInviteCompleteController>("GWInviteCompleteController");
        registerDashboardClass<GWSelectFriendsToInviteController>("GWSelectFriendsToInviteController");
        registerDashboardClass<GWSelectContactsToInviteController>("GWSelectContactsToInviteController");
        registerDashboardClass<GWSelectContactsToInviteHeaderController>("GWSelectContactsToInviteHeaderController");
        registerDashboardClass<GWContactCell>("GWContactCell");
        registerDashboardClass<GWSelectableContactCell>("GWSelectableContactCell");
    });
}

}  // namespace gw
