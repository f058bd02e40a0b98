#pragma once
// The facade's answers to what the core (GWCoreHost: the request road and the banners), the
// presence service (GWPresenceHost: the logged-in player) and the dashboard framework (GWDashboardHost)
// ask of it. Installed by Gameweave::initializeWithProductKey, removed when the instance goes; until then,
// and afterwards, each falls back to its built-in host.

namespace gw {

void installGameweaveLowerHosts();
void uninstallGameweaveLowerHosts();

}  // namespace gw
