// What the other loopback servers ask of this one, POST service/access_token_check (`service_key`,
// `user_id`, `access_token`): whether an access token is a live one of that player. The multiplayer
// server asks it before it takes a login. Only a caller that knows the servers' shared key is
// answered (403 otherwise); a token that is unknown, expired or another player's is 404.

#include <openssl/crypto.h>

#include <string>

#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/routes/ServiceRoutes.h"

namespace gw::server {

void installPeerServiceRoutes(RouteRegistry& routes, std::string serviceKey) {
    routes.post("service/access_token_check", RouteAuth::None, [serviceKey](ServerRequest& request) {
        std::string key = request.params.value("service_key");
        if (serviceKey.empty() || key.size() != serviceKey.size() ||
            CRYPTO_memcmp(key.data(), serviceKey.data(), key.size()) != 0)
            return ServerReply::error(403, "not a peer server");
        auto record = request.state->tokens.find(request.params.value("access_token"));
        if (!record || record->kind != TokenRecord::Kind::Access || request.state->tokens.hasExpired(*record) ||
            std::to_string(record->userId) != request.params.value("user_id"))
            return ServerReply::error(404, "no such access token");
        return ServerReply::text("ok");
    });
}

}  // namespace gw::server
