/*
 * Builds the server's route table by passing one RouteRegistry through each endpoint family's
 * install function in turn; the handlers themselves live with their families.
 */
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {

// installPeerServiceRoutes is not among these calls: it also needs a service key, which this
// function does not receive.
void installServiceRoutes(RouteRegistry& routes) {
    installOAuthRoutes(routes);
    installBootstrapRoutes(routes);
    installActivityRoutes(routes);
    installAbuseFlagRoutes(routes);
    installLocationRoutes(routes);
    installCloudStorageRoutes(routes);
    installForumRoutes(routes);
    installConversationRoutes(routes);
    installChatRoutes(routes);
    installTickerRoutes(routes);
    installChallengeRoutes(routes);
    installUserRoutes(routes);
    installAccountRoutes(routes);
    installScoreRoutes(routes);
    installAchievementRoutes(routes);
    installMultiplayerDefinitionRoutes(routes);
    installPresenceRoutes(routes);
    installFriendRoutes(routes);
    installCredentialRoutes(routes);
    installSettingRoutes(routes);
    installApplicationRoutes(routes);
    installInviteRoutes(routes);
    installWebPageRoutes(routes);
}

}  // namespace gw::server
