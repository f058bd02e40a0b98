#include "sdk/start/GameweaveStart.h"

#include "platform/http/SystemNetworkReachability.h"
#include "sdk/accounts/flows/GWAccountScreens.h"
#include "sdk/accounts/pages/GWAccountPageClasses.h"
#include "sdk/dashboard/discovery/GWDiscoveryClasses.h"
#include "sdk/dashboard/game/GWGamePageClasses.h"
#include "sdk/dashboard/invites/GWInviteClasses.h"
#include "sdk/dashboard/shell/GWDashboardPresentation.h"
#include "sdk/dashboard/social/GWSocialClasses.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/tabs/GWTabbedDashboardController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/addons/GWMultiplayerAddOn.h"
#include "sdk/gameweave/gamecenter/GameweaveGameCenterBridge.h"
#include "sdk/gameweave/helpers/GameweaveLocation.h"

namespace gw {

namespace {

// The system's network reachability, the dashboard shell, then the page areas, the account screens and
// pages, Game Center and the location tracker. Each area's classes come from its one register...Classes call, which registers
// the areas it builds on first; its install, where it has one, wires it into the shell. Each step may
// run again: a later start finds everything in place.
void installSdkParts() {
    SystemNetworkReachability::install();
    GWDashboardPresentation::install();
    registerTabbedDashboardClasses();
    registerDashboardSocialClasses();
    GWSocialPages::install();
    registerDashboardDiscoveryClasses();
    registerGamePageClasses();
    registerDashboardInviteClasses();
    registerDashboardAccountClasses();
    GWAccountScreens::install();
    GameweaveGameCenterBridge::install();
    GameweaveLocation::install();
}

}  // namespace

void startGameweave(const GameweaveStartOptions& options) {
    installSdkParts();
    if (options.multiplayer) GWMultiplayerAddOn::load();
    Gameweave::initializeWithProductKey(options.productKey, options.productSecret, options.displayName,
                                        options.settings, options.delegates.get());
}

}  // namespace gw
