#pragma once
// The endpoint families of the server, one file each in this folder. A new family writes
// routes/<Family>Routes.cpp with its install function, declares it here and adds one line to
// installServiceRoutes (ServiceRoutes.cpp) and one to the CMake list.

namespace gw::server {

class RouteRegistry;

// The OAuth token exchange: oauth/request_token, oauth/authorize, oauth/access_token.
void installOAuthRoutes(RouteRegistry& routes);
// The login exchange: bootstrap.xml.
void installBootstrapRoutes(RouteRegistry& routes);
// The poller's feed: users/@me/activities.xml.
void installActivityRoutes(RouteRegistry& routes);
// Abuse reports: users/<id>/abuse_flags.xml.
void installAbuseFlagRoutes(RouteRegistry& routes);
// The player's shared location: users/@me/set_location.xml.
void installLocationRoutes(RouteRegistry& routes);
void installUserRoutes(RouteRegistry& routes);
void installScoreRoutes(RouteRegistry& routes);
void installAchievementRoutes(RouteRegistry& routes);

// Every family above, in order.
void installServiceRoutes(RouteRegistry& routes);

}  // namespace gw::server
