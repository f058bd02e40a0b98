#pragma once
// What the presence service asks of the rest of the SDK: whether a player is logged in, who that is
// and the token they log in to the presence server with, where that server is, and what the dashboard
// shows when a new forum post arrives or a friend comes online. The facade implements this interface (the player it is logged
// in as) and installs itself with GWPresenceHost::install at initialisation (and removes itself at
// shutdown). Until then the built-in host answers from the provider (GWCoreHost::provider(): logged
// in, access token) and the settings ("presence-host", "presence-port",
// "presence-trusted-certificates"); it knows no local player, so the service has
// nobody to log in as. Main thread only.

#include <cstdint>
#include <string>

#include "platform/net/TlsSettings.h"
#include "sdk/kernel/GWInstallable.h"

namespace gw {

class GWResource;

class GWPresenceHost : public GWInstallable<GWPresenceHost> {
public:
    static constexpr uint16_t kPresencePort = 61613;

    virtual ~GWPresenceHost() = default;

    // The installed host (install(); null: the built-in host), or the built-in one.
    static GWPresenceHost& current();

    // Whether the provider holds an access token.
    virtual bool isAuthenticated();
    // The local player's resource id: the presence login. Empty when unknown.
    virtual std::string localUserId() { return {}; }
    // The provider's access token: the presence passcode. Empty without one.
    virtual std::string accessToken();
    // The "presence-host" setting; empty without one.
    virtual std::string presenceHost();
    // The "presence-port" setting (a server of a run of its own); 61613 without one, or when it is no port.
    virtual uint16_t presencePort();
    // Whom the connection trusts: the system's roots, and a private authority's when the setting
    // "presence-trusted-certificates" names its PEM file; the server must prove it is presenceHost().
    virtual TlsSettings presenceTls();

    // A pushed forum post while the dashboard is open: the dashboard reloads its inbox or marks the
    // post unread. Answers false when the dashboard is closed; the service then shows a banner.
    virtual bool showForumPostInDashboard(GWResource& /*post*/) { return false; }
    // A pushed player (a GWPresencePlayer) came online or went away: the facade tells the pages that
    // follow the friends' presence. Called after the player's discovery notification, before any banner.
    virtual void playerPresenceChanged(GWResource& /*player*/) {}
};

}  // namespace gw
