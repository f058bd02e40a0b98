#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {

void installServiceRoutes(RouteRegistry& routes) {
    installOAuthRoutes(routes);
    installBootstrapRoutes(routes);
    installActivityRoutes(routes);
    installAbuseFlagRoutes(routes);
    installLocationRoutes(routes);
    installUserRoutes(routes);
    installScoreRoutes(routes);
    installAchievementRoutes(routes);
}

}  // namespace gw::server
