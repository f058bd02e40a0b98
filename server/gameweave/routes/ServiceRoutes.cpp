#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {

void installServiceRoutes(RouteRegistry& routes) {
    installOAuthRoutes(routes);
    installBootstrapRoutes(routes);
    installActivityRoutes(routes);
    installAbuseFlagRoutes(routes);
    installLocationRoutes(routes);
}

}  // namespace gw::server
