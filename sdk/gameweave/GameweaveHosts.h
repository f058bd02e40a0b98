#pragma once
// The facade's answers to what the request road (GWCoreHost) and the banners (GWNotificationHost) ask
// of it. Installed by Gameweave::initializeWithProductKey, removed when the instance goes; until then,
// and afterwards, both fall back to their built-in hosts.

namespace gw {

void installGameweaveHosts();
void uninstallGameweaveHosts();

}  // namespace gw
